#pragma once

#include <string>

namespace np::plataforma {

// The window keeps its files (the saved form, the register, the preview) in
// the folder it works in. On Linux that is the folder a terminal started it
// in, as any command's; started in the home folder (as the menu entry
// starts it) or in "/", it works in the user's XDG documents folder
// "Nota Promissória" instead, created when missing. On Windows a program is started from a shortcut or by a
// double click, and the folder it starts in may be its own under Program
// Files, which is neither the user's nor writable: there it works in the
// user's "Documentos\Nota Promissória" instead, created when missing. A
// folder the user chose (a shortcut's working folder, a console's) that can
// be written is kept.
//
// Returns an empty string when the window may go on in the current folder;
// otherwise why it could not reach one of its own, in Portuguese.
std::string entrar_na_pasta_de_trabalho();

} // namespace np::plataforma
