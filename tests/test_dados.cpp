/*
 * Tests the storage layer through its public calls: salvar_dados and serializar turn a Dados
 * record into JSON text, carregar_dados reads a file back into a record, texto_de turns one member
 * into display text, and the Pix calls read and write "pix.json". Each test works in its own
 * PastaTemporaria, compares exact bytes with ler_arquivo and lists the folder to prove a save left
 * nothing beside its target. Loading is expected to turn any broken or foreign file into an empty
 * object instead of throwing. A failed save is expected to throw ErroArquivo naming the path and
 * to leave any older file untouched.
 */
#include "plataforma/arquivo.h"
#include "armazenamento/dados.h"
#include "armazenamento/pix.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using np::armazenamento::carregar_dados;
using np::armazenamento::CONFIG_FILE;
using np::armazenamento::Dados;
using np::armazenamento::salvar_dados;
using np::armazenamento::serializar;
using np::armazenamento::texto_de;
using np::plataforma::ErroArquivo;
using np::teste::DiretorioDeTrabalho;
using np::teste::escrever_arquivo;
using np::teste::ler_arquivo;
using np::teste::PastaTemporaria;

namespace {

// Lists only the direct entries of the folder, not recursively. The tests compare it with a
// one-name vector or with empty, so the iteration order never matters, and a stray temporary file
// or a created subfolder shows up as an extra name.
std::vector<std::string> nomes_em(const fs::path& pasta) {
    std::vector<std::string> nomes;
    for (auto& e : fs::directory_iterator(pasta))
        nomes.push_back(e.path().filename().string());
    return nomes;
}

// What the form saves: the ten fields in form order, then the two image paths,
// with the characters that a careless writer would mangle.
Dados registro_completo() {
    // The record is ordered, so the order of these assignments is the member order that
    // ARQUIVO_COMPLETO must reproduce byte for byte and that the comparison after loading checks.
    Dados r = Dados::object();
    r["Número:"] = "017";
    r["Vencimento (DD/MM/AAAA):"] = "30/06/2026";
    r["Valor (R$):"] = "1.500,00";
    r["Valor por Extenso:"] = "Mil e quinhentos reais";
    r["Credor:"] = "Loja \"Exemplo\" Ltda";
    // An empty value must still be written as a member, not dropped.
    r["CPF/CNPJ Credor:"] = "";
    r["Cidade:"] = "São Paulo";
    r["Data Emissão (DD/MM/AAAA):"] = "15/04/2026";
    // Leading and trailing blanks and the tab must come back unchanged; in the file the tab
    // appears as the JSON escape \t.
    r["Devedor:"] = "  João\tCliente  ";
    r["CPF/CNPJ Devedor:"] = "123.456.789-00";
    r["logo_path"] = "C:\\Imagens\\logo.png";
    r["watermark_path"] = "";
    return r;
}

// The exact bytes expected from salvar_dados for registro_completo: four-space indent, one member
// per line, non-ASCII left raw, the quotes, the backslashes and the tab escaped, and a final
// newline. That gives 14 newlines: one after the opening brace, twelve after the members and one
// after the closing brace.
const char* const ARQUIVO_COMPLETO = "{\n"
                                     "    \"Número:\": \"017\",\n"
                                     "    \"Vencimento (DD/MM/AAAA):\": \"30/06/2026\",\n"
                                     "    \"Valor (R$):\": \"1.500,00\",\n"
                                     "    \"Valor por Extenso:\": \"Mil e quinhentos reais\",\n"
                                     "    \"Credor:\": \"Loja \\\"Exemplo\\\" Ltda\",\n"
                                     "    \"CPF/CNPJ Credor:\": \"\",\n"
                                     "    \"Cidade:\": \"São Paulo\",\n"
                                     "    \"Data Emissão (DD/MM/AAAA):\": \"15/04/2026\",\n"
                                     "    \"Devedor:\": \"  João\\tCliente  \",\n"
                                     "    \"CPF/CNPJ Devedor:\": \"123.456.789-00\",\n"
                                     "    \"logo_path\": \"C:\\\\Imagens\\\\logo.png\",\n"
                                     "    \"watermark_path\": \"\"\n"
                                     "}\n";

// Collects member names in iteration order, so two results compare equal only if both records hold
// the same names in the same order.
std::vector<std::string> chaves_de(const Dados& r) {
    std::vector<std::string> chaves;
    for (auto& [chave, valor] : r.items())
        chaves.push_back(chave);
    return chaves;
}

// Makes writes past `limite` bytes fail with EFBIG for its lifetime, so that a
// save can be made to fail part-way even when running as root.
class LimiteDeTamanho {
  public:
    // SIGXFSZ is ignored before the limit is lowered. With the signal ignored, a write past the
    // soft limit fails with EFBIG instead of ending the test process. Only rlim_cur changes; the
    // hard limit stays as read, so the destructor can put the old soft limit back.
    explicit LimiteDeTamanho(rlim_t limite) {
        anterior_sinal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &anterior_);
        rlimit novo = anterior_;
        novo.rlim_cur = limite;
        ::setrlimit(RLIMIT_FSIZE, &novo);
    }
    // The limit is restored before the old signal disposition. In the other order, a large write
    // made while the lowered limit still held could deliver SIGXFSZ with its old action.
    ~LimiteDeTamanho() {
        ::setrlimit(RLIMIT_FSIZE, &anterior_);
        std::signal(SIGXFSZ, anterior_sinal_);
    }

