// The register of issued notes, below any window: what a recording keeps and
// gives back, how notes are found, sorted, paid and cancelled, and what becomes
// of a register file that is not one, is damaged, locked, older or newer.
#include "registro/banco.h"
#include "registro/busca.h"
#include "registro/colunas.h"
#include "registro/esquema.h"
#include "registro/divida.h"
#include "registro/registro.h"
#include "registro/sha256.h"
#include "support/support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

// Exercises the note register directly through RegistroNotas, with no window involved. It covers
// recording and reading back, reissue deduplication, sets and their transactions, search and sort,
// situations and owed sums, CSV cells, payments, cancellation, replacement, detection of a number
// already used, refusal of bad register files, schema migrations and two processes writing at
// once. Most tests build notes with nota_exemplo and nota, and run on a fresh in-memory register
// from the Registro fixture whose clock, from relogio_fixo, advances one second per reading. Later
// recordings therefore always get later emitida_em stamps, and the newest-first list order follows
// recording order. The file tests use a temporary folder instead, and environ is declared so that
// gravar_ao_mesmo_tempo can hand the test's environment to the spawned writer programs.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using np::Centavos;
using np::Data;
using np::ImagensDaNota;
using np::Nota;
using np::registro::Coluna;
using np::registro::Envio;
using np::registro::ErroRegistro;
using np::registro::Filtro;
using np::registro::FiltroSituacao;
using np::registro::Linha;
using np::registro::RegistroNotas;
using np::registro::Situacao;
using np::registro::TipoConjunto;
using np::registro::TipoEnvio;
using testing::ElementsAre;
using testing::HasSubstr;

// The fixed "today" every filter, situation check and payment in these tests is judged against.
// Because it is fixed, overdue, open and late-charge outcomes do not depend on when the suite
// runs. It is the same day that relogio_fixo stamps, so a note recorded without an issue date
// counts as recorded on HOJE.
const Data HOJE{2026, 5, 10};

// Table rows are printed by their name.
template <class Caso>
requires requires(const Caso& c) {
    c.nome;
}
// Lets gtest print a parameter case by its name field instead of dumping its bytes. The requires
// clause limits this overload to types that have a nome member, which every Caso struct below
// does.
void PrintTo(const Caso& caso, std::ostream* saida) {
    *saida << caso.nome;
}

// A note with every required field filled, including an issue date and a formatted debtor taxpayer
// number. Tests that check payment dates, the issue-date limit and duplicate detection rely on
// these defaults staying put.
Nota nota_exemplo() {
    Nota n;
    n.numero = "017";
    n.vencimento = "10/06/2026";
    n.valor = "1.500,00";
    n.extenso = "Mil e quinhentos reais";
    n.credor = "Loja Modelo";
    n.cpf_credor = "12.345.678/0001-95";
    n.cidade = "Curitiba";
    n.emissao = "15/04/2026";
    n.devedor = "João da Silva";
    n.cpf_devedor = "529.982.247-25";
    return n;
}

// Copies the example note and overrides only the four fields tests vary. Creditor, taxpayer
// numbers, city and issue date stay those of nota_exemplo, so two calls with equal arguments give
// equal notes, and the register treats them as the same note issued again.
Nota nota(std::string numero, std::string devedor, std::string valor, std::string vencimento) {
    Nota n = nota_exemplo();
    n.numero = std::move(numero);
    n.devedor = std::move(devedor);
    n.valor = std::move(valor);
    n.vencimento = std::move(vencimento);
    return n;
}

// Wraps picture bytes in a shared const string, the form ImagensDaNota holds; a null pointer in
// ImagensDaNota means that picture is absent.
std::shared_ptr<const std::string> bytes(std::string texto) {
    return std::make_shared<const std::string>(std::move(texto));
}

// The envio passed with most recordings; every recording needs one, and ler returns the envios of
// a note in the order they were made.
const Envio SALVA{TipoEnvio::Salva, "/tmp/nota.pdf"};

// A clock that moves one second at each reading.
np::registro::Opcoes relogio_fixo(int espera_ms = 3000) {
    auto segundos = std::make_shared<int>(0);
    return {espera_ms, [segundos] {
                // Post-increment: the first reading is 0, so the first note recorded in a fresh
                // fixture gets the ":00:00Z" stamp the first test expects.
                const int s = (*segundos)++;
                char texto[32];
                std::snprintf(texto, sizeof texto, "2026-05-10T12:%02d:%02dZ", s / 60, s % 60);
                return std::string(texto);
            }};
}

// Counts the rows of a table over the register's own connection, so a test can see what is
// physically stored, such as one shared picture row. The table name is concatenated into the SQL;
// only literal names from this file are passed.
long long contar(RegistroNotas& r, const std::string& tabela) {
    np::registro::Comando c(r.banco(), "SELECT COUNT(*) FROM " + tabela);
    c.passo();
    return c.inteiro(0);
}

// Each test gets a new in-memory database, so no test sees another's notes. The fixed clock makes
// emitida_em predictable and strictly increasing per recording.
class Registro : public testing::Test {
  protected:
    RegistroNotas registro{":memory:", relogio_fixo()};

    // Sets hoje on the filter before filtering, so situation filters such as Vencidas are judged
    // against HOJE. It then loads the rows for the returned ids in the order filtrar gave them.
    std::vector<Linha> listar(Filtro filtro) {
        filtro.hoje = HOJE;
        const auto resultado = registro.filtrar(filtro);
        return registro.linhas(resultado.ids);
    }
    // Reduces the listed rows to their numbers, which is how the search, order and situation tests
    // compare what is shown and in what order.
    std::vector<std::string> numeros(const Filtro& filtro) {
        std::vector<std::string> n;
        for (const Linha& l : listar(filtro))
            n.push_back(l.numero);
        return n;
    }
};

// ---- Recording ---------------------------------------------------------------

TEST_F(Registro, recordedNote_readsBackAsComposed) {
    // Fills the optional fields as well, so the round trip through the register is checked on
    // every field of Nota.
    Nota n = nota_exemplo();
    n.local_pagamento = "São José dos Pinhais";
    n.endereco_devedor = "Rua das Flores, 10";
    n.avalista = "Maria Garante";
    n.cpf_avalista = "111.444.777-35";
    n.endereco_avalista = "Av. Brasil, 200";
    n.pix = "00020126330014br.gov.bcb.pix01115299822472552040000530398654071500.005802BR"
            "5911Loja Modelo6008Curitiba6207050301763048160";
    // The picture strings contain an embedded NUL and are built with explicit lengths of 8 and 10.
    // Reading back equal bytes shows that pictures are stored as binary, not cut at the first zero
    // byte.
    const ImagensDaNota imagens{bytes(std::string("logo\0png", 8)),
                                bytes(std::string("marca\0jpeg", 10))};

    const auto id = registro.registrar(n, imagens, SALVA);
    const auto lida = registro.ler(id);

    EXPECT_EQ(lida.nota, n);
    ASSERT_TRUE(lida.imagens.logo && lida.imagens.marca);
    EXPECT_EQ(*lida.imagens.logo, *imagens.logo);
    EXPECT_EQ(*lida.imagens.marca, *imagens.marca);
    // The typed amount "1.500,00" is kept as text and also parsed to whole centavos: 1500 reais
    // times 100 gives 150000.
    EXPECT_EQ(lida.linha.valor_centavos, 150000);
    EXPECT_EQ(lida.linha.vencimento_data, (Data{2026, 6, 10}));
    // The first clock reading, because this is the first recording in the fresh fixture.
    EXPECT_EQ(lida.linha.emitida_em, "2026-05-10T12:00:00Z");
    EXPECT_FALSE(lida.conjunto);
    ASSERT_EQ(lida.envios.size(), 1u);
    EXPECT_EQ(lida.envios[0].envio.tipo, TipoEnvio::Salva);
    EXPECT_EQ(lida.envios[0].envio.destino, "/tmp/nota.pdf");

    // Stored as whole centavos and ISO dates, so that SQL sums and sorts them.
    np::registro::Comando c(registro.banco(), "SELECT valor_centavos, vencimento_data, "
                                              "emissao_data FROM notas WHERE id = ?");
    // ligar binds the note id to the first placeholder and returns the command, so passo can be
    // chained to fetch the one row.
    c.ligar(1, id).passo();
    EXPECT_EQ(c.inteiro(0), 150000);
    // Due and issue dates are stored as year-month-day text, so comparing them as text orders them
    // as dates.
    EXPECT_EQ(c.texto(1), "2026-06-10");
    EXPECT_EQ(c.texto(2), "2026-04-15");
}

TEST_F(Registro, noteWithoutPictures_hasNone) {
    // An empty ImagensDaNota has both pointers null. The register must then store no picture row
    // at all, which the table count checks.
    const auto lida = registro.ler(registro.registrar(nota_exemplo(), {}, SALVA));
    EXPECT_FALSE(lida.imagens.logo);
    EXPECT_FALSE(lida.imagens.marca);
    EXPECT_EQ(contar(registro, "imagens"), 0);
}

TEST_F(Registro, valuesThatAreNoAmountOrDate_storedAsTypedWithoutNumbers) {
    // An empty amount and a due date that is not a date are kept as typed. Their numeric columns
    // stay empty instead of becoming zero or a guessed date.
    const auto id = registro.registrar(nota("1", "Ana", "", "dia 10"), {}, SALVA);
    const Linha l = registro.linhas(std::vector{id}).at(0);
    EXPECT_EQ(l.valor, "");
    EXPECT_EQ(l.valor_centavos, std::nullopt);
    EXPECT_EQ(l.vencimento, "dia 10");
    EXPECT_EQ(l.vencimento_data, std::nullopt);
    // With no parsed due date a note cannot be overdue, so it is judged open against any today.
    EXPECT_EQ(np::registro::situacao_de(l, HOJE), Situacao::EmAberto);
}

