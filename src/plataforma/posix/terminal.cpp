#include "plataforma/terminal.h"

#include <unistd.h>

namespace np::plataforma {

bool erro_padrao_eh_terminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

void ligar_console_do_pai() {}

} // namespace np::plataforma
