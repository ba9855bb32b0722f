#include "regras/extenso.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using np::valor_por_extenso;

namespace {

struct Caso {
    std::string centavos;
    std::string extenso;
};

std::string zeros(std::size_t n) {
    return std::string(n, '0');
}

} // namespace

TEST(ValorPorExtenso, spellsAmountsInBrazilianCurrencyForm) {
    const std::vector<Caso> casos = {
        // zero, singular and plural, centavos alone
        {"0", "Zero reais"},
        {"0000", "Zero reais"},
        {"100", "Um real"},
        {"1", "Um centavo"},
        {"200", "Dois reais"},
        {"2", "Dois centavos"},
        {"05", "Cinco centavos"},
        {"101", "Um real e um centavo"},
        {"000150", "Um real e cinquenta centavos"},
        {"2100", "Vinte e um reais"},
        {"1616", "Dezesseis reais e dezesseis centavos"},
        {"10000", "Cem reais"},
        {"10100", "Cento e um reais"},
        // "e" between the thousands and the last group
        {"100000", "Mil reais"},
        {"100100", "Mil e um reais"},
        {"102300", "Mil e vinte e três reais"},
        {"110000", "Mil e cem reais"},
        {"150000", "Mil e quinhentos reais"},
        {"110100", "Mil cento e um reais"},
        {"123456", "Mil duzentos e trinta e quatro reais e cinquenta e seis centavos"},
        {"200000", "Dois mil reais"},
        {"2100000", "Vinte e um mil reais"},
        {"10010000", "Cem mil e cem reais"},
        // millions and above: "de" only for whole millions
        {"100000000", "Um milhão de reais"},
        {"100000001", "Um milhão de reais e um centavo"},
        {"100000050", "Um milhão de reais e cinquenta centavos"},
        {"200000000", "Dois milhões de reais"},
        {"200000100", "Dois milhões e um reais"},
        {"100010000", "Um milhão e cem reais"},
        {"150000000", "Um milhão e quinhentos mil reais"},
        {"100100000", "Um milhão e mil reais"},
        {"100100100", "Um milhão, mil e um reais"},
        {"110010000", "Um milhão, cem mil e cem reais"},
        {"120030000", "Um milhão, duzentos mil e trezentos reais"},
        {"123456700",
         "Um milhão, duzentos e trinta e quatro mil quinhentos e sessenta e sete reais"},
        // a comma after millions and larger classes where no "e" follows, never after "mil"
        {"200150000", "Dois milhões, mil e quinhentos reais"},
        {"123456789",
         "Um milhão, duzentos e trinta e quatro mil quinhentos e sessenta e sete reais e "
         "oitenta e nove centavos"},
        {"100012300", "Um milhão, cento e vinte e três reais"},
        {"100000123", "Um milhão e um reais e vinte e três centavos"},
        {"100000234500", "Um bilhão, dois mil trezentos e quarenta e cinco reais"},
        {"100000200000", "Um bilhão e dois mil reais"},
        {"99999999999999900",
         "Novecentos e noventa e nove trilhões, novecentos e noventa e nove bilhões, novecentos "
         "e noventa e nove milhões, novecentos e noventa e nove mil novecentos e noventa e "
         "nove reais"},
        {"90100000000", "Novecentos e um milhões de reais"},
        {"1" + zeros(11), "Um bilhão de reais"},
        {"2" + zeros(11), "Dois bilhões de reais"},
        {"1001" + zeros(8), "Um bilhão e um milhão de reais"},
        {"1" + zeros(14), "Um trilhão de reais"},
        {"1000001" + zeros(8), "Um trilhão e um milhão de reais"},
        // fifteen to eighteen digits of reais
        {"12345678901234500",
         "Cento e vinte e três trilhões, quatrocentos e cinquenta e seis bilhões, setecentos "
         "e oitenta e nove milhões, doze mil trezentos e quarenta e cinco reais"},
        {"1" + zeros(17), "Um quatrilhão de reais"},
        {"1234567890123456799",
         "Doze quatrilhões, trezentos e quarenta e cinco trilhões, seiscentos e setenta e oito "
         "bilhões, novecentos e um milhões, duzentos e trinta e quatro mil quinhentos e "
         "sessenta e sete reais e noventa e nove centavos"},
        {"10000000000000000500", "Cem quatrilhões e cinco reais"},
        {"2" + zeros(17) + "00", "Duzentos quatrilhões de reais"},
        {std::string(20, '9'),
         "Novecentos e noventa e nove quatrilhões, novecentos e noventa e nove trilhões, "
         "novecentos e noventa e nove bilhões, novecentos e noventa e nove milhões, novecentos "
         "e noventa e nove mil novecentos e noventa e nove reais e noventa e nove centavos"},
        {"000" + std::string(20, '9'),
         "Novecentos e noventa e nove quatrilhões, novecentos e noventa e nove trilhões, "
         "novecentos e noventa e nove bilhões, novecentos e noventa e nove milhões, novecentos "
         "e noventa e nove mil novecentos e noventa e nove reais e noventa e nove centavos"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(valor_por_extenso(c.centavos), c.extenso) << "centavos " << c.centavos;
    }
}

// True when every comma of `texto` follows a class of millions or larger.
bool virgulas_so_apos_milhoes(const std::string& texto) {
    for (std::size_t pos = texto.find(','); pos != std::string::npos;
         pos = texto.find(',', pos + 1)) {
        const std::string antes = texto.substr(0, pos);
        const auto termina = [&antes](const std::string& fim) {
            return antes.size() >= fim.size() &&
                   antes.compare(antes.size() - fim.size(), fim.size(), fim) == 0;
        };
        if (!termina("lhão") && !termina("lhões")) {
            return false;
        }
    }
    return true;
}

TEST(ValorPorExtenso, neverWritesUmMilNorDigitNorACommaAfterTheThousands) {
    for (const std::string centavos : {"100000", "100100000", "123456789012345678", "100100100",
                                       "10010010010010010010", "99999999"}) {
        const auto extenso = valor_por_extenso(centavos);
        ASSERT_TRUE(extenso.has_value()) << centavos;
        EXPECT_EQ(extenso->find("um mil "), std::string::npos) << *extenso;
        EXPECT_EQ(extenso->find("Um mil "), std::string::npos) << *extenso;
        EXPECT_TRUE(virgulas_so_apos_milhoes(*extenso)) << *extenso;
        EXPECT_EQ(extenso->find_first_of("0123456789"), std::string::npos) << *extenso;
    }
}

TEST(ValorPorExtenso, refusesWhatCannotBeSpelled) {
    const std::vector<std::string> recusados = {
        "",
        "abc",
        "12,34",
        " 100",
        "1\xef\xbc\x91",        // a full-width digit
        "1" + zeros(20),        // 10^18 reais
        "1" + zeros(18) + "99", // 10^18 reais and some centavos
        "001" + zeros(20),      // leading zeros don't hide the size
        std::string(25, '9'),
    };
    for (const auto& centavos : recusados) {
        EXPECT_EQ(valor_por_extenso(centavos), std::nullopt) << "centavos \"" << centavos << "\"";
    }
}

// ---- Words a person wrote, read back as the amount they state ---------------

struct CasoLido {
    const char* escrito;
    np::Centavos centavos;
};

// Every way a careful reader takes as stating the amount: what the program
// writes, "um mil", a million with or without its comma, "e" left out or
// added where the reading stays the same, accents and case, and the variants
// of a few words.
TEST(LerExtenso, acceptedSpellingsStateTheirAmount) {
    const std::vector<CasoLido> casos = {
        {"Mil e quinhentos reais", 150000},
        {"Um mil e quinhentos reais", 150000},
        {"um mil quinhentos reais", 150000},
        {"Hum mil e quinhentos reais", 150000},
        {"MIL E QUINHENTOS REAIS", 150000},
        {"  mil e quinhentos reais. ", 150000},
        {"Um milhão, duzentos mil reais", 120000000},
        {"Um milhão duzentos mil reais", 120000000},
        {"um milhao e duzentos mil reais", 120000000},
        {"Um milhão de reais", 100000000},
        {"Dois milhões de reais", 200000000},
        {"Um milhão e mil reais", 100100000},
        {"Um milhão, mil e um reais", 100100100},
        {"Mil duzentos e trinta e quatro reais e cinquenta e seis centavos", 123456},
        {"Mil, duzentos e trinta e quatro reais, cinquenta e seis centavos", 123456},
        {"mil e duzentos e trinta e quatro reais e cinqüenta e seis centavos", 123456},
        {"Cento e vinte e três reais", 12300},
        {"cento vinte e tres reais", 12300},
        {"Cem reais", 10000},
        {"Quatorze reais", 1400},
        {"Catorze reais", 1400},
        {"Um real", 100},
        {"Um centavo", 1},
        {"Cinquenta centavos", 50},
        {"Cinquenta centavos de real", 50},
        {"Duzentas e cinquenta mil reais", 25000000},
        {"Zero reais", 0},
        {"Novecentos e noventa e nove milhões novecentos e noventa e nove mil novecentos e "
         "noventa e nove reais e noventa e nove centavos",
         99999999999},
    };
    for (const CasoLido& caso : casos)
        EXPECT_EQ(np::ler_extenso(caso.escrito), caso.centavos) << caso.escrito;
}

// Words of another amount, words in an order no number has, and words that
// state no sum of money are no amount at all, never a guess.
TEST(LerExtenso, refusedSpellingsStateNoAmount) {
    for (const char* escrito : {
             "",
             "Mil e quinhentos",               // no currency
             "Mil e quinhentos dólares",
             "Vinte cento reais",              // places out of order
             "Vinte e dez reais",
             "Cem e vinte reais",              // "cem" stands alone
             "Cento reais",
             "Mil mil reais",                  // classes out of order
             "Dois mil e um milhão de reais",
             "Milhão de reais",                // a million needs its count
             "Mil de reais",                   // "de" only after millions
             "e mil reais",
             "Mil e reais",
             "Mil reais e cento e um centavos", // centavos below one hundred
             "Mil reais e quinhentos",
             "Mil e quinhentos reais (pagos em dinheiro)",
             "1.500 reais",
         })
        EXPECT_EQ(np::ler_extenso(escrito), std::nullopt) << escrito;
}

// What the program writes is read back as the amount it was written for,
// from a centavo to the largest amount it spells: a note's own words never
// disagree with its figures, and never cost it its Pix code.
TEST(LerExtenso, readsBackEveryAmountTheProgramSpells) {
    std::vector<np::Centavos> valores = {1,         99,         100,         101,
                                         100000,    100100,     150000,      10000000,
                                         100000000, 100100100,  100000100,   123456789012,
                                         99999999999, 100000000000000000, 999999999999999999};
    // Amounts of every length, from a fixed sequence (no two runs differ).
    std::uint64_t x = 12345;
    for (int i = 0; i < 3000; ++i) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        const int digitos = 1 + i % 18;
        std::uint64_t limite = 1;
        for (int k = 0; k < digitos; ++k)
            limite *= 10;
        valores.push_back(static_cast<np::Centavos>((x >> 8) % limite) + 1);
    }
    for (const np::Centavos valor : valores) {
        const auto extenso = valor_por_extenso(std::to_string(valor));
        ASSERT_TRUE(extenso) << valor;
        EXPECT_EQ(np::ler_extenso(*extenso), valor) << *extenso;
    }
}
