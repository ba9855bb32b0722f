#include "registro/esquema.h"

#include "registro/banco.h"

#include <sqlite3.h>

#include "regras/texto.h"

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace np::registro {

namespace {

// The SQL stays standard (types, constraints, ALTER TABLE ... ADD COLUMN) so
// that the register can later live on a database server.
// clang-format off
constexpr std::array<const char*, VERSAO_ESQUEMA> PASSOS = {
    // 1: the notes as issued, their pictures, their sets and every time one
    // was saved or printed.
    R"(
CREATE TABLE imagens (
    sha256 CHAR(64) NOT NULL PRIMARY KEY,
    bytes BLOB NOT NULL
);
CREATE TABLE conjuntos (
    id INTEGER PRIMARY KEY,
    tipo VARCHAR(16) NOT NULL,
    quantidade INTEGER NOT NULL,
    criado_em VARCHAR(32) NOT NULL
);
CREATE TABLE notas (
    id INTEGER PRIMARY KEY,
    chave CHAR(64) NOT NULL,
    numero TEXT NOT NULL,
    vencimento TEXT NOT NULL,
    valor TEXT NOT NULL,
    extenso TEXT NOT NULL,
    credor TEXT NOT NULL,
    cpf_credor TEXT NOT NULL,
    cidade TEXT NOT NULL,
    emissao TEXT NOT NULL,
    devedor TEXT NOT NULL,
    cpf_devedor TEXT NOT NULL,
    local_pagamento TEXT NOT NULL,
    endereco_devedor TEXT NOT NULL,
    avalista TEXT NOT NULL,
    cpf_avalista TEXT NOT NULL,
    endereco_avalista TEXT NOT NULL,
    valor_centavos BIGINT,
    vencimento_data CHAR(10),
    emissao_data CHAR(10),
    logo_sha256 CHAR(64) REFERENCES imagens (sha256),
    marca_sha256 CHAR(64) REFERENCES imagens (sha256),
    conjunto_id INTEGER REFERENCES conjuntos (id),
    parcela INTEGER,
    parcelas INTEGER,
    devedor_ordem TEXT NOT NULL,
    busca TEXT NOT NULL,
    emitida_em VARCHAR(32) NOT NULL
);
CREATE INDEX notas_chave ON notas (chave);
CREATE TABLE emissoes (
    id INTEGER PRIMARY KEY,
    nota_id INTEGER NOT NULL REFERENCES notas (id),
    conjunto_id INTEGER REFERENCES conjuntos (id),
    tipo VARCHAR(16) NOT NULL,
    destino TEXT NOT NULL,
    quando VARCHAR(32) NOT NULL
);
CREATE INDEX emissoes_nota ON emissoes (nota_id);
)",
    // 2: payments, whole or partial, and cancellation with its reason; the
    // list's index, which holds every column the list filters, searches and
    // sorts by, so that a search reads the index alone, in the order shown.
    R"(
ALTER TABLE notas ADD COLUMN pago_centavos BIGINT NOT NULL DEFAULT 0;
ALTER TABLE notas ADD COLUMN quitada_em CHAR(10);
ALTER TABLE notas ADD COLUMN cancelada_em VARCHAR(32);
ALTER TABLE notas ADD COLUMN motivo_cancelamento TEXT;
CREATE TABLE pagamentos (
    id INTEGER PRIMARY KEY,
    nota_id INTEGER NOT NULL REFERENCES notas (id),
    data CHAR(10) NOT NULL,
    valor_centavos BIGINT NOT NULL,
    registrado_em VARCHAR(32) NOT NULL
);
CREATE INDEX pagamentos_nota ON pagamentos (nota_id);
CREATE INDEX notas_lista ON notas (emitida_em, id, busca, valor_centavos, vencimento_data,
    quitada_em, cancelada_em, devedor_ordem, numero, cpf_devedor);
)",
    // 3: the Pix code printed on the note, so that a reprint pays what the
    // note did whatever the settings say now; empty for a note without one.
    R"(
ALTER TABLE notas ADD COLUMN pix TEXT NOT NULL DEFAULT '';
)",
    // 4: what a receipt says of each payment, kept so that it can be issued
    // again as it was: the late charges apart from the principal, who paid
    // (null name and number: the note's debtor, as every earlier payment
    // was), where (null: the note's place of payment, else its city), and
    // the earlier installments of its book still open that day.
    R"(
