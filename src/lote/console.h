#pragma once

// The program's command-line face: a note or a whole spreadsheet of notes
// written as a PDF without a window, and so without a display.

#include "documento/documento_pdf.h"
#include "documento/nota_pdf.h"
#include "plataforma/impressoras.h"
#include "registro/divida.h"
#include "regras/nota.h"

#include <QStringList>

#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace np::lote {

// What the program says, on standard error, when it is started without
// arguments where no window can be shown.
inline constexpr const char* SEM_TELA =
    "nota-promissoria: nenhuma tela disponível para abrir a janela (DISPLAY e WAYLAND_DISPLAY "
    "vazias).\n"
    "Sem tela, use a linha de comando: --pdf SAIDA.pdf grava uma nota; --lote NOTAS.csv --pdf "
    "SAIDA.pdf grava várias; --help mostra todas as opções.\n";

// Exit statuses.
inline constexpr int SAIDA_SUCESSO = 0;
inline constexpr int SAIDA_FALHA =
    1; // a file that can't be read or written, a printer that refuses
inline constexpr int SAIDA_DADOS_INVALIDOS = 2; // bad rows or data; nothing written
inline constexpr int SAIDA_USO = 64;            // the command line itself is wrong

// A set of notes recorded only in part: the first `registradas` are kept.
struct RegistroIncompleto : std::runtime_error {
    RegistroIncompleto(const std::string& motivo, std::size_t registradas_)
        : std::runtime_error(motivo), registradas(registradas_) {}
    std::size_t registradas;
};

// Where the notes written are recorded: a single note as itself, the notes of
// a batch as one set. The register of issued notes provides it; without one,
// the notes are their PDF only. Each throws on failure.
class RegistroDoLote {
  public:
    virtual ~RegistroDoLote() = default;
    // The notes' debts as the register knows them, before anything is
    // written; none when there is no register to ask (or it can't be read:
    // recording then says why).
    virtual std::optional<registro::Avaliacao> avaliar(const std::vector<Nota>& notas);
    // A note of the register as it was issued, for a copy of it.
    virtual registro::NotaRegistrada ler(std::int64_t id);
    // The notices of sets whose recording was interrupted (none unless
    // overridden, and none from a register that can't be read).
    virtual std::vector<std::string> interrompidos();
    // `imagens` are the picture bytes the written page holds; `saida` says
    // what the paper is (a new original unless told).
    virtual void registrar_nota(const Nota& nota, const std::string& pdf,
                                const ImagensDaNota& imagens,
                                const registro::SaidaDaNota& saida = {}) = 0;
    // Called once the PDF stands whole: `imagens` are the picture bytes its
    // pages hold, `por_folha` notes to a sheet; `saidas`, when not empty,
    // what each paper is. Throws RegistroIncompleto when only some notes were
    // kept. `a_cada_transacao` is told how many are kept after each
    // transaction, and ends the set there when it answers false.
    virtual void registrar_conjunto(const std::vector<Nota>& notas, const std::string& pdf,
                                    const ImagensDaNota& imagens, int por_folha,
                                    const std::function<bool(std::size_t)>& a_cada_transacao,
                                    const std::vector<registro::SaidaDaNota>& saidas = {}) = 0;
    // The notes recorded last were sent to `impressora` as well.
    virtual void registrar_impressao(const std::string& impressora) = 0;
};

struct Ambiente {
    std::ostream& saida;
    std::ostream& erro;
    // The printers, asked for only when a batch is to be printed.
    std::function<std::unique_ptr<plataforma::Impressoras>()> impressoras;
    // Whether `erro` is a terminal that a person watches (progress goes there).
    bool terminal = false;
    RegistroDoLote* registro = nullptr;
};

// The usage text.
const std::string& uso();

// Runs the command line `argumentos` (the program's name first) and returns
// the exit status.
int executar(const QStringList& argumentos, Ambiente& ambiente);

// The executable's entry for a command line: no application object with a
// window system behind it, the real printers, the process's streams.
// `rasterizar` draws pages for a printer that takes pictures, as the window's
// printers get it (the renderer lives with the preview, outside this library).
int executar_console(int argc, char* argv[], plataforma::RasterizarPagina rasterizar = {});

} // namespace np::lote
