#include "plataforma/impressoras.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: these two need its types.
#include <shellapi.h>
#include <winspool.h>

#include "plataforma/windows/texto.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace np::plataforma {

namespace {

std::wstring para_utf16(const std::string& texto) {
    if (texto.empty())
        return {};
    int tamanho = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, texto.data(),
                                        static_cast<int>(texto.size()), nullptr, 0);
    if (tamanho <= 0)
        throw ErroImpressao("texto em UTF-8 inválido: " + texto);
    std::wstring largo(static_cast<std::size_t>(tamanho), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, texto.data(),
                          static_cast<int>(texto.size()), largo.data(), tamanho);
    return largo;
}

// ShellExecute answers a value of 32 or less on failure; most of them are
// the old SE_ERR_* codes, which FormatMessage does not know.
std::string descrever_falha_shell(INT_PTR codigo) {
    const char* texto = nullptr;
    switch (codigo) {
    case 0:
        texto = "o sistema está sem memória ou recursos";
        break;
    case ERROR_FILE_NOT_FOUND: // == SE_ERR_FNF
        texto = "o arquivo não foi encontrado";
        break;
    case ERROR_PATH_NOT_FOUND: // == SE_ERR_PNF
        texto = "a pasta do arquivo não foi encontrada";
        break;
    case ERROR_BAD_FORMAT:
        texto = "o programa associado não é um executável válido";
        break;
    case SE_ERR_ACCESSDENIED:
        texto = "acesso negado";
        break;
    case SE_ERR_OOM:
        texto = "memória insuficiente";
        break;
    case SE_ERR_SHARE:
        texto = "o arquivo está em uso por outro programa";
        break;
    case SE_ERR_ASSOCINCOMPLETE:
        texto = "a associação de arquivos PDF está incompleta ou inválida";
        break;
    case SE_ERR_DDETIMEOUT:
        texto = "o programa associado demorou demais para responder";
        break;
    case SE_ERR_DDEFAIL:
        texto = "a comunicação com o programa associado falhou";
        break;
    case SE_ERR_DDEBUSY:
        texto = "o programa associado está ocupado";
        break;
    case SE_ERR_NOASSOC:
        texto = "nenhum programa registrado para imprimir arquivos PDF (operação \"printto\")";
        break;
    case SE_ERR_DLLNOTFOUND:
        texto = "uma biblioteca necessária não foi encontrada";
        break;
    default:
        return mensagem_do_sistema(static_cast<DWORD>(codigo));
    }
    return std::string(texto) + " (código " + std::to_string(static_cast<long long>(codigo)) + ")";
}

// Whether the shell's answer means that no working program is registered to
// print PDFs: then the page is printed from here instead.
bool sem_programa_para_printto(INT_PTR codigo) {
    return codigo == SE_ERR_NOASSOC || codigo == SE_ERR_ASSOCINCOMPLETE;
}

// The printer's device context, deleted on every way out.
class ContextoDaImpressora {
  public:
    explicit ContextoDaImpressora(HDC dc) : dc_(dc) {}
    ~ContextoDaImpressora() { ::DeleteDC(dc_); }
    ContextoDaImpressora(const ContextoDaImpressora&) = delete;
    ContextoDaImpressora& operator=(const ContextoDaImpressora&) = delete;

  private:
    HDC dc_;
};

// A spooler job that is cancelled unless it was ended: a failed page leaves no
// half-printed document in the queue.
class TrabalhoAberto {
  public:
    explicit TrabalhoAberto(HDC dc) : dc_(dc) {}
    ~TrabalhoAberto() {
        if (!concluido_)
            ::AbortDoc(dc_);
    }
    TrabalhoAberto(const TrabalhoAberto&) = delete;
    TrabalhoAberto& operator=(const TrabalhoAberto&) = delete;
    void concluir() { concluido_ = true; }

  private:
    HDC dc_;
    bool concluido_ = false;
};

// Where the page goes on the paper, in device units. The device context's
// origin is the corner of the printable area, which lies `deslocamento` inside
// the paper's corner.
struct Folha {
    int dpi_x = 0;
    int dpi_y = 0;
    int largura = 0; // the paper
    int altura = 0;
    int deslocamento_x = 0;
    int deslocamento_y = 0;
};