  private:
    // The limits and the signal handler saved by the constructor, used only by the destructor.
    rlimit anterior_{};
    void (*anterior_sinal_)(int);
};

// "pix.json" as the window reads it: whatever is wrong with it, no Pix, while
// the settings still show the texts it holds; the command line's reading says
// what is wrong instead.
TEST(ArquivoPix, missingBrokenOrUnpayable_noReceiverAndTheCommandLineSaysWhy) {
    // Every case reuses the same path in one folder, so each one starts by removing whatever the
    // previous case left there.
    PastaTemporaria pasta;
    const fs::path arquivo = pasta / "pix.json";
    struct Caso {
        const char* nome;
        // A null content means the case removes the file and writes nothing.
        const char* conteudo; // null: no file
        const char* chave_lida;
        const char* erro; // of carregar_pix_exigido; empty: none
    };
    // In the "quebrado" case the content {"chave":  followed by a space is 10 characters long, so
    // the expected error points at column 11, just past the end of the input.
    const Caso casos[] = {
        {"semArquivo", nullptr, "", "não existe"},
        {"quebrado", "{\"chave\": ", "", "não é um arquivo JSON válido: erro na linha 1, coluna 11"},
        {"lista", "[1, 2]", "", "não é um objeto JSON"},
        {"chaveNumero", R"({"chave": 52998224725, "nome": "Loja", "cidade": "Lapa"})",
         "52998224725", ""},
        {"chaveRuim", R"({"chave": "abc", "nome": "Loja", "cidade": "Lapa"})", "abc",
         "A chave Pix não é"},
        {"semCidade", R"({"chave": "52998224725", "nome": "Loja"})", "52998224725",
         "Informe a cidade"},
    };
    // For each case, three readers are checked. ler_pix returns the key text even when it is
    // unusable. carregar_pix gives a value only when the file is payable. carregar_pix_exigido
    // throws with the reason and the path.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        fs::remove(arquivo);
        if (caso.conteudo)
            escrever_arquivo(arquivo, caso.conteudo);
        // A numeric key is expected to be read as its digits, so "chaveNumero" gives the text
        // 52998224725 and is still payable.
        EXPECT_EQ(np::armazenamento::ler_pix(arquivo).chave, caso.chave_lida);
        const auto recebedor = np::armazenamento::carregar_pix(arquivo);
        // carregar_pix must have a value exactly when carregar_pix_exigido is expected to raise no
        // error.
        EXPECT_EQ(recebedor.has_value(), *caso.erro == '\0');
        // Either carregar_pix_exigido returns and the case expects no error, or it throws and its
        // message holds both the expected fragment and the file's full path.
        try {
            np::armazenamento::carregar_pix_exigido(arquivo);
            EXPECT_STREQ(caso.erro, "");
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(caso.erro), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(arquivo.string()), std::string::npos);
        }
    }
}

