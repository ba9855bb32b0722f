/*
 * Wraps a SQLite file in three RAII pieces that share one connection. BancoDados opens the file,
 * installs a busy handler whose timing state it owns, and turns failing result codes into
 * ErroRegistro through verificar. Comando prepares one statement on that connection and sends
 * every bind and step failure through the same verificar. Transacao brackets work in BEGIN
 * IMMEDIATE and COMMIT. Comando and Transacao hold a reference to their BancoDados, so both must
 * be destroyed before it.
 */
#include "registro/banco.h"

#include "regras/texto.h"

#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <thread>

namespace np::registro {

// Extended codes are on for the connection, and the low byte of an extended code is its primary
// code. SQLITE_IOERR_READ (266) becomes 266 & 0xff = 10, SQLITE_IOERR, and gets the read-or-write
// message. The number shown at the end is that primary code as well.
std::string descrever_codigo(int codigo, const std::string& nome) {
    std::string causa;
    switch (codigo & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        causa = "o arquivo " + nome + " está em uso por outro programa";
        break;
    case SQLITE_NOTADB:
        causa = "o arquivo " + nome + " não é um registro de notas";
        break;
    case SQLITE_CORRUPT:
        causa = "o arquivo " + nome + " está danificado";
        break;
    case SQLITE_READONLY:
        causa = "o arquivo " + nome + " não pode ser alterado (somente leitura)";
        break;
    case SQLITE_CANTOPEN:
        causa = "não foi possível abrir o arquivo " + nome;
        break;
    case SQLITE_FULL:
        causa = "o disco está cheio";
        break;
    case SQLITE_IOERR:
        causa = "erro de leitura ou gravação no arquivo " + nome;
        break;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        causa = "sem permissão para usar o arquivo " + nome;
        break;
    case SQLITE_NOMEM:
        causa = "memória insuficiente";
        break;
    case SQLITE_TOOBIG:
        causa = "um dado é grande demais para o arquivo " + nome;
        break;
    default:
        causa = "falha no arquivo " + nome;
        break;
    }
    return causa + " (código SQLite " + std::to_string(codigo & 0xff) + ")";
}

namespace {

// Messages show only the last component of the path. The in-memory database gets a phrase that
// still reads right after "o arquivo ".
std::string nome_de(const std::filesystem::path& caminho) {
    if (caminho == ":memory:")
        return "do registro em memória";
    return em_utf8(caminho.filename());
}

// Waits for another connection's lock by looking again every few
// milliseconds, until `espera_ms` have passed since the first look. SQLite's
// own handler backs off to one look every 100 ms, and then a writer that
// releases the lock only for a moment between two short transactions (a large
// set being recorded) could be missed at every look until the wait runs out.
int esperar_trava(void* dados, int tentativa) {
    using Relogio = std::chrono::steady_clock;
    // This is the Espera that the constructor registers with the handler. A tentativa of 0 starts
    // a new wait, so the clock restarts for each lock instead of adding up earlier waits.
    auto* espera = static_cast<BancoDados::Espera*>(dados);
    const Relogio::time_point agora = Relogio::now();
    if (tentativa == 0)
        espera->desde = agora;
    // Returning 0 makes SQLite give up with SQLITE_BUSY. With limite_ms 0 that happens on the
    // first call, so there is no wait. With 5000 and 2 ms per look, it looks at most about 2500
    // times.
    if (agora - espera->desde >= std::chrono::milliseconds(espera->limite_ms))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
}

// SQLite takes lengths as int, so a size past INT_MAX is refused with SQLITE_TOOBIG instead of
// being cast to a wrong, possibly negative length.
int tamanho_sqlite(std::size_t tamanho) {
    if (tamanho > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw ErroRegistro("um dado é grande demais para o registro", SQLITE_TOOBIG);
    return static_cast<int>(tamanho);
}

} // namespace

BancoDados::BancoDados(const std::filesystem::path& caminho, int espera_ms)
    : nome_(nome_de(caminho)) {
    const std::string arquivo = em_utf8(caminho);
    const int resultado =
        sqlite3_open_v2(arquivo.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (resultado != SQLITE_OK) {
        // A handle comes back even on failure, only to be closed.
        sqlite3_close(db_);
        db_ = nullptr;
        // As in verificar, only the primary code is kept, so callers can compare it with
        // SQLITE_BUSY and the like.
        throw ErroRegistro(descrever_codigo(resultado, nome_), resultado & 0xff);
    }
    sqlite3_extended_result_codes(db_, 1);
    // The handler keeps this address while the connection is open; espera_ owns it until after the
    // destructor has closed the connection.
    espera_ = std::make_unique<Espera>();
    espera_->limite_ms = espera_ms;
    sqlite3_busy_handler(db_, esperar_trava, espera_.get());
}

BancoDados::~BancoDados() {
    // Statements are finalised by their own destructors before this runs.
    sqlite3_close(db_);
}

void BancoDados::verificar(int resultado) const {
    if (resultado != SQLITE_OK && resultado != SQLITE_ROW && resultado != SQLITE_DONE)
        throw ErroRegistro(descrever_codigo(resultado, nome_), resultado & 0xff);
}

void BancoDados::executar(std::string_view sql) {
    const std::string texto(sql);
    verificar(sqlite3_exec(db_, texto.c_str(), nullptr, nullptr, nullptr));
}

void BancoDados::executar_esperando(std::string_view sql) {
    const auto limite =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(espera_->limite_ms);
    for (;;) {
        try {
            executar(sql);
            return;
        } catch (const ErroRegistro& erro) {
            // codigo holds the primary code, so every variety of SQLITE_BUSY is retried and any
            // other failure goes out at once. The deadline counts from the first try, not from
            // each retry.
            if (erro.codigo != SQLITE_BUSY || std::chrono::steady_clock::now() >= limite)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::int64_t BancoDados::ultimo_id() const {
    return sqlite3_last_insert_rowid(db_);
}

void BancoDados::assentar() noexcept {
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

bool BancoDados::arquivo_movido() const {
    int movido = 0;
    // A failed query counts as not moved, so only a positive answer from SQLite reports the file
    // as gone.
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &movido) != SQLITE_OK)
        return false;
    return movido != 0;
}

std::string BancoDados::ultimo_erro() const {
    return sqlite3_errmsg(db_);
}

Comando::Comando(BancoDados& banco, std::string_view sql) : banco_(banco) {
    // The length is passed, so sql need not end in a NUL. Only its first statement is compiled,
    // because the tail pointer is not asked for. If this throws, the destructor never runs.
    banco_.verificar(
        sqlite3_prepare_v2(banco.get(), sql.data(), tamanho_sqlite(sql.size()), &stmt_, nullptr));
}

Comando::~Comando() {
    sqlite3_finalize(stmt_);
}

Comando& Comando::ligar(int indice, std::int64_t valor) {
    banco_.verificar(sqlite3_bind_int64(stmt_, indice, valor));
    return *this;
}

Comando& Comando::ligar(int indice, std::string_view texto) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the view may end as soon
    // as this call does.
    banco_.verificar(sqlite3_bind_text(stmt_, indice, texto.data(), tamanho_sqlite(texto.size()),
                                       SQLITE_TRANSIENT));
    return *this;
}

Comando& Comando::ligar(int indice, std::optional<std::int64_t> valor) {
    // An empty optional binds NULL, not 0 or an empty text.
    return valor ? ligar(indice, *valor) : ligar_nulo(indice);
}

Comando& Comando::ligar(int indice, const std::optional<std::string>& texto) {
    return texto ? ligar(indice, std::string_view(*texto)) : ligar_nulo(indice);
}

Comando& Comando::ligar_blob(int indice, std::string_view bytes) {
    banco_.verificar(sqlite3_bind_blob(stmt_, indice, bytes.data(), tamanho_sqlite(bytes.size()),
                                       SQLITE_TRANSIENT));
    return *this;
}

Comando& Comando::ligar_nulo(int indice) {
    banco_.verificar(sqlite3_bind_null(stmt_, indice));
    return *this;
}

int Comando::indice_de(const char* nome) const {
    return sqlite3_bind_parameter_index(stmt_, nome);
}

bool Comando::passo() {
    const int resultado = sqlite3_step(stmt_);
    if (resultado == SQLITE_ROW)
        return true;
    if (resultado == SQLITE_DONE)
        return false;
    // The statement must be reset before it can run again.
    sqlite3_reset(stmt_);
    banco_.verificar(resultado);
    return false;
}

void Comando::executar() {
    while (passo()) {
    }
}

void Comando::reiniciar() {
    sqlite3_reset(stmt_);
    // A reset alone keeps the last bindings. Clearing them sets every parameter to NULL, so a
    // parameter not bound again runs as NULL rather than with the previous run's value.
    sqlite3_clear_bindings(stmt_);
}

bool Comando::nulo(int coluna) const {
    return sqlite3_column_type(stmt_, coluna) == SQLITE_NULL;
}

std::int64_t Comando::inteiro(int coluna) const {
    return sqlite3_column_int64(stmt_, coluna);
}

std::optional<std::int64_t> Comando::inteiro_opcional(int coluna) const {
    if (nulo(coluna))
        return std::nullopt;
    return inteiro(coluna);
}

std::string Comando::texto(int coluna) const {
    // The text is fetched before its length, so the length counts the converted text. A NULL
    // column gives a null pointer and so "", which only texto_opcional tells apart. The bytes last
    // only until the next step, hence the copy.
    const auto* bytes = sqlite3_column_text(stmt_, coluna);
    const int tamanho = sqlite3_column_bytes(stmt_, coluna);
    if (!bytes)
        return {};
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(tamanho));
}

std::optional<std::string> Comando::texto_opcional(int coluna) const {
    if (nulo(coluna))
        return std::nullopt;
    return texto(coluna);
}

std::string Comando::blob(int coluna) const {
    // A NULL column and a zero-length blob both come back as a null pointer, and so as an empty
    // string.
    const void* bytes = sqlite3_column_blob(stmt_, coluna);
    const int tamanho = sqlite3_column_bytes(stmt_, coluna);
    if (!bytes)
        return {};
    return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(tamanho));
}

Transacao::Transacao(BancoDados& banco) : banco_(banco) {
    // A held lock is waited for through the busy handler. A failure throws from the constructor,
    // so no destructor runs and no rollback is attempted.
    banco_.executar("BEGIN IMMEDIATE");
}

Transacao::~Transacao() {
    // This uses sqlite3_exec rather than executar and ignores the result, because a destructor
    // must not throw.
    if (aberta_)
        sqlite3_exec(banco_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transacao::confirmar() {
    // If COMMIT throws, aberta_ stays true and the destructor rolls back.
    banco_.executar("COMMIT");
    aberta_ = false;
}

} // namespace np::registro
