#pragma once

// The register of issued notes: every note saved or printed, with its values
// as composed, its pictures, its set, its payments and its cancellation, in a
// SQLite file in the working directory.

#include "registro/banco.h"
#include "regras/data.h"
#include "regras/dinheiro.h"
#include "regras/nota.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace np::registro {

class BancoDados;
class Comando;

enum class TipoEnvio { Salva, Impressa };

// What became of a note: saved to a path, or sent to a printer.
struct Envio {
    TipoEnvio tipo = TipoEnvio::Salva;
    std::string destino; // the path (UTF-8) or the printer's name
    // A copy of the note made from the register, which is no title: the
    // original is what was sent out otherwise.
    bool copia = false;
};

enum class TipoConjunto { Carne, Lote };

enum class Situacao { EmAberto, Vencida, Paga, Cancelada };
enum class FiltroSituacao { Todas, EmAberto, Vencidas, Pagas, Canceladas };
enum class Coluna { Numero, Devedor, Cadastro, Valor, Vencimento, Situacao, EmitidaEm };

// A note as the register's table lists it.
struct Linha {
    std::int64_t id = 0;
    std::string numero;
    std::string devedor;
    std::string cpf_devedor;
    std::string valor; // as on the note
    std::optional<Centavos> valor_centavos;
    std::string vencimento; // as on the note
    std::optional<Data> vencimento_data;
    Centavos pago = 0;
    std::optional<Data> quitada_em;
    std::optional<std::string> cancelada_em; // ISO 8601, UTC
    std::string emitida_em;                  // ISO 8601, UTC: first saved or printed
    std::optional<std::string> motivo_cancelamento;
};

// A note still open after its due date is overdue; due today, it is not yet.
Situacao situacao_de(const Linha& linha, const Data& hoje);
// An instant the register keeps (ISO 8601, UTC) where the program runs:
// "DD/MM/AAAA às HH:MM", or the date alone; empty for text that is no instant.
std::string data_hora_local(const std::string& instante);
std::string data_local(const std::string& instante);
// What is left to pay; nullopt when the note's amount is not an amount.
std::optional<Centavos> restante(const Linha& linha);
// What is still owed on the note: what is left to pay, and nothing on a paid
// or cancelled one; nullopt for an open note whose amount is not an amount.
std::optional<Centavos> em_aberto(const Linha& linha);

// Who paid a note: its maker, its guarantor, or someone else for them.
enum class Pagador { Devedor, Avalista, Outro };

// A payment as it is recorded.
struct NovoPagamento {
    Data data;
    Centavos valor = 0; // the principal, what the note's balance goes down by
    // Late charges, kept apart from the principal: they don't pay the note.
    Centavos multa = 0;
    Centavos juros = 0;
    Pagador pagador = Pagador::Devedor;
    // Someone else's name and taxpayer number; the debtor's and the
    // guarantor's are the note's.
    std::string nome_pagador;
    std::string cadastro_pagador;
    // Where it was paid; empty for the note's place of payment, else its city.
    std::string local;
    // What a discharge says of the original note: handed back to whoever paid
    // (Código Civil art. 324), or kept or lost and declared void (art. 321);
    // and whether it reserves the interest and the monetary correction, which
    // a discharge of the principal otherwise presumes paid (art. 323).
    bool via_devolvida = true;
    bool ressalva_juros = false;
};

// A late charge of a payment.
enum class Encargo { Multa, Juros };

// A late charge a payment can't carry, and why (in Portuguese).
struct EncargoRecusado {
    Encargo encargo = Encargo::Multa;
    std::string motivo;
};

// Late charges are owed only for a payment after the due date: a fine or
// interest on one made on or before it would be an undue charge the creditor
// signs for (CDC art. 42). A note without a due date that is a date has no
// such limit here.
std::optional<EncargoRecusado> encargo_recusado(const Linha& linha, const NovoPagamento& pagamento);