TEST(ArquivoPix, savedWholeAndReadBackInThePayloadsForm) {
    PastaTemporaria pasta;
    const fs::path arquivo = pasta / "pix.json";
    // The three fields go to disk as chave, nome and cidade, in that order and in the same
    // four-space layout, with the accented name kept as raw UTF-8.
    np::armazenamento::salvar_pix(arquivo, {"+5541999998888", "Loja Ação", "Curitiba"});
    EXPECT_EQ(ler_arquivo(arquivo), "{\n    \"chave\": \"+5541999998888\",\n    \"nome\": \"Loja "
                                    "Ação\",\n    \"cidade\": \"Curitiba\"\n}\n");
    const auto recebedor = np::armazenamento::carregar_pix(arquivo);
    ASSERT_TRUE(recebedor);
    EXPECT_EQ(recebedor->chave, "+5541999998888");
    EXPECT_EQ(recebedor->nome, "Loja Ação");
    // An empty key is no Pix, and no error either.
    np::armazenamento::salvar_pix(arquivo, {"", "Loja", ""});
    EXPECT_FALSE(np::armazenamento::carregar_pix(arquivo));
    EXPECT_FALSE(np::armazenamento::carregar_pix_exigido(arquivo));
}

} // namespace

// ---------------------------------------------------------------------------
// Writing and reading back

TEST(DadosSalvos, saveThenLoad_exactBytesAndSameRecord) {
    // Writes the full record, checks the bytes and their shape, loads the file back and finally
    // checks that only the target file is left in the folder.
    PastaTemporaria pasta;
    const auto arquivo = pasta / CONFIG_FILE;
    salvar_dados(arquivo, registro_completo());

    const std::string bytes = ler_arquivo(arquivo);
    EXPECT_EQ(bytes, ARQUIVO_COMPLETO);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 14);
    EXPECT_EQ(bytes.find("\\u"), std::string::npos) << "non-ASCII must not be escaped";
    // A search with rfind from position 0 can only match at the very start, so a result other than
    // 0 means the file does not begin with those bytes.
    EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";

    const Dados lido = carregar_dados(arquivo);
    EXPECT_EQ(lido, registro_completo()); // ordered: member order counts
    EXPECT_EQ(texto_de(lido, "Devedor:"), "  João\tCliente  ");
    EXPECT_EQ(texto_de(lido, "Credor:"), "Loja \"Exemplo\" Ltda");
    EXPECT_EQ(texto_de(lido, "logo_path"), "C:\\Imagens\\logo.png");
    // A lone name in the folder shows that no temporary file is left beside the saved one.
    EXPECT_EQ(nomes_em(pasta.caminho()), std::vector<std::string>{CONFIG_FILE});
}

TEST(DadosSalvos, saveOverExistingFile_replacesItWhole) {
    PastaTemporaria pasta;
    const auto arquivo = pasta / CONFIG_FILE;
    // The old file is more than 5000 bytes and the new content is a few dozen. Any leftover tail
    // of the old bytes would show up in the exact comparison.
    escrever_arquivo(arquivo, "{\"extra\": \"" + std::string(5000, 'x') + "\"}");
    Dados curto = Dados::object();
    curto["Cidade:"] = "Curitiba";
    salvar_dados(arquivo, curto);
    EXPECT_EQ(ler_arquivo(arquivo), "{\n    \"Cidade:\": \"Curitiba\"\n}\n");
    EXPECT_EQ(nomes_em(pasta.caminho()), std::vector<std::string>{CONFIG_FILE});
}

// The same relative name is resolved against whichever working directory is current at each call.
// Saving in a and then loading in b finds nothing, which gives an empty object; loading again in a
// finds the saved record.
TEST(DadosSalvos, relativeName_followsWorkingDirectoryAtEachCall) {
    PastaTemporaria a;
    PastaTemporaria b;
    {
        DiretorioDeTrabalho aqui(a.caminho());
        salvar_dados(CONFIG_FILE, registro_completo());
    }
    EXPECT_EQ(ler_arquivo(a / CONFIG_FILE), ARQUIVO_COMPLETO);
    {
        DiretorioDeTrabalho aqui(b.caminho());
        EXPECT_EQ(carregar_dados(CONFIG_FILE), Dados::object());
    }
    {
        DiretorioDeTrabalho aqui(a.caminho());
        EXPECT_EQ(carregar_dados(CONFIG_FILE), registro_completo());
    }
}