TEST_F(Registro, pictures_storedOnceUnderTheirSha256) {
    const auto logo = bytes("abc");
    // The first note gets only the logo; the second gets the same shared logo plus a separately
    // built string with equal bytes as its other picture.
    registro.registrar(nota("1", "Ana", "10,00", ""), {logo, nullptr}, SALVA);
    registro.registrar(nota("2", "Bia", "20,00", ""), {logo, bytes("abc")}, SALVA);

    // One row for three uses: pictures are stored once, keyed by a hash of their content and not
    // by pointer identity.
    EXPECT_EQ(contar(registro, "imagens"), 1);
    np::registro::Comando c(registro.banco(), "SELECT sha256 FROM imagens");
    c.passo();
    // FIPS 180-2's example for "abc".
    EXPECT_EQ(c.texto(0), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(np::registro::sha256_hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST_F(Registro, sameNoteIssuedAgain_isOneEntryWithEveryEnvio) {
    const ImagensDaNota imagens{bytes("logo"), nullptr};
    // The second recording passes an equal picture built anew and a different envio. The register
    // must still find the first entry and return its id.
    const auto primeira = registro.registrar(nota_exemplo(), imagens, SALVA);
    const auto segunda = registro.registrar(nota_exemplo(), {bytes("logo"), nullptr},
                                            {TipoEnvio::Impressa, "Fila PDF"});
    EXPECT_EQ(primeira, segunda);
    const auto lida = registro.ler(primeira);
    ASSERT_EQ(lida.envios.size(), 2u);
    EXPECT_EQ(lida.envios[1].envio.tipo, TipoEnvio::Impressa);
    EXPECT_EQ(lida.envios[1].envio.destino, "Fila PDF");
    // A reissue adds an envio but keeps the original emitida_em, so the entry stays where it was
    // in the newest-first list.
    EXPECT_EQ(lida.linha.emitida_em, "2026-05-10T12:00:00Z") << "first issued, not last";

    // Another picture, one value more, or a cancelled note reissued: a new entry.
    EXPECT_NE(registro.registrar(nota_exemplo(), {bytes("outro logo"), nullptr}, SALVA), primeira);
    Nota com_local = nota_exemplo();
    com_local.local_pagamento = "Lapa";
    EXPECT_NE(registro.registrar(com_local, imagens, SALVA), primeira);
    Nota com_pix = nota_exemplo();
    com_pix.pix = "000201";
    EXPECT_NE(registro.registrar(com_pix, imagens, SALVA), primeira);
    registro.cancelar(primeira, "rasurada");
    EXPECT_NE(registro.registrar(nota_exemplo(), imagens, SALVA), primeira);
}

TEST_F(Registro, set_eachNoteIsInstallmentKOfN) {
    // Numbers follow the pattern "9-0k/03" for k from 1 to 3; amount and debtor are shared.
    std::vector<Nota> notas;
    for (int k = 1; k <= 3; ++k)
        notas.push_back(nota("9-0" + std::to_string(k) + "/03", "Ana", "100,00", ""));
    // One call records the whole book. The returned ids are in the order of the notes given, and
    // each note gets parcela k of parcelas 3.
    const auto ids = registro.registrar_conjunto(TipoConjunto::Carne, notas, {bytes("logo"), {}},
                                                 {TipoEnvio::Impressa, "Fila"});
    ASSERT_EQ(ids.size(), 3u);
    for (int k = 1; k <= 3; ++k) {
        const auto lida = registro.ler(ids[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(lida.nota, notas[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(lida.conjunto, TipoConjunto::Carne);
        EXPECT_EQ(lida.parcela, k);
        EXPECT_EQ(lida.parcelas, 3);
        ASSERT_TRUE(lida.imagens.logo);
    }
    // The three notes share one conjuntos row and, since the same logo goes with each, one picture
    // row.
    EXPECT_EQ(contar(registro, "conjuntos"), 1);
    EXPECT_EQ(contar(registro, "imagens"), 1);

    const auto lote =
        registro.registrar_conjunto(TipoConjunto::Lote, {nota("L1", "Bia", "", "")}, {}, SALVA);
    EXPECT_EQ(registro.ler(lote.at(0)).conjunto, TipoConjunto::Lote);
}

// Two alike notes of one set are two papers, each paid on its own: two
// entries. The same set issued again finds each of them once.
TEST_F(Registro, set_twoAlikeAreTwoNotes_andTheSameSetAgainFindsEach) {
    // The first two notes are equal, so outside a set they would be one entry.
    const std::vector<Nota> notas = {nota("7", "Ana", "10,00", ""), nota("7", "Ana", "10,00", ""),
                                     nota("8", "Bia", "20,00", "")};
    const auto ids = registro.registrar_conjunto(TipoConjunto::Lote, notas, {}, SALVA);
    ASSERT_EQ(ids.size(), 3u);
    // Within a set each position is its own paper, so equal notes still get distinct ids.
    EXPECT_NE(ids[0], ids[1]);
    for (int k = 1; k <= 3; ++k) {
        const auto lida = registro.ler(ids[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(lida.parcela, k);
        EXPECT_EQ(lida.envios.size(), 1u);
    }
    // Pays the first of the two equal notes, so the reissue below must still match it by position
    // even though it is now paid.
    registro.pagar(ids[0], HOJE, 1000);

    const auto de_novo =
        registro.registrar_conjunto(TipoConjunto::Lote, notas, {}, {TipoEnvio::Impressa, "Fila"});
    // Issuing the same set again returns the same ids in the same order, and each match gains a
    // second envio.
    EXPECT_EQ(de_novo, ids);
    EXPECT_EQ(registro.ler(ids[1]).envios.size(), 2u);
    // A lone registrar of a note equal to both returns the lower id, the oldest matching entry,
    // even though that one is paid.
    EXPECT_EQ(registro.registrar(nota("7", "Ana", "10,00", ""), {}, SALVA), ids[0])
        << "a single note issued again: the oldest entry alike";
    EXPECT_EQ(contar(registro, "notas"), 3);
}

// A large set goes in transactions of NOTAS_POR_TRANSACAO notes, each taking
// the write lock only for its own inserts. One that fails keeps the ones
// before it, and says which; a set that fits one transaction is all or nothing.
TEST_F(Registro, largeSet_inShortTransactions_aFailureTellsWhatWasKept) {
    const std::size_t por_transacao = np::registro::NOTAS_POR_TRANSACAO;
    std::vector<Nota> notas;
    // Twice the transaction size plus ten notes means three transactions: two full ones and a last
    // one of ten.
    for (std::size_t k = 1; k <= 2 * por_transacao + 10; ++k)
        notas.push_back(nota(std::to_string(k), "Ana", "10,00", ""));
    // The database refuses the first note of the second transaction.
    registro.banco().executar(
        "CREATE TEMP TRIGGER cheio BEFORE INSERT ON notas WHEN NEW.numero = '" +
        std::to_string(por_transacao + 1) + "' BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
    try {
        registro.registrar_conjunto(TipoConjunto::Lote, notas, {bytes("logo")}, SALVA);
        FAIL() << "no error";
    } catch (const np::registro::ConjuntoIncompleto& e) {
        // ConjuntoIncompleto carries the ids that were committed: the N notes of the first
        // transaction, ending with number N.
        EXPECT_EQ(e.ids.size(), por_transacao);
        EXPECT_EQ(registro.ler(e.ids.back()).nota.numero, std::to_string(por_transacao));
        // Kept notes still record the full planned size of the set, not the number that was
        // stored.
        EXPECT_EQ(registro.ler(e.ids.back()).parcelas, static_cast<int>(notas.size()));
    }
    EXPECT_EQ(contar(registro, "notas"), static_cast<long long>(por_transacao));
    EXPECT_EQ(contar(registro, "emissoes"), static_cast<long long>(por_transacao));
    // The shared logo was stored in the first transaction and survives with it.
    EXPECT_EQ(contar(registro, "imagens"), 1);

    registro.banco().executar("DROP TRIGGER cheio");
    // Replaces the trigger so it refuses the second note of a two-note set, which fits in a single
    // transaction.
    registro.banco().executar("CREATE TEMP TRIGGER cheio BEFORE INSERT ON notas WHEN NEW.numero = "
                              "'c2' BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
    const std::vector<Nota> pequeno = {nota("c1", "Ana", "", ""), nota("c2", "Ana", "", "")};
    try {
        registro.registrar_conjunto(TipoConjunto::Carne, pequeno, {}, SALVA);
        FAIL() << "no error";
    } catch (const np::registro::ConjuntoIncompleto&) {
        // A set of one transaction must fail as a whole with a plain ErroRegistro.
        // ConjuntoIncompleto here would mean part of it was kept.
        FAIL() << "a set of one transaction kept in part";
    } catch (const ErroRegistro&) {
    }
    // Counts are unchanged from before the small set: neither its first note nor its conjuntos row
    // was kept.
    EXPECT_EQ(contar(registro, "notas"), static_cast<long long>(por_transacao));
    EXPECT_EQ(contar(registro, "conjuntos"), 1);
}

TEST_F(Registro, unknownId_refused) {
    // The fresh register has no note with id 42, so reading, adding an envio or paying it is
    // refused.
    EXPECT_THROW(registro.ler(42), ErroRegistro);
    EXPECT_THROW(registro.registrar_envio(42, SALVA), ErroRegistro);
    EXPECT_THROW(registro.pagar(42, HOJE, 100), ErroRegistro);
}

// ---- Finding -----------------------------------------------------------------

class RegistroComNotas : public Registro {
  protected:
    // Records four notes in order, so newest first is 004, then 100%_A, 002 and 001. Note 002
    // carries a formatted taxpayer number and note 100%_A the same digits unformatted. The number
    // 100%_A holds LIKE wildcard characters, and 004 has no amount or due date and a lowercase
    // accented debtor.
    RegistroComNotas() {
        Nota a = nota("001", "João da Silva", "1.500,00", "10/06/2026");
        Nota b = nota("002", "ANA PAULA ÁVILA", "900,00", "31/12/2025");
        b.cpf_devedor = "111.444.777-35";
        b.credor = "Crédito Fácil";
        Nota c = nota("100%_A", "Bruno", "10.000,00", "01/01/2026");
        c.cpf_devedor = "11144477735";
        Nota d = nota("004", "álvaro", "", "");
        for (const Nota& n : {a, b, c, d})
            registro.registrar(n, {}, SALVA);
    }
};

struct CasoBusca {
    const char* nome;
    std::string digitado;
    std::vector<std::string> numeros; // newest first
};

class Busca : public RegistroComNotas, public testing::WithParamInterface<CasoBusca> {};

TEST_P(Busca, findsByNumberDebtorCreditorOrTaxpayerNumber) {
    // Only busca is set; order and situation take their defaults, which list newest first.
    EXPECT_EQ(numeros({.busca = GetParam().digitado}), GetParam().numeros);
}

// Builds long inputs for the bound cases: the word repeated the given number of times.
std::string repetir(const std::string& texto, int vezes) {
    std::string resultado;
    for (int i = 0; i < vezes; ++i)
        resultado += texto;
    return resultado;
}

// An empty or blank search lists everything. Matching ignores accents and case, compares taxpayer
// numbers by their digits, needs every word to match somewhere, and takes %, _ and backslash
// literally. For example, "111.444" finds 002 through "111.444.777-35" and 100%_A through
// "11144477735", because both start with the digits 111444.
INSTANTIATE_TEST_SUITE_P(
    Casos, Busca,
    testing::Values(
        CasoBusca{"vazia", "", {"004", "100%_A", "002", "001"}},
        CasoBusca{"soBrancos", "  ", {"004", "100%_A", "002", "001"}},
        CasoBusca{"semAcento", "joao", {"001"}}, CasoBusca{"maiusculas", "JOÃO", {"001"}},
        CasoBusca{"acentoNaBusca", "ávila", {"002"}},
        CasoBusca{"maiusculaAcentuada", "ÁLVARO", {"004"}}, CasoBusca{"numero", "002", {"002"}},
        CasoBusca{"credor", "credito facil", {"002"}},
        CasoBusca{"cpfEmParte", "111.444", {"100%_A", "002"}},
        CasoBusca{"cpfSoDigitos", "11144477735", {"100%_A", "002"}},
        CasoBusca{"duasPalavrasEmCamposDiferentes", "silva 001", {"001"}},
        CasoBusca{"cpfSemPontuacaoNoRegistro", "111.444.777-35", {"100%_A", "002"}},
        // The number searched is the one the list shows: the
        // creditor's own, on every note, would match them all.
        CasoBusca{"cpfDoCredor", "12.345.678/0001-95", {}},
        // LIKE's wildcards are taken as the characters typed.
        CasoBusca{"porcentoLiteral", "0%", {"100%_A"}},
        CasoBusca{"sublinhadoLiteral", "_", {"100%_A"}},
        CasoBusca{"curingasLiterais", "%_a", {"100%_A"}}, CasoBusca{"barraLiteral", "\\", {}},
        CasoBusca{"nada", "zzz", {}},
        // A text pasted by mistake: past the bounds it is not
        // looked at, never an error of the database.
        CasoBusca{"milPalavras", "joão " + repetir("silva ", 999), {"001"}},
        CasoBusca{"palavraDe50KB", repetir("x", 50'000), {}},
        CasoBusca{"palavraLongaCortadaNumCaractere", "joão" + repetir("ã", 60'000), {}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(RegistroComNotas, searchText_neverMatchesAcrossTwoFields) {
    // The number "001" is followed by the debtor "João" in the search text,
    // with a separator between them that no one types.
    EXPECT_EQ(numeros({.busca = "001joao"}), std::vector<std::string>{});
}

struct CasoOrdem {
    const char* nome;
    Coluna coluna;
    bool crescente;
    std::vector<std::string> numeros;
};

class Ordem : public RegistroComNotas, public testing::WithParamInterface<CasoOrdem> {};

// Only order column and direction are set, so every note is listed and only the order is checked.
TEST_P(Ordem, sortsByWhatTheColumnMeans) {
    EXPECT_EQ(numeros({.ordem = GetParam().coluna, .crescente = GetParam().crescente}),
              GetParam().numeros);
}

// Number descending gives 100%_A, 004, 002, 001 because it is compared as text and "1" sorts after
// "0". For the situation order, 001 (due after HOJE) and 004 (no due date) are open, while 002 and
// 100%_A are due before HOJE and overdue, so the open pair comes first.
INSTANTIATE_TEST_SUITE_P(
    Casos, Ordem,
    testing::Values(
        CasoOrdem{"maisNovasPrimeiro", Coluna::EmitidaEm, false, {"004", "100%_A", "002", "001"}},
        CasoOrdem{"maisAntigasPrimeiro", Coluna::EmitidaEm, true, {"001", "002", "100%_A", "004"}},
        // 900 < 1.500 < 10.000 as amounts, not as text; no amount first.
        CasoOrdem{"valorComoNumero", Coluna::Valor, true, {"004", "002", "001", "100%_A"}},
        // 31/12/2025 < 01/01/2026 < 10/06/2026 as dates, not as text.
        CasoOrdem{"vencimentoComoData", Coluna::Vencimento, true, {"004", "002", "100%_A", "001"}},
        // Accents and case don't push "álvaro" after "Bruno".
        CasoOrdem{"devedorSemAcento", Coluna::Devedor, true, {"004", "002", "100%_A", "001"}},
        CasoOrdem{"numero", Coluna::Numero, false, {"100%_A", "004", "002", "001"}},
        // By the name shown: Em aberto, Vencida.
        CasoOrdem{"situacao", Coluna::Situacao, true, {"001", "004", "002", "100%_A"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(RegistroComNotas, sum_ofTheShownAmounts) {
    // soma adds the parsed amounts of the listed notes. Note 004 has none and adds nothing: 150000
    // + 90000 + 1000000 = 1240000.
    const auto todas = registro.filtrar({.hoje = HOJE});
    EXPECT_EQ(todas.ids.size(), 4u);
    EXPECT_EQ(todas.soma, 150000 + 90000 + 1000000);
    const auto uma = registro.filtrar({.busca = "bruno", .hoje = HOJE});
    EXPECT_EQ(uma.soma, 1000000);
    const auto nenhuma = registro.filtrar({.busca = "zzz", .hoje = HOJE});
    EXPECT_TRUE(nenhuma.ids.empty());
    // An empty result sums to zero, not to an unknown sum.
    EXPECT_EQ(nenhuma.soma, 0);
}

TEST_F(Registro, sumTooLargeForCentavos_isUnknownNotWrong) {
    // Each the largest amount a note takes; ten of them are more than 64 bits count.
    for (int i = 0; i < 10; ++i)
        registro.registrar(
            nota(std::to_string(i), i == 0 ? "Zeca" : "Ana", "9.999.999.999.999.999,99", ""), {},
            SALVA);
    // One such note alone sums to exactly CENTAVOS_MAXIMO, so that amount is the largest the
    // register accepts.
    EXPECT_EQ(registro.filtrar({.busca = "zeca", .hoje = HOJE}).soma, np::CENTAVOS_MAXIMO);
    // The overflowing sum becomes nullopt instead of a wrapped number.
    EXPECT_EQ(registro.filtrar({.hoje = HOJE}).soma, std::nullopt);
}

// ---- Situation ---------------------------------------------------------------

class Situacoes : public Registro {
  protected:
    // Seven notes of 100,00 each placed around HOJE: due the next day, due on HOJE, due the day
    // before, no due date, paid in full, paid 40,00 of 100,00 (both long past due), and cancelled.
    // The payments are dated after the example's issue date, so they are accepted.
    Situacoes() {
        aberta = registro.registrar(nota("aberta", "A", "100,00", "11/05/2026"), {}, SALVA);
        hoje = registro.registrar(nota("hoje", "B", "100,00", "10/05/2026"), {}, SALVA);
        vencida = registro.registrar(nota("vencida", "C", "100,00", "09/05/2026"), {}, SALVA);
        sem_data = registro.registrar(nota("semdata", "D", "100,00", ""), {}, SALVA);
        paga = registro.registrar(nota("paga", "E", "100,00", "01/01/2026"), {}, SALVA);
        registro.pagar(paga, {2026, 4, 20}, 10000);
        parcial = registro.registrar(nota("parcial", "F", "100,00", "01/01/2026"), {}, SALVA);
        registro.pagar(parcial, {2026, 4, 20}, 4000);
        cancelada = registro.registrar(nota("cancelada", "G", "100,00", "01/01/2026"), {}, SALVA);
        registro.cancelar(cancelada, "emitida por engano");
    }
    std::int64_t aberta, hoje, vencida, sem_data, paga, parcial, cancelada;
};

TEST_F(Situacoes, openAfterItsDueDate_isOverdue_againstTheGivenToday) {
    // Loads the single row of an id and judges it against HOJE, the same call a list row would go
    // through.
    const auto situacao = [&](std::int64_t id) {
        return np::registro::situacao_de(registro.linhas(std::vector{id}).at(0), HOJE);
    };
    EXPECT_EQ(situacao(aberta), Situacao::EmAberto);
    EXPECT_EQ(situacao(hoje), Situacao::EmAberto) << "due today is not overdue yet";
    EXPECT_EQ(situacao(vencida), Situacao::Vencida);
    EXPECT_EQ(situacao(sem_data), Situacao::EmAberto);
    EXPECT_EQ(situacao(paga), Situacao::Paga);
    // 4000 of 10000 centavos paid leaves 6000 owed, and the due date has passed, so the note is
    // overdue, not paid.
    EXPECT_EQ(situacao(parcial), Situacao::Vencida) << "partly paid is still owed";
    EXPECT_EQ(situacao(cancelada), Situacao::Cancelada);
    // A day later, the note due today is overdue too.
    EXPECT_EQ(np::registro::situacao_de(registro.linhas(std::vector{hoje}).at(0), {2026, 5, 11}),
              Situacao::Vencida);
}

TEST_F(Situacoes, eachFilter_showsExactlyTheNotesOfThatSituation) {
    // Newest first: semdata was recorded after hoje, which was recorded after aberta.
    EXPECT_THAT(numeros({.situacao = FiltroSituacao::EmAberto}),
                ElementsAre("semdata", "hoje", "aberta"));
    // The fully paid note, though past due, is not listed as overdue, and neither is the cancelled
    // one.
    EXPECT_THAT(numeros({.situacao = FiltroSituacao::Vencidas}), ElementsAre("parcial", "vencida"));
    EXPECT_THAT(numeros({.situacao = FiltroSituacao::Pagas}), ElementsAre("paga"));
    EXPECT_THAT(numeros({.situacao = FiltroSituacao::Canceladas}), ElementsAre("cancelada"));
    // The default filter shows all seven, whatever their situation.
    EXPECT_EQ(numeros({}).size(), 7u);
}

// What the list's footer says is still owed: what is left on the open and the
// overdue notes, partly paid ones by their rest; nothing on a paid or
// cancelled one, nor on one whose amount is no amount; and only of the notes
// the filter shows. The sum read with the filter and each row's own agree.
struct CasoEmAberto {
    const char* nome;
    Filtro filtro;
    Centavos soma;
    Centavos em_aberto;
};

class EmAberto : public Situacoes, public testing::WithParamInterface<CasoEmAberto> {};

TEST_P(EmAberto, whatIsStillOwedOnTheShownNotes) {
    // Adds an eighth note whose amount is words, so it has no centavos and is not included in
    // either sum.
    registro.registrar(nota("semvalor", "H", "dez reais", "01/01/2026"), {}, SALVA);
    Filtro filtro = GetParam().filtro;
    filtro.hoje = HOJE;
    const auto resultado = registro.filtrar(filtro);
    EXPECT_EQ(resultado.soma, GetParam().soma);
    EXPECT_EQ(resultado.em_aberto, GetParam().em_aberto);
    // Adds each listed row's own owed amount, taking unknown as zero, to check that the per-row
    // rule gives the same total filtrar reported.
    Centavos por_linha = 0;
    for (const Linha& l : registro.linhas(resultado.ids))
        por_linha += np::registro::em_aberto(l).value_or(0);
    EXPECT_EQ(por_linha, GetParam().em_aberto);
}

// In "todas", the seven notes of 10000 each sum to 70000. What is owed is four whole open or
// overdue notes, 40000, plus the 6000 left on the partly paid one: 46000. Vencidas sums 20000 and
// owes 10000 + 6000 = 16000, and paid or cancelled notes count in soma but owe nothing.
INSTANTIATE_TEST_SUITE_P(
    Casos, EmAberto,
    testing::Values(
        // aberta, hoje, vencida and semdata whole; parcial's 60,00 left.
        CasoEmAberto{"todas", {}, 70000, 46000},
        CasoEmAberto{"emAberto", {.situacao = FiltroSituacao::EmAberto}, 30000, 30000},
        CasoEmAberto{"vencidasUmaParcial", {.situacao = FiltroSituacao::Vencidas}, 20000, 16000},
        CasoEmAberto{"pagas", {.situacao = FiltroSituacao::Pagas}, 10000, 0},
        CasoEmAberto{"canceladas", {.situacao = FiltroSituacao::Canceladas}, 10000, 0},
        CasoEmAberto{"buscaPelaParcial", {.busca = "parcial"}, 10000, 6000},
        CasoEmAberto{"semValorNaoSoma", {.busca = "semvalor"}, 0, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// The CSV keeps the table's columns where they were and adds, after them,
// what was paid, what is still owed and why a note was cancelled, the amounts
// as the table writes them and the reason kept from being a formula.
TEST_F(Situacoes, csv_paidRestAndReason_afterTheTableColumns) {
    registro.registrar(nota("semvalor", "H", "dez reais", "01/01/2026"), {}, SALVA);
    // A cancellation reason starting with "-" and containing ";" checks both the formula guard and
    // quoting.
    const auto perigosa = registro.registrar(nota("perigosa", "I", "50,00", ""), {}, SALVA);
    registro.cancelar(perigosa, "-valor errado; refazer");
    // Sorted by debtor ascending, so the rows come in the debtor letters A through I. Situations
    // are judged against HOJE, the same today the list uses.
    const std::string csv = np::registro::gerar_csv(
        registro.linhas(
            registro.filtrar({.ordem = Coluna::Devedor, .crescente = true, .hoje = HOJE}).ids),
        HOJE);
    std::vector<std::string> linhas;
    // Splits on CRLF, keeping each terminator, so the expectations can check the exact line ends:
    // one header and nine rows.
    for (std::size_t i = 0, fim; (fim = csv.find("\r\n", i)) != std::string::npos; i = fim + 2)
        linhas.push_back(csv.substr(i, fim + 2 - i));
    ASSERT_EQ(linhas.size(), 10u);
    EXPECT_EQ(linhas[0],
              "\xEF\xBB\xBFNº;Devedor;CPF/CNPJ;Valor (R$);Vencimento;Situação;Emitida em;"
              "Pago (R$);Restante (R$);Motivo do cancelamento\r\n");
    // By debtor: A aberta, B hoje, C vencida, D semdata, E paga, F parcial,
    // G cancelada, H semvalor, I perigosa.
    const std::vector<std::string> fins = {";0,00;100,00;\r\n",
                                           ";0,00;100,00;\r\n",
                                           ";0,00;100,00;\r\n",
                                           ";0,00;100,00;\r\n",
                                           ";100,00;0,00;\r\n",
                                           ";40,00;60,00;\r\n",
                                           ";0,00;0,00;emitida por engano\r\n",
                                           ";0,00;;\r\n",
                                           ";0,00;0,00;\"'-valor errado; refazer\"\r\n"};
    for (std::size_t i = 0; i < fins.size(); ++i)
        EXPECT_THAT(linhas[i + 1], testing::EndsWith(fins[i]));
    // Row 6 is the partly paid note. Its taxpayer number comes out as a quoted formula cell, and
    // its situation names the rest left.
    EXPECT_THAT(linhas[6],
                testing::StartsWith("parcial;F;\"=\"\"529.982.247-25\"\"\";100,00;01/01/2026;"
                                    "Vencida (resta R$ 60,00);"));
}

// A number or a CPF/CNPJ that a spreadsheet would turn into a number or a date
// ("017" into 17, "1/2" into a day) comes through as the formula whose result
// is that very text; only digits, "-", "/" and "." go inside that formula, and
// anything else keeps the formula guard. Names stay as typed, and the amount
// and the due date keep their format.
struct CasoCelulaCsv {
    const char* nome;
    Coluna coluna; // Numero, Cadastro or Devedor
    std::string valor;
    std::string celula;
};

class CelulaCsv : public testing::TestWithParam<CasoCelulaCsv> {};

// Builds one row whose due date is after the today given to gerar_csv, so it shows as open with
// 0,00 paid and 1.500,00 left. Only the cell named by coluna is replaced, and that same cell is
// swapped in the expected line.
TEST_P(CelulaCsv, numbersStayText_formulasStayGuarded) {
    Linha linha{.numero = "A1",
                .devedor = "Ana",
                .cpf_devedor = "RG 123",
                .valor = "1.500,00",
                .valor_centavos = 150000,
                .vencimento = "01/02/2026",
                .vencimento_data = Data{2026, 2, 1}};
    std::string* campo = GetParam().coluna == Coluna::Numero     ? &linha.numero
                         : GetParam().coluna == Coluna::Cadastro ? &linha.cpf_devedor
                                                                 : &linha.devedor;
    *campo = GetParam().valor;
    std::string esperada = "A1;Ana;RG 123;1.500,00;01/02/2026;Em aberto;;0,00;1.500,00;\r\n";
    const std::string antes = GetParam().coluna == Coluna::Numero     ? "A1"
                              : GetParam().coluna == Coluna::Cadastro ? "RG 123"
                                                                      : "Ana";
    // Each of "A1", "RG 123" and "Ana" first appears in its own cell of the expected line, so
    // replacing the first occurrence edits the right column.
    esperada.replace(esperada.find(antes), antes.size(), GetParam().celula);
    const std::string csv = np::registro::gerar_csv({linha}, {2026, 1, 10});
    // Skips the header line and compares only the data row.
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2), esperada);
}

// Values made only of digits, "-", "/" and "." become a formula cell with doubled quotes. A letter
// or a space leaves the value as typed. A leading =, +, @ or a lone "-" gains an apostrophe, and
// quotes or ";" force quoting. For example, "-5" is wrapped as a formula because it is only a sign
// and digits, while "-" alone is guarded with an apostrophe.
INSTANTIATE_TEST_SUITE_P(
    Casos, CelulaCsv,
    testing::Values(
        CasoCelulaCsv{"zeroAEsquerda", Coluna::Numero, "017", R"("=""017""")"},
        CasoCelulaCsv{"parcelaDeCarne", Coluna::Numero, "017-001/120", R"("=""017-001/120""")"},
        CasoCelulaCsv{"viraData", Coluna::Numero, "1/2", R"("=""1/2""")"},
        CasoCelulaCsv{"viraDecimal", Coluna::Numero, "2026.05", R"("=""2026.05""")"},
        CasoCelulaCsv{"negativoSemApostrofo", Coluna::Numero, "-5", R"("=""-5""")"},
        CasoCelulaCsv{"comLetraComoEsta", Coluna::Numero, "NP-017", "NP-017"},
        CasoCelulaCsv{"comBrancoComoEsta", Coluna::Numero, "017 A", "017 A"},
        CasoCelulaCsv{"soTracoGuardado", Coluna::Numero, "-", "'-"},
        CasoCelulaCsv{"vazio", Coluna::Numero, "", ""},
        CasoCelulaCsv{"formula", Coluna::Numero, "=1+1", "'=1+1"},
        CasoCelulaCsv{"formulaDeTextoJaEmbrulhada", Coluna::Numero, R"(="017")", R"("'=""017""")"},
        CasoCelulaCsv{"aspasNoMeio", Coluna::Numero, R"(017"=x)", R"("017""=x")"},
        CasoCelulaCsv{"pontoEVirgulaNoMeio", Coluna::Numero, "017;=x", R"("017;=x")"},
        CasoCelulaCsv{"maisNaFrente", Coluna::Numero, "+5511", "'+5511"},
        CasoCelulaCsv{"cpfFormatado", Coluna::Cadastro, "529.982.247-25",
                      R"("=""529.982.247-25""")"},
        CasoCelulaCsv{"cpfSoDigitos", Coluna::Cadastro, "01234567890", R"("=""01234567890""")"},
        CasoCelulaCsv{"cnpjSoDigitos", Coluna::Cadastro, "00012345000195",
                      R"("=""00012345000195""")"},
        CasoCelulaCsv{"cnpjAlfanumerico", Coluna::Cadastro, "12.ABC.345/01DE-35",
                      "12.ABC.345/01DE-35"},
        CasoCelulaCsv{"cadastroFormula", Coluna::Cadastro, "@SUM(1)", "'@SUM(1)"},
        CasoCelulaCsv{"nomeComoDigitado", Coluna::Devedor, "1/2", "1/2"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Registro, owedTooLargeForCentavos_isUnknownNotWrong) {
    // Ten maximal amounts owed in full overflow 64 bits, so em_aberto is reported unknown, not
    // wrapped.
    for (int i = 0; i < 10; ++i)
        registro.registrar(nota(std::to_string(i), "Ana", "9.999.999.999.999.999,99", ""), {},
                           SALVA);
    const auto resultado = registro.filtrar({.hoje = HOJE});
    EXPECT_EQ(resultado.em_aberto, std::nullopt);
}

// ---- Payments and cancellation -------------------------------------------------

TEST_F(Registro, wholePayment_paysTheNoteOnItsDate) {
    const auto id = registro.registrar(nota("1", "Ana", "1.500,00", "10/06/2026"), {}, SALVA);
    // Paying the whole 150000 centavos settles the note: quitada and nothing left.
    const auto r = registro.pagar(id, {2026, 5, 20}, 150000);
    EXPECT_TRUE(r.quitada);
    EXPECT_EQ(r.restante, 0);
    const auto lida = registro.ler(id);
    // quitada_em is the payment's own date, not the day it was recorded.
    EXPECT_EQ(lida.linha.quitada_em, (Data{2026, 5, 20}));
    ASSERT_EQ(lida.pagamentos.size(), 1u);
    EXPECT_EQ(lida.pagamentos[0].data, (Data{2026, 5, 20}));
    EXPECT_EQ(lida.pagamentos[0].valor, 150000);
}

TEST_F(Registro, partialPayments_leaveTheRestOpenUntilItIsPaid) {
    const auto id = registro.registrar(nota("1", "Ana", "1.000,00", "10/06/2026"), {}, SALVA);
    // 40000 of 100000 leaves 60000. The due date is after HOJE, so the note is still open, not
    // overdue.
    auto r = registro.pagar(id, {2026, 5, 1}, 40000);
    EXPECT_FALSE(r.quitada);
    EXPECT_EQ(r.restante, 60000);
    Linha l = registro.linhas(std::vector{id}).at(0);
    EXPECT_EQ(np::registro::restante(l), 60000);
    EXPECT_EQ(np::registro::situacao_de(l, HOJE), Situacao::EmAberto);

    // The second payment of 60000 completes 100000. The note is paid as of this payment's date,
    // and both payments are listed.
    r = registro.pagar(id, {2026, 5, 5}, 60000);
    EXPECT_TRUE(r.quitada);
    l = registro.linhas(std::vector{id}).at(0);
    EXPECT_EQ(l.quitada_em, (Data{2026, 5, 5}));
    EXPECT_EQ(l.pago, 100000);
    EXPECT_EQ(registro.ler(id).pagamentos.size(), 2u);
}

// Without an issue date, a note was not paid before the day it was first
// recorded (here 10/05/2026). A date after today is the window's to ask about.
TEST_F(Registro, paymentDates_fromTheIssueDateOn) {
    Nota sem_emissao = nota("1", "Ana", "100,00", "");
    // Clearing the issue date makes the recording day, HOJE from the fixed clock, the earliest
    // payment date allowed.
    sem_emissao.emissao.clear();
    const auto id = registro.registrar(sem_emissao, {}, SALVA);
    try {
        registro.pagar(id, {2026, 5, 9}, 100);
        ADD_FAILURE() << "pagamento aceito";
    } catch (const ErroRegistro& e) {
        EXPECT_EQ(std::string(e.what()),
                  "a data do pagamento (09/05/2026) é anterior ao registro da nota (10/05/2026)");
    }
    // A payment on the recording day itself is accepted; 100 of 10000 centavos does not settle the
    // note.
    EXPECT_FALSE(registro.pagar(id, HOJE, 100).quitada);

    const auto emitida = registro.registrar(nota("2", "Bia", "100,00", ""), {}, SALVA);
    // nota keeps the example's issue date, and a payment on that very day is accepted.
    EXPECT_FALSE(registro.pagar(emitida, {2026, 4, 15}, 5000).quitada) << "on the issue date";
    // A far future date is accepted by the register. The second 5000 brings the total to 10000,
    // which settles the note.
    EXPECT_TRUE(registro.pagar(emitida, {9999, 12, 31}, 5000).quitada);
}

TEST_F(Registro, noteWithoutAnAmount_isPaidByAnyPayment) {
    const auto id = registro.registrar(nota("1", "Ana", "", ""), {}, SALVA);
    // With no parsed amount there is nothing to compare against, so any positive payment settles
    // the note and the rest stays unknown.
    const auto r = registro.pagar(id, HOJE, 123);
    EXPECT_TRUE(r.quitada);
    EXPECT_EQ(r.restante, std::nullopt);
}

struct CasoRecusa {
    const char* nome;
    // A captureless lambda converts to this function pointer and puts the note in the state the
    // case needs before the refused payment.
    void (*preparar)(RegistroNotas&, std::int64_t);
    Centavos valor;
    std::string motivo;
    // Defaults to HOJE; only the date cases override it.
    Data data = HOJE;
};

class PagamentoRecusado : public Registro, public testing::WithParamInterface<CasoRecusa> {};

TEST_P(PagamentoRecusado, saysWhyAndChangesNothing) {
    const auto id = registro.registrar(nota("1", "Ana", "1.000,00", "10/06/2026"), {}, SALVA);
    GetParam().preparar(registro, id);
    // Snapshots the note after preparation, so the check below sees that the refused payment
    // changed nothing.
    const auto antes = registro.ler(id);
    try {
        registro.pagar(id, GetParam().data, GetParam().valor);
        ADD_FAILURE() << "pagamento aceito";
    } catch (const ErroRegistro& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().motivo);
    }
    const auto depois = registro.ler(id);
    EXPECT_EQ(depois.pagamentos.size(), antes.pagamentos.size());
    EXPECT_EQ(depois.linha.pago, antes.linha.pago);
}

// A note of 100000 centavos: 100001 is one centavo over. After 70000 is paid 30000 is left, so
// 30001 is refused. A paid or cancelled note refuses any payment, and dates before the issue date
// are refused with both dates in the message.
INSTANTIATE_TEST_SUITE_P(
    Casos, PagamentoRecusado,
    testing::Values(
        CasoRecusa{"zero", [](RegistroNotas&, std::int64_t) {}, 0,
                   "o valor pago deve ser maior que zero"},
        CasoRecusa{"acimaDoValor", [](RegistroNotas&, std::int64_t) {}, 100001,
                   "o valor pago (R$ 1.000,01) é maior que o saldo da nota (R$ 1.000,00)"},
        CasoRecusa{"acimaDoSaldo",
                   [](RegistroNotas& r, std::int64_t id) { r.pagar(id, HOJE, 70000); }, 30001,
                   "o valor pago (R$ 300,01) é maior que o saldo da nota (R$ 300,00)"},
        CasoRecusa{"jaPaga", [](RegistroNotas& r, std::int64_t id) { r.pagar(id, HOJE, 100000); },
                   1, "a nota já está paga"},
        CasoRecusa{"cancelada",
                   [](RegistroNotas& r, std::int64_t id) { r.cancelar(id, "devolvida"); }, 1,
                   "a nota está cancelada"},
        CasoRecusa{"antesDaEmissao", [](RegistroNotas&, std::int64_t) {}, 100,
                   "a data do pagamento (14/04/2026) é anterior à emissão da nota (15/04/2026)",
                   Data{2026, 4, 14}},
        CasoRecusa{"em1900", [](RegistroNotas&, std::int64_t) {}, 100,
                   "a data do pagamento (01/01/1900) é anterior à emissão da nota (15/04/2026)",
                   Data{1900, 1, 1}}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoQuemPagou {
    const char* nome;
    np::registro::NovoPagamento pagamento;
    np::registro::Pagador pagador;
    std::string nome_pagador, cadastro, local;
};

class QuemPagou : public Registro, public testing::WithParamInterface<CasoQuemPagou> {};

// Whoever paid is kept with the payment by name and number, and where.
TEST_P(QuemPagou, keptWithThePayment) {
    Nota n = nota("1", "Ana", "1.000,00", "10/06/2026");
    n.avalista = "Bia Garante";
    n.cpf_avalista = "111.444.777-35";
    n.local_pagamento = "Lapa";
    const auto id = registro.registrar(n, {}, SALVA);
    // Starts from the case's payer fields and sets a date and a small amount that the note
    // accepts.
    np::registro::NovoPagamento pagamento = GetParam().pagamento;
    pagamento.data = HOJE;
    pagamento.valor = 100;
    const auto r = registro.pagar(id, pagamento);
    const auto lida = registro.ler(id);
    ASSERT_EQ(lida.pagamentos.size(), 1u);
    const auto& p = lida.pagamentos[0];
    // The id pagar reports is the one stored with the payment.
    EXPECT_EQ(p.id, r.pagamento);
    EXPECT_EQ(p.pagador, GetParam().pagador);
    EXPECT_EQ(p.nome_pagador, GetParam().nome_pagador);
    EXPECT_EQ(p.cadastro_pagador, GetParam().cadastro);
    EXPECT_EQ(p.local, GetParam().local);
}

// Builds a payment that names only who paid; date and amount are left for the test to fill.
np::registro::NovoPagamento por(np::registro::Pagador quem, std::string nome = {},
                                std::string cadastro = {}, std::string local = {}) {
    np::registro::NovoPagamento p;
    p.pagador = quem;
    p.nome_pagador = std::move(nome);
    p.cadastro_pagador = std::move(cadastro);
    p.local = std::move(local);
    return p;
}

// For the debtor, a given name is ignored and name and taxpayer number come from the note. For the
// guarantor they come from the note's guarantor fields, and a given place is kept. For another
// payer the typed name and number are kept. A missing place falls back to the note's place of
// payment.
INSTANTIATE_TEST_SUITE_P(
    Casos, QuemPagou,
    testing::Values(
        CasoQuemPagou{"devedor", por(np::registro::Pagador::Devedor, "ignorado"),
                      np::registro::Pagador::Devedor, "Ana", "529.982.247-25", "Lapa"},
        CasoQuemPagou{"avalista", por(np::registro::Pagador::Avalista, "", "", "Curitiba"),
                      np::registro::Pagador::Avalista, "Bia Garante", "111.444.777-35",
                      "Curitiba"},
        CasoQuemPagou{"outro", por(np::registro::Pagador::Outro, "Caio", "X-123"),
                      np::registro::Pagador::Outro, "Caio", "X-123", "Lapa"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Registro, paymentRefused_forAGuarantorTheNoteLacks_someoneNamelessOrNegativeCharges) {
    const auto id = registro.registrar(nota("1", "Ana", "1.000,00", "10/06/2026"), {}, SALVA);
    // Tries one payment and returns the refusal message, or "aceito" if the payment went through.
    const auto recusa = [&](np::registro::NovoPagamento p) {
        p.data = HOJE;
        p.valor = 100;
        try {
            registro.pagar(id, p);
        } catch (const ErroRegistro& e) {
            return std::string(e.what());
        }
        return std::string("aceito");
    };
    EXPECT_EQ(recusa(por(np::registro::Pagador::Avalista)), "a nota não tem avalista");
    // A name of only spaces counts as no name.
    EXPECT_EQ(recusa(por(np::registro::Pagador::Outro, "  ")), "informe o nome de quem pagou");
    np::registro::NovoPagamento negativa;
    // A negative fine is refused whatever the payer.
    negativa.multa = -1;
    EXPECT_EQ(recusa(negativa), "a multa e os juros não podem ser negativos");
    // None of the three refused tries left a payment behind.
    EXPECT_TRUE(registro.ler(id).pagamentos.empty());
}

// Late charges are owed only when the payment is late: on or before the due
// date a fine or interest is an undue charge, refused with the reason.
struct CasoEncargo {
    const char* nome;
    std::string vencimento;
    Data data;
    Centavos multa;
    Centavos juros;
    std::string recusa; // empty: recorded
    // The charge field a refusal names; Multa unless the case says otherwise.
    np::registro::Encargo campo = np::registro::Encargo::Multa;
};

class EncargoDoPagamento : public Registro, public testing::WithParamInterface<CasoEncargo> {};

TEST_P(EncargoDoPagamento, onlyAfterTheDueDate) {
    const CasoEncargo& caso = GetParam();
    const auto id = registro.registrar(nota("1", "Ana", "1.000,00", caso.vencimento), {}, SALVA);
    np::registro::NovoPagamento p;
    p.data = caso.data;
    p.valor = 10000;
    p.multa = caso.multa;
    p.juros = caso.juros;

    // encargo_recusado judges the payment against one row without writing; std::span over the
    // single id loads just that row.
    const auto recusado = np::registro::encargo_recusado(registro.linhas(std::span(&id, 1))[0], p);
    // Each case checks that the dry check and pagar give the same message, so the window can warn
    // before the real call.
    EXPECT_EQ(recusado ? recusado->motivo : "", caso.recusa);
    if (recusado) {
        EXPECT_EQ(recusado->encargo, caso.campo) << "the field the cursor goes to";
    }
    std::string erro;
    try {
        registro.pagar(id, p);
    } catch (const ErroRegistro& e) {
        erro = e.what();
    }
    EXPECT_EQ(erro, caso.recusa);
    // One payment recorded when accepted, none when refused.
    EXPECT_EQ(registro.ler(id).pagamentos.size(), caso.recusa.empty() ? 1u : 0u);
}

// A fine or interest on or before the due date is refused, and the fine is named first when both
// are given. On the day after the due date both are accepted. A note with no due date accepts
// charges on any day.
INSTANTIATE_TEST_SUITE_P(
    Casos, EncargoDoPagamento,
    testing::Values(
        CasoEncargo{"multaAntesDoVencimento",
                    "10/06/2026",
                    {2026, 6, 9},
                    2000,
                    0,
                    "a multa só cabe num pagamento feito depois do vencimento (10/06/2026); "
                    "este pagamento é de 09/06/2026"},
        CasoEncargo{"jurosNoDiaDoVencimento",
                    "10/06/2026",
                    {2026, 6, 10},
                    0,
                    150,
                    "os juros só cabem num pagamento feito depois do vencimento (10/06/2026); "
                    "este pagamento é de 10/06/2026",
                    np::registro::Encargo::Juros},
        CasoEncargo{"ambosNoDiaDoVencimento",
                    "10/06/2026",
                    {2026, 6, 10},
                    2000,
                    150,
                    "a multa e os juros só cabem num pagamento feito depois do vencimento "
                    "(10/06/2026); este pagamento é de 10/06/2026"},
        CasoEncargo{"semEncargosAntesDoVencimento", "10/06/2026", {2026, 6, 1}, 0, 0, ""},
        CasoEncargo{"ambosNoDiaSeguinte", "10/06/2026", {2026, 6, 11}, 2000, 150, ""},
        CasoEncargo{"notaAVista", "", {2026, 5, 10}, 2000, 150, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// What a discharge said of the original note is kept with its payment.
TEST_F(Registro, discharge_keepsWhatItSaidOfTheOriginalAndTheInterest) {
    const auto id = registro.registrar(nota("1", "Ana", "1.000,00", "10/06/2026"), {}, SALVA);
    np::registro::NovoPagamento p;
    p.data = HOJE;
    p.valor = 100000;
    // The two discharge flags are set opposite to what the fifth-version migration below gives old
    // payments, so reading them back shows they are stored as given.
    p.via_devolvida = false;
    p.ressalva_juros = true;
    registro.pagar(id, p);
    const auto lida = registro.ler(id);
    ASSERT_EQ(lida.pagamentos.size(), 1u);
    EXPECT_FALSE(lida.pagamentos[0].via_devolvida);
    EXPECT_TRUE(lida.pagamentos[0].ressalva_juros);
}

// Where each note of a set stands on its sheet, as it was last issued: two to
// a sheet, every second one on the lower half; one to a sheet, or alone, the
// upper half.
TEST_F(Registro, eachNoteKeepsTheHalfOfTheSheetItWasLastIssuedOn) {
    std::vector<Nota> notas;
    for (int k = 1; k <= 3; ++k)
        notas.push_back(nota("C-" + std::to_string(k), "Ana", "100,00", "10/06/2026"));
    // Reads back the sheet half stored for each id, in order.
    const auto metades = [&](const std::vector<std::int64_t>& ids) {
        std::vector<np::MetadeDaFolha> lidas;
        for (const auto id : ids)
            lidas.push_back(registro.ler(id).metade);
        return lidas;
    };
    using np::MetadeDaFolha;
    // Two per sheet: positions 1, 2 and 3 give upper, lower, upper, since every second note is on
    // the lower half.
    const auto ids = registro.registrar_conjunto(TipoConjunto::Carne, notas, {}, SALVA, 2);
    EXPECT_THAT(metades(ids), ElementsAre(MetadeDaFolha::Superior, MetadeDaFolha::Inferior,
                                          MetadeDaFolha::Superior));
    // The same set issued one per sheet finds the same ids and moves every note to the upper half.
    EXPECT_EQ(registro.registrar_conjunto(TipoConjunto::Carne, notas, {}, SALVA, 1), ids);
    EXPECT_THAT(metades(ids), ElementsAre(MetadeDaFolha::Superior, MetadeDaFolha::Superior,
                                          MetadeDaFolha::Superior));
    registro.registrar_conjunto(TipoConjunto::Carne, notas, {}, SALVA, 2);
    // After the set is issued two per sheet again, the middle note issued alone is matched to its
    // entry and moves to the upper half.
    EXPECT_EQ(registro.registrar(notas[1], {}, SALVA), ids[1]);
    EXPECT_EQ(registro.ler(ids[1]).metade, MetadeDaFolha::Superior) << "issued alone";
    // Issued again from the register, as stored: the original stays where it is.
    registro.registrar_conjunto(TipoConjunto::Carne, notas, {}, SALVA, 2);
    // registrar_envio reissues the stored entry without changing its half, so the middle note
    // keeps the lower half the set gave it.
    registro.registrar_envio(ids[1], {TipoEnvio::Impressa, "Fila"});
    EXPECT_EQ(registro.ler(ids[1]).metade, MetadeDaFolha::Inferior);
}

// A payment on installment k of a book keeps which earlier ones were open.
TEST_F(Registro, installmentPayment_keepsTheEarlierOnesStillOpen) {
    std::vector<Nota> notas;
    for (int k = 1; k <= 4; ++k)
        notas.push_back(nota(std::to_string(k), "Ana", "100,00", "10/0" + std::to_string(k + 5) + "/2026"));
    const auto ids = registro.registrar_conjunto(TipoConjunto::Carne, notas, {}, SALVA);
    registro.pagar(ids[1], HOJE, 10000);
    registro.cancelar(ids[2], "renegociada");
    registro.pagar(ids[3], HOJE, 5000);
    // When installment 4 is paid, 1 is the only earlier one still open: 2 is paid and 3 cancelled.
    EXPECT_THAT(registro.ler(ids[3]).pagamentos.at(0).parcelas_em_aberto, ElementsAre(1))
        << "2 paid, 3 cancelled";
    registro.pagar(ids[0], HOJE, 10000);
    // Installment 1 has no earlier installments, so its payment records none open.
    EXPECT_TRUE(registro.ler(ids[0]).pagamentos.at(0).parcelas_em_aberto.empty());
    const auto avulsa = registro.registrar(nota("5", "Ana", "100,00", ""), {}, SALVA);
    registro.pagar(avulsa, HOJE, 100);
    // A note outside a set has no installments before it.
    EXPECT_TRUE(registro.ler(avulsa).pagamentos.at(0).parcelas_em_aberto.empty());
}

TEST_F(Registro, cancel_keepsTheReason_refusesWithoutOneOrTwice) {
    const auto id = registro.registrar(nota("1", "Ana", "100,00", ""), {}, SALVA);
    // A reason of only spaces is refused and the note stays uncancelled.
    EXPECT_THROW(registro.cancelar(id, "  "), ErroRegistro);
    EXPECT_FALSE(registro.ler(id).linha.cancelada_em);

    registro.cancelar(id, "renegociada");
    const auto lida = registro.ler(id);
    EXPECT_TRUE(lida.linha.cancelada_em);
    EXPECT_EQ(lida.motivo_cancelamento, "renegociada");
    // A note already cancelled cannot be cancelled again.
    EXPECT_THROW(registro.cancelar(id, "de novo"), ErroRegistro);

    const auto paga = registro.registrar(nota("2", "Bia", "100,00", ""), {}, SALVA);
    registro.pagar(paga, HOJE, 10000);
    // A paid note cannot be cancelled.
    EXPECT_THROW(registro.cancelar(paga, "engano"), ErroRegistro);
}

// ---- A number already used ----------------------------------------------------

Nota com_cpf(Nota n, std::string cpf) {
    n.cpf_devedor = std::move(cpf);
    return n;
}

// The notes about to go out are looked up by their number: another note not
// cancelled under it is found, the note itself issued again is not.
struct CasoNumero {
    const char* nome;
    Nota nota;
    std::vector<std::string> devedores; // of the other notes found, earliest first
};

class NumeroUsado : public Registro, public testing::WithParamInterface<CasoNumero> {
  protected:
    // Under number 017 the register holds two open notes and one cancelled. A blank and an empty
    // number each hold one note, and 018 holds one paid note.
    NumeroUsado() {
        registro.registrar(nota("017", "Ana", "100,00", "10/06/2026"), {}, SALVA);
        registro.registrar(nota("017", "Bruno", "200,00", "10/07/2026"), {}, SALVA);
        registro.cancelar(registro.registrar(nota("017", "Carla", "300,00", "10/08/2026"), {},
                                             SALVA),
                          "emitida por engano");
        registro.registrar(nota("  ", "Dora", "50,00", "10/06/2026"), {}, SALVA);
        registro.registrar(nota("", "Edu", "50,00", "10/06/2026"), {}, SALVA);
        // Paid is still a paper that went out under its number.
        registro.pagar(registro.registrar(nota("018", "Fábio", "80,00", "10/06/2026"), {}, SALVA),
                       HOJE, 8000);
    }
};

TEST_P(NumeroUsado, findsOtherNotesNotCancelledUnderTheSameNumber) {
    const CasoNumero& caso = GetParam();
    std::vector<std::string> devedores;
    // Every row returned shares the asked number; the test collects their debtors in the order
    // given.
    for (const Linha& l : registro.outras_com_o_numero(caso.nota)) {
        devedores.push_back(l.devedor);
        EXPECT_EQ(l.numero, caso.nota.numero);
    }
    EXPECT_EQ(devedores, caso.devedores);
}

Nota com_pix(Nota n) {
    n.pix = "00020126360014br.gov.bcb.pix";
    return n;
}

// The note itself, or the same debt (number, debtor and amount equal) with another due date or
// PIX, is left out. A different amount counts as another note. Paid notes count and cancelled ones
// never do. "17" does not match "017", and blank or empty numbers find nothing.
INSTANTIATE_TEST_SUITE_P(
    Casos, NumeroUsado,
    testing::Values(
        CasoNumero{"outraNota",
                   com_cpf(nota("017", "Gil", "100,00", "10/06/2026"), "111.444.777-35"),
                   {"Ana", "Bruno"}},
        CasoNumero{"aMesmaDeNovo", nota("017", "Ana", "100,00", "10/06/2026"), {"Bruno"}},
        // The same debt (number, debtor, amount) is asked about as such, not
        // as another note under its number.
        CasoNumero{"aMesmaDividaComOutroVencimento", nota("017", "Ana", "100,00", "11/06/2026"),
                   {"Bruno"}},
        CasoNumero{"aMesmaDividaComOutroPix", com_pix(nota("017", "Ana", "100,00", "10/06/2026")),
                   {"Bruno"}},
        CasoNumero{"outroValor", nota("017", "Ana", "150,00", "10/06/2026"), {"Ana", "Bruno"}},
        CasoNumero{"paga", com_cpf(nota("018", "Gil", "80,00", "10/06/2026"), "111.444.777-35"),
                   {"Fábio"}},
        CasoNumero{"numeroLivre", nota("019", "Gil", "100,00", "10/06/2026"), {}},
        CasoNumero{"parecidoNaoIgual", nota("17", "Gil", "100,00", "10/06/2026"), {}},
        CasoNumero{"soEspacos", nota("  ", "Gil", "50,00", "10/06/2026"), {}},
        CasoNumero{"semNumero", nota("", "Gil", "50,00", "10/06/2026"), {}}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- One original per debt -------------------------------------------------------

// Which earlier note, if any, is the original of a note's debt: the same
// number, the same debtor (the taxpayer number however punctuated, else the
// name however accented) and the same amount (however written).
struct CasoDivida {
    const char* nome;
    Nota nota;
    const char* devedor; // of the original found; none when null
};

class Divida : public Registro, public testing::WithParamInterface<CasoDivida> {
  protected:
    // Debt 030 is recorded and then replaced, so its first entry is cancelled and the replacement
    // open. Debt 040 is cancelled outright, and debt 020 has no taxpayer number, so its debtor is
    // compared by name.
    Divida() {
        registro.registrar(nota("017", "Ana Souza", "100,00", "10/06/2026"), {}, SALVA);
        Nota sem_cpf = nota("020", "José Ávila", "300,00", "10/06/2026");
        sem_cpf.cpf_devedor.clear();
        registro.registrar(sem_cpf, {}, SALVA);
        // A debt replaced once: the open one is its original.
        const auto velha = registro.registrar(nota("030", "Caio", "50,00", "10/06/2026"), {}, SALVA);
        registro.substituir(velha, nota("030", "Caio", "50,00", "10/06/2026"), {}, SALVA);
        registro.cancelar(registro.registrar(nota("040", "Dora", "70,00", "10/06/2026"), {}, SALVA),
                          "engano");
    }
};

TEST_P(Divida, findsTheOriginalOfTheSameDebtOnly) {
    // Returns the earlier note of the same debt, if any; the case says whose debtor it should be.
    const auto original = registro.original_da_divida(GetParam().nota);
    ASSERT_EQ(original.has_value(), GetParam().devedor != nullptr);
    if (!original)
        return;
    EXPECT_EQ(original->linha.devedor, GetParam().devedor);
    EXPECT_EQ(original->linha.numero, GetParam().nota.numero);
    // The original also carries its last envio, here the saving destination used when the fixture
    // recorded it.
    ASSERT_TRUE(original->ultimo_envio);
    EXPECT_EQ(original->ultimo_envio->envio.destino, SALVA.destino);
}

// A taxpayer number in digits only matches the formatted one, and "100" matches "100,00". A
// different amount, taxpayer number or note number finds nothing. Without a taxpayer number the
// name matches ignoring case and accents. A replaced debt yields its replacement, a cancelled one
// is still found, and an empty number finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Casos, Divida,
    testing::Values(
        CasoDivida{"igual", nota("017", "Ana Souza", "100,00", "10/06/2026"), "Ana Souza"},
        CasoDivida{"cpfSemPontuacao",
                   com_cpf(nota("017", "Ana S.", "100,00", "11/07/2026"), "52998224725"),
                   "Ana Souza"},
        CasoDivida{"valorEscritoDeOutroJeito", nota("017", "Ana Souza", "100", "10/06/2026"),
                   "Ana Souza"},
        CasoDivida{"outroValor", nota("017", "Ana Souza", "100,01", "10/06/2026"), nullptr},
        CasoDivida{"outroDevedor",
                   com_cpf(nota("017", "Ana Souza", "100,00", "10/06/2026"), "111.444.777-35"),
                   nullptr},
        CasoDivida{"outroNumero", nota("018", "Ana Souza", "100,00", "10/06/2026"), nullptr},
        CasoDivida{"semCpfPeloNome", com_cpf(nota("020", "JOSE AVILA", "300,00", ""), ""),
                   "José Ávila"},
        CasoDivida{"substituidaAchaANova", nota("030", "Caio", "50,00", "10/06/2026"), "Caio"},
        CasoDivida{"cancelada", nota("040", "Dora", "70,00", "10/06/2026"), "Dora"},
        CasoDivida{"semNumero", nota("", "Ana Souza", "100,00", "10/06/2026"), nullptr}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Registro, replaced_earlierCancelledWithTheReason_newOneOpen_oneTransaction) {
    const auto velha = registro.registrar(nota_exemplo(), {}, SALVA);
    // Replacement records a new entry even though the note is equal to the old one.
    const auto nova = registro.substituir(velha, nota_exemplo(), {}, SALVA);
    EXPECT_NE(nova, velha);
    const auto antes = registro.ler(velha);
    EXPECT_TRUE(antes.linha.cancelada_em);
    // The old note's reason names the local time of its own cancellation, which is the moment the
    // new note was recorded.
    EXPECT_EQ(antes.motivo_cancelamento.value_or(""),
              "Substituída pela nota emitida em " +
                  np::registro::data_hora_local(*antes.linha.cancelada_em));
    EXPECT_FALSE(registro.ler(nova).linha.cancelada_em);
    // The new entry is now the debt's original.
    EXPECT_EQ(registro.original_da_divida(nota_exemplo())->linha.id, nova);

    // A paid original is never replaced, and nothing is kept of the try.
    registro.pagar(nova, HOJE, 150000);
    EXPECT_THROW(registro.substituir(nova, nota_exemplo(), {}, SALVA), ErroRegistro);
    // The refused replacement of a paid note left the note count at two.
    EXPECT_EQ(listar({}).size(), 2u);
}

TEST_F(Registro, setWithReplacements_cancelsEachEarlierOneWithItsNewNote) {
    const auto a = registro.registrar(nota("017-1/2", "Ana", "50,00", "10/06/2026"), {}, SALVA);
    const std::vector<Nota> notas = {nota("017-1/2", "Ana", "50,00", "10/06/2026"),
                                     nota("017-2/2", "Ana", "50,00", "10/07/2026")};
    // One entry per note of the set: the first replaces entry a, the second replaces nothing.
    const std::vector<std::optional<std::int64_t>> substituidas = {a, std::nullopt};
    const auto ids =
        registro.registrar_conjunto(TipoConjunto::Carne, notas, {}, SALVA, 1, substituidas);
    ASSERT_EQ(ids.size(), 2u);
    // The replacing note gets a new id and a is cancelled, while the set's numbering still puts
    // the second note at parcela 2.
    EXPECT_NE(ids[0], a);
    EXPECT_TRUE(registro.ler(a).linha.cancelada_em);
    EXPECT_FALSE(registro.ler(ids[0]).linha.cancelada_em);
    EXPECT_EQ(registro.ler(ids[1]).parcela, 2);
}

// A set whose recording stopped part-way is told about until the same notes
// written again complete it, each missing note in its place and none twice,
// or until the notice is dismissed.
TEST_F(Registro, interruptedSet_toldUntilCompletedOrDismissed) {
    const std::vector<Nota> notas = {nota("1", "Ana", "10,00", "10/06/2026"),
                                     nota("2", "Bia", "20,00", "10/06/2026"),
                                     nota("3", "Caio", "30,00", "10/06/2026")};
    const auto ids = registro.registrar_conjunto(TipoConjunto::Lote, notas, {}, SALVA);
    // The third note never reached the register.
    registro.banco().executar("DELETE FROM emissoes WHERE nota_id = " + std::to_string(ids[2]));
    registro.banco().executar("DELETE FROM notas WHERE id = " + std::to_string(ids[2]));

    auto interrompidos = registro.conjuntos_interrompidos();
    ASSERT_EQ(interrompidos.size(), 1u);
    EXPECT_EQ(interrompidos[0].registradas, 2);
    EXPECT_EQ(interrompidos[0].quantidade, 3);
    // Matched with a pattern because the time shown is the local time of the set's recording.
    EXPECT_THAT(np::registro::aviso_de_interrompido(interrompidos[0]),
                testing::MatchesRegex("O lote de [0-9]{2}/[0-9]{2}/2026 [0-9]{2}:[0-9]{2} foi "
                                      "interrompido: 2 de 3 notas registradas; grave a mesma "
                                      "planilha de novo para completar"));

    // The spreadsheet written again: its first two are the same originals.
    const auto avaliacao = np::registro::avaliar_saida(
        registro, notas, np::registro::mesmo_original_de_interrompido(registro));
    EXPECT_EQ(avaliacao.repetidas, 0u);
    const auto saidas = np::registro::decidir(avaliacao, np::registro::Resposta::Copia);
    // Completes the set: the two existing entries keep their ids and gain an envio, and the
    // missing third is recorded as installment 3 of 3.
    const auto completos = np::registro::registrar_saidas(
        registro, TipoConjunto::Lote, notas, saidas, {}, {TipoEnvio::Salva, "/tmp/de novo.pdf"});
    ASSERT_EQ(completos.size(), 3u);
    EXPECT_EQ(completos[0], ids[0]);
    EXPECT_EQ(completos[1], ids[1]);
    const auto terceira = registro.ler(completos[2]);
    EXPECT_EQ(terceira.parcela, 3);
    EXPECT_EQ(terceira.parcelas, 3);
    EXPECT_EQ(registro.ler(ids[0]).envios.size(), 2u) << "sent again with the set";
    EXPECT_TRUE(registro.conjuntos_interrompidos().empty());
    EXPECT_EQ(listar({}).size(), 3u);

    // Another one, dismissed.
    const auto outros = registro.registrar_conjunto(
        TipoConjunto::Carne, {nota("9-1/2", "Dora", "5,00", "10/06/2026"),
                              nota("9-2/2", "Dora", "5,00", "10/07/2026")},
        {}, SALVA);
    // Removes the second note of a new book the same way, leaving a second interrupted set.
    registro.banco().executar("DELETE FROM emissoes WHERE nota_id = " + std::to_string(outros[1]));
    registro.banco().executar("DELETE FROM notas WHERE id = " + std::to_string(outros[1]));
    interrompidos = registro.conjuntos_interrompidos();
    ASSERT_EQ(interrompidos.size(), 1u);
    EXPECT_THAT(np::registro::aviso_de_interrompido(interrompidos[0]),
                testing::StartsWith("O carnê de "));
    // Dismissing the notice removes it from the list without recording anything.
    registro.dispensar_conjunto(interrompidos[0].id);
    EXPECT_TRUE(registro.conjuntos_interrompidos().empty());
}

// What the window and the command line are told, from the same evaluation.
TEST_F(Registro, evaluation_questionAndRefusal_nameTheEarlierIssueAndWhatCanBeDone) {
    const auto aberta = registro.registrar(nota("017", "Ana", "100,00", "10/06/2026"), {}, SALVA);
    (void)aberta;
    registro.pagar(registro.registrar(nota("018", "Bia", "80,00", "10/06/2026"), {}, SALVA), HOJE,
                   8000);
    const std::vector<Nota> notas = {nota("017", "Ana", "100,00", "10/06/2026"),
                                     nota("019", "Caio", "10,00", "10/06/2026")};
    // The first note repeats an open debt and the second is new, so one repeat is counted and it
    // can be replaced.
    auto avaliacao = np::registro::avaliar_saida(registro, notas);
    EXPECT_EQ(avaliacao.repetidas, 1u);
    EXPECT_TRUE(avaliacao.substituivel);
    EXPECT_THAT(np::registro::pergunta_original(notas, avaliacao),
                HasSubstr("Esta nota já foi emitida:\nnº 017, Ana, R$ 100,00, emitida em "));
    EXPECT_THAT(np::registro::recusa_original(notas, avaliacao),
                HasSubstr("use --copia para uma cópia sem valor como título ou --substituir"));
    // Choosing a copy gives a copy for the repeat and a new original for the new note; choosing to
    // go back gives nothing to issue.
    const auto copias = np::registro::decidir(avaliacao, np::registro::Resposta::Copia);
    ASSERT_EQ(copias.size(), 2u);
    EXPECT_EQ(copias[0].tipo, np::registro::TipoSaida::Copia);
    EXPECT_EQ(copias[1].tipo, np::registro::TipoSaida::NovoOriginal);
    EXPECT_TRUE(np::registro::decidir(avaliacao, np::registro::Resposta::Voltar).empty());

    // The same original just sent, sent again: no question at all.
    avaliacao = np::registro::avaliar_saida(registro, notas,
                                            [](std::size_t i, const np::registro::OriginalDaDivida&) { return i == 0; });
    EXPECT_EQ(avaliacao.repetidas, 0u);

    // A paid debt: only a copy.
    const std::vector<Nota> paga = {nota("018", "Bia", "80,00", "10/06/2026")};
    // The paid debt cannot be replaced. The question names its payment date, the refusal explains
    // why, and choosing replacement yields nothing.
    avaliacao = np::registro::avaliar_saida(registro, paga);
    EXPECT_FALSE(avaliacao.substituivel);
    EXPECT_THAT(np::registro::pergunta_original(paga, avaliacao), HasSubstr("paga em 10/05/2026"));
    EXPECT_THAT(np::registro::recusa_original(paga, avaliacao),
                HasSubstr("(uma nota paga ou cancelada não é emitida de novo como original)"));
    EXPECT_TRUE(np::registro::decidir(avaliacao, np::registro::Resposta::Substituir).empty());
}

// ---- The file ------------------------------------------------------------------

class ArquivoRegistro : public testing::Test {
  protected:
    // Each test gets its own temporary folder, so file tests never share a register file.
    np::teste::PastaTemporaria pasta;
    fs::path arquivo = pasta / "notas.db";

    // Opens the register with a short lock wait and records one note, returning the refusal
    // message or an empty string if both steps worked. The register is closed before returning.
    std::string erro_ao_abrir(int espera_ms = 100) {
        try {
            RegistroNotas r(arquivo, relogio_fixo(espera_ms));
            r.registrar(nota_exemplo(), {bytes("logo")}, SALVA);
        } catch (const ErroRegistro& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(ArquivoRegistro, newFile_isCreatedInWalModeAtTheCurrentVersion) {
    { RegistroNotas r(arquivo); }
    np::registro::BancoDados banco(arquivo, 100);
    np::registro::Comando modo(banco, "PRAGMA journal_mode");
    modo.passo();
    EXPECT_EQ(modo.texto(0), "wal");
    // The journal mode and schema version are read from the file, not from the register that made
    // it.
    EXPECT_EQ(np::registro::versao_do_esquema(banco), np::registro::VERSAO_ESQUEMA);
}

struct CasoArquivoRuim {
    const char* nome;
    void (*estragar)(const fs::path&);
    std::string motivo;
};

class ArquivoRuim : public ArquivoRegistro, public testing::WithParamInterface<CasoArquivoRuim> {};

// The file and the journals left beside it, as they are: absent ones as none.
std::vector<std::optional<std::string>> arquivos_do_banco(const fs::path& arquivo) {
    std::vector<std::optional<std::string>> conteudos;
    for (const char* sufixo : {"", "-wal", "-journal", "-shm"}) {
        fs::path caminho = arquivo;
        caminho += sufixo;
        conteudos.push_back(fs::exists(caminho) ? std::optional(np::teste::ler_arquivo(caminho))
                                                : std::nullopt);
    }
    return conteudos;
}

TEST_P(ArquivoRuim, refusedWithTheReason_andLeftByteForByte) {
    GetParam().estragar(arquivo);
    // Snapshots the file and any journals before the register touches them.
    const auto antes = arquivos_do_banco(arquivo);

    EXPECT_THAT(erro_ao_abrir(), HasSubstr(GetParam().motivo));
    // The second open must give the same reason, so the first left nothing that changes the
    // outcome.
    EXPECT_THAT(erro_ao_abrir(), HasSubstr(GetParam().motivo)) << "the second try alike";

    const auto depois = arquivos_do_banco(arquivo);
    // Each of the four files must be exactly as before, absent ones still absent, so a refused
    // open neither wrote to the file nor recovered or created a journal.
    for (std::size_t i = 0; i < antes.size(); ++i)
        EXPECT_TRUE(depois[i] == antes[i]) << "file " << i << " of notas.db, -wal, -journal, -shm";
}

// Another program's database, or a register, with its journal left behind as
// a program killed mid-change leaves it: the copy of the files taken while
// `mudar` has run on a connection that is still open, in `modo`.
void com_diario_deixado(const fs::path& a, const char* modo, const char* criar,
                        const char* mudar) {
    // The source database is built beside the target, so the copy below is of files a still-open
    // connection left in place.
    const fs::path origem = a.parent_path() / "origem.db";
    np::registro::BancoDados banco(origem, 100);
    // WAL keeps the change in the -wal file, while DELETE keeps a rollback journal.
    banco.executar(std::string("PRAGMA journal_mode = ") + modo);
    // Nothing copied into the file before the copy is taken, and changes
    // spilled into it while their transaction is open: the journal is needed.
    banco.executar("PRAGMA wal_autocheckpoint = 0; PRAGMA cache_size = 1");
    banco.executar(criar);
    // What was made first is in the file itself, as a program that ran a
    // while leaves it; only the change is in the journal.
    banco.executar("PRAGMA wal_checkpoint(TRUNCATE)");
    banco.executar(mudar);
    // Copies the main file and whichever journal exists, while the source connection is still
    // open, so the journal has not been folded back or removed. The -shm file is not copied.
    for (const char* sufixo : {"", "-wal", "-journal"}) {
        fs::path de = origem, para = a;
        de += sufixo;
        para += sufixo;
        if (fs::exists(de))
            fs::copy_file(de, para);
    }
}

// Makes a valid register holding one note and its logo, then closes it.
void registro_com_uma_nota(const fs::path& arquivo) {
    RegistroNotas r(arquivo);
    r.registrar(nota_exemplo(), {bytes("logo")}, SALVA);
}

// Overwriting bytes 100 to 4096 clears the rest of the first page after the 100-byte database
// header, which holds the schema. Setting user_version to 99 marks a schema newer than this
// program's. The last case records 300 notes so the file passes twelve 4096-byte pages, then fills
// the ninth page with a filler byte.
INSTANTIATE_TEST_SUITE_P(
    Casos, ArquivoRuim,
    testing::Values(
        CasoArquivoRuim{"texto",
                        [](const fs::path& a) {
                            np::teste::escrever_arquivo(a, "Notas de março:\n001 João 1.500,00\n");
                        },
                        "o arquivo notas.db não é um registro de notas (código SQLite 26)"},
        CasoArquivoRuim{"esquemaEstragado",
                        [](const fs::path& a) {
                            registro_com_uma_nota(a);
                            std::string conteudo = np::teste::ler_arquivo(a);
                            // Page 1 after the file header holds the schema.
                            std::fill(conteudo.begin() + 100, conteudo.begin() + 4096, '\xAB');
                            np::teste::escrever_arquivo(a, conteudo);
                        },
                        "o arquivo notas.db está danificado (código SQLite 11)"},
        CasoArquivoRuim{"versaoMaisNova",
                        [](const fs::path& a) {
                            registro_com_uma_nota(a);
                            np::registro::BancoDados banco(a, 100);
                            banco.executar("PRAGMA user_version = 99");
                        },
                        "o registro de notas foi criado por uma versão mais nova do programa "
                        "(esquema 99)"},
        // Neither is written to before the check: no register tables added,
        // no switch to WAL, which would change the file's header.
        CasoArquivoRuim{"bancoDeOutroPrograma",
                        [](const fs::path& a) {
                            np::registro::BancoDados banco(a, 100);
                            banco.executar("CREATE TABLE clientes (nome TEXT, telefone TEXT); "
                                           "INSERT INTO clientes VALUES ('Ana', '9999')");
                        },
                        "o arquivo notas.db não é um registro de notas (é um banco de dados de "
                        "outro programa)"},
        CasoArquivoRuim{"versaoMaisNovaSemWal",
                        [](const fs::path& a) {
                            np::registro::BancoDados banco(a, 100);
                            banco.executar("CREATE TABLE notas (id INTEGER PRIMARY KEY); "
                                           "PRAGMA user_version = 99");
                        },
                        "o registro de notas foi criado por uma versão mais nova do programa "
                        "(esquema 99)"},
        // A table of that name is not the register's.
        CasoArquivoRuim{"versao1ComOutraTabelaNotas",
                        [](const fs::path& a) {
                            np::registro::BancoDados banco(a, 100);
                            banco.executar("CREATE TABLE notas (id INTEGER PRIMARY KEY, texto "
                                           "TEXT); PRAGMA user_version = 1");
                        },
                        "o arquivo notas.db não é um registro de notas (é um banco de dados de "
                        "outro programa)"},
        // Opening them to write would recover the journal: the WAL copied in
        // and deleted, the hot journal rolled back and deleted.
        CasoArquivoRuim{"outroProgramaComWal",
                        [](const fs::path& a) {
                            com_diario_deixado(a, "WAL", "CREATE TABLE clientes (nome TEXT)",
                                               "INSERT INTO clientes VALUES ('Ana')");
                        },
                        "o arquivo notas.db não é um registro de notas (é um banco de dados de "
                        "outro programa)"},
        CasoArquivoRuim{"outroProgramaComDiarioQuente",
                        [](const fs::path& a) {
                            com_diario_deixado(
                                a, "DELETE",
                                "CREATE TABLE clientes (nome TEXT); WITH RECURSIVE n(i) AS "
                                "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                "INSERT INTO clientes SELECT printf('%0500d', i) FROM n",
                                "BEGIN; UPDATE clientes SET nome = upper(nome) || 'x'");
                        },
                        "o arquivo notas.db não é um registro de notas (é um banco de dados de "
                        "outro programa)"},
        CasoArquivoRuim{"versaoMaisNovaComWal",
                        [](const fs::path& a) {
                            registro_com_uma_nota(a.parent_path() / "origem.db");
                            com_diario_deixado(a, "WAL", "PRAGMA user_version = 99",
                                               "UPDATE notas SET numero = 'x'");
                        },
                        "o registro de notas foi criado por uma versão mais nova do programa "
                        "(esquema 99)"},
        // One page in the middle of a register overwritten: a note recorded
        // into it may be lost with it.
        CasoArquivoRuim{"paginaSobrescrita",
                        [](const fs::path& a) {
                            {
                                RegistroNotas r(a);
                                std::vector<np::Nota> notas(300, nota_exemplo());
                                r.registrar_conjunto(TipoConjunto::Lote, notas, {}, SALVA);
                            }
                            std::string conteudo = np::teste::ler_arquivo(a);
                            ASSERT_GT(conteudo.size(), 12u * 4096);
                            std::fill(conteudo.begin() + 8 * 4096, conteudo.begin() + 9 * 4096,
                                      '\xAB');
                            np::teste::escrever_arquivo(a, conteudo);
                        },
                        "o arquivo notas.db está danificado (código SQLite 11)"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ArquivoRegistro, lockedByAnotherWriter_refusedAfterTheWait_thenUsableAgain) {
    // A valid register with one note, so the later open has something to lock against.
    registro_com_uma_nota(arquivo);
    {
        // A wait of 0 on this connection; exclusive locking mode with an exclusive transaction and
        // a write holds the write lock until rollback.
        np::registro::BancoDados outro(arquivo, 0);
        outro.executar("PRAGMA locking_mode = EXCLUSIVE");
        outro.executar("BEGIN EXCLUSIVE");
        outro.executar("UPDATE notas SET numero = numero");
        // The register waits the short time from erro_ao_abrir and then reports the busy code.
        EXPECT_EQ(erro_ao_abrir(),
                  "o arquivo notas.db está em uso por outro programa (código SQLite 5)");
        outro.executar("ROLLBACK");
    }
    // Once the lock is released the same open succeeds, and the note it records matches the stored
    // one.
    EXPECT_EQ(erro_ao_abrir(), "");
    RegistroNotas r(arquivo);
    // Two successful recordings of nota_exemplo still make a single entry.
    EXPECT_EQ(r.filtrar({}).ids.size(), 1u) << "the same note again: one entry";
}

TEST_F(ArquivoRegistro, firstSchemaVersion_migratedWithItsNotes) {
    {
        // A genuine version-1 register, as the first release wrote it.
        np::registro::BancoDados banco(arquivo, 100);
        // Builds the schema as it stood at version 1, then inserts a row directly. The search text
        // joins number and debtor with the separator the search test mentions.
        np::registro::migrar(banco, 1);
        banco.executar(
            "INSERT INTO notas (chave, numero, vencimento, valor, extenso, credor, cpf_credor, "
            "cidade, emissao, devedor, cpf_devedor, local_pagamento, endereco_devedor, avalista, "
            "cpf_avalista, endereco_avalista, valor_centavos, vencimento_data, devedor_ordem, "
            "busca, emitida_em) VALUES ('k', '7', '01/05/2026', '250,00', 'Duzentos e cinquenta "
            "reais', 'Loja', '', 'Lapa', '', 'Zé', '', '', '', '', '', '', 25000, '2026-05-01', "
            "'ze', '7\x1fze', '2026-04-01T10:00:00Z')");
        EXPECT_EQ(np::registro::versao_do_esquema(banco), 1);
        // Version 1 has no paid column, so selecting it fails.
        EXPECT_THROW(banco.executar("SELECT pago_centavos FROM notas"), ErroRegistro);
    }

    RegistroNotas r(arquivo, relogio_fixo());
    EXPECT_EQ(np::registro::versao_do_esquema(r.banco()), np::registro::VERSAO_ESQUEMA);
    const auto ids = r.filtrar({.hoje = HOJE}).ids;
    ASSERT_EQ(ids.size(), 1u);
    const Linha l = r.linhas(ids).at(0);
    EXPECT_EQ(l.numero, "7");
    // The migrated row's due date is before HOJE, so it is overdue.
    EXPECT_EQ(np::registro::situacao_de(l, HOJE), Situacao::Vencida);
    EXPECT_FALSE(r.pagar(ids[0], HOJE, 10000).quitada);
    // 25000 owed, 10000 paid through the new schema, 15000 left.
    EXPECT_EQ(np::registro::restante(r.linhas(ids).at(0)), 15000);
}

TEST_F(ArquivoRegistro, secondSchemaVersion_migratedItsNotesWithoutPix) {
    {
        np::registro::BancoDados banco(arquivo, 100);
        // Version 2 predates the PIX column; after migration the old note reads with an empty PIX.
        np::registro::migrar(banco, 2);
        banco.executar(
            "INSERT INTO notas (chave, numero, vencimento, valor, extenso, credor, cpf_credor, "
            "cidade, emissao, devedor, cpf_devedor, local_pagamento, endereco_devedor, avalista, "
            "cpf_avalista, endereco_avalista, valor_centavos, vencimento_data, devedor_ordem, "
            "busca, emitida_em) VALUES ('k', '8', '01/05/2026', '250,00', 'Duzentos e cinquenta "
            "reais', 'Loja', '', 'Lapa', '', 'Zé', '', '', '', '', '', '', 25000, '2026-05-01', "
            "'ze', '8\x1fze', '2026-04-01T10:00:00Z')");
        EXPECT_THROW(banco.executar("SELECT pix FROM notas"), ErroRegistro);
    }

    RegistroNotas r(arquivo, relogio_fixo());
    EXPECT_EQ(np::registro::versao_do_esquema(r.banco()), np::registro::VERSAO_ESQUEMA);
    const auto ids = r.filtrar({.hoje = HOJE}).ids;
    ASSERT_EQ(ids.size(), 1u);
    const auto lida = r.ler(ids[0]);
    EXPECT_EQ(lida.nota.numero, "8");
    EXPECT_EQ(lida.nota.pix, "");
}

// A register of the version before payments kept who paid: its notes and
// payments stay, each payment the debtor's where the note says, and a new
// payment keeps its charges, its payer and its place.
TEST_F(ArquivoRegistro, thirdSchemaVersion_keepsItsNotesAndPayments) {
    {
        np::registro::BancoDados banco(arquivo, 100);
        // A version-3 note of 35000 with 10000 already paid through one payment row. The payment
        // row has no charge or payer columns, as the failed select below shows.
        np::registro::migrar(banco, 3);
        banco.executar(
            "INSERT INTO notas (chave, numero, vencimento, valor, extenso, credor, cpf_credor, "
            "cidade, emissao, devedor, cpf_devedor, local_pagamento, endereco_devedor, avalista, "
            "cpf_avalista, endereco_avalista, valor_centavos, vencimento_data, devedor_ordem, "
            "busca, emitida_em, pago_centavos) VALUES ('k', '9', '01/06/2026', '350,00', "
            "'Trezentos e cinquenta reais', 'Loja', '', 'Lapa', '', 'Zé', '111.444.777-35', '', "
            "'', 'Ana', '', '', 35000, '2026-06-01', 'ze', '9\x1fze', '2026-04-01T10:00:00Z', "
            "10000)");
        banco.executar("INSERT INTO pagamentos (nota_id, data, valor_centavos, registrado_em) "
                       "VALUES (1, '2026-04-20', 10000, '2026-04-20T15:00:00Z')");
        EXPECT_THROW(banco.executar("SELECT multa_centavos FROM pagamentos"), ErroRegistro);
    }

    RegistroNotas r(arquivo, relogio_fixo());
    EXPECT_EQ(np::registro::versao_do_esquema(r.banco()), np::registro::VERSAO_ESQUEMA);
    auto lida = r.ler(1);
    EXPECT_EQ(lida.linha.pago, 10000);
    ASSERT_EQ(lida.pagamentos.size(), 1u);
    const np::registro::Pagamento& antigo = lida.pagamentos[0];
    EXPECT_EQ(antigo.data, (Data{2026, 4, 20}));
    EXPECT_EQ(antigo.valor, 10000);
    EXPECT_EQ(antigo.registrado_em, "2026-04-20T15:00:00Z");
    // Old payments get no charges and are attributed to the debtor, whose name and taxpayer number
    // come from the note.
    EXPECT_EQ(antigo.multa, 0);
    EXPECT_EQ(antigo.pagador, np::registro::Pagador::Devedor);
    EXPECT_EQ(antigo.nome_pagador, "Zé");
    EXPECT_EQ(antigo.cadastro_pagador, "111.444.777-35");
    EXPECT_EQ(antigo.local, "Lapa") << "the note has no place of payment: its city";

    np::registro::NovoPagamento novo;
    // Paid after the due date, so the interest is accepted. The guarantor is named from the note's
    // guarantor field.
    novo.data = {2026, 6, 15}; // late: the interest is owed
    novo.valor = 5000;
    novo.juros = 120;
    novo.pagador = np::registro::Pagador::Avalista;
    r.pagar(1, novo);
    lida = r.ler(1);
    ASSERT_EQ(lida.pagamentos.size(), 2u);
    EXPECT_EQ(lida.pagamentos[1].juros, 120);
    EXPECT_EQ(lida.pagamentos[1].nome_pagador, "Ana");
    // 35000 minus 10000 and 5000 of principal leaves 20000; the 120 of interest does not reduce
    // it.
    EXPECT_EQ(np::registro::restante(lida.linha), 20000) << "charges pay no principal";
}

// A register of the fifth version: its notes were printed alone or first on
// their sheet, as far as anyone knows, and its discharges handed the original
// back without reserving interest, as their receipts said.
TEST_F(ArquivoRegistro, fifthSchemaVersion_notesOnTheUpperHalf_dischargesHandedTheNoteBack) {
    {
        np::registro::BancoDados banco(arquivo, 100);
        // A version-5 note already paid in full by one payment, with no sheet half or discharge
        // flags stored.
        np::registro::migrar(banco, 5);
        banco.executar(
            "INSERT INTO notas (chave, numero, vencimento, valor, extenso, credor, cpf_credor, "
            "cidade, emissao, devedor, cpf_devedor, local_pagamento, endereco_devedor, avalista, "
            "cpf_avalista, endereco_avalista, valor_centavos, vencimento_data, devedor_ordem, "
            "busca, emitida_em, pago_centavos, quitada_em) VALUES ('k', '9', '01/06/2026', "
            "'350,00', 'Trezentos e cinquenta reais', 'Loja', '', 'Lapa', '', 'Zé', '', '', '', "
            "'', '', '', 35000, '2026-06-01', 'ze', '9\x1fze', '2026-04-01T10:00:00Z', 35000, "
            "'2026-04-20')");
        banco.executar("INSERT INTO pagamentos (nota_id, data, valor_centavos, registrado_em) "
                       "VALUES (1, '2026-04-20', 35000, '2026-04-20T15:00:00Z')");
    }
    RegistroNotas r(arquivo, relogio_fixo());
    EXPECT_EQ(np::registro::versao_do_esquema(r.banco()), np::registro::VERSAO_ESQUEMA);
    const auto lida = r.ler(1);
    EXPECT_EQ(lida.metade, np::MetadeDaFolha::Superior);
    ASSERT_EQ(lida.pagamentos.size(), 1u);
    EXPECT_TRUE(lida.pagamentos[0].via_devolvida);
    EXPECT_FALSE(lida.pagamentos[0].ressalva_juros);
}

// ---- Two programs at once --------------------------------------------------------

// Programs A and B, each recording `notas` notes into `arquivo`, at once.
void gravar_ao_mesmo_tempo(const fs::path& arquivo, int notas) {
    // Spawns the GRAVAR_NOTAS helper twice, with arguments file path, prefix and count, then waits
    // for both and expects each to exit with status 0. An ASSERT failure here returns only from
    // this helper.
    std::vector<pid_t> filhos;
    for (const char* prefixo : {"A", "B"}) {
        std::string caminho = arquivo.string(), nome = prefixo, quantidade = std::to_string(notas);
        // argv needs non-const char pointers, so the path literal is cast and the local strings
        // lend their buffers, which outlive the spawn call.
        char* argv[] = {const_cast<char*>(GRAVAR_NOTAS), caminho.data(), nome.data(),
                        quantidade.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, GRAVAR_NOTAS, nullptr, nullptr, argv, environ), 0);
        filhos.push_back(pid);
    }
    for (pid_t pid : filhos) {
        int estado = 0;
        ASSERT_EQ(waitpid(pid, &estado, 0), pid);
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "filho " << pid;
    }
}

TEST(DoisProgramas, recordingIntoTheSameFile_loseNothing) {
    np::teste::PastaTemporaria pasta;
    const fs::path arquivo = pasta / "notas.db";
    constexpr int NOTAS = 40;
    // Both children write into the same file at once.
    gravar_ao_mesmo_tempo(arquivo, NOTAS);

    RegistroNotas r(arquivo);
    std::vector<std::string> vistos;
    // Collects every number recorded; sorting both sides makes the comparison ignore interleaving.
    for (const Linha& l : r.linhas(r.filtrar({}).ids))
        vistos.push_back(l.numero);
    std::sort(vistos.begin(), vistos.end());
    std::vector<std::string> esperados;
    // Each child's notes are expected as its prefix, a dash and 0 to NOTAS-1, with none lost and
    // none twice.
    for (const char* prefixo : {"A", "B"})
        for (int i = 0; i < NOTAS; ++i)
            esperados.push_back(std::string(prefixo) + "-" + std::to_string(i));
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(vistos, esperados);
    // Both children's pictures end up as one row, so content deduplication holds across processes.
    EXPECT_EQ(contar(r, "imagens"), 1);
    // Runs SQLite's integrity check after the concurrent writes.
    np::registro::Comando integridade(r.banco(), "PRAGMA integrity_check");
    integridade.passo();
    EXPECT_EQ(integridade.texto(0), "ok");
}

// Two programs that find no register yet both make it: one switches the new
// file to WAL and creates the tables, and the other waits for that instead
// of failing at once or taking the half-made file for another program's.
TEST(DoisProgramas, newRegisterMadeByTwoAtOnce_bothRecord) {
    np::teste::PastaTemporaria pasta;
    // Repeats forty times with a fresh file each time, since the creation race only shows up now
    // and then.
    for (int vez = 0; vez < 40; ++vez) {
        const fs::path arquivo = pasta / ("notas" + std::to_string(vez) + ".db");
        gravar_ao_mesmo_tempo(arquivo, 1);
        RegistroNotas r(arquivo);
        // Each child records one note, so two entries mean neither failed or gave up on the
        // half-made file.
        EXPECT_EQ(r.filtrar({}).ids.size(), 2u) << arquivo;
    }
}

} // namespace
