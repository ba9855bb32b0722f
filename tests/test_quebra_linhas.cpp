// The body sentence and how it wraps into the lines of the text block.
#include "documento/nota_pdf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using np::documento::montar_corpo;
using np::documento::quebrar_linhas;

namespace {

// The five values the body sentence uses, keyed by their form labels; several tests start from
// these and change one entry.
np::ValoresCampos exemplo() {
    return {
        {"Vencimento (DD/MM/AAAA):", "10/05/2026"},
        {"Credor:", "Loja Modelo"},
        {"CPF/CNPJ Credor:", "000.000.000-00"},
        {"Valor por Extenso:", "Mil e quinhentos reais"},
        {"Cidade:", "Curitiba"},
    };
}

// Counts the characters a reader sees rather than bytes: a byte of the form 10xxxxxx continues a
// UTF-8 sequence and is skipped. So "ç" (0xC3 0xA7) counts once, while a stray byte such as 0xFF,
// which is not a continuation byte, counts once on its own.
std::size_t pontos_de_codigo(const std::string& texto) {
    std::size_t n = 0;
    for (unsigned char c : texto)
        n += (c & 0xC0) != 0x80;
    return n;
}

// One code-point count per line, in order, so a whole wrapping can be compared as a list of
// lengths.
std::vector<std::size_t> tamanhos(const std::vector<std::string>& linhas) {
    std::vector<std::size_t> resultado;
    for (const auto& linha : linhas)
        resultado.push_back(pontos_de_codigo(linha));
    return resultado;
}

} // namespace

TEST(MontarCorpo, insertsTheFiveValuesIntoTheFixedSentence) {
    const std::string corpo = montar_corpo(np::nota_de(exemplo()));
    EXPECT_EQ(corpo, "Aos 10/05/2026, pagarei por esta única via de NOTA PROMISSÓRIA a Loja "
                     "Modelo, CPF/CNPJ 000.000.000-00, ou à sua ordem, a quantia de Mil e "
                     "quinhentos reais em moeda nacional, pagável em Curitiba.");
    // At 194 code points the sentence cannot fit one line, so the wrapping tests below exercise
    // several breaks.
    EXPECT_EQ(pontos_de_codigo(corpo), 194u);
}

// A value is printed untrimmed; one that is missing is a line to complete by
// hand.
TEST(MontarCorpo, keepsValuesUntrimmedAndMissingValuesAreLinesToWriteOn) {
    // "Número:" is not one of the labels the sentence uses, so its value never appears. The
    // missing due date gives the "À vista" opening, and the missing taxpayer number drops the
    // CPF/CNPJ clause.
    np::ValoresCampos valores{{"Credor:", "  A\tB  "}, {"Número:", "não entra"}};
    // The missing amount in words becomes 45 underscores and the missing place 20, while the
    // creditor keeps its leading blanks, its tab and its trailing blanks.
    EXPECT_EQ(montar_corpo(np::nota_de(valores)),
              "À vista, pagarei por esta única via de NOTA PROMISSÓRIA a   A\tB  , ou à sua "
              "ordem, a quantia de " +
                  std::string(45, '_') + " em moeda nacional, pagável em " +
                  std::string(20, '_') + ".");
}

TEST(QuebrarLinhas, workedExample_breaksIntoFourLinesOf65_64_56_10) {
    // Each line ends with one blank, and the words on a line with their single blanks come to at
    // most 64 code points. The first line is 64 plus its blank; adding " Loja" would make it 69.
    const auto linhas = quebrar_linhas(montar_corpo(np::nota_de(exemplo())));
    const std::vector<std::string> esperadas = {
        "Aos 10/05/2026, pagarei por esta única via de NOTA PROMISSÓRIA a ",
        "Loja Modelo, CPF/CNPJ 000.000.000-00, ou à sua ordem, a quantia ",
        "de Mil e quinhentos reais em moeda nacional, pagável em ",
        "Curitiba. ",
    };
    EXPECT_EQ(linhas, esperadas);
    // The lengths count the trailing blank, so 65 is a full line of 64.
    EXPECT_EQ(tamanhos(linhas), (std::vector<std::size_t>{65, 64, 56, 10}));
}