TEST(Serializar, escapesOnlyWhatJsonRequires) {
    Dados r = Dados::object();
    // The literal is split into pieces so that a hex escape cannot absorb the letter after it, for
    // example \x01 followed by b. The explicit length of 15 counts every character: a, 0x01, b,
    // newline, c, 0x1f, d, /, e, 0x7f, f, quote, g, backslash, h.
    r["çãéü€"] = std::string("a\x01"
                             "b\nc\x1f"
                             "d/e\x7f"
                             "f\"g\\h",
                             15);
    const std::string texto = serializar(r);
    EXPECT_EQ(texto, "{\n    \"çãéü€\": \"a\\u0001b\\nc\\u001fd/e\x7f"
                     "f\\\"g\\\\h\"\n}\n");
    EXPECT_EQ(Dados::parse(texto), r);
}

TEST(Serializar, invalidUtf8InValue_replacedWithoutLosingTheOtherMembers) {
    Dados r = Dados::object();
    r["Número:"] = "1";
    // A lone byte 0xE3 is not valid UTF-8. serializar must not throw; it writes U+FFFD in its
    // place and keeps the other members and their order.
    r["Credor:"] = "Jo\xE3o"; // Latin-1 "João"
    r["Cidade:"] = "Recife";
    std::string texto;
    ASSERT_NO_THROW(texto = serializar(r));
    const Dados lido = Dados::parse(texto);
    EXPECT_EQ(chaves_de(lido), chaves_de(r));
    EXPECT_EQ(lido["Credor:"], "Jo\uFFFDo");
    EXPECT_EQ(lido["Cidade:"], "Recife");
}

// Numbers, booleans, null, arrays and nested objects are saved and loaded back equal, not turned
// into strings.
TEST(Serializar, nonStringValuesAreWrittenAndReadBackEqual) {
    PastaTemporaria pasta;
    Dados r = Dados::object();
    r["n"] = 1234;
    r["f"] = 1.5;
    r["b"] = false;
    r["z"] = nullptr;
    r["a"] = Dados::array({"x", 2});
    r["o"] = Dados::object();
    r["o"]["dentro"] = "sim";
    salvar_dados(pasta / CONFIG_FILE, r);
    EXPECT_EQ(carregar_dados(pasta / CONFIG_FILE), r);
}

TEST(Serializar, emptyRecord_isAnEmptyObject) {
    PastaTemporaria pasta;
    salvar_dados(pasta / CONFIG_FILE, Dados::object());
    // An empty record is written as {} on one line with no inner newline.
    EXPECT_EQ(ler_arquivo(pasta / CONFIG_FILE), "{}\n");
    EXPECT_EQ(carregar_dados(pasta / CONFIG_FILE), Dados::object());
}

// ---------------------------------------------------------------------------
// Loading what is on disk

TEST(CarregarDados, brokenOrForeignFiles_giveEmptyRecord) {
    struct Caso {
        const char* nome;
        std::function<void(const fs::path&)> preparar;
    };
    // Each returned lambda holds its own copy of the bytes, so it stays valid after the temporary
    // string it was made from is gone.
    auto com_bytes = [](std::string bytes) {
        return [bytes](const fs::path& p) { escrever_arquivo(p, bytes); };
    };
    // Half of ARQUIVO_COMPLETO is valid text up to the cut but never closes its object.
    std::string cortado = ARQUIVO_COMPLETO;
    cortado.resize(cortado.size() / 2);
    const std::vector<Caso> casos = {
        {"missing", [](const fs::path&) {}},
        {"zero bytes", com_bytes("")},
        {"only blanks", com_bytes(" \n\t\r\n")},
        {"only a byte-order mark", com_bytes("\xEF\xBB\xBF")},
        {"cut off in the middle", com_bytes(cortado)},
        {"cut off inside a UTF-8 sequence", com_bytes("{\"Cidade:\": \"S\xC3")},
        {"Latin-1 text", com_bytes("{\"Cidade:\": \"S\xE3o Paulo\"}")},
        {"stray continuation byte", com_bytes("{\"Cidade:\": \"\x80\"}")},
        {"overlong encoding", com_bytes("{\"Cidade:\": \"\xC0\xAF\"}")},
        {"UTF-16 text", com_bytes(std::string("\xFF\xFE{\0}\0", 6))},
        {"lone surrogate escape", com_bytes("{\"Cidade:\": \"\\ud800\"}")},
        {"single quotes", com_bytes("{'Cidade:': 'Recife'}")},
        {"trailing comma", com_bytes("{\"Cidade:\": \"Recife\",}")},
        {"comment", com_bytes("// dados\n{\"Cidade:\": \"Recife\"}")},
        {"two values", com_bytes("{\"a\": \"1\"} {\"b\": \"2\"}")},
        {"NUL after the object", com_bytes(std::string("{}\0", 3))},
        {"top level array", com_bytes("[{\"Cidade:\": \"Recife\"}]")},
        {"top level string", com_bytes("\"Recife\"")},
        {"top level number", com_bytes("17")},
        {"top level true", com_bytes("true")},
        {"top level false", com_bytes("false")},
        {"top level null", com_bytes("null")},
        {"directory with the name",
         [](const fs::path& p) {
             fs::create_directory(p);
             escrever_arquivo(p / "dentro.txt", "{}");
         }},
        {"dangling symbolic link",
         [](const fs::path& p) { fs::create_symlink(p.parent_path() / "nada.json", p); }},
        // Opening a FIFO for reading would wait for a writer forever.
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case gets a fresh folder, so a directory, link or FIFO made by one case cannot
        // affect the next.
        PastaTemporaria pasta;
        const auto arquivo = pasta / CONFIG_FILE;
        caso.preparar(arquivo);
        const Dados lido = carregar_dados(arquivo);
        // Every case must give an object with no members. The dump in the failure message shows
        // what was read instead.
        EXPECT_TRUE(lido.is_object());
        EXPECT_TRUE(lido.empty()) << lido.dump();
    }
}

