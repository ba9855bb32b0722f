#pragma once

// A SQLite database behind a small RAII pair: a connection, and a short-lived
// statement that binds, steps and reads. Every failure throws ErroRegistro with
// the reason in Portuguese; the connection's ultimo_erro() keeps SQLite's own
// text for whoever needs the detail.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace np::registro {

struct ErroRegistro : std::runtime_error {
    // `codigo` is SQLite's primary result code; 0 for a failure of this program's own.
    ErroRegistro(const std::string& texto, int codigo = 0)
        : std::runtime_error(texto), codigo(codigo) {}
    int codigo;
};

// The reason for a SQLite result code, as the user reads it, about the file
// named `nome`.
std::string descrever_codigo(int codigo, const std::string& nome);

class BancoDados {
  public:
    // Opens (or creates) the database at `caminho`; ":memory:" is a private
    // database in memory. A lock held by another connection is waited for up
    // to `espera_ms`. Throws ErroRegistro.
    BancoDados(const std::filesystem::path& caminho, int espera_ms);
    ~BancoDados();
    BancoDados(const BancoDados&) = delete;
    BancoDados& operator=(const BancoDados&) = delete;

    // Runs statements that take no parameters (schema, pragmas).
    void executar(std::string_view sql);
    // The same for a statement that takes the file for itself from within
    // its own read (the switch to WAL): SQLite reports another connection's
    // lock on it at once, without waiting, lest two such readers wait for
    // each other. It is tried again here, for as long as any lock is waited for.
    void executar_esperando(std::string_view sql);
    std::int64_t ultimo_id() const;
    // Copies what the journal holds into the file itself, as far as no reader
    // holds it back, and waits for the disk. A failure here loses nothing: the
    // journal keeps the changes and the next checkpoint copies them.
    void assentar() noexcept;
    // Whether the file was deleted or renamed since it was opened: what is
    // written then goes where nobody will find it.
    bool arquivo_movido() const;
    // SQLite's text for the last failure, in English, for logs.
    std::string ultimo_erro() const;
    sqlite3* get() const { return db_; }

    // Throws ErroRegistro for a result code that is not a success.
    void verificar(int resultado) const;

    // How long a lock held by another connection is waited for, and since when.
    struct Espera {
        int limite_ms = 0;
        std::chrono::steady_clock::time_point desde;
    };

  private:
    sqlite3* db_ = nullptr;
    std::unique_ptr<Espera> espera_;
    std::string nome_; // the file's name, as messages show it
};

// One statement, prepared once and run as often as needed. Parameters count
// from 1 and columns from 0, as SQLite counts them.
class Comando {
  public:
    Comando(BancoDados& banco, std::string_view sql);
    ~Comando();
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    Comando& ligar(int indice, std::int64_t valor);
    Comando& ligar(int indice, std::string_view texto);
    Comando& ligar(int indice, const char* texto) { return ligar(indice, std::string_view(texto)); }
    Comando& ligar(int indice, const std::string& texto) {
        return ligar(indice, std::string_view(texto));
    }
    Comando& ligar(int indice, std::optional<std::int64_t> valor);
    Comando& ligar(int indice, const std::optional<std::string>& texto);
    Comando& ligar_blob(int indice, std::string_view bytes);
    Comando& ligar_nulo(int indice);
    // The index of a named parameter (":nome"); 0 when the statement has none.
    int indice_de(const char* nome) const;

    // One step: true while there is a row to read.
    bool passo();
    // Steps to the end; for statements that return no rows.
    void executar();
    // Ready to run again with new parameters.
    void reiniciar();

    bool nulo(int coluna) const;
    std::int64_t inteiro(int coluna) const;
    std::optional<std::int64_t> inteiro_opcional(int coluna) const;
    std::string texto(int coluna) const;
    std::optional<std::string> texto_opcional(int coluna) const;
    std::string blob(int coluna) const;

  private:
    BancoDados& banco_;
    sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT: the write lock is taken at the start, so two
// writers queue at the busy timeout instead of failing midway. Rolled back
// when destroyed without confirmar().
class Transacao {
  public:
    explicit Transacao(BancoDados& banco);
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;
    void confirmar();

  private:
    BancoDados& banco_;
    bool aberta_ = true;
};

} // namespace np::registro
