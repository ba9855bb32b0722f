# Writes, for the uninstaller, the files and folders the installer puts in
# its folder, and nothing else: the user may have installed it into a folder
# that holds other things, and the notes the user keeps are elsewhere.
#
#   cmake -DPASTA=<installed tree> -DSAIDA=<arquivos.nsh> -P arquivos_instalados.cmake
file(GLOB_RECURSE _arquivos LIST_DIRECTORIES false RELATIVE "${PASTA}" "${PASTA}/*")
file(GLOB_RECURSE _pastas LIST_DIRECTORIES true RELATIVE "${PASTA}" "${PASTA}/*")
list(SORT _arquivos)
set(_texto "")
foreach(_a IN LISTS _arquivos)
  string(REPLACE "/" "\\" _a "${_a}")
  string(APPEND _texto "Delete \"$INSTDIR\\${_a}\"\n")
endforeach()
# Deepest folders first, each removed only when empty.
list(FILTER _pastas EXCLUDE REGEX "^$")
list(SORT _pastas ORDER DESCENDING)
foreach(_p IN LISTS _pastas)
  if(IS_DIRECTORY "${PASTA}/${_p}")
    string(REPLACE "/" "\\" _p "${_p}")
    string(APPEND _texto "RMDir \"$INSTDIR\\${_p}\"\n")
  endif()
endforeach()
file(WRITE "${SAIDA}" "${_texto}")