// The file is written through the relative name and then its directory is deleted while still
// current, so the same relative name no longer resolves to anything.
TEST(CarregarDados, removedWorkingDirectory_givesEmptyRecord) {
    PastaTemporaria pasta;
    fs::create_directory(pasta / "sumiu");
    DiretorioDeTrabalho aqui(pasta / "sumiu");
    escrever_arquivo(CONFIG_FILE, "{\"Cidade:\": \"Recife\"}");
    fs::remove_all(pasta / "sumiu");
    EXPECT_EQ(carregar_dados(CONFIG_FILE), Dados::object());
}

TEST(CarregarDados, sizeLimit_largerFileIsIgnored) {
    // A 16 MiB file is far beyond anything the program writes; it is still read,
    // one byte more and it is not.
    constexpr std::size_t limite = 16u * 1024u * 1024u;
    // The frame {"x": ""} is 9 bytes. Filling it with limite minus 9 letters gives a file of
    // exactly 16777216 bytes, which must load whole; one letter more, 16777217 bytes, must give an
    // empty object.
    const std::string moldura = "{\"x\": \"\"}";
    PastaTemporaria pasta;
    const auto arquivo = pasta / CONFIG_FILE;

    escrever_arquivo(arquivo, "{\"x\": \"" + std::string(limite - moldura.size(), 'a') + "\"}");
    EXPECT_EQ(texto_de(carregar_dados(arquivo), "x").size(), limite - moldura.size());

    escrever_arquivo(arquivo, "{\"x\": \"" + std::string(limite - moldura.size() + 1, 'a') + "\"}");
    EXPECT_EQ(carregar_dados(arquivo), Dados::object());
}

TEST(CarregarDados, deeplyNestedValue_isABrokenFile) {
    // No saved-data file nests: the members beside a deep value are not taken
    // either, as for any other broken file.
    constexpr std::size_t niveis = 200000;
    PastaTemporaria pasta;
    // 200000 opening brackets matched by as many closing ones make valid JSON syntax, so only the
    // nesting depth can make this file count as broken.
    escrever_arquivo(pasta / CONFIG_FILE,
                     "{\"Cidade:\": \"Recife\", \"fundo\": " + std::string(niveis, '[') +
                         std::string(niveis, ']') + "}");
    EXPECT_EQ(carregar_dados(pasta / CONFIG_FILE), Dados::object());
}

TEST(CarregarDados, valueNestedAsAPersonMightEditIt_stillLoads) {
    PastaTemporaria pasta;
    escrever_arquivo(
        pasta / CONFIG_FILE,
        "{\"Cidade:\": \"Recife\", \"notas\": {\"2026\": [{\"parcelas\": [[1, 2], [3]]}]}}");
    const Dados lido = carregar_dados(pasta / CONFIG_FILE);
    EXPECT_EQ(texto_de(lido, "Cidade:"), "Recife");
    // The index [1][0] takes the second inner array, [3], and its first element.
    EXPECT_EQ(lido["notas"]["2026"][0]["parcelas"][1][0], 3);
}

