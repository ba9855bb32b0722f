# The Windows installer, made with NSIS (Debian's nsis) from a build for
# Windows against the SDK of scripts/windows/sdk.sh:
#
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#     -DNP_SDK="$(scripts/windows/sdk.sh --caminho)" -DCMAKE_BUILD_TYPE=Release \
#     -DNP_BUILD_TESTS=OFF -DNP_BUILD_BENCH=OFF
#   cmake --build build-windows --target instalador
#
# scripts/windows/instalador.sh does all of it. What the installer puts in
# Program Files is what `cmake --install` puts in a folder: the program, the
# DLLs it needs (Qt's and MinGW's C++ runtime; every other library is static),
# Qt's Windows plugin and its Brazilian Portuguese texts, and the fonts of the
# window.

set(NP_INSTALADOR ${CMAKE_BINARY_DIR}/NotaPromissoria-${PROJECT_VERSION}-instalador.exe)
set(NP_PASTA_INSTALADA ${CMAKE_BINARY_DIR}/instalado)

# MinGW's runtime, from wherever this compiler keeps it.
foreach(_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
                  OUTPUT_VARIABLE _caminho OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_caminho}" OR NOT EXISTS "${_caminho}")
    message(FATAL_ERROR "${_dll} não encontrada pelo compilador ${CMAKE_CXX_COMPILER}")
  endif()
  install(FILES ${_caminho} DESTINATION .)
endforeach()

install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
        DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION plugins/platforms)
install(FILES $<TARGET_FILE:Qt6::QJpegPlugin> DESTINATION plugins/imageformats)
# Qt's texts are the same files on every system: Debian's.
find_file(NP_QTBASE_PT_BR qtbase_pt_BR.qm PATHS /usr/share/qt6/translations
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES ${NP_QTBASE_PT_BR} DESTINATION translations)
# Where Qt looks for its plugins and texts: beside the program, wherever it is
# installed.
install(FILES ${PROJECT_SOURCE_DIR}/data/windows/qt.conf DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENCA.txt)
# Liberation Sans (Debian's fonts-liberation2), drawn to Arial's metrics, for
# the window where Windows has no Arial (the program loads the folder at
# start). Its licence, the SIL Open Font License 1.1, lets it be bundled with
# its copyright notice and licence beside it: Debian's copyright file holds
# both.
set(NP_FONTES_WINDOWS LiberationSans-Regular.ttf LiberationSans-Bold.ttf
    LiberationSans-Italic.ttf LiberationSans-BoldItalic.ttf)
find_path(NP_LIBERATION_SANS LiberationSans-Regular.ttf PATHS /usr/share/fonts/truetype/liberation2
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(NP_LIBERATION_LICENCA copyright PATHS /usr/share/doc/fonts-liberation2
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
list(TRANSFORM NP_FONTES_WINDOWS PREPEND ${NP_LIBERATION_SANS}/)
install(FILES ${NP_FONTES_WINDOWS} DESTINATION fontes)
install(FILES ${NP_LIBERATION_LICENCA} DESTINATION fontes RENAME LICENCA-LiberationSans.txt)

find_program(NP_MAKENSIS makensis)
if(NP_MAKENSIS)
  add_custom_command(OUTPUT ${NP_INSTALADOR}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${NP_PASTA_INSTALADA}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${NP_PASTA_INSTALADA}
    COMMAND ${CMAKE_COMMAND} -DPASTA=${NP_PASTA_INSTALADA} -DSAIDA=${CMAKE_BINARY_DIR}/arquivos.nsh
            -P ${PROJECT_SOURCE_DIR}/cmake/arquivos_instalados.cmake
    COMMAND ${NP_MAKENSIS} -V2 -INPUTCHARSET UTF8
            -DVERSAO=${PROJECT_VERSION} -DORIGEM=${NP_PASTA_INSTALADA} -DSAIDA=${NP_INSTALADOR}
            -DARQUIVOS=${CMAKE_BINARY_DIR}/arquivos.nsh
            ${PROJECT_SOURCE_DIR}/data/windows/instalador.nsi
    DEPENDS nota-promissoria ${PROJECT_SOURCE_DIR}/data/windows/instalador.nsi
            ${PROJECT_SOURCE_DIR}/data/windows/qt.conf ${PROJECT_SOURCE_DIR}/cmake/arquivos_instalados.cmake
            ${NP_FONTES_WINDOWS} ${NP_LIBERATION_LICENCA}
    COMMENT "Instalador do Windows: ${NP_INSTALADOR}"
    VERBATIM)
  add_custom_target(instalador DEPENDS ${NP_INSTALADOR})
else()
  add_custom_target(instalador
    COMMAND ${CMAKE_COMMAND} -E echo "makensis não encontrado: instale o pacote nsis"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