// Raster rows handed to GDI per call: a few megabytes, so that a 600 dpi page
// never needs a second page-sized copy in the layout GDI reads.
constexpr std::size_t BYTES_POR_FAIXA = 4u << 20;

class ImpressorasWindows : public Impressoras {
  public:
    explicit ImpressorasWindows(RasterizarPagina rasterizar) : rasterizar_(std::move(rasterizar)) {}

    std::vector<std::string> listar() override {
        const DWORD nivel = 1;
        DWORD necessario = 0;
        DWORD quantidade = 0;
        std::vector<BYTE> dados;
        // The list may grow between the call that sizes it and the one that
        // fills it; ask again with the new size a few times.
        for (int tentativa = 0; tentativa < 5; ++tentativa) {
            BYTE* destino = dados.empty() ? nullptr : dados.data();
            if (::EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, nivel, destino,
                                static_cast<DWORD>(dados.size()), &necessario, &quantidade)) {
                std::vector<std::string> nomes;
                const auto* registros = reinterpret_cast<const PRINTER_INFO_1W*>(destino);
                for (DWORD i = 0; i < quantidade; ++i)
                    nomes.push_back(para_utf8(registros[i].pName));
                return nomes;
            }
            DWORD erro = ::GetLastError();
            if (erro != ERROR_INSUFFICIENT_BUFFER)
                throw ErroImpressao("não foi possível listar as impressoras: " +
                                    mensagem_do_sistema(erro));
            dados.assign(necessario, 0);
        }
        throw ErroImpressao("não foi possível listar as impressoras: a lista mudou durante a "
                            "consulta");
    }

    std::optional<std::string> padrao() override {
        DWORD tamanho = 0;
        if (::GetDefaultPrinterW(nullptr, &tamanho))
            return std::nullopt;
        DWORD erro = ::GetLastError();
        if (erro == ERROR_FILE_NOT_FOUND || tamanho == 0)
            return std::nullopt; // no default printer is set
        if (erro != ERROR_INSUFFICIENT_BUFFER)
            throw ErroImpressao("não foi possível consultar a impressora padrão: " +
                                mensagem_do_sistema(erro));
        std::wstring nome(tamanho, L'\0');
        if (!::GetDefaultPrinterW(nome.data(), &tamanho)) {
            erro = ::GetLastError();
            if (erro == ERROR_FILE_NOT_FOUND)
                return std::nullopt;
            throw ErroImpressao("não foi possível consultar a impressora padrão: " +
                                mensagem_do_sistema(erro));
        }
        return para_utf8(nome.c_str());
    }

    void imprimir(const std::string& caminho_absoluto, const std::string& impressora) override {
        std::wstring arquivo = para_utf16(caminho_absoluto);
        std::wstring parametros;
        try {
            parametros = para_utf16(parametros_printto(impressora));
        } catch (const std::invalid_argument& erro) {
            throw ErroImpressao(erro.what());
        }
        HINSTANCE resultado = ::ShellExecuteW(nullptr, L"printto", arquivo.c_str(),
                                              parametros.c_str(), L".", SW_HIDE);
        INT_PTR codigo = reinterpret_cast<INT_PTR>(resultado);
        if (codigo > 32)
            return;
        // Many machines have no such program: the PDF viewer is often a web
        // browser, which registers no "printto". The page is then drawn here.
        if (sem_programa_para_printto(codigo) && rasterizar_) {
            imprimir_pelo_spooler(caminho_absoluto, impressora);
            return;
        }
        throw ErroImpressao("o Windows não conseguiu imprimir \"" + caminho_absoluto + "\" em \"" +
                            impressora + "\": " + descrever_falha_shell(codigo));
    }

  private:
    RasterizarPagina rasterizar_;

    [[noreturn]] static void falhar(const std::string& caminho, const std::string& impressora,
                                    const std::string& motivo) {
        throw ErroImpressao("não foi possível imprimir \"" + caminho + "\" em \"" + impressora +
                            "\": " + motivo);
    }

    // The document's pages drawn at the printer's resolution and handed to the
    // spooler as pictures, one page each.
    void imprimir_pelo_spooler(const std::string& caminho, const std::string& impressora) {
        const std::wstring nome = para_utf16(impressora);
        auto falha = [&](const std::string& motivo) { falhar(caminho, impressora, motivo); };

        // Ask the spooler first: CreateDC's error for an unknown name says
        // nothing a user could act on.
        HANDLE aberta = nullptr;
        if (!::OpenPrinterW(const_cast<wchar_t*>(nome.c_str()), &aberta, nullptr)) {
            const DWORD erro = ::GetLastError();
            if (erro == ERROR_INVALID_PRINTER_NAME)
                falha("a impressora não existe");
            falha("a impressora não pôde ser aberta (" + mensagem_do_sistema(erro) + ")");
        }
        ::ClosePrinter(aberta);

        HDC dc = ::CreateDCW(L"WINSPOOL", nome.c_str(), nullptr, nullptr);
        if (dc == nullptr)
            falha("a impressora não pôde ser aberta (" + mensagem_do_sistema(::GetLastError()) +
                  ")");
        ContextoDaImpressora contexto(dc);

        Folha folha;
        folha.dpi_x = ::GetDeviceCaps(dc, LOGPIXELSX);
        folha.dpi_y = ::GetDeviceCaps(dc, LOGPIXELSY);
        folha.largura = ::GetDeviceCaps(dc, PHYSICALWIDTH);
        folha.altura = ::GetDeviceCaps(dc, PHYSICALHEIGHT);
        folha.deslocamento_x = ::GetDeviceCaps(dc, PHYSICALOFFSETX);
        folha.deslocamento_y = ::GetDeviceCaps(dc, PHYSICALOFFSETY);
        if (folha.largura <= 0 || folha.altura <= 0) {
            // Not every driver knows its paper: the printable area is the page.
            folha.largura = ::GetDeviceCaps(dc, HORZRES);
            folha.altura = ::GetDeviceCaps(dc, VERTRES);
            folha.deslocamento_x = folha.deslocamento_y = 0;
        }
        if (folha.dpi_x <= 0 || folha.dpi_y <= 0 || folha.largura <= 0 || folha.altura <= 0)
            falha("a impressora não informou a resolução ou o tamanho do papel");
        const int dpi = std::max(folha.dpi_x, folha.dpi_y);

        // The first page is drawn before the job opens, so a file that can't
        // be drawn leaves nothing in the queue.
        std::optional<PaginaRasterizada> pagina = rasterizar(caminho, 0, dpi, falha);
        if (!pagina)
            falha("o documento não tem páginas");

        DOCINFOW documento{};
        documento.cbSize = sizeof documento;
        documento.lpszDocName = L"Nota Promissória";
        if (::StartDocW(dc, &documento) <= 0)
            falha("o spooler recusou o trabalho (" + mensagem_do_sistema(::GetLastError()) + ")");
        TrabalhoAberto trabalho(dc);
        for (int indice = 0; pagina; ++indice) {
            const std::string qual = "a página " + std::to_string(indice + 1);
            if (::StartPage(dc) <= 0)
                falha("o spooler recusou " + qual + " (" + mensagem_do_sistema(::GetLastError()) +
                      ")");
            if (!desenhar(dc, *pagina, folha))
                falha("não foi possível desenhar " + qual + " (" +
                      mensagem_do_sistema(::GetLastError()) + ")");
            if (::EndPage(dc) <= 0)
                falha("o spooler recusou " + qual + " (" + mensagem_do_sistema(::GetLastError()) +
                      ")");
            pagina.reset(); // one page in memory at a time
            pagina = rasterizar(caminho, indice + 1, dpi, falha);
        }
        if (::EndDoc(dc) <= 0)
            falha("o spooler não concluiu o trabalho (" + mensagem_do_sistema(::GetLastError()) +
                  ")");
        trabalho.concluir();
    }

    template <class Falha>
    std::optional<PaginaRasterizada> rasterizar(const std::string& caminho, int indice, int dpi,
                                                Falha& falha) {
        const std::string qual = "a página " + std::to_string(indice + 1);
        std::optional<PaginaRasterizada> pagina;
        try {
            pagina = rasterizar_(caminho, indice, dpi);
        } catch (const std::exception& erro) {
            falha(qual + " não pôde ser preparada: " + erro.what());
        }
        if (pagina) {
            const auto& p = *pagina;
            const bool coerente =
                p.largura > 0 && p.altura > 0 && std::isfinite(p.pontos_por_polegada) &&
                p.pontos_por_polegada > 0 &&
                p.amostras.size() / 3 / static_cast<std::size_t>(p.largura) ==
                    static_cast<std::size_t>(p.altura) &&
                p.amostras.size() % (3 * static_cast<std::size_t>(p.largura)) == 0;
            if (!coerente)
                falha(qual + " foi preparada com tamanho inválido");
        }
        return pagina;
    }

    // The page at its size on paper from the paper's corner, shrunk to the
    // paper when it is larger. The raster goes to GDI a band of rows at a
    // time, in the layout a DIB has: 24-bit BGR rows padded to four bytes.
    static bool desenhar(HDC dc, const PaginaRasterizada& pagina, const Folha& folha) {
        double escala_x = folha.dpi_x / pagina.pontos_por_polegada;
        double escala_y = folha.dpi_y / pagina.pontos_por_polegada;
        const double reducao = std::min({1.0, folha.largura / (pagina.largura * escala_x),
                                         folha.altura / (pagina.altura * escala_y)});
        escala_x *= reducao;
        escala_y *= reducao;
        const int x = -folha.deslocamento_x;
        const int y = -folha.deslocamento_y;
        const int largura = std::max(1, static_cast<int>(std::lround(pagina.largura * escala_x)));

        ::SetStretchBltMode(dc, HALFTONE);
        ::SetBrushOrgEx(dc, 0, 0, nullptr);

        const std::size_t linha_rgb = static_cast<std::size_t>(pagina.largura) * 3;
        const std::size_t linha_dib = (linha_rgb + 3) & ~std::size_t{3};
        const int linhas_por_faixa = static_cast<int>(std::clamp<std::size_t>(
            BYTES_POR_FAIXA / linha_dib, 1, static_cast<std::size_t>(pagina.altura)));
        std::vector<BYTE> faixa(linha_dib * static_cast<std::size_t>(linhas_por_faixa), 0);

        BITMAPINFO formato{};
        formato.bmiHeader.biSize = sizeof formato.bmiHeader;
        formato.bmiHeader.biWidth = pagina.largura;
        formato.bmiHeader.biPlanes = 1;
        formato.bmiHeader.biBitCount = 24;
        formato.bmiHeader.biCompression = BI_RGB;

        for (int inicio = 0; inicio < pagina.altura; inicio += linhas_por_faixa) {
            const int linhas = std::min(linhas_por_faixa, pagina.altura - inicio);
            for (int l = 0; l < linhas; ++l) {
                const std::uint8_t* origem =
                    pagina.amostras.data() + static_cast<std::size_t>(inicio + l) * linha_rgb;
                BYTE* destino = faixa.data() + static_cast<std::size_t>(l) * linha_dib;
                for (int c = 0; c < pagina.largura; ++c, origem += 3, destino += 3) {
                    destino[0] = origem[2];
                    destino[1] = origem[1];
                    destino[2] = origem[0];
                }
            }
            // Negative height: the rows run from the top, as the raster's do.
            formato.bmiHeader.biHeight = -linhas;
            // Each band's edges are rounded from the page's, so neighbouring
            // bands meet without a gap or an overlap.
            const int topo = y + static_cast<int>(std::lround(inicio * escala_y));
            const int base = y + static_cast<int>(std::lround((inicio + linhas) * escala_y));
            if (base <= topo)
                continue;
            if (::StretchDIBits(dc, x, topo, largura, base - topo, 0, 0, pagina.largura, linhas,
                                faixa.data(), &formato, DIB_RGB_COLORS, SRCCOPY) <= 0)
                return false;
        }
        return true;
    }
};

} // namespace

std::string servico_de_impressao_indisponivel() {
    return "O spooler de impressão do Windows não está disponível";
}

std::unique_ptr<Impressoras> criar_impressoras_do_sistema(RasterizarPagina rasterizar) {
    return std::make_unique<ImpressorasWindows>(std::move(rasterizar));
}

} // namespace np::plataforma