TEST(CarregarDados, acceptedFiles_giveTheirMembersInFileOrder) {
    struct Caso {
        const char* nome;
        std::string bytes;
        Dados esperado;
    };
    const std::vector<Caso> casos = {
        {"byte-order mark before the object", "\xEF\xBB\xBF{\"Cidade:\": \"São Paulo\"}",
         Dados{{"Cidade:", "São Paulo"}}},
        // The later value wins; the member stays where the key first stood.
        {"key standing twice",
         "{\"Cidade:\": \"Recife\", \"Número:\": \"1\", \"Cidade:\": \"Natal\"}",
         Dados{{"Cidade:", "Natal"}, {"Número:", "1"}}},
        {"only some keys", "{\"Valor (R$):\": \"10,00\", \"logo_path\": \"logo.png\"}",
         Dados{{"Valor (R$):", "10,00"}, {"logo_path", "logo.png"}}},
        // Readers ignore members outside the twelve; the next save drops them.
        {"extra keys kept in file order", "{\"zeta\": \"1\", \"Número:\": \"2\", \"alfa\": \"3\"}",
         Dados{{"zeta", "1"}, {"Número:", "2"}, {"alfa", "3"}}},
        {"keys differing in case or accents are separate members",
         "{\"numero:\": \"1\", \"Numero:\": \"2\", \"Número:\": \"3\"}",
         Dados{{"numero:", "1"}, {"Numero:", "2"}, {"Número:", "3"}}},
        {"any JSON whitespace, Windows line ends",
         "\r\n\t{\r\n\t\"Cidade:\"\t:\r\n\"Recife\"\r\n}\r\n\r\n", Dados{{"Cidade:", "Recife"}}},
        {"no whitespace at all", "{\"a\":\"1\",\"b\":\"2\"}", Dados{{"a", "1"}, {"b", "2"}}},
        {"escapes decoded", "{\"Cidade:\": \"S\\u00e3o \\\"P\\\"\\\\\\/\"}",
         Dados{{"Cidade:", "São \"P\"\\/"}}},
        {"empty object", "{}", Dados::object()},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        PastaTemporaria pasta;
        escrever_arquivo(pasta / CONFIG_FILE, caso.bytes);
        const Dados lido = carregar_dados(pasta / CONFIG_FILE);
        EXPECT_EQ(lido, caso.esperado) << lido.dump();
        // Member names are also compared as a list, so the order of members is checked name by
        // name.
        EXPECT_EQ(chaves_de(lido), chaves_de(caso.esperado));
    }
}

// Values of other kinds under the form's keys stay as parsed, without being converted to text;
// conversion happens in texto_de.
TEST(CarregarDados, nonStringValues_stayAsParsed) {
    PastaTemporaria pasta;
    escrever_arquivo(pasta / CONFIG_FILE,
                     "{\"Valor (R$):\": 1234, \"Número:\": true, \"logo_path\": null,"
                     " \"watermark_path\": [\"a.png\"], \"Credor:\": {\"nome\": \"X\"}}");
    const Dados lido = carregar_dados(pasta / CONFIG_FILE);
    EXPECT_EQ(chaves_de(lido), (std::vector<std::string>{"Valor (R$):", "Número:", "logo_path",
                                                         "watermark_path", "Credor:"}));
    EXPECT_EQ(lido["Valor (R$):"], 1234);
    EXPECT_EQ(lido["Número:"], true);
    EXPECT_TRUE(lido["logo_path"].is_null());
    EXPECT_TRUE(lido["watermark_path"].is_array());
    EXPECT_TRUE(lido["Credor:"].is_object());
}

// ---------------------------------------------------------------------------
// The text a reader gets