struct Pagamento {
    std::int64_t id = 0;
    Data data;
    Centavos valor = 0;
    std::string registrado_em;
    Centavos multa = 0;
    Centavos juros = 0;
    Pagador pagador = Pagador::Devedor;
    std::string nome_pagador; // whoever paid, the debtor and guarantor included
    std::string cadastro_pagador;
    std::string local;
    // The earlier installments of its book that were still open when it was
    // paid, in order; empty outside a book.
    std::vector<int> parcelas_em_aberto;
    bool via_devolvida = true;
    bool ressalva_juros = false;
};

struct EnvioRegistrado {
    Envio envio;
    std::string quando;
};

// The debt a note stands for: its number (not blank), its debtor (the
// taxpayer number's letters and digits, else the name as the search folds
// it) and its amount (in centavos, else as written). Empty for a note
// without a number, which no other note can be told the same debt as.
std::string chave_da_divida(const Nota& nota);

// The original already issued for a debt, as the question before a second
// one names it.
struct OriginalDaDivida {
    Linha linha;
    // The set it was issued in; none for a note of its own.
    std::optional<std::int64_t> conjunto;
    // The last paper of the original that went out (none for a note whose
    // sendings were all copies, or recorded before they were kept).
    std::optional<EnvioRegistrado> ultimo_envio;
};

// Everything the register holds about one note.
struct NotaRegistrada {
    Linha linha;
    Nota nota;
    ImagensDaNota imagens;
    std::optional<TipoConjunto> conjunto;
    int parcela = 0; // k of N in its set; 0 outside a set
    int parcelas = 0;
    // Where it was last issued as an original on its sheet.
    MetadeDaFolha metade = MetadeDaFolha::Superior;
    std::optional<std::string> motivo_cancelamento;
    std::vector<Pagamento> pagamentos;
    std::vector<EnvioRegistrado> envios;
};

struct Filtro {
    std::string busca; // as typed
    FiltroSituacao situacao = FiltroSituacao::Todas;
    Coluna ordem = Coluna::EmitidaEm;
    bool crescente = false;
    Data hoje;
};

// The notes a filter shows, in order, and their count and sums.
struct Resultado {
    std::vector<std::int64_t> ids;
    // The sum of the amounts that are amounts; nullopt when it would not fit.
    std::optional<Centavos> soma = 0;
    // The sum of what is still owed on them (em_aberto); nullopt when it
    // would not fit.
    std::optional<Centavos> em_aberto = 0;
};

struct ResultadoPagamento {
    std::int64_t pagamento = 0; // its id
    bool quitada = false;
    std::optional<Centavos> restante;
};

// A set whose recording stopped part-way (the program killed, the disk full)
// and was neither completed nor dismissed since.
struct ConjuntoInterrompido {
    std::int64_t id = 0;
    TipoConjunto tipo = TipoConjunto::Lote;
    std::string criado_em; // ISO 8601, UTC
    std::int64_t registradas = 0;
    std::int64_t quantidade = 0;
};

// "O lote de DD/MM/AAAA HH:MM foi interrompido: N de M notas registradas;
// grave a mesma planilha de novo para completar".
std::string aviso_de_interrompido(const ConjuntoInterrompido& conjunto);

// Sets begun this long ago and still incomplete are no longer being recorded:
// the largest set records in seconds.
inline constexpr int SEGUNDOS_ATE_INTERROMPIDO = 120;
// The instant SEGUNDOS_ATE_INTERROMPIDO before now (ISO 8601, UTC), for
// conjuntos_interrompidos.
std::string antes_de_interrompido();

// A set whose recording failed part-way: its first notes are in the register
// (`ids`, in the set's order), the rest are not.
struct ConjuntoIncompleto : ErroRegistro {
    ConjuntoIncompleto(const ErroRegistro& causa, std::vector<std::int64_t> ids_)
        : ErroRegistro(causa), ids(std::move(ids_)) {}
    std::vector<std::int64_t> ids;
};

// The file was moved away or deleted while open: nothing more goes into it
// through this connection.
struct ArquivoMovido : ErroRegistro {
    using ErroRegistro::ErroRegistro;
};