// Without a due date the note is payable at sight, and without the
// creditor's taxpayer number the sentence names the creditor alone; the
// creditor, the words and the place left empty are lines to write on.
TEST(QuebrarLinhas, allFieldsEmpty_payableAtSightInFourLinesOf58_61_65_33) {
    // A default Nota has every field empty; rfind at position 0 checks only whether the first line
    // starts with the prefix.
    const auto linhas = quebrar_linhas(montar_corpo(np::Nota{}));
    EXPECT_EQ(tamanhos(linhas), (std::vector<std::size_t>{58, 61, 65, 33}));
    ASSERT_FALSE(linhas.empty());
    EXPECT_EQ(linhas[0].rfind("À vista, pagarei ", 0), 0u);
}

TEST(MontarCorpo, dueDateOfBlanksOnly_isPayableAtSightToo) {
    auto valores = exemplo();
    // A due date made only of blanks and a tab counts as missing, not as a value to print.
    valores["Vencimento (DD/MM/AAAA):"] = " \t ";
    EXPECT_EQ(montar_corpo(np::nota_de(valores)).rfind("À vista, pagarei por esta única via", 0),
              0u);
}

// One wrapping case: nome becomes the test's name suffix, frase is the input, and linhas holds the
// exact lines expected, each with its trailing blank.
struct CasoQuebra {
    const char* nome;
    std::string frase;
    std::vector<std::string> linhas;
};

class QuebrarLinhasCasos : public ::testing::TestWithParam<CasoQuebra> {};

TEST_P(QuebrarLinhasCasos, wrapsAsTheRuleSays) {
    EXPECT_EQ(quebrar_linhas(GetParam().frase), GetParam().linhas);
}

// P70 is longer than a line may hold, so it must stand alone. P64 fills a line exactly, leaving no
// room for even a one-letter word.
const std::string P70(70, 'x');
const std::string P64(64, 'y');
// 60 characters of which 20 are two-byte letters: still 60 code points.
const std::string ACENTOS = std::string(40, 'a') + [] {
    // Each "ç" is two bytes, so ACENTOS is 80 bytes but 60 code points. With " abc" it is 64 code
    // points and fits one line, while a count of its 84 bytes would break it.
    std::string s;
    for (int i = 0; i < 20; ++i)
        s += "ç";
    return s;
}();