TEST(TextoDe, eachKindOfValue) {
    const Dados r = Dados::parse(R"({
        "texto": "  com brancos  ", "vazio": "", "inteiro": 1234, "negativo": -7,
        "zero_inicial": "017", "decimal": 1.5, "expoente": 1e3, "grande": 18446744073709551615,
        "verdadeiro": true, "falso": false, "nulo": null, "lista": ["a"], "objeto": {"a": "b"}
    })");
    // Integers come out as their digits and floating values with a decimal part, so 1e3 gives
    // 1000.0. The largest 64-bit unsigned value keeps all its digits. Null, arrays, objects and
    // absent keys all give empty text.
    const std::vector<std::pair<const char*, const char*>> casos = {
        {"texto", "  com brancos  "},
        {"vazio", ""},
        {"inteiro", "1234"},
        {"negativo", "-7"},
        {"zero_inicial", "017"},
        {"decimal", "1.5"},
        {"expoente", "1000.0"},
        {"grande", "18446744073709551615"},
        {"verdadeiro", "true"},
        {"falso", "false"},
        {"nulo", ""},
        {"lista", ""},
        {"objeto", ""},
        {"ausente", ""},
        {"Texto", ""}, // keys are compared exactly
    };
    for (const auto& [chave, esperado] : casos) {
        SCOPED_TRACE(chave);
        EXPECT_EQ(texto_de(r, chave), esperado);
    }
}

TEST(TextoDe, recordThatIsNotAnObject_givesEmptyText) {
    // An empty record, an array or a string all give empty text for any key instead of failing.
    EXPECT_EQ(texto_de(Dados(), "a"), "");
    EXPECT_EQ(texto_de(Dados::array({"a"}), "a"), "");
    EXPECT_EQ(texto_de(Dados("a"), "a"), "");
}

// ---------------------------------------------------------------------------
// Writes that fail

TEST(SalvarDados, missingDirectory_throwsNamingTheFileAndCreatesNothing) {
    PastaTemporaria pasta;
    try {
        // The parent folder does not exist. The error message must name it, and the test folder
        // must stay empty afterwards.
        salvar_dados(pasta / "nao_existe" / CONFIG_FILE, registro_completo());
        FAIL() << "no error";
    } catch (const ErroArquivo& e) {
        EXPECT_NE(std::string(e.what()).find("nao_existe"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(nomes_em(pasta.caminho()).empty());
}

TEST(SalvarDados, targetIsNonEmptyDirectory_throwsKeepsItAndLeavesNoTemporary) {
    PastaTemporaria pasta;
    // A non-empty directory stands where the file should go. The save must fail, leave the
    // directory and its content untouched and leave no temporary file beside it.
    fs::create_directory(pasta / CONFIG_FILE);
    escrever_arquivo(pasta / CONFIG_FILE / "dentro.txt", "fica");
    try {
        salvar_dados(pasta / CONFIG_FILE, registro_completo());
        FAIL() << "no error";
    } catch (const ErroArquivo& e) {
        EXPECT_NE(std::string(e.what()).find(CONFIG_FILE), std::string::npos) << e.what();
    }
    EXPECT_EQ(ler_arquivo(pasta / CONFIG_FILE / "dentro.txt"), "fica");
    EXPECT_EQ(nomes_em(pasta.caminho()), std::vector<std::string>{CONFIG_FILE});
}

TEST(SalvarDados, removedWorkingDirectory_throws) {
    PastaTemporaria pasta;
    fs::create_directory(pasta / "sumiu");
    DiretorioDeTrabalho aqui(pasta / "sumiu");
    // fs::remove is enough here, since the directory is empty when it is removed.
    fs::remove(pasta / "sumiu");
    EXPECT_THROW(salvar_dados(CONFIG_FILE, registro_completo()), ErroArquivo);
    EXPECT_TRUE(nomes_em(pasta.caminho()).empty());
}

TEST(SalvarDados, writeFailingPartWay_keepsOldFileWholeAndLeavesNoTemporary) {
    PastaTemporaria pasta;
    const auto arquivo = pasta / CONFIG_FILE;
    // The old file is 28 bytes, so the limit set below is 38 bytes. The new content is much
    // longer, so its write fails part-way.
    const std::string antigo = "{\n    \"Cidade:\": \"Recife\"\n}\n";
    escrever_arquivo(arquivo, antigo);
    {
        // Room for the start of the new content but not all of it.
        LimiteDeTamanho limite(antigo.size() + 10);
        EXPECT_THROW(salvar_dados(arquivo, registro_completo()), ErroArquivo);
    }
    // The old bytes must be intact and still load, and no partial temporary file may remain in the
    // folder.
    EXPECT_EQ(ler_arquivo(arquivo), antigo);
    EXPECT_EQ(nomes_em(pasta.caminho()), std::vector<std::string>{CONFIG_FILE});
    EXPECT_EQ(texto_de(carregar_dados(arquivo), "Cidade:"), "Recife");
}