// The most notes of a set one transaction records: another program waits for
// no more than these, never for a whole large set.
inline constexpr std::size_t NOTAS_POR_TRANSACAO = 500;

struct Opcoes {
    // How long a change waits for another program's change to finish.
    int espera_ms = 3000;
    // The time of this moment, ISO 8601 in UTC; the system clock when unset.
    std::function<std::string()> agora;
};

class RegistroNotas {
  public:
    // Opens (or creates) the register at `caminho` (":memory:" for a private
    // one) and brings its schema up to date. Throws ErroRegistro, the reason in
    // Portuguese; a file that is not a register (another program's database,
    // a register of a newer version: see recusar_arquivo_alheio), is damaged,
    // is locked or may not be changed is then left exactly as it was, and so
    // are the journals beside it.
    explicit RegistroNotas(const std::filesystem::path& caminho, const Opcoes& opcoes = {});
    ~RegistroNotas();
    RegistroNotas(const RegistroNotas&) = delete;
    RegistroNotas& operator=(const RegistroNotas&) = delete;

    // Every change below is refused (ErroRegistro) once the file was moved away
    // or deleted while open.

    // Records a note as it was composed and what became of it. The same note
    // with the same pictures, issued again and not cancelled, is the same entry
    // (the oldest, when there are several) with one more record of where it
    // went. A note alone is on the upper half of its sheet. Returns its id.
    std::int64_t registrar(const Nota& nota, const ImagensDaNota& imagens, const Envio& envio);
    // A set of notes issued together (an installment book, a batch): note i is
    // installment i+1 of notas.size(), on the half of its sheet that
    // metade_da_folha(i, por_folha) says. Two alike in one set are two notes,
    // two papers to be paid; a set issued again finds each of its entries
    // again, which then stand where this issue put them.
    // Recorded NOTAS_POR_TRANSACAO notes to a transaction, everything worked
    // out before each takes the write lock: a set that fits one is kept whole
    // or not at all; when a later one fails, ConjuntoIncompleto tells which
    // notes were kept.
    // `substituidas`, when not empty, holds for each note the original it
    // replaces (see substituir), cancelled in the transaction that records it.
    // `completar`, when given, is an interrupted set these notes are all of,
    // in its order: its notes found again and the missing ones added to it,
    // each in its place.
    // `por_folha` notes are printed to a sheet. `a_cada_transacao`, when set,
    // is told how many notes are recorded after each transaction commits;
    // false from it ends the set there, at a transaction's end
    // (ConjuntoIncompleto, unless every note is already in).
    std::vector<std::int64_t> registrar_conjunto(
        TipoConjunto tipo, const std::vector<Nota>& notas, const ImagensDaNota& imagens,
        const Envio& envio, int por_folha = 1,
        std::span<const std::optional<std::int64_t>> substituidas = {},
        std::optional<std::int64_t> completar = std::nullopt,
        const std::function<bool(std::size_t)>& a_cada_transacao = {});
    // The sets recorded only in part and not dismissed, oldest first; with
    // `criados_antes` (ISO 8601, UTC), only those begun before it, so that a
    // set another program is recording right now is not told as interrupted.
    std::vector<ConjuntoInterrompido>
    conjuntos_interrompidos(const std::optional<std::string>& criados_antes = std::nullopt);
    // No more notices about the set `id`.
    void dispensar_conjunto(std::int64_t id);
    // A note already in the register issued again, as it is stored.
    void registrar_envio(std::int64_t id, const Envio& envio);
    // Notes already in the register issued again together (a set that was
    // saved, then printed): one transaction for them all.
    void registrar_envio(std::span<const std::int64_t> ids, const Envio& envio);

