# The sources of np_plataforma, listed once: this build and the Windows test
# program (tests/windows) both take them from here. Paths are absolute.
#
# The interface is the headers at the top of the folder; each function and
# method there says what it promises, whatever the system. posix/ keeps it on
# Linux (CUPS for the printers), windows/ on Windows (spooler and shell).
set(NP_PLATAFORMA_COMUM
  ${CMAKE_CURRENT_LIST_DIR}/plataforma.h
  ${CMAKE_CURRENT_LIST_DIR}/argumentos.h
  ${CMAKE_CURRENT_LIST_DIR}/arquivo.h ${CMAKE_CURRENT_LIST_DIR}/arquivo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/erros.h ${CMAKE_CURRENT_LIST_DIR}/erros.cpp
  ${CMAKE_CURRENT_LIST_DIR}/impressoras.h ${CMAKE_CURRENT_LIST_DIR}/impressoras.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printto.cpp
  ${CMAKE_CURRENT_LIST_DIR}/leitura.h
  ${CMAKE_CURRENT_LIST_DIR}/pasta.h
  ${CMAKE_CURRENT_LIST_DIR}/sinais.h
  ${CMAKE_CURRENT_LIST_DIR}/terminal.h)
set(NP_PLATAFORMA_POSIX
  ${CMAKE_CURRENT_LIST_DIR}/posix/argumentos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix/arquivo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix/impressoras_cups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix/leitura.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix/pasta.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix/sinais.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix/terminal.cpp)
set(NP_PLATAFORMA_WINDOWS
  ${CMAKE_CURRENT_LIST_DIR}/windows/argumentos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/arquivo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/impressoras.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/leitura.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/pasta.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/sinais.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/terminal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/texto.h ${CMAKE_CURRENT_LIST_DIR}/windows/texto.cpp)
set(NP_PLATAFORMA_WINDOWS_BIBLIOTECAS winspool shell32 ole32 uuid gdi32)
