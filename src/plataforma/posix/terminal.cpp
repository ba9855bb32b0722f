#include "plataforma/terminal.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace np::plataforma {

bool erro_padrao_eh_terminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

void ligar_console_do_pai() {}

bool ha_tela_para_janelas() {
    const auto definida = [](const char* nome) {
        const char* valor = std::getenv(nome);
        return valor != nullptr && *valor != '\0';
    };
    const std::string_view plataforma =
        definida("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    // "xcb" and "wayland" (with their options after a colon) need their
    // servers; any other platform chosen draws somewhere of its own.
    if (plataforma.starts_with("xcb"))
        return definida("DISPLAY");
    if (plataforma.starts_with("wayland"))
        return definida("WAYLAND_DISPLAY");
    if (!plataforma.empty())
        return true;
    return definida("DISPLAY") || definida("WAYLAND_DISPLAY");
}

} // namespace np::plataforma
