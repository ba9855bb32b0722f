#pragma once

// The operating system as the program sees it: one interface, kept by posix/
// on Linux and by windows/ on Windows (fontes.cmake says which file is whose).
// Each header below says what its functions promise on either system; nothing
// above this folder includes a system header or asks which system it runs on.
//
//   argumentos.h   the command line, byte for byte, as the system hands it over
//   arquivo.h      files written whole (temporary file, flush, rename), and the
//                  writer's seam through which tests make a write fail
//   leitura.h      files read whole, bounded, never waiting on a FIFO or device
//   pasta.h        the folder the window keeps its files in
//   erros.h        the system's errors in the user's words
//   impressoras.h  the printers: list, default, print a PDF
//   sinais.h       requests to end the process (Ctrl-C, SIGTERM, SIGHUP) held
//                  until work under way reaches a point where nothing is half done
//   terminal.h     the console of a windowed program, and whether a person
//                  watches standard error

#include "plataforma/argumentos.h"
#include "plataforma/arquivo.h"
#include "plataforma/erros.h"
#include "plataforma/impressoras.h"
#include "plataforma/leitura.h"
#include "plataforma/pasta.h"
#include "plataforma/sinais.h"
#include "plataforma/terminal.h"
