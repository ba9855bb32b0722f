#include "plataforma/terminal.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

namespace np::plataforma {

bool erro_padrao_eh_terminal() {
    return _isatty(_fileno(stderr)) != 0;
}

void ligar_console_do_pai() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // The messages are UTF-8.
    SetConsoleOutputCP(CP_UTF8);
    // A windowed program's C streams have no descriptor unless the shell
    // redirected them; only those are pointed at the console.
    FILE* ignorado = nullptr;
    if (_fileno(stdout) < 0)
        freopen_s(&ignorado, "CONOUT$", "w", stdout);
    if (_fileno(stderr) < 0)
        freopen_s(&ignorado, "CONOUT$", "w", stderr);
}

// Windows always has its desktop to show windows on.
bool ha_tela_para_janelas() {
    return true;
}

} // namespace np::plataforma
