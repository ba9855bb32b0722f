#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace np::plataforma {

struct ErroImpressao : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The machine's printers. Names are UTF-8.
class Impressoras {
  public:
    virtual ~Impressoras();
    // Installed printers in the order the spooler gives them. May throw.
    virtual std::vector<std::string> listar() = 0;
    // The user's default printer; nullopt when none is set. May throw.
    virtual std::optional<std::string> padrao() = 0;
    // Hands the file to the printer without waiting for the page.
    // Throws ErroImpressao with a description when the system refuses.
    virtual void imprimir(const std::string& caminho_absoluto, const std::string& impressora) = 0;
};

// One page of a document drawn for a printer that takes pictures, not PDFs:
// 8-bit RGB, three bytes a pixel, rows from the top with nothing between them.
struct PaginaRasterizada {
    int largura = 0;
    int altura = 0;
    // The resolution it was drawn at, the same in both directions: the page's
    // size on paper is largura / pontos_por_polegada inches wide.
    double pontos_por_polegada = 0;
    std::vector<std::uint8_t> amostras;
};

// Draws page `indice` (from 0) of the PDF at about `pontos_por_polegada`, the
// printer's resolution; the result may be coarser (it says so) when that
// resolution would take too much memory. nullopt once `indice` is past the last
// page. Throws std::exception with a description when the file can't be drawn.
// The printing backend knows nothing of PDF; the application supplies this.
using RasterizarPagina = std::function<std::optional<PaginaRasterizada>(
    const std::string& caminho_pdf, int indice, int pontos_por_polegada)>;

// The backend of this operating system (Win32 spooler and shell, or CUPS).
// On Windows, a PDF that no program is registered to print ("printto") is
// printed page by page from `rasterizar` through the spooler; without it such a
// print fails with ErroImpressao. CUPS prints PDFs itself and never calls it.
std::unique_ptr<Impressoras> criar_impressoras_do_sistema(RasterizarPagina rasterizar = {});

// What the person is told when this system's print service can't be reached
// (listar() throws): the service named as the person knows it, CUPS or the
// Windows spooler.
std::string servico_de_impressao_indisponivel();

// The parameters of the shell's "printto" verb: the printer name as one argument
// of a Windows command line, inside double quotes. Backslashes just before the
// closing quote are doubled, or the quote would read as a literal one and the
// name would swallow whatever follows it. A name holding a double quote could
// close the quoting and pass further arguments to the registered command, so it
// is refused with std::invalid_argument.
std::string parametros_printto(const std::string& impressora);

} // namespace np::plataforma