// The name lambda returns each case's nome, which gtest requires to be unique and made of letters,
// digits and underscores. \x0b and \x0c end their literals because e and f are hex digits and
// would otherwise join the escape.
INSTANTIATE_TEST_SUITE_P(
    Casos, QuebrarLinhasCasos,
    ::testing::Values(
        CasoQuebra{"palavra70SozinhaNaLinha", "Aos " + P70 + " fim", {"Aos ", P70 + " ", "fim "}},
        CasoQuebra{"palavra70Primeira_semLinhaVaziaAntes", P70 + " b", {P70 + " ", "b "}},
        CasoQuebra{"espacosRepetidosViramUm", "  a    b  c   ", {"a b c "}},
        CasoQuebra{"tabEQuebrasDeLinhaSeparam",
                   "a\tb\nc\r\nd\x0b"
                   "e\x0c"
                   "f",
                   {"a b c d e f "}},
        CasoQuebra{"espacosUnicodeSeparam",
                   "a\u00a0b\u2003c\u2009d\u3000e\u0085f\u2028g\u202fh",
                   {"a b c d e f g h "}},
        CasoQuebra{"espacoDeLarguraZeroNaoSepara", "a\u200bb", {"a\u200bb "}},
        CasoQuebra{"linhaDe64MaisPalavraDe1Quebra", P64 + " z", {P64 + " ", "z "}},
        CasoQuebra{
            "somaExatamente64Cabe", std::string(62, 'k') + " z", {std::string(62, 'k') + " z "}},
        CasoQuebra{"somaExatamente65Quebra",
                   std::string(63, 'k') + " z",
                   {std::string(63, 'k') + " ", "z "}},
        CasoQuebra{"contaPontosDeCodigoNaoBytes", ACENTOS + " abc", {ACENTOS + " abc "}},
        CasoQuebra{"soEspacos_nenhumaLinha", " \t\n ", {}},
        CasoQuebra{"vazio_nenhumaLinha", "", {}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The bytes 0xFF, 0xFE and a lead byte 0xC3 with nothing valid after it pass through unchanged.
// Each counts as one character, and the blank after them still separates words.
TEST(QuebrarLinhas, invalidUtf8_keptAsBytesAndCountedAsOneCharacterEach) {
    const std::string frase = std::string("a\xff\xfe b\xc3") + " c";
    EXPECT_EQ(quebrar_linhas(frase), (std::vector<std::string>{"a\xff\xfe b\xc3 c "}));
}

TEST(QuebrarLinhas, valuesWithLineBreaksInsideBody_separateWordsLikeBlanks) {
    auto valores = exemplo();
    // Line breaks and a tab inside values act like blanks: runs collapse to one and leading ones
    // vanish, so the lines match the plain example exactly.
    valores["Credor:"] = "Loja\nModelo";
    valores["Cidade:"] = "\r\n\tCuritiba";
    EXPECT_EQ(quebrar_linhas(montar_corpo(np::nota_de(valores))), quebrar_linhas(montar_corpo(np::nota_de(exemplo()))));
}

// Lines also break where the next word would carry them past the margin,
// measured with the standard font's widths; a word too wide for any line is
// cut into lines that each fit.
struct CasoLargura {
    const char* nome;
    std::string frase;
    // The margin in points, compared with widths of Helvetica at 12 pt.
    double largura_maxima;
    std::vector<std::string> linhas;
};

class QuebrarPorLargura : public ::testing::TestWithParam<CasoLargura> {};

TEST_P(QuebrarPorLargura, breaksBeforeTheMargin) {
    // Only the width is changed. The last case, which still breaks at 65 characters under a
    // 1000-point margin, shows the character limit applies alongside it.
    np::documento::RegraDeLinha regra;
    regra.largura_maxima = GetParam().largura_maxima;
    const auto linhas = quebrar_linhas(GetParam().frase, regra);
    EXPECT_EQ(linhas, GetParam().linhas);
    // The trailing blank is measured too. "WWWW " is 4 × 11.328 + 3.336 = 48.648 points, under a
    // 50-point margin, while "WWWWW" alone is 56.64, so the 12-letter word is cut four letters at
    // a time.
    for (const auto& linha : linhas)
        EXPECT_LE(np::documento::largura_texto(np::documento::Fonte::Helvetica, 12, linha),
                  GetParam().largura_maxima)
            << linha;
}

// At 12 pt "W" is 11.328 points wide, "i" 2.664 and the blank 3.336.
INSTANTIATE_TEST_SUITE_P(
    Casos, QuebrarPorLargura,
    ::testing::Values(
        CasoLargura{"maiusculasQuebramAntesDe65", "WWWW WWWW WWWW", 90, {"WWWW ", "WWWW ", "WWWW "}},
        CasoLargura{"estreitasCabemComoSempre", "iiii iiii iiii", 100, {"iiii iiii iiii "}},
        CasoLargura{"palavraLargaDemaisECortada", "WWWWWWWWWWWW fim", 50,
                    {"WWWW ", "WWWW ", "WWWW ", "fim "}},
        CasoLargura{"limiteDe65ContinuaValendo", std::string(63, 'i') + " z", 1000,
                    {std::string(63, 'i') + " ", "z "}}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoDigitado {
    const char* nome;
    std::string texto;
    double largura_maxima;
    std::vector<std::string> linhas;
};

class QuebrarComoDigitado : public ::testing::TestWithParam<CasoDigitado> {};

// Unlike quebrar_linhas, blanks inside a line are kept as typed and no trailing blank is added.
// The blank where a line breaks is dropped, and empty text gives one empty line rather than none.
TEST_P(QuebrarComoDigitado, keepsTheTextAsTypedInsideEachLine) {
    EXPECT_EQ(np::documento::quebrar_como_digitado(GetParam().texto,
                                                   np::documento::Fonte::Helvetica, 12,
                                                   GetParam().largura_maxima),
              GetParam().linhas);
}

// At 100 points "WWWW  WWWW" is 8 × 11.328 + 2 × 3.336 = 97.296 and fits, so the break falls at
// the next single blank. With no blank at 50 points, four W (45.312) fit and five (56.64) do not,
// giving 4, 4 and 2.
INSTANTIATE_TEST_SUITE_P(
    Casos, QuebrarComoDigitado,
    ::testing::Values(
        CasoDigitado{"cabe_ficaComoFoiDigitado", "  Nome:   Cliente   Exemplo ", 500,
                     {"  Nome:   Cliente   Exemplo "}},
        CasoDigitado{"quebraNoBrancoQueSome", "WWWW  WWWW WWWW", 100, {"WWWW  WWWW", "WWWW"}},
        CasoDigitado{"semBrancoCortaAPalavra", "WWWWWWWWWW", 50, {"WWWW", "WWWW", "WW"}},
        CasoDigitado{"vazio_umaLinhaVazia", "", 50, {""}}),
    [](const auto& info) { return std::string(info.param.nome); });
