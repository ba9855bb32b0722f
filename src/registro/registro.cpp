/*
 * Keeps a register of promissory notes in one SQLite file. RegistroNotas refuses a foreign or
 * newer file before opening it, then sets WAL and full sync, migrates the schema, and prepares the
 * statements every recording runs. Each writing method first checks that the file has not been
 * moved, and most also check its integrity through a process-wide cache. Each takes the clock
 * once, writes in one transaction, then flushes (assentar), so a call's rows share one instant. A
 * note is keyed by a hash of its values and pictures, and an uncancelled identical note already in
 * the register is reused instead of getting a new row. The reads (linhas, ler, filtrar,
 * original_da_divida) turn rows into Linha through ler_linha.
 */
#include "registro/registro.h"

#include "registro/banco.h"
#include "registro/busca.h"
#include "registro/esquema.h"
#include "registro/sha256.h"
#include "regras/texto.h"

#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <chrono>
#include <string_view>
#include <thread>

namespace np::registro {

namespace {

// Between two transactions of a large set: long enough for a program waiting
// for the write lock (which looks again every few milliseconds) to take it.
constexpr auto PAUSA_ENTRE_TRANSACOES = std::chrono::milliseconds(10);
// How many transactions of a large set go between two flushes to the disk.
constexpr std::size_t TRANSACOES_POR_ASSENTO = 4;

// What the list shows of a note, as ler_linha takes it from a row.
const char* const COLUNAS_DA_LINHA =
    "id, numero, devedor, cpf_devedor, valor, valor_centavos, vencimento, vencimento_data, "
    "pago_centavos, quitada_em, cancelada_em, emitida_em, motivo_cancelamento";
// How many they are: a query's columns after them begin here.
constexpr int COLUNAS_LISTA = 13;
// A note's values, in the order of CAMPOS_NOTA.
const char* const VALORES_DA_NOTA =
    "numero, vencimento, valor, extenso, credor, cpf_credor, cidade, emissao, devedor, "
    "cpf_devedor, local_pagamento, endereco_devedor, avalista, cpf_avalista, endereco_avalista";

// Reads columns by position in the order of COLUNAS_DA_LINHA. A query that selects more columns
// must place them from COLUNAS_LISTA on. A NULL amount, due date, paid date, cancellation or
// reason leaves that member empty.
Linha ler_linha(const Comando& c) {
    Linha l;
    l.id = c.inteiro(0);
    l.numero = c.texto(1);
    l.devedor = c.texto(2);
    l.cpf_devedor = c.texto(3);
    l.valor = c.texto(4);
    l.valor_centavos = c.inteiro_opcional(5);
    l.vencimento = c.texto(6);
    if (auto data = c.texto_opcional(7))
        l.vencimento_data = ler_data_iso(*data);
    l.pago = c.inteiro(8);
    if (auto data = c.texto_opcional(9))
        l.quitada_em = ler_data_iso(*data);
    l.cancelada_em = c.texto_opcional(10);
    l.emitida_em = c.texto(11);
    l.motivo_cancelamento = c.texto_opcional(12);
    return l;
}

// The typed date as ISO text for the *_data columns, or NULL when it cannot be read. A note whose
// due date is NULL matches the "em aberto" filter and is never overdue.
std::optional<std::string> iso_ou_nulo(std::string_view texto) {
    if (auto data = ler_data(texto))
        return data_iso(*data);
    return std::nullopt;
}

// The amount in cents for valor_centavos, or NULL when the text is no amount. Such a note has no
// balance (restante gives nullopt) and is left out of the list's sums.
std::optional<std::int64_t> centavos_ou_nulo(std::string_view texto) {
    return ler_valor(texto);
}

// The same note with the same pictures gives the same key: every value and
// both picture names, each with its length so that no two differ only in
// where one value ends.
std::string chave_de(const Nota& nota, const std::optional<std::string>& logo,
                     const std::optional<std::string>& marca) {
    // Each part goes in as "length:text", so "ab" then "c" gives "2:ab1:c" and "a" then "bc" gives
    // "1:a2:bc". The two differ, so their hashes differ too.
    std::string texto;
    const auto juntar = [&](std::string_view parte) {
        texto += std::to_string(parte.size());
        texto += ':';
        texto += parte;
    };
    for (const CampoNota& campo : CAMPOS_NOTA)
        juntar(nota.*campo.membro);
    // A missing picture joins as "0:", the same as an empty name.
    juntar(logo.value_or(""));
    juntar(marca.value_or(""));
    // A Pix code makes another page; a note without one keeps the key it
    // always had.
    if (!nota.pix.empty())
        juntar(nota.pix);
    return sha256_hex(texto);
}

// Stored in emissoes.tipo. Every type but Salva is written as "impressa", and the readers take
// anything but "salva" as Impressa.
const char* nome_envio(TipoEnvio tipo) {
    return tipo == TipoEnvio::Salva ? "salva" : "impressa";
}

// Devedor, and any value outside the three cases, is written as "devedor", the column's default.
// pagador_de reads unknown text back as Devedor.
const char* nome_pagador(Pagador pagador) {
    switch (pagador) {
    case Pagador::Devedor:
        break;
    case Pagador::Avalista:
        return "avalista";
    case Pagador::Outro:
        return "outro";
    }
    return "devedor";
}

Pagador pagador_de(std::string_view nome) {
    return nome == "avalista" ? Pagador::Avalista
           : nome == "outro"  ? Pagador::Outro
                              : Pagador::Devedor;
}

// Only spaces and tabs count as blank. A text made only of a line break counts as text.
bool tem_texto(std::string_view texto) {
    return texto.find_first_not_of(" \t") != std::string_view::npos;
}

// Written into metade_folha. ler reads "inferior" as Inferior and any other value, NULL included,
// as Superior.
const char* nome_metade(MetadeDaFolha metade) {
    return metade == MetadeDaFolha::Inferior ? "inferior" : "superior";
}

const char* nome_conjunto(TipoConjunto tipo) {
    return tipo == TipoConjunto::Carne ? "carne" : "lote";
}

// A NULL column means the note has no such picture and gives nullptr. Otherwise the picture comes
// back as a shared copy of the stored blob.
std::shared_ptr<const std::string> imagem_de(Comando& c, int coluna) {
    if (c.nulo(coluna))
        return nullptr;
    return std::make_shared<const std::string>(c.blob(coluna));
}

// The sort key of each column; the situation sorts by its name as shown.
std::string chave_de_ordem(Coluna coluna) {
    // Returns SQL that filtrar splices into ORDER BY. The situation expression sorts cancelled
    // notes first (0), then open (1), paid (2) and overdue (3), and it uses :hoje, which filtrar
    // binds by name. EmitidaEm, and any value outside the cases, sorts by emitida_em.
    switch (coluna) {
    case Coluna::Numero:
        return "numero";
    case Coluna::Devedor:
        return "devedor_ordem";
    case Coluna::Cadastro:
        return "cpf_devedor";
    case Coluna::Valor:
        return "valor_centavos";
    case Coluna::Vencimento:
        return "vencimento_data";
    case Coluna::Situacao:
        return "CASE WHEN cancelada_em IS NOT NULL THEN 0 WHEN quitada_em IS NOT NULL THEN 2 "
               "WHEN vencimento_data < :hoje THEN 3 ELSE 1 END";
    case Coluna::EmitidaEm:
        break;
    }
    return "emitida_em";
}

// Each condition begins with AND because filtrar appends it after "WHERE 1 = 1". Vencidas leaves
// out notes with a NULL due date, since NULL < :hoje is never true. EmAberto takes them in
// explicitly.
const char* condicao_de(FiltroSituacao situacao) {
    switch (situacao) {
    case FiltroSituacao::Todas:
        break;
    case FiltroSituacao::EmAberto:
        return " AND cancelada_em IS NULL AND quitada_em IS NULL"
               " AND (vencimento_data IS NULL OR vencimento_data >= :hoje)";
    case FiltroSituacao::Vencidas:
        return " AND cancelada_em IS NULL AND quitada_em IS NULL AND vencimento_data < :hoje";
    case FiltroSituacao::Pagas:
        return " AND cancelada_em IS NULL AND quitada_em IS NOT NULL";
    case FiltroSituacao::Canceladas:
        return " AND cancelada_em IS NOT NULL";
    }
    return "";
}

} // namespace

// criado_em is stored as UTC ISO and shown in local time. A lot with 3 of its 10 notes recorded
// reads "O lote de … foi interrompido: 3 de 10 notas registradas; …".
std::string aviso_de_interrompido(const ConjuntoInterrompido& conjunto) {
    const QDateTime criado = QDateTime::fromString(QString::fromStdString(conjunto.criado_em),
                                                   Qt::ISODate)
                                 .toLocalTime();
    return std::string(conjunto.tipo == TipoConjunto::Carne ? "O carnê de " : "O lote de ") +
           criado.toString(QStringLiteral("dd/MM/yyyy HH:mm")).toStdString() +
           " foi interrompido: " +
           std::to_string(conjunto.registradas) + " de " + std::to_string(conjunto.quantidade) +
           " notas registradas; grave a mesma planilha de novo para completar";
}

// The UTC instant SEGUNDOS_ATE_INTERROMPIDO seconds ago, in the same ISO form agora() writes.
// Passed as criados_antes, it makes conjuntos_interrompidos leave out sets created more recently
// than that, by comparing the text.
std::string antes_de_interrompido() {
    return QDateTime::currentDateTimeUtc()
        .addSecs(-SEGUNDOS_ATE_INTERROMPIDO)
        .toString(Qt::ISODate)
        .toStdString();
}

// Unlike chave_de, the key is not hashed, and a blank number gives an empty key, which means no
// debt to look up. The debtor counts by the digits and letters of the document, upper-cased, so
// "123.456.789-09" and "12345678909" are one debtor. Only without a document does the debtor count
// by the folded name.
std::string chave_da_divida(const Nota& nota) {
    if (!tem_texto(nota.numero))
        return {};
    std::string devedor;
    for (const char c : nota.cpf_devedor)
        if (eh_digito(c) || (c >= 'A' && c <= 'Z'))
            devedor += c;
        else if (c >= 'a' && c <= 'z')
            devedor += static_cast<char>(c - 'a' + 'A');
    devedor = devedor.empty() ? "nome:" + dobrar(nota.devedor) : "doc:" + devedor;
    // The amount as cents when it can be read, so "10,00" and "10,0" match if both read as 1000.
    // Otherwise it is the raw text, prefixed so that it never matches a number.
    const auto valor = ler_valor(nota.valor);
    std::string chave;
    // Each part with its length, so that no two debts differ only in where
    // one part ends.
    for (const std::string& parte :
         {nota.numero, devedor, valor ? std::to_string(*valor) : "texto:" + nota.valor}) {
        chave += std::to_string(parte.size());
        chave += ':';
        chave += parte;
    }
    return chave;
}

namespace {

QDateTime instante_local(const std::string& instante) {
    return QDateTime::fromString(QString::fromStdString(instante), Qt::ISODate).toLocalTime();
}

} // namespace

// An instant that Qt cannot read gives an empty string, not a placeholder date.
std::string data_hora_local(const std::string& instante) {
    const QDateTime local = instante_local(instante);
    if (!local.isValid())
        return {};
    return local.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")).toStdString();
}

std::string data_local(const std::string& instante) {
    const QDateTime local = instante_local(instante);
    if (!local.isValid())
        return {};
    return local.toString(QStringLiteral("dd/MM/yyyy")).toStdString();
}

// Cancellation wins over payment, and payment over the due date. A note due today is not overdue
// (strict <), and one without a readable due date never is.
Situacao situacao_de(const Linha& linha, const Data& hoje) {
    if (linha.cancelada_em)
        return Situacao::Cancelada;
    if (linha.quitada_em)
        return Situacao::Paga;
    if (linha.vencimento_data && *linha.vencimento_data < hoje)
        return Situacao::Vencida;
    return Situacao::EmAberto;
}

// Example: an amount of 10000 cents with 2500 paid leaves 7500. A paid note leaves 0 whatever pago
// holds. A note whose amount is no number gives nullopt, and pagar then accepts any positive
// value.
std::optional<Centavos> restante(const Linha& linha) {
    if (!linha.valor_centavos)
        return std::nullopt;
    if (linha.quitada_em)
        return Centavos{0};
    return *linha.valor_centavos - linha.pago;
}

// Late charges are refused for a payment on or before the due date; a payment on the due date
// itself is still refused. With no readable due date nothing is refused. The reported Encargo is
// Multa whenever a fine was given, else Juros.
std::optional<EncargoRecusado> encargo_recusado(const Linha& linha,
                                                const NovoPagamento& pagamento) {
    if (!linha.vencimento_data || pagamento.data > *linha.vencimento_data)
        return std::nullopt;
    if (pagamento.multa <= 0 && pagamento.juros <= 0)
        return std::nullopt;
    const Encargo encargo = pagamento.multa > 0 ? Encargo::Multa : Encargo::Juros;
    const std::string quais = pagamento.multa > 0 && pagamento.juros > 0
                                  ? "a multa e os juros só cabem"
                              : pagamento.multa > 0 ? "a multa só cabe"
                                                    : "os juros só cabem";
    return EncargoRecusado{encargo, quais + " num pagamento feito depois do vencimento (" +
                                        formatar_data(*linha.vencimento_data) +
                                        "); este pagamento é de " + formatar_data(pagamento.data)};
}

// A cancelled or paid note owes nothing. This agrees with the CASE in filtrar, which yields NULL
// for those rows, and somar skips NULL.
std::optional<Centavos> em_aberto(const Linha& linha) {
    if (linha.cancelada_em || linha.quitada_em)
        return Centavos{0};
    return restante(linha);
}

// A note's row as far as it can be worked out before the write lock is taken:
// everything but the ids.
struct RegistroNotas::Preparada {
    // Keeps a pointer to the Nota, so the note must outlive the Preparada. In registrar_conjunto
    // the caller's vector does.
    Preparada(const Nota& n, const std::optional<std::string>& logo_,
              const std::optional<std::string>& marca_)
        : nota(&n), logo(logo_), marca(marca_), chave(chave_de(n, logo_, marca_)),
          valor_centavos(centavos_ou_nulo(n.valor)), vencimento(iso_ou_nulo(n.vencimento)),
          emissao(iso_ou_nulo(n.emissao)), devedor_ordem(dobrar(n.devedor)),
          busca(texto_de_busca(n)) {}
    const Nota* nota;
    std::optional<std::string> logo;
    std::optional<std::string> marca;
    std::string chave;
    std::optional<std::int64_t> valor_centavos;
    std::optional<std::string> vencimento;
    std::optional<std::string> emissao;
    std::string devedor_ordem;
    std::string busca;
};

namespace {

// The pictures' SHA-256 names, or nullopt where there is none.
std::pair<std::optional<std::string>, std::optional<std::string>>
nomes_das_imagens(const ImagensDaNota& imagens) {
    // The SHA-256 of each picture's bytes names it in imagens, so equal pictures of many notes are
    // stored once.
    std::optional<std::string> logo, marca;
    if (imagens.logo)
        logo = sha256_hex(*imagens.logo);
    if (imagens.marca)
        marca = sha256_hex(*imagens.marca);
    return {logo, marca};
}

} // namespace

// The statements every recording runs, prepared once per connection.
struct RegistroNotas::Comandos {
    // Prepared after migrar, because inserir_nota names columns that only later schema steps add
    // (pix, metade_folha). achar_nota takes the first uncancelled row with the key above a given
    // id, which lets inserir walk through rows alike one by one.
    explicit Comandos(BancoDados& banco)
        : achar_nota(banco, "SELECT id FROM notas WHERE chave = ? AND id > ? AND "
                            "cancelada_em IS NULL ORDER BY id LIMIT 1"),
          tem_imagem(banco, "SELECT 1 FROM imagens WHERE sha256 = ?"),
          inserir_imagem(banco, "INSERT INTO imagens (sha256, bytes) VALUES (?, ?)"),
          inserir_nota(banco,
                       "INSERT INTO notas (chave, numero, vencimento, valor, extenso, credor, "
                       "cpf_credor, cidade, emissao, devedor, cpf_devedor, local_pagamento, "
                       "endereco_devedor, avalista, cpf_avalista, endereco_avalista, "
                       "valor_centavos, vencimento_data, emissao_data, logo_sha256, "
                       "marca_sha256, conjunto_id, parcela, parcelas, devedor_ordem, busca, "
                       "emitida_em, pix, metade_folha) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          mudar_metade(banco, "UPDATE notas SET metade_folha = ? WHERE id = ?"),
          inserir_envio(banco, "INSERT INTO emissoes (nota_id, conjunto_id, tipo, destino, "
                               "quando, copia) VALUES (?, ?, ?, ?, ?, ?)"),
          linha(banco, std::string("SELECT ") + COLUNAS_DA_LINHA + " FROM notas WHERE id = ?") {}

    Comando achar_nota;
    Comando tem_imagem;
    Comando inserir_imagem;
    Comando inserir_nota;
    Comando mudar_metade;
    Comando inserir_envio;
    Comando linha;
};

namespace {

// Whether a file is as it was when last looked at: its size and time, and
// those of its write-ahead journal, where a register's changes land first.
struct Marca {
    // A file or journal that is missing gives the error values of file_size and last_write_time.
    // These compare equal as long as it stays missing.
    std::uintmax_t tamanho = 0, tamanho_diario = 0;
    std::filesystem::file_time_type hora{}, hora_diario{};
    bool operator==(const Marca&) const = default;
};

Marca marca_de(const std::filesystem::path& arquivo) {
    std::error_code erro;
    std::filesystem::path diario = arquivo;
    diario += "-wal";
    Marca marca;
    marca.tamanho = std::filesystem::file_size(arquivo, erro);
    marca.hora = std::filesystem::last_write_time(arquivo, erro);
    marca.tamanho_diario = std::filesystem::file_size(diario, erro);
    marca.hora_diario = std::filesystem::last_write_time(diario, erro);
    return marca;
}

// The files of this process found whole, each as it was then, or as this
// process's own changes left it since: the check reads every page, and runs
// again only for a file someone else changed meanwhile.
std::mutex integros_mutex;
// Shared by every RegistroNotas of the process and guarded by integros_mutex. It is keyed by the
// absolute path, so two connections to one file share one entry.
std::map<std::filesystem::path, Marca> integros;

// The same file opened through different relative paths gives one key. If the absolute path cannot
// be formed, the path is used as given.
std::filesystem::path chave_de(const std::filesystem::path& caminho) {
    std::error_code erro;
    const std::filesystem::path absoluto = std::filesystem::absolute(caminho, erro);
    return erro ? caminho : absoluto;
}

} // namespace

// The comma operator runs recusar_arquivo_alheio before BancoDados opens the file. A foreign or
// newer file is thus refused before any connection, which could recover its journals, exists.
RegistroNotas::RegistroNotas(const std::filesystem::path& caminho, const Opcoes& opcoes)
    : opcoes_(opcoes),
      banco_((recusar_arquivo_alheio(caminho),
              std::make_unique<BancoDados>(caminho, opcoes.espera_ms))) {
    nome_arquivo_ = em_utf8(caminho.filename());
    // An in-memory database gets no arquivo_, so exigir_integro and assentar_gravado skip it.
    if (caminho != ":memory:")
        arquivo_ = chave_de(caminho);
    // A file this user may not change is told as such before anything is
    // read: reading a register in WAL mode would create its journals beside
    // it with the file's own read-only mode, and they would keep it
    // unusable after the file itself is made writable again.
    if (sqlite3_db_readonly(banco_->get(), "main") == 1)
        throw ErroRegistro(descrever_codigo(SQLITE_READONLY, nome_arquivo_), SQLITE_READONLY);
    // The file is only read until it is known to be a register (or empty): a
    // file that is no database, another program's database or a register of
    // a newer version stops here, before anything is written to it.
    if (!eh_registro(*banco_))
        throw ErroRegistro("o arquivo " + nome_arquivo_ +
                           " não é um registro de notas (é um banco de dados de outro programa)");
    banco_->executar_esperando("PRAGMA journal_mode = WAL");
    banco_->executar("PRAGMA foreign_keys = ON");
    // Room for the list's index of a large register, so that searches after
    // the first one find its pages in memory.
    banco_->executar("PRAGMA cache_size = -65536");
    // A recorded note is on the disk once its change returns, and in the file
    // itself, not only in its journal: a copy of "notas.db" taken while the
    // program runs, or the file moved away, holds every note recorded.
    banco_->executar("PRAGMA synchronous = FULL");
    // Migration comes after the WAL and sync settings, so its transaction runs under them. The
    // statements are prepared only after it, when every column they name exists.
    migrar(*banco_);
    banco_->assentar();
    comandos_ = std::make_unique<Comandos>(*banco_);
}

RegistroNotas::~RegistroNotas() = default;

// Each writing method calls this first, so a moved or deleted file refuses before any row is
// prepared or any lock is taken.
void RegistroNotas::exigir_arquivo_no_lugar() const {
    if (banco_->arquivo_movido())
        throw ArquivoMovido("o arquivo " + nome_arquivo_ +
                            " foi movido ou apagado depois de aberto; nada mais é registrado nele");
}

// A cached mark equal to the file's current size and times skips the check. Otherwise
// quick_check(1) reads every page and stops at the first problem. The lock is released during the
// check, so two threads may both run it, and the later mark wins.
void RegistroNotas::exigir_integro() {
    if (arquivo_.empty())
        return;
    {
        const std::lock_guard trava(integros_mutex);
        const auto achado = integros.find(arquivo_);
        if (achado != integros.end() && achado->second == marca_de(arquivo_))
            return;
    }
    bool integro = false;
    try {
        Comando verificacao(*banco_, "PRAGMA quick_check(1)");
        integro = verificacao.passo() && verificacao.texto(0) == "ok";
    } catch (const ErroRegistro& erro) {
        // A file too damaged to be read becomes the same corruption error as a failed check. Any
        // other failure, such as a busy lock, is passed on unchanged.
        if (erro.codigo != SQLITE_CORRUPT && erro.codigo != SQLITE_NOTADB)
            throw;
    }
    if (!integro)
        throw ErroRegistro(descrever_codigo(SQLITE_CORRUPT, nome_arquivo_), SQLITE_CORRUPT);
    const std::lock_guard trava(integros_mutex);
    integros[arquivo_] = marca_de(arquivo_);
}

// After this process's own write, the cached mark is moved to the file's new size and time, so the
// next exigir_integro does not read the whole file again. Only an existing entry is updated,
// because a file never checked gets no entry here. substituir and dispensar_conjunto call
// banco_->assentar directly, so the first check after them reads the file again.
void RegistroNotas::assentar_gravado() {
    banco_->assentar();
    if (arquivo_.empty())
        return;
    const std::lock_guard trava(integros_mutex);
    if (const auto achado = integros.find(arquivo_); achado != integros.end())
        achado->second = marca_de(arquivo_);
}

// opcoes_.agora, when set, replaces the clock. Every row of one recording takes this single value.
std::string RegistroNotas::agora() const {
    if (opcoes_.agora)
        return opcoes_.agora();
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

// A picture is written only when its bytes and name exist and no row has that name yet. Each
// statement is reset before and after use, so it never holds a read open between calls.
void RegistroNotas::guardar_imagens(const ImagensDaNota& imagens,
                                    const std::optional<std::string>& logo,
                                    const std::optional<std::string>& marca) {
    for (const auto& [bytes, sha] : {std::pair{imagens.logo, logo}, {imagens.marca, marca}}) {
        if (!bytes || !sha)
            continue;
        Comando& tem = comandos_->tem_imagem;
        tem.reiniciar();
        tem.ligar(1, *sha);
        const bool existe = tem.passo();
        tem.reiniciar();
        if (!existe) {
            Comando& inserir = comandos_->inserir_imagem;
            inserir.reiniciar();
            inserir.ligar(1, *sha).ligar_blob(2, *bytes).executar();
            inserir.reiniciar();
        }
    }
}

// tomadas holds, per key, the last row id this recording used, and operator[] starts it at 0.
// Example: with uncancelled rows 5 and 9 alike, three equal notes take 5, then 9, then find
// nothing above 9 and insert a new row. A reused row only has its sheet half changed; its set,
// installment and emitida_em stay as first recorded.
std::int64_t RegistroNotas::inserir(const Preparada& nota, std::optional<std::int64_t> conjunto,
                                    int parcela, int parcelas, MetadeDaFolha metade,
                                    const std::string& quando, Tomadas& tomadas) {
    // The entry alike after the one this recording took last: a seek in the
    // key's index, however many notes alike there are.
    std::int64_t& tomada = tomadas[nota.chave];
    Comando& achar = comandos_->achar_nota;
    achar.reiniciar();
    achar.ligar(1, nota.chave).ligar(2, tomada);
    if (achar.passo()) {
        tomada = achar.inteiro(0);
        achar.reiniciar();
        // The note issued again as an original stands where this paper has
        // it: its back annotations go behind it there.
        Comando& mudar = comandos_->mudar_metade;
        mudar.reiniciar();
        mudar.ligar(1, nome_metade(metade)).ligar(2, tomada).executar();
        mudar.reiniciar();
        return tomada;
    }
    achar.reiniciar();

    // The 29 bindings follow the column list of inserir_nota: the key, the 15 values in
    // CAMPOS_NOTA order, then the cents, dates, pictures, set, installment, order key, search
    // text, instant, Pix code and sheet half.
    Comando& c = comandos_->inserir_nota;
    c.reiniciar();
    int i = 1;
    c.ligar(i++, nota.chave);
    for (const CampoNota& campo : CAMPOS_NOTA)
        c.ligar(i++, std::string_view(nota.nota->*campo.membro));
    c.ligar(i++, nota.valor_centavos);
    c.ligar(i++, nota.vencimento);
    c.ligar(i++, nota.emissao);
    c.ligar(i++, nota.logo);
    c.ligar(i++, nota.marca);
    c.ligar(i++, conjunto);
    // Installment numbers are kept only for a note of a set; a loose note stores NULL, which ler
    // reads back as 0.
    if (conjunto) {
        c.ligar(i++, std::int64_t{parcela});
        c.ligar(i++, std::int64_t{parcelas});
    } else {
        c.ligar_nulo(i++);
        c.ligar_nulo(i++);
    }
    c.ligar(i++, nota.devedor_ordem);
    c.ligar(i++, nota.busca);
    c.ligar(i++, quando);
    c.ligar(i++, std::string_view(nota.nota->pix));
    c.ligar(i++, nome_metade(metade));
    c.executar();
    c.reiniciar();
    // The new row's id becomes the last one taken, so a later equal note in the same recording
    // finds nothing above it and gets a row of its own.
    tomada = banco_->ultimo_id();
    return tomada;
}

// One emissoes row per paper that went out. copia tells a copy's sending apart from those of the
// original, and original_da_divida skips copies.
void RegistroNotas::inserir_envio(std::int64_t id, std::optional<std::int64_t> conjunto,
                                  const Envio& envio, const std::string& quando) {
    Comando& c = comandos_->inserir_envio;
    c.reiniciar();
    c.ligar(1, id)
        .ligar(2, conjunto)
        .ligar(3, nome_envio(envio.tipo))
        .ligar(4, envio.destino)
        .ligar(5, quando)
        .ligar(6, std::int64_t{envio.copia ? 1 : 0})
        .executar();
    c.reiniciar();
}

// A loose note, with no set and on the upper half. A fresh Tomadas means an equal uncancelled note
// already in the register is reused (the lowest id) and only gains this sending.
std::int64_t RegistroNotas::registrar(const Nota& nota, const ImagensDaNota& imagens,
                                      const Envio& envio) {
    exigir_arquivo_no_lugar();
    exigir_integro();
    const std::string quando = agora();
    const auto [logo, marca] = nomes_das_imagens(imagens);
    const Preparada preparada(nota, logo, marca);
    Tomadas tomadas;
    Transacao transacao(*banco_);
    guardar_imagens(imagens, logo, marca);
    const std::int64_t id =
        inserir(preparada, std::nullopt, 0, 0, MetadeDaFolha::Superior, quando, tomadas);
    inserir_envio(id, std::nullopt, envio, quando);
    transacao.confirmar();
    assentar_gravado();
    return id;
}

// Writes the notes in transactions of NOTAS_POR_TRANSACAO, with the set's row created in the first
// one unless completar names an existing set. A failure in the first transaction leaves nothing
// and is rethrown as it is. A later one throws ConjuntoIncompleto with the ids already committed,
// and a_cada_transacao returning false stops the same way.
std::vector<std::int64_t>
RegistroNotas::registrar_conjunto(TipoConjunto tipo, const std::vector<Nota>& notas,
                                  const ImagensDaNota& imagens, const Envio& envio, int por_folha,
                                  std::span<const std::optional<std::int64_t>> substituidas,
                                  std::optional<std::int64_t> completar,
                                  const std::function<bool(std::size_t)>& a_cada_transacao) {
    // substituidas is either empty or has one entry per note, in the notes' order; an empty entry
    // means that note replaces nothing.
    if (!substituidas.empty() && substituidas.size() != notas.size())
        throw ErroRegistro("substituições e notas do conjunto não correspondem");
    exigir_arquivo_no_lugar();
    exigir_integro();
    const std::string quando = agora();
    const auto [logo, marca] = nomes_das_imagens(imagens);
    const int quantidade = static_cast<int>(notas.size());
    // A transaction of the set but the last doesn't wait for the disk at its
    // commit, with the write lock held: its notes reach the disk after it, when
    // the journal is flushed and copied into the file (assentar) while no
    // lock is held. The last one's commit waits for what is left, a few
    // transactions' worth, so that the set is on the disk once it returns.
    const struct Sincronia {
        BancoDados& banco;
        explicit Sincronia(BancoDados& b) : banco(b) {
            banco.executar("PRAGMA synchronous = NORMAL");
        }
        ~Sincronia() {
            try {
                banco.executar("PRAGMA synchronous = FULL");
            } catch (...) {
            }
        }
    } sincronia(*banco_);
    std::optional<std::int64_t> conjunto_id = completar;
    std::vector<std::int64_t> ids;
    ids.reserve(notas.size());
    Tomadas tomadas;
    bool primeira = true;
    // primeira makes the loop run once even for no notes. An empty set then still gets its
    // conjuntos row, with quantidade 0, and returns no ids.
    while (ids.size() < notas.size() || primeira) {
        primeira = false;
        const std::size_t inicio = ids.size();
        const std::size_t fim = std::min(notas.size(), inicio + NOTAS_POR_TRANSACAO);
        // With N notes per transaction, the flush happens before the transactions starting at 4N,
        // 8N and so on, so ten transactions flush before the fifth and the ninth.
        if (inicio > 0) {
            // Every few transactions, what they wrote goes to the disk while
            // no lock is held, so the last commit has little left to flush.
            if ((inicio / NOTAS_POR_TRANSACAO) % TRANSACOES_POR_ASSENTO == 0)
                assentar_gravado();
            // Room for another program that waits for the lock to take it.
            std::this_thread::sleep_for(PAUSA_ENTRE_TRANSACOES);
        }
        std::vector<Preparada> preparadas;
        preparadas.reserve(fim - inicio);
        for (std::size_t i = inicio; i < fim; ++i)
            preparadas.emplace_back(notas[i], logo, marca);
        try {
            exigir_arquivo_no_lugar();
            // Only the last transaction commits with FULL, so once the method returns, the whole
            // set is on the disk.
            if (fim == notas.size())
                banco_->executar("PRAGMA synchronous = FULL");
            Transacao transacao(*banco_);
            // The pictures are shared by every note of the set, so only the first transaction
            // stores them.
            if (inicio == 0)
                guardar_imagens(imagens, logo, marca);
            if (!conjunto_id) {
                Comando conjunto(
                    *banco_,
                    "INSERT INTO conjuntos (tipo, quantidade, criado_em) VALUES (?, ?, ?)");
                conjunto.ligar(1, nome_conjunto(tipo))
                    .ligar(2, static_cast<std::int64_t>(quantidade))
                    .ligar(3, quando)
                    .executar();
            }
            // Right after the insert above, ultimo_id is the new set's id. When conjunto_id is
            // already known, that value is used and ultimo_id is ignored.
            const std::int64_t este_conjunto = conjunto_id.value_or(banco_->ultimo_id());
            // On failure, tomadas goes back to what committed, so ids from the rolled-back part
            // are not counted as taken.
            const Tomadas antes = tomadas;
            std::vector<std::int64_t> novos;
            novos.reserve(preparadas.size());
            try {
                for (std::size_t i = 0; i < preparadas.size(); ++i) {
                    // The installment number counts from 1 across the whole set, not within this
                    // transaction.
                    const int k = static_cast<int>(inicio + i) + 1;
                    // The replaced note is cancelled before the new one is inserted, because
                    // achar_nota skips cancelled rows. Equal values then give a new row instead of
                    // the old one.
                    if (!substituidas.empty() && substituidas[inicio + i])
                        cancelar_substituida(*substituidas[inicio + i], quando);
                    const std::int64_t id =
                        inserir(preparadas[i], este_conjunto, k, quantidade,
                                metade_da_folha(inicio + i, por_folha), quando, tomadas);
                    inserir_envio(id, este_conjunto, envio, quando);
                    novos.push_back(id);
                }
                transacao.confirmar();
            } catch (...) {
                tomadas = antes;
                throw;
            }
            // The set's id is kept only after the commit. If the first transaction rolls back, no
            // set id survives to be reused.
            conjunto_id = este_conjunto;
            ids.insert(ids.end(), novos.begin(), novos.end());
        } catch (const ErroRegistro& erro) {
            if (ids.empty())
                throw;
            assentar_gravado();
            throw ConjuntoIncompleto(erro, std::move(ids));
        }
        // The callback receives how many notes are committed so far. Returning false after the
        // last transaction changes nothing, since the set is complete.
        if (a_cada_transacao && !a_cada_transacao(ids.size()) && ids.size() < notas.size()) {
            assentar_gravado();
            throw ConjuntoIncompleto(ErroRegistro("o registro foi interrompido"), std::move(ids));
        }
    }
    assentar_gravado();
    return ids;
}

// A set is reported while it is not dismissed and fewer notes name it than its quantidade. A
// reused row keeps the conjunto_id it was first inserted with, so it counts only toward that set.
std::vector<ConjuntoInterrompido>
RegistroNotas::conjuntos_interrompidos(const std::optional<std::string>& criados_antes) {
    Comando c(*banco_, "SELECT id, tipo, criado_em, quantidade, (SELECT COUNT(*) FROM notas WHERE "
                       "notas.conjunto_id = conjuntos.id) FROM conjuntos WHERE dispensado = 0 "
                       "AND (? IS NULL OR criado_em < ?) ORDER BY id");
    // The same instant fills both placeholders. NULL makes "? IS NULL" true and lists every set
    // whatever its age.
    c.ligar(1, criados_antes).ligar(2, criados_antes);
    std::vector<ConjuntoInterrompido> interrompidos;
    while (c.passo()) {
        ConjuntoInterrompido i;
        i.id = c.inteiro(0);
        // Any type text other than "carne" reads as a lot.
        i.tipo = c.texto(1) == "carne" ? TipoConjunto::Carne : TipoConjunto::Lote;
        i.criado_em = c.texto(2);
        i.quantidade = c.inteiro(3);
        i.registradas = c.inteiro(4);
        if (i.registradas < i.quantidade)
            interrompidos.push_back(std::move(i));
    }
    return interrompidos;
}

// An id not in the register updates no row and raises no error.
void RegistroNotas::dispensar_conjunto(std::int64_t id) {
    exigir_arquivo_no_lugar();
    Transacao transacao(*banco_);
    Comando c(*banco_, "UPDATE conjuntos SET dispensado = 1 WHERE id = ?");
    c.ligar(1, id).executar();
    transacao.confirmar();
    banco_->assentar();
}

void RegistroNotas::registrar_envio(std::int64_t id, const Envio& envio) {
    registrar_envio(std::span(&id, 1), envio);
}

// linhas runs inside the transaction, so one missing id rolls back the sendings of all the others.
// An id given twice gets two sendings.
void RegistroNotas::registrar_envio(std::span<const std::int64_t> ids, const Envio& envio) {
    exigir_arquivo_no_lugar();
    exigir_integro();
    const std::string quando = agora();
    Transacao transacao(*banco_);
    (void)linhas(ids); // refuses an id that is not there
    for (const std::int64_t id : ids)
        inserir_envio(id, std::nullopt, envio, quando);
    transacao.confirmar();
    assentar_gravado();
}

// Rows come back in the order of the ids. The statement is reset before throwing, so it is not
// left halfway through a step.
std::vector<Linha> RegistroNotas::linhas(std::span<const std::int64_t> ids) {
    std::vector<Linha> resultado;
    resultado.reserve(ids.size());
    Comando& c = comandos_->linha;
    for (const std::int64_t id : ids) {
        c.reiniciar();
        c.ligar(1, id);
        if (!c.passo()) {
            c.reiniciar();
            throw ErroRegistro("a nota " + std::to_string(id) + " não está no registro");
        }
        resultado.push_back(ler_linha(c));
    }
    c.reiniciar();
    return resultado;
}

// Looks for uncancelled notes with the same number but another debt (another debtor or amount),
// oldest first. A blank number finds none. Pix is read so the columns line up, but the debt key
// does not use it.
std::vector<Linha> RegistroNotas::outras_com_o_numero(const Nota& nota) {
    std::vector<Linha> outras;
    if (!tem_texto(nota.numero))
        return outras;
    const std::string divida = chave_da_divida(nota);
    // The list's columns, then the note's values, which tell the same note
    // issued again from another one.
    Comando c(*banco_, std::string("SELECT ") + COLUNAS_DA_LINHA + ", " + VALORES_DA_NOTA +
                           ", pix FROM notas WHERE numero = ? AND cancelada_em IS NULL "
                           "ORDER BY emitida_em, id");
    c.ligar(1, nota.numero);
    while (c.passo()) {
        Nota guardada;
        int i = COLUNAS_LISTA;
        for (const CampoNota& campo : CAMPOS_NOTA)
            guardada.*campo.membro = c.texto(i++);
        guardada.pix = c.texto(i++);
        // The same debt is asked about as such (original_da_divida): the
        // same number on another debt is what this question is for.
        if (chave_da_divida(guardada) != divida)
            outras.push_back(ler_linha(c));
    }
    return outras;
}

// Among the rows of the same debt, the newest uncancelled one wins, and only without one does the
// newest cancelled one count. Example: with rows 3 (cancelled), 8 (open) and 12 (cancelled), the
// walk down from 12 keeps 12 as the fallback and stops at 8, which is returned.
std::optional<OriginalDaDivida> RegistroNotas::original_da_divida(const Nota& nota) {
    const std::string divida = chave_da_divida(nota);
    if (divida.empty())
        return std::nullopt;
    // Found through the number's index, then told apart by debtor and amount.
    Comando c(*banco_, std::string("SELECT ") + COLUNAS_DA_LINHA + ", " + VALORES_DA_NOTA +
                           " FROM notas WHERE numero = ? ORDER BY id DESC");
    c.ligar(1, nota.numero);
    std::optional<Linha> cancelada;
    std::optional<Linha> achada;
    while (c.passo()) {
        Nota guardada;
        int i = COLUNAS_LISTA;
        for (const CampoNota& campo : CAMPOS_NOTA)
            guardada.*campo.membro = c.texto(i++);
        if (chave_da_divida(guardada) != divida)
            continue;
        Linha linha = ler_linha(c);
        if (!linha.cancelada_em) {
            achada = std::move(linha);
            break;
        }
        if (!cancelada)
            cancelada = std::move(linha);
    }
    // Reset before the other statements run, so no read stays open on this one.
    c.reiniciar();
    if (!achada)
        achada = std::move(cancelada);
    if (!achada)
        return std::nullopt;
    OriginalDaDivida original{*achada, std::nullopt, std::nullopt};
    Comando conjunto(*banco_, "SELECT conjunto_id FROM notas WHERE id = ?");
    conjunto.ligar(1, achada->id);
    if (conjunto.passo())
        original.conjunto = conjunto.inteiro_opcional(0);
    // Only a sending of the original counts as its last one, since copies are left out.
    Comando envio(*banco_, "SELECT tipo, destino, quando FROM emissoes WHERE nota_id = ? AND "
                           "copia = 0 ORDER BY id DESC LIMIT 1");
    envio.ligar(1, achada->id);
    if (envio.passo()) {
        EnvioRegistrado ultimo;
        ultimo.envio.tipo = envio.texto(0) == "salva" ? TipoEnvio::Salva : TipoEnvio::Impressa;
        ultimo.envio.destino = envio.texto(1);
        ultimo.quando = envio.texto(2);
        original.ultimo_envio = std::move(ultimo);
    }
    return original;
}

// Runs inside the caller's transaction, so the new original and this cancellation commit or roll
// back together. A paid or already cancelled note cannot be replaced. The reason names the new
// note's instant in local time.
void RegistroNotas::cancelar_substituida(std::int64_t anterior, const std::string& quando) {
    const Linha l = linhas(std::span(&anterior, 1)).at(0);
    if (l.cancelada_em)
        throw ErroRegistro("a nota anterior já está cancelada");
    if (l.quitada_em)
        throw ErroRegistro("a nota anterior já está paga");
    Comando c(*banco_, "UPDATE notas SET cancelada_em = ?, motivo_cancelamento = ? WHERE id = ?");
    c.ligar(1, quando)
        .ligar(2, "Substituída pela nota emitida em " + data_hora_local(quando))
        .ligar(3, anterior)
        .executar();
}

std::int64_t RegistroNotas::substituir(std::int64_t anterior, const Nota& nota,
                                       const ImagensDaNota& imagens, const Envio& envio) {
    exigir_arquivo_no_lugar();
    const std::string quando = agora();
    const auto [logo, marca] = nomes_das_imagens(imagens);
    const Preparada preparada(nota, logo, marca);
    Tomadas tomadas;
    Transacao transacao(*banco_);
    // Cancelled first, so that the new original is a row of its own even
    // when its values are the earlier one's.
    cancelar_substituida(anterior, quando);
    guardar_imagens(imagens, logo, marca);
    const std::int64_t id = inserir(preparada, std::nullopt, 0, 0, MetadeDaFolha::Superior, quando, tomadas);
    inserir_envio(id, std::nullopt, envio, quando);
    transacao.confirmar();
    banco_->assentar();
    return id;
}

// SQLite's data_version changes when another connection commits to the file, not for this
// connection's own writes. Comparing two values shows whether someone else wrote in between.
std::int64_t RegistroNotas::versao_dos_dados() {
    Comando c(*banco_, "PRAGMA data_version");
    return c.passo() ? c.inteiro(0) : 0;
}

NotaRegistrada RegistroNotas::ler(std::int64_t id) {
    NotaRegistrada r;
    // linhas throws for an id not in the register before anything else is read.
    r.linha = linhas(std::span(&id, 1)).at(0);

    Comando c(*banco_, std::string("SELECT ") + VALORES_DA_NOTA +
                           ", (SELECT bytes FROM imagens WHERE sha256 = logo_sha256), "
                           "(SELECT bytes FROM imagens WHERE sha256 = marca_sha256), "
                           "(SELECT tipo FROM conjuntos WHERE conjuntos.id = conjunto_id), "
                           "parcela, parcelas, motivo_cancelamento, pix, metade_folha FROM notas "
                           "WHERE id = ?");
    c.ligar(1, id);
    if (!c.passo())
        throw ErroRegistro("a nota " + std::to_string(id) + " não está no registro");
    // Positions: the 15 values first, then logo, mark, set type, installment, installment count,
    // cancellation reason, Pix code and sheet half.
    int i = 0;
    for (const CampoNota& campo : CAMPOS_NOTA)
        r.nota.*campo.membro = c.texto(i++);
    r.imagens.logo = imagem_de(c, i++);
    r.imagens.marca = imagem_de(c, i++);
    if (auto tipo = c.texto_opcional(i++))
        r.conjunto = *tipo == "carne" ? TipoConjunto::Carne : TipoConjunto::Lote;
    r.parcela = static_cast<int>(c.inteiro_opcional(i++).value_or(0));
    r.parcelas = static_cast<int>(c.inteiro_opcional(i++).value_or(0));
    r.motivo_cancelamento = c.texto_opcional(i++);
    r.nota.pix = c.texto(i++);
    r.metade =
        c.texto_opcional(i++) == "inferior" ? MetadeDaFolha::Inferior : MetadeDaFolha::Superior;

    Comando pagamentos(*banco_, "SELECT id, data, valor_centavos, registrado_em, multa_centavos, "
                                "juros_centavos, pagador, nome_pagador, cadastro_pagador, "
                                "local_pagamento, parcelas_em_aberto, via_devolvida, "
                                "ressalva_juros FROM pagamentos "
                                "WHERE nota_id = ? ORDER BY id");
    pagamentos.ligar(1, id);
    while (pagamentos.passo()) {
        Pagamento p;
        p.id = pagamentos.inteiro(0);
        p.data = ler_data_iso(pagamentos.texto(1)).value_or(Data{});
        p.valor = pagamentos.inteiro(2);
        p.registrado_em = pagamentos.texto(3);
        p.multa = pagamentos.inteiro(4);
        p.juros = pagamentos.inteiro(5);
        p.pagador = pagador_de(pagamentos.texto(6));
        // A payment recorded before these were kept was the debtor's, where
        // the note says.
        p.nome_pagador = pagamentos.texto_opcional(7).value_or(r.nota.devedor);
        p.cadastro_pagador = pagamentos.texto_opcional(8).value_or(r.nota.cpf_devedor);
        p.local = pagamentos.texto_opcional(9).value_or(
            tem_texto(r.nota.local_pagamento) ? r.nota.local_pagamento : r.nota.cidade);
        // The open installments are stored as a comma list, so "1,3" reads as {1, 3}, and an empty
        // text, the column's default, gives none.
        const std::string abertas = pagamentos.texto(10);
        for (std::size_t i = 0; i < abertas.size();) {
            const std::size_t fim = std::min(abertas.find(',', i), abertas.size());
            p.parcelas_em_aberto.push_back(std::stoi(abertas.substr(i, fim - i)));
            i = fim + 1;
        }
        p.via_devolvida = pagamentos.inteiro(11) != 0;
        p.ressalva_juros = pagamentos.inteiro(12) != 0;
        r.pagamentos.push_back(std::move(p));
    }

    // Every sending, copies included, in the order they were recorded.
    Comando envios(*banco_, "SELECT tipo, destino, quando, copia FROM emissoes WHERE nota_id = ? "
                            "ORDER BY id");
    envios.ligar(1, id);
    while (envios.passo()) {
        EnvioRegistrado e;
        e.envio.tipo = envios.texto(0) == "salva" ? TipoEnvio::Salva : TipoEnvio::Impressa;
        e.envio.destino = envios.texto(1);
        e.envio.copia = envios.inteiro(3) != 0;
        e.quando = envios.texto(2);
        r.envios.push_back(std::move(e));
    }
    return r;
}

// Each search term's alternatives are joined with OR, and the terms with AND. The patterns are
// bound by position in the order they were appended. Example: a term with two alternatives and one
// with one give "(busca LIKE ? OR busca LIKE ?) AND (busca LIKE ?)", bound as 1, 2 and 3.
Resultado RegistroNotas::filtrar(const Filtro& filtro) {
    const std::vector<Termo> termos = termos_de_busca(filtro.busca);
    std::vector<const std::string*> padroes;
    // What is still owed on each note, as em_aberto() counts it.
    std::string sql = "SELECT id, valor_centavos, CASE WHEN cancelada_em IS NULL AND quitada_em "
                      "IS NULL THEN valor_centavos - pago_centavos END FROM notas WHERE 1 = 1";
    for (const Termo& termo : termos) {
        sql += " AND (";
        for (std::size_t i = 0; i < termo.size(); ++i) {
            sql += i == 0 ? "busca LIKE ? ESCAPE '\\'" : " OR busca LIKE ? ESCAPE '\\'";
            padroes.push_back(&termo[i]);
        }
        sql += ")";
    }
    sql += condicao_de(filtro.situacao);
    const char* direcao = filtro.crescente ? " ASC" : " DESC";
    sql += " ORDER BY ";
    sql += chave_de_ordem(filtro.ordem);
    sql += direcao;
    // Ties break by id in the same direction, so equal keys keep a stable order between searches.
    sql += ", id";
    sql += direcao;

    Comando c(*banco_, sql);
    for (std::size_t i = 0; i < padroes.size(); ++i)
        c.ligar(static_cast<int>(i + 1), *padroes[i]);
    // Named so that it may stand in both the filter and the sort key.
    if (const int hoje = c.indice_de(":hoje"); hoje > 0)
        c.ligar(hoje, data_iso(filtro.hoje));

    // A sum that would not fit is no sum.
    const auto somar = [&](std::optional<Centavos>& soma, int coluna) {
        // Once a sum overflows, it is reset and stays empty for the rest of the rows, because an
        // empty sum returns early.
        Centavos nova;
        if (c.nulo(coluna) || !soma)
            return;
        if (__builtin_add_overflow(*soma, c.inteiro(coluna), &nova))
            soma.reset();
        else
            soma = nova;
    };
    Resultado r;
    while (c.passo()) {
        r.ids.push_back(c.inteiro(0));
        somar(r.soma, 1);
        somar(r.em_aberto, 2);
    }
    return r;
}

// An id not found passes silently, because the callers have already read the row. The issue date,
// when readable, is the limit. Otherwise it is the local day of the first recording, so an instant
// at 01:30 UTC falls on the day before where clocks run three hours behind UTC.
void RegistroNotas::exigir_data_depois_da_emissao(std::int64_t id, const Data& data) {
    Comando c(*banco_, "SELECT emissao_data, emitida_em FROM notas WHERE id = ?");
    c.ligar(1, id);
    if (!c.passo())
        return;
    if (const auto emissao = ler_data_iso(c.texto_opcional(0).value_or(""))) {
        if (data < *emissao)
            throw ErroRegistro("a data do pagamento (" + formatar_data(data) +
                               ") é anterior à emissão da nota (" + formatar_data(*emissao) + ")");
        return;
    }
    // A note without an issue date was not paid before it was first issued
    // here, on that day where the program runs.
    const QDate registrada =
        QDateTime::fromString(QString::fromStdString(c.texto(1)), Qt::ISODate).toLocalTime().date();
    if (!registrada.isValid())
        return;
    const Data dia{registrada.year(), registrada.month(), registrada.day()};
    if (data < dia)
        throw ErroRegistro("a data do pagamento (" + formatar_data(data) +
                           ") é anterior ao registro da nota (" + formatar_data(dia) + ")");
}

// A payment with no fine or interest, and the other fields as NovoPagamento defaults them.
ResultadoPagamento RegistroNotas::pagar(std::int64_t id, const Data& data, Centavos valor) {
    NovoPagamento pagamento;
    pagamento.data = data;
    pagamento.valor = valor;
    return pagar(id, pagamento);
}

// Every check runs inside the transaction, so the balance compared is the one this write changes.
// Example: an amount of 10000 with 2500 paid leaves 7500. Paying 7500 settles the note, while 8000
// is refused. With no readable amount, any positive value is accepted and settles the note.
ResultadoPagamento RegistroNotas::pagar(std::int64_t id, const NovoPagamento& novo) {
    exigir_arquivo_no_lugar();
    exigir_integro();
    const std::string quando = agora();
    Transacao transacao(*banco_);
    const Linha l = linhas(std::span(&id, 1)).at(0);
    if (l.cancelada_em)
        throw ErroRegistro("a nota está cancelada");
    if (l.quitada_em)
        throw ErroRegistro("a nota já está paga");
    exigir_data_depois_da_emissao(id, novo.data);
    if (novo.valor <= 0)
        throw ErroRegistro("o valor pago deve ser maior que zero");
    const std::optional<Centavos> falta = restante(l);
    if (falta && novo.valor > *falta)
        throw ErroRegistro("o valor pago (R$ " + formatar_valor(novo.valor) +
                           ") é maior que o saldo da nota (R$ " + formatar_valor(*falta) + ")");
    if (novo.multa < 0 || novo.juros < 0)
        throw ErroRegistro("a multa e os juros não podem ser negativos");
    if (const auto recusado = encargo_recusado(l, novo))
        throw ErroRegistro(recusado->motivo);
    // The principal plus charges must fit both in 64 bits and under CENTAVOS_MAXIMO, the largest
    // value the program writes.
    Centavos recebido;
    if (__builtin_add_overflow(novo.valor, novo.multa, &recebido) ||
        __builtin_add_overflow(recebido, novo.juros, &recebido) || recebido > CENTAVOS_MAXIMO)
        throw ErroRegistro("o total recebido passa do maior valor que o programa escreve");

    Comando c(*banco_, "SELECT devedor, cpf_devedor, avalista, cpf_avalista, local_pagamento, "
                       "cidade, conjunto_id, parcela, (SELECT tipo FROM conjuntos WHERE "
                       "conjuntos.id = conjunto_id) FROM notas WHERE id = ?");
    c.ligar(1, id);
    // The row exists, because linhas found it in this same transaction, so the step's result is
    // not checked.
    c.passo();
    std::string nome, cadastro;
    switch (novo.pagador) {
    case Pagador::Devedor:
        nome = c.texto(0);
        cadastro = c.texto(1);
        break;
    case Pagador::Avalista:
        if (!tem_texto(c.texto(2)))
            throw ErroRegistro("a nota não tem avalista");
        nome = c.texto(2);
        cadastro = c.texto(3);
        break;
    case Pagador::Outro:
        nome = novo.nome_pagador;
        cadastro = novo.cadastro_pagador;
        if (!tem_texto(nome))
            throw ErroRegistro("informe o nome de quem pagou");
        break;
    }
    std::string local = novo.local;
    if (!tem_texto(local))
        local = tem_texto(c.texto(4)) ? c.texto(4) : c.texto(5);
    // A receipt for installment k of a book presumes the earlier ones paid
    // (Código Civil art. 322): which of them were open that day is kept with
    // the payment, so that its receipt says so, then and when issued again.
    std::string em_aberto;
    // Only a note of a carnê records its earlier installments still open that day. Paying
    // installment 4 with 1 and 3 open stores "1,3", which ler parses back.
    if (c.texto_opcional(8) == "carne") {
        Comando abertas(*banco_, "SELECT parcela FROM notas WHERE conjunto_id = ? AND "
                                 "parcela < ? AND cancelada_em IS NULL AND quitada_em IS NULL "
                                 "ORDER BY parcela");
        abertas.ligar(1, c.inteiro(6)).ligar(2, c.inteiro(7));
        while (abertas.passo())
            em_aberto += (em_aberto.empty() ? "" : ",") + std::to_string(abertas.inteiro(0));
    }
    // Reset before the inserts below, so this read does not stay open.
    c.reiniciar();

    ResultadoPagamento resultado;
    // With no readable amount there is no balance to reach, so every such payment settles the note
    // and restante stays unset.
    resultado.quitada = !falta || novo.valor == *falta;
    if (falta)
        resultado.restante = *falta - novo.valor;

    Comando pagamento(*banco_,
                      "INSERT INTO pagamentos (nota_id, data, valor_centavos, registrado_em, "
                      "multa_centavos, juros_centavos, pagador, nome_pagador, cadastro_pagador, "
                      "local_pagamento, parcelas_em_aberto, via_devolvida, ressalva_juros) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    pagamento.ligar(1, id)
        .ligar(2, data_iso(novo.data))
        .ligar(3, novo.valor)
        .ligar(4, quando)
        .ligar(5, novo.multa)
        .ligar(6, novo.juros)
        .ligar(7, nome_pagador(novo.pagador))
        .ligar(8, nome)
        .ligar(9, cadastro)
        .ligar(10, local)
        .ligar(11, em_aberto)
        .ligar(12, std::int64_t{novo.via_devolvida ? 1 : 0})
        .ligar(13, std::int64_t{novo.ressalva_juros ? 1 : 0})
        .executar();
    resultado.pagamento = banco_->ultimo_id();
    // quitada_em takes the payment's own date, not the instant it was recorded. It stays NULL
    // until the balance reaches zero.
    Comando nota(*banco_, "UPDATE notas SET pago_centavos = pago_centavos + ?, quitada_em = ? "
                          "WHERE id = ?");
    nota.ligar(1, novo.valor);
    nota.ligar(2, resultado.quitada ? std::optional(data_iso(novo.data)) : std::nullopt);
    nota.ligar(3, id).executar();
    transacao.confirmar();
    assentar_gravado();
    return resultado;
}

// Unlike tem_texto, this check also treats line breaks as blank. It refuses before the transaction
// begins, so a blank reason takes no lock.
void RegistroNotas::cancelar(std::int64_t id, std::string_view motivo) {
    exigir_arquivo_no_lugar();
    exigir_integro();
    const std::string quando = agora();
    if (motivo.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw ErroRegistro("informe o motivo do cancelamento");
    Transacao transacao(*banco_);
    const Linha l = linhas(std::span(&id, 1)).at(0);
    if (l.cancelada_em)
        throw ErroRegistro("a nota já está cancelada");
    if (l.quitada_em)
        throw ErroRegistro("a nota já está paga");
    Comando c(*banco_, "UPDATE notas SET cancelada_em = ?, motivo_cancelamento = ? WHERE id = ?");
    c.ligar(1, quando).ligar(2, motivo).ligar(3, id).executar();
    transacao.confirmar();
    assentar_gravado();
}

} // namespace np::registro
