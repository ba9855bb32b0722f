#include "plataforma/impressoras.h"

#include <cups/cups.h>

namespace np::plataforma {

namespace {

// CUPS describes its errors in English (or in the system's errno words, as
// "No such file or directory" for a server that isn't running): the person
// reads what the status means, in Portuguese, and the code for whoever helps.
std::string descrever_estado_cups(ipp_status_t estado) {
    switch (estado) {
    case IPP_STATUS_ERROR_NOT_FOUND:
        return "a impressora não existe no servidor de impressão";
    case IPP_STATUS_ERROR_GONE:
        return "a impressora foi removida do servidor de impressão";
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return "sem permissão para usar essa impressora";
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return "o servidor de impressão pediu uma senha que não foi dada";
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return "a impressora não aceita documentos PDF";
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return "a impressora não está aceitando trabalhos (pausada ou rejeitando)";
    case IPP_STATUS_ERROR_BUSY:
        return "a impressora está ocupada; tente de novo em instantes";
    case IPP_STATUS_ERROR_TIMEOUT:
        return "o servidor de impressão não respondeu a tempo";
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return "o servidor de impressão (CUPS) não está disponível; verifique se ele está "
               "em execução";
    case IPP_STATUS_ERROR_DOCUMENT_ACCESS:
        return "o documento a imprimir não pôde ser lido";
    case IPP_STATUS_ERROR_INTERNAL:
        return "não foi possível falar com o servidor de impressão (CUPS); verifique se o "
               "serviço está em execução";
    default:
        return "o servidor de impressão recusou o pedido";
    }
}

std::string ultimo_erro_cups() {
    const ipp_status_t estado = cupsLastError();
    return descrever_estado_cups(estado) + " (código IPP " +
           std::to_string(static_cast<int>(estado)) + ")";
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

// False only when the server answered with a list that lacks the queue.
bool existe_no_servidor(const std::string& impressora) {
    try {
        for (const cups_dest_t& destino : Destinos())
            if (impressora == destino.name)
                return true;
        return false;
    } catch (const ErroImpressao&) {
        return true;
    }
}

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
        if (trabalho == 0) {
            std::string erro = ultimo_erro_cups();
            // A queue that doesn't exist reaches the program as CUPS's internal
            // error (the system's "No such file or directory"): a server that
            // lists its queues without this one says what happened.
            if (cupsLastError() == IPP_STATUS_ERROR_INTERNAL && !existe_no_servidor(impressora))
                erro = descrever_estado_cups(IPP_STATUS_ERROR_NOT_FOUND) + " (código IPP " +
                       std::to_string(static_cast<int>(IPP_STATUS_ERROR_NOT_FOUND)) + ")";
            throw ErroImpressao("a impressora \"" + impressora +
                                "\" não aceitou o documento: " + erro);
        }
    }
};

} // namespace

// CUPS turns a PDF into whatever each printer takes: nothing to draw here.
std::string servico_de_impressao_indisponivel() {
    return "O servidor de impressão (CUPS) não está disponível";
}

std::unique_ptr<Impressoras> criar_impressoras_do_sistema(RasterizarPagina) {
    return std::make_unique<ImpressorasCups>();
}

} // namespace np::plataforma
