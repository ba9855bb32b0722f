#include "plataforma/sinais.h"

#include <csignal>
#include <iterator>
#include <signal.h>

namespace np::plataforma {

namespace {

constexpr int SINAIS[] = {SIGINT, SIGTERM, SIGHUP};

// Written by the handler only: a handler may do no more than store to such
// an object.
volatile std::sig_atomic_t recebido = 0;

extern "C" void anotar(int sinal) {
    recebido = sinal;
}

} // namespace

struct InterrupcaoAdiada::Estado {
    struct sigaction anteriores[std::size(SINAIS)];
    int sinal = 0; // kept once the handlers are given back
};

InterrupcaoAdiada::InterrupcaoAdiada() : estado_(std::make_unique<Estado>()) {
    recebido = 0;
    struct sigaction acao {};
    acao.sa_handler = anotar;
    sigemptyset(&acao.sa_mask);
    // A read or a write under way goes on rather than failing with EINTR.
    acao.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(SINAIS); ++i)
        sigaction(SINAIS[i], &acao, &estado_->anteriores[i]);
}

InterrupcaoAdiada::~InterrupcaoAdiada() {
    for (std::size_t i = 0; i < std::size(SINAIS); ++i)
        sigaction(SINAIS[i], &estado_->anteriores[i], nullptr);
}

bool InterrupcaoAdiada::pedida() const {
    if (recebido != 0 && estado_->sinal == 0)
        estado_->sinal = recebido;
    return estado_->sinal != 0;
}

std::string InterrupcaoAdiada::nome() const {
    if (!pedida())
        return {};
    switch (estado_->sinal) {
    case SIGINT:
        return "Ctrl-C";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "sinal " + std::to_string(estado_->sinal);
    }
}

int InterrupcaoAdiada::saida() const {
    return pedida() ? 128 + estado_->sinal : 0;
}

} // namespace np::plataforma
