#include "plataforma/sinais.h"

#include <windows.h>

#include <atomic>

namespace np::plataforma {

namespace {

// The console's handler runs on a thread of its own.
std::atomic<DWORD> recebido{0};
std::atomic<bool> ha_recebido{false};

BOOL WINAPI anotar(DWORD evento) {
    switch (evento) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        if (!ha_recebido.exchange(true))
            recebido = evento;
        // Handled: the process is not ended. A closed console still ends it
        // some seconds later, time for the transaction under way.
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

struct InterrupcaoAdiada::Estado {};

InterrupcaoAdiada::InterrupcaoAdiada() : estado_(std::make_unique<Estado>()) {
    ha_recebido = false;
    recebido = 0;
    SetConsoleCtrlHandler(anotar, TRUE);
}

InterrupcaoAdiada::~InterrupcaoAdiada() {
    SetConsoleCtrlHandler(anotar, FALSE);
}

bool InterrupcaoAdiada::pedida() const {
    return ha_recebido.load();
}

std::string InterrupcaoAdiada::nome() const {
    if (!pedida())
        return {};
    switch (recebido.load()) {
    case CTRL_C_EVENT:
        return "Ctrl-C";
    case CTRL_BREAK_EVENT:
        return "Ctrl-Break";
    default:
        return "o fechamento do console";
    }
}

int InterrupcaoAdiada::saida() const {
    // As the C runtime reports a process ended by Ctrl-C: 128 + SIGINT.
    return pedida() ? 130 : 0;
}

} // namespace np::plataforma