    // Throws ErroRegistro for an id the register doesn't hold.
    NotaRegistrada ler(std::int64_t id);
    Resultado filtrar(const Filtro& filtro);
    std::vector<Linha> linhas(std::span<const std::int64_t> ids);
    // The notes, not cancelled, that went out under `nota`'s number with other
    // values: another paper carrying that number, the earliest first. The
    // note itself issued again is not another; a number of blanks only has
    // none.
    std::vector<Linha> outras_com_o_numero(const Nota& nota);
    // The original already in the register for `nota`'s debt (chave_da_divida):
    // the latest not cancelled, else the latest cancelled one; none for a new
    // debt or a note without a number.
    std::optional<OriginalDaDivida> original_da_divida(const Nota& nota);
    // A new original of a debt whose original `anterior` is still open: in
    // one transaction, the earlier one is cancelled ("Substituída pela nota
    // emitida em DD/MM/AAAA às HH:MM") and the new one recorded, with where it
    // went. Refused (ErroRegistro) when the earlier one was paid or cancelled
    // meanwhile. Returns the new one's id.
    std::int64_t substituir(std::int64_t anterior, const Nota& nota, const ImagensDaNota& imagens,
                            const Envio& envio);
    // Changes whenever another connection to the file (another copy of the
    // program, the command line) committed a change since this one last
    // looked; this connection's own changes leave it as it was.
    std::int64_t versao_dos_dados();

    // A payment. Refused (ErroRegistro, the reason in Portuguese) for a
    // cancelled or paid note, a date before the note's issue date (or, for a
    // note without one, before the day it was first recorded), an amount of
    // zero or above what is left, negative charges, charges on a payment
    // not after the due date (encargo_recusado), a guarantor the note
    // doesn't have, someone else without a name. A date after today and
    // charges above what the law allows are the caller's to ask about. The
    // note is paid when nothing is left, or at once when its amount is not an
    // amount.
    ResultadoPagamento pagar(std::int64_t id, const NovoPagamento& pagamento);
    // The debtor paying `valor` on `data`, where the note says.
    ResultadoPagamento pagar(std::int64_t id, const Data& data, Centavos valor);
    // Refused for a note already cancelled or paid, and without a reason.
    void cancelar(std::int64_t id, std::string_view motivo);

    BancoDados& banco() { return *banco_; }

  private:
    struct Comandos;
    struct Preparada;
    // The id of the last entry of each note's values that this recording
    // took: the next one alike takes a later entry, or a new one.
    using Tomadas = std::unordered_map<std::string, std::int64_t>;
    // Refuses a change once the file was moved away or deleted: it would go
    // where nobody looks for it, and a new file at the path would meet this
    // one's journal.
    void exigir_arquivo_no_lugar() const;
    // Refuses a change to a damaged file, found by a check of every page
    // (PRAGMA quick_check) before this process first writes to it, and again
    // when someone else changed it since: a note recorded into a broken file
    // may be lost with it. The file is then left as it was.
    void exigir_integro();
    // After a change: its pages copied into the file, and the file known as
    // whole still, as this process's own change left it.
    void assentar_gravado();
    std::string agora() const;
    void exigir_data_depois_da_emissao(std::int64_t id, const Data& data);
    // Cancels `anterior` as replaced by a note issued `quando`, inside the
    // caller's transaction.
    void cancelar_substituida(std::int64_t anterior, const std::string& quando);
    // Both pictures stored, each once under its SHA-256 name.
    void guardar_imagens(const ImagensDaNota& imagens, const std::optional<std::string>& logo,
                         const std::optional<std::string>& marca);
    std::int64_t inserir(const Preparada& nota, std::optional<std::int64_t> conjunto, int parcela,
                         int parcelas, MetadeDaFolha metade, const std::string& quando,
                         Tomadas& tomadas);
    void inserir_envio(std::int64_t id, std::optional<std::int64_t> conjunto, const Envio& envio,
                       const std::string& quando);

    Opcoes opcoes_;
    std::string nome_arquivo_;
    std::filesystem::path arquivo_; // whole path; empty for a register in memory
    std::unique_ptr<BancoDados> banco_;
    std::unique_ptr<Comandos> comandos_;
};

} // namespace np::registro