ALTER TABLE pagamentos ADD COLUMN multa_centavos BIGINT NOT NULL DEFAULT 0;
ALTER TABLE pagamentos ADD COLUMN juros_centavos BIGINT NOT NULL DEFAULT 0;
ALTER TABLE pagamentos ADD COLUMN pagador VARCHAR(16) NOT NULL DEFAULT 'devedor';
ALTER TABLE pagamentos ADD COLUMN nome_pagador TEXT;
ALTER TABLE pagamentos ADD COLUMN cadastro_pagador TEXT;
ALTER TABLE pagamentos ADD COLUMN local_pagamento TEXT;
ALTER TABLE pagamentos ADD COLUMN parcelas_em_aberto TEXT NOT NULL DEFAULT '';
)",
    // 5: the notes by their number, so that a note about to go out under a
    // number already used is found at once, however large the register.
    R"(
CREATE INDEX notas_numero ON notas (numero);
)",
    // 6: a paper made again from the register is a copy, never a title: its
    // sending is kept apart from those of the original.
    R"(
ALTER TABLE emissoes ADD COLUMN copia INTEGER NOT NULL DEFAULT 0;
)",
    // 7: a set whose recording was interrupted is told about until it is
    // completed or the user dismisses the notice; its notes are counted
    // through their set's index.
    R"(
ALTER TABLE conjuntos ADD COLUMN dispensado INTEGER NOT NULL DEFAULT 0;
CREATE INDEX notas_conjunto ON notas (conjunto_id);
)",
    // 8: where each note stands on its sheet ('inferior': the lower half of a
    // sheet of two; null: the upper half, as every earlier note was printed),
    // so that its back annotations go behind it; and what a discharge says of
    // the original note (handed back, or not and declared void) and whether
    // it reserves interest and correction, so that it is issued again alike.
    R"(
ALTER TABLE notas ADD COLUMN metade_folha VARCHAR(16);
ALTER TABLE pagamentos ADD COLUMN via_devolvida INTEGER NOT NULL DEFAULT 1;
ALTER TABLE pagamentos ADD COLUMN ressalva_juros INTEGER NOT NULL DEFAULT 0;
)",
};
// clang-format on

} // namespace

int versao_do_esquema(BancoDados& banco) {
    Comando versao(banco, "PRAGMA user_version");
    return versao.passo() ? static_cast<int>(versao.inteiro(0)) : 0;
}

namespace {

int versao_conhecida(BancoDados& banco) {
    const int versao = versao_do_esquema(banco);
    if (versao > VERSAO_ESQUEMA)
        throw ErroRegistro("o registro de notas foi criado por uma versão mais nova do programa "
                           "(esquema " +
                           std::to_string(versao) + ")");
    return versao;
}

} // namespace

