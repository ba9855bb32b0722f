/*
 * Supplies the factory for this build: its backend reports an empty printer list and no default
 * printer, and each print request throws ErroImpressao.
 */
#include "platform/impressoras.h"

namespace np::plataforma {

// TODO: CUPS backend
namespace {
class ImpressorasCups : public Impressoras {
  public:
    std::vector<std::string> listar() override { return {}; }
    std::optional<std::string> padrao() override { return std::nullopt; }
    void imprimir(const std::string&, const std::string&) override {
        throw ErroImpressao("não implementado");
    }
};
} // namespace

std::unique_ptr<Impressoras> criar_impressoras_do_sistema() {
    return std::make_unique<ImpressorasCups>();
}

} // namespace np::plataforma
