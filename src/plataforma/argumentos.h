#pragma once

// The program's command line as the system hands it over, without losing a
// file name that is not valid text in the system's encoding.

#include <QStringList>

#include <string>

namespace np::plataforma {

// The arguments, the program's name first. On POSIX a name is bytes: those
// that are valid UTF-8 become their characters, and any other byte (a Latin-1
// name from an old disk) becomes the lone surrogate U+DC80 + byte, which no
// valid text holds, so that bytes_do_argumento gives the very bytes back. On
// Windows, the wide command line as Qt reads it (needs the QCoreApplication).
QStringList argumentos_do_programa(int argc, char* argv[]);

// An argument as the bytes a path or a message takes: UTF-8, with the bytes
// kept by argumentos_do_programa given back as they came.
std::string bytes_do_argumento(const QString& argumento);

} // namespace np::plataforma