bool eh_registro(BancoDados& banco) {
    // The version and the schema are read in one transaction: another
    // program creating the register meanwhile is seen before or after, never
    // halfway (its tables without their version).
    banco.executar("BEGIN");
    const struct Leitura {
        BancoDados& banco;
        ~Leitura() { sqlite3_exec(banco.get(), "ROLLBACK", nullptr, nullptr, nullptr); }
    } leitura{banco};
    const int versao = versao_conhecida(banco);
    Comando objetos(banco, "SELECT type, name FROM sqlite_master WHERE "
                           "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    bool algum = false;
    bool notas = false;
    while (objetos.passo()) {
        algum = true;
        notas = notas || (objetos.texto(0) == "table" && objetos.texto(1) == "notas");
    }
    // Version 0 is a database no step has run on: empty, or another program's.
    return versao == 0 ? !algum : notas;
}

namespace {

// A path as a SQLite URI's path: every byte but the unreserved ones and the
// separators percent-encoded, so that "?" or "#" in a folder's name is not
// taken for the URI's parameters.
std::string uri_de(const std::filesystem::path& caminho) {
    std::string uri = "file:";
    for (const unsigned char c : em_utf8(caminho)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            uri += static_cast<char>(c);
        } else {
            char codigo[4];
            std::snprintf(codigo, sizeof codigo, "%%%02X", c);
            uri += codigo;
        }
    }
    return uri;
}

struct Fechar {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// Why the database at `uri` is no register this program may open; nullopt
// when it is one, or empty.
std::optional<ErroRegistro> recusa(const std::string& uri, const std::string& nome) {
    sqlite3* aberto = nullptr;
    const int resultado =
        sqlite3_open_v2(uri.c_str(), &aberto, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const std::unique_ptr<sqlite3, Fechar> db(aberto);
    if (resultado != SQLITE_OK)
        return ErroRegistro(descrever_codigo(resultado, nome), resultado & 0xff);
    sqlite3_stmt* bruto = nullptr;
    const struct Finalizar {
        sqlite3_stmt*& stmt;
        ~Finalizar() { sqlite3_finalize(stmt); }
    } finalizar{bruto};
    // The first row of `sql`, or the failure's code.
    const auto consultar = [&](const char* sql) {
        sqlite3_finalize(bruto);
        bruto = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &bruto, nullptr) != SQLITE_OK)
            return sqlite3_errcode(db.get());
        const int passo = sqlite3_step(bruto);
        return passo == SQLITE_ROW ? SQLITE_OK : passo;
    };
    if (const int codigo = consultar("PRAGMA user_version"); codigo != SQLITE_OK)
        return ErroRegistro(descrever_codigo(codigo, nome), codigo & 0xff);
    const int versao = sqlite3_column_int(bruto, 0);
    if (versao > VERSAO_ESQUEMA)
        return ErroRegistro("o registro de notas foi criado por uma versão mais nova do programa "
                            "(esquema " +
                            std::to_string(versao) + ")");
    // The register's own tables, and the columns its notes are found by:
    // another program's "notas" is not enough.
    if (const int codigo = consultar(
            "SELECT "
            "(SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'), "
            "(SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
            "('imagens', 'conjuntos', 'notas', 'emissoes')), "
            "(SELECT count(*) FROM pragma_table_info('notas') WHERE name IN ('chave', 'busca'))");
        codigo != SQLITE_OK)
        return ErroRegistro(descrever_codigo(codigo, nome), codigo & 0xff);
    const int objetos = sqlite3_column_int(bruto, 0);
    const bool do_registro = sqlite3_column_int(bruto, 1) == 4 && sqlite3_column_int(bruto, 2) == 2;
    // Version 0 with nothing in it is a database no step has run on yet (or
    // one whose first steps are still only in its journal): it becomes one.
    if (versao == 0 ? objetos > 0 : !do_registro)
        return ErroRegistro("o arquivo " + nome +
                            " não é um registro de notas (é um banco de dados de outro programa)");
    return std::nullopt;
}

} // namespace

void recusar_arquivo_alheio(const std::filesystem::path& caminho) {
    std::error_code erro;
    if (caminho == ":memory:" || std::filesystem::file_size(caminho, erro) == 0 || erro)
        return;
    const std::string nome = em_utf8(caminho.filename());
    // immutable: the file is read as it is, no lock taken, no journal looked
    // at or recovered, nothing created beside it.
    auto motivo = recusa(uri_de(caminho) + "?immutable=1", nome);
    if (!motivo)
        return;
    // Without a lock, a program changing the register meanwhile (making it,
    // copying its journal in) may be read halfway. Such a program keeps the
    // journal's index (-shm) beside its WAL: then the file is read again
    // under the lock, still only reading, which leaves the WAL, the index and
    // the file as they are. A WAL without its index is no program's at work.
    std::filesystem::path wal = caminho, indice = caminho;
    wal += "-wal";
    indice += "-shm";
    if (std::filesystem::exists(wal, erro) && std::filesystem::exists(indice, erro))
        motivo = recusa(uri_de(caminho) + "?mode=ro", nome);
    if (motivo)
        throw *motivo;
}

void migrar(BancoDados& banco, int ate) {
    // Most opens find the file current and take no write lock at all.
    if (versao_conhecida(banco) >= ate)
        return;

    Transacao transacao(banco);
    // Another program may have migrated it while this one waited for the lock.
    int versao = versao_conhecida(banco);
    for (; versao < ate; ++versao)
        banco.executar(PASSOS[static_cast<std::size_t>(versao)]);
    banco.executar("PRAGMA user_version = " + std::to_string(versao));
    transacao.confirmar();
}

} // namespace np::registro
