#include "plataforma/impressoras.h"

#include <cups/cups.h>

namespace np::plataforma {

namespace {

std::string ultimo_erro_cups() {
    const char* texto = cupsLastErrorString();
    std::string descricao = texto != nullptr && *texto != '\0' ? texto : "erro desconhecido";
    return descricao + " (código IPP " + std::to_string(static_cast<int>(cupsLastError())) + ")";
}

// The destinations as the server (plus lpoptions, LPDEST and PRINTER) gives
// them, freed when the object dies.
class Destinos {
  public:
    Destinos() {
        quantidade_ = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos_);
        // No destination is also the answer of a server without printers
        // (which reports "not found"); only a real failure is an error.
        if (quantidade_ == 0) {
            ipp_status_t estado = cupsLastError();
            if (estado > IPP_STATUS_OK_CONFLICTING && estado != IPP_STATUS_ERROR_NOT_FOUND) {
                std::string erro = ultimo_erro_cups();
                cupsFreeDests(quantidade_, destinos_);
                throw ErroImpressao("não foi possível consultar as impressoras do CUPS: " + erro);
            }
        }
    }
    ~Destinos() { cupsFreeDests(quantidade_, destinos_); }
    Destinos(const Destinos&) = delete;
    Destinos& operator=(const Destinos&) = delete;

    const cups_dest_t* begin() const { return destinos_; }
    const cups_dest_t* end() const { return destinos_ + quantidade_; }

  private:
    int quantidade_ = 0;
    cups_dest_t* destinos_ = nullptr;
};

class ImpressorasCups : public Impressoras {
  public:
    std::vector<std::string> listar() override {
        Destinos destinos;
        std::vector<std::string> nomes;
        for (const cups_dest_t& destino : destinos) {
            // An instance is a saved set of options for a printer listed on its own.
            if (destino.instance == nullptr)
                nomes.emplace_back(destino.name);
        }
        return nomes;
    }

    std::optional<std::string> padrao() override {
        Destinos destinos;
        for (const cups_dest_t& destino : destinos) {
            if (destino.is_default)
                return std::string(destino.name);
        }
        return std::nullopt;
    }

    void imprimir(const std::string& caminho_absoluto, const std::string& impressora) override {
        int trabalho = cupsPrintFile2(CUPS_HTTP_DEFAULT, impressora.c_str(),
                                      caminho_absoluto.c_str(), "Nota Promissória", 0, nullptr);
        if (trabalho == 0)
            throw ErroImpressao("a impressora \"" + impressora +
                                "\" não aceitou o documento: " + ultimo_erro_cups());
    }
};

} // namespace

// CUPS turns a PDF into whatever each printer takes: nothing to draw here.
std::unique_ptr<Impressoras> criar_impressoras_do_sistema(RasterizarPagina) {
    return std::make_unique<ImpressorasCups>();
}

} // namespace np::plataforma
