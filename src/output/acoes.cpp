#include "output/acoes.h"

namespace np::saida {

ContextoNota::~ContextoNota() = default;

std::filesystem::path caminho_print_job() {
    return std::filesystem::absolute("print_job.pdf");
}

void salvar_pdf_dialogo(ContextoNota&, plataforma::Dialogos&) {}
void imprimir_direto(ContextoNota&, plataforma::Dialogos&, plataforma::Impressoras&) {}

} // namespace np::saida
