// Amounts as whole centavos and dates as dates: what the installment book, the
// batch and the register compute with.
#include "regras/data.h"
#include "regras/dinheiro.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using np::Centavos;
using np::Data;

// Tests the money and date rules. ler_valor turns an amount written the Brazilian way into whole
// centavos, or into nothing when the text is refused, and formatar_valor writes centavos back with
// dot grouping and two decimals. ler_data and ler_data_iso accept only real calendar dates in a
// fixed shape. data_inexistente and motivo_data_invalida tell a complete but impossible date apart
// from a badly shaped one. somar_meses and somar_dias do calendar arithmetic. LerValor runs once
// per CasoValor in the table, so a std::nullopt there means the text must be refused.
struct CasoValor {
    std::string texto;
    std::optional<Centavos> centavos;
};

class LerValor : public ::testing::TestWithParam<CasoValor> {};

// The input text is streamed after the check so a failing case names itself. The optional is
// compared whole, so a refused text yields nullopt rather than zero.
TEST_P(LerValor, readsTheAmountsPeopleWrite) {
    EXPECT_EQ(np::ler_valor(GetParam().texto), GetParam().centavos) << GetParam().texto;
}

// One decimal digit is tenths ("1234,5" gives 123450) and no comma means whole reais. Blanks
// around the text and an "R$" prefix are tolerated, but a blank inside the number is not.
// 99999999999999999 centavos is the largest amount accepted here, and one more digit of reais is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, LerValor,
    ::testing::Values(CasoValor{"1.234,56", 123456}, CasoValor{"1234,56", 123456},
                      CasoValor{"1234", 123400}, CasoValor{"1234,5", 123450}, CasoValor{"0,01", 1},
                      CasoValor{"0", 0}, CasoValor{" R$ 1.000.000,00 ", 100000000},
                      CasoValor{"999.999.999.999.999,99", 99999999999999999},
                      CasoValor{"1.234.567", 123456700},
                      // Dots only between groups of three; one comma, then one or two digits.
                      CasoValor{"1.23,00", std::nullopt}, CasoValor{"12.3456", std::nullopt},
                      CasoValor{"1234.567", std::nullopt}, CasoValor{".123", std::nullopt},
                      CasoValor{"1.", std::nullopt}, CasoValor{"1,234", std::nullopt},
                      CasoValor{"1,", std::nullopt}, CasoValor{",50", std::nullopt},
                      CasoValor{"-5,00", std::nullopt}, CasoValor{"1 234", std::nullopt},
                      CasoValor{"", std::nullopt}, CasoValor{"R$", std::nullopt},
                      CasoValor{"abc", std::nullopt},
                      CasoValor{"10000000000000000,00", std::nullopt}));

// digitos_de gives the centavos as bare digits, with no grouping and no comma.
TEST(FormatarValor, groupsThousandsAndAlwaysTwoDecimals) {
    EXPECT_EQ(np::formatar_valor(0), "0,00");
    EXPECT_EQ(np::formatar_valor(5), "0,05");
    EXPECT_EQ(np::formatar_valor(123456), "1.234,56");
    EXPECT_EQ(np::formatar_valor(100000000), "1.000.000,00");
    EXPECT_EQ(np::digitos_de(123456), "123456");
}

// 29/02/2024 passes because 2024 is a leap year, while 29/02/2025 is refused. One-digit day and
// month are allowed, but the year must be exactly four digits and not 0000. Dashes and leading
// blanks are refused. The ISO form needs a two-digit month.
TEST(LerData, sameRuleAsTheDateCheck) {
    EXPECT_EQ(np::ler_data("29/02/2024"), (Data{2024, 2, 29}));
    EXPECT_EQ(np::ler_data("1/2/2026"), (Data{2026, 2, 1}));
    for (const char* ruim : {"29/02/2025", "31/04/2026", "00/01/2026", "10/13/2026", "10/05/26",
                             "10/05/02026", "10-05-2026", " 10/05/2026", "10/05/0000", ""})
        EXPECT_EQ(np::ler_data(ruim), std::nullopt) << ruim;
    EXPECT_EQ(np::ler_data_iso("2026-05-10"), (Data{2026, 5, 10}));
    EXPECT_EQ(np::ler_data_iso("2026-5-10"), std::nullopt);
    EXPECT_EQ(np::formatar_data({2026, 5, 1}), "01/05/2026");
    EXPECT_EQ(np::data_iso({2026, 5, 1}), "2026-05-01");
}

// A date typed in full whose day is not in the calendar is told apart from
// one not yet in the form's shape, so that the person is told which it is.
TEST(DataInexistente, onlyAFullDateTheCalendarLacks) {
    struct Caso {
        const char* texto;
        bool inexistente;
    };
    // "inexistente" is true only when the text has the full DD/MM/AAAA shape and the calendar
    // rejects it, as with "1/0/2026" (month zero). "3/2/27", a trailing blank or a five-digit year
    // are shape errors instead, so they read false.
    const Caso casos[] = {
        {"31/02/2027", true},  {"29/02/2027", true},  {"31/04/2027", true},
        {"00/01/2026", true},  {"10/13/2026", true},  {"1/0/2026", true},
        {"10/05/0000", true},  {"29/02/2028", false}, {"1/2/2026", false},
        {"3/2/27", false},     {"", false},           {"31/02/20270", false},
        {"31-02-2027", false}, {" 31/02/2027", false}, {"31/02/2027 ", false},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(np::data_inexistente(caso.texto), caso.inexistente) << caso.texto;
    // The impossible date gets a message naming it, and every shape error gets the same format
    // hint.
    EXPECT_EQ(np::motivo_data_invalida("31/02/2027"), "A data 31/02/2027 não existe");
    EXPECT_EQ(np::motivo_data_invalida("3/2/27"), "Use o formato DD/MM/AAAA");
    EXPECT_EQ(np::motivo_data_invalida(""), "Use o formato DD/MM/AAAA");
}

// A day the target month lacks falls to its last day. So 31 Jan 2026 plus one month is 28 Feb, and
// in leap 2028 it is 29 Feb. Plus three months is 30 Apr. 30 Nov 2027 plus two months crosses into
// 30 Jan 2028.
TEST(SomarMeses, sameDayOrTheLastDayOfAShortMonth) {
    EXPECT_EQ(np::somar_meses({2026, 1, 31}, 1), (Data{2026, 2, 28}));
    EXPECT_EQ(np::somar_meses({2028, 1, 31}, 1), (Data{2028, 2, 29}));
    EXPECT_EQ(np::somar_meses({2026, 1, 31}, 3), (Data{2026, 4, 30}));
    EXPECT_EQ(np::somar_meses({2027, 11, 30}, 2), (Data{2028, 1, 30}));
    EXPECT_EQ(np::somar_meses({2026, 3, 15}, 0), (Data{2026, 3, 15}));
}

// Negative counts go backwards: 1 Mar 2026 minus one day is 28 Feb. 20 Feb 2028 plus 15 days
// passes the leap day and lands on 6 Mar.
TEST(SomarDias, crossesMonthsYearsAndLeapDays) {
    EXPECT_EQ(np::somar_dias({2026, 12, 25}, 7), (Data{2027, 1, 1}));
    EXPECT_EQ(np::somar_dias({2028, 2, 20}, 15), (Data{2028, 3, 6}));
    EXPECT_EQ(np::somar_dias({2026, 3, 1}, -1), (Data{2026, 2, 28}));
}
