#include "regras/mascaras.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using np::data_valida;
using np::editar_data;
using np::editar_moeda;
using np::mascara_data;
using np::mascara_moeda;
using np::so_digitos;
using np::TextoComCursor;
using np::digitos_dos_centavos;

namespace {

struct Caso {
    std::string entrada;
    std::string esperado;
};

// What a field shows after each key: the key's own effect, then the mask.
std::string digitar_data(std::string texto, char tecla) {
    return mascara_data(texto + tecla);
}

std::string apagar_ultimo(std::string texto) {
    texto.pop_back();
    return texto;
}

// The amount field keeps its text when the mask finds no digit.
std::string aplicar_moeda(const std::string& texto) {
    return mascara_moeda(texto).value_or(texto);
}

// A field reduced to its text and cursor, written with "|" at the cursor.
TextoComCursor ler(std::string marcado) {
    const std::size_t pos = marcado.find('|');
    marcado.erase(pos, 1);
    return {marcado, pos};
}

std::string marcar(TextoComCursor campo) {
    campo.texto.insert(campo.cursor, "|");
    return campo.texto;
}

const std::string BACKSPACE = "<BS>";
const std::string DELETE = "<DEL>";

// The key's own effect, as a line edit has it: Backspace and Delete remove one
// character, anything else is typed or pasted at the cursor.
TextoComCursor teclar(TextoComCursor campo, const std::string& tecla) {
    if (tecla == BACKSPACE) {
        if (campo.cursor > 0) {
            campo.texto.erase(--campo.cursor, 1);
        }
    } else if (tecla == DELETE) {
        if (campo.cursor < campo.texto.size()) {
            campo.texto.erase(campo.cursor, 1);
        }
    } else {
        campo.texto.insert(campo.cursor, tecla);
        campo.cursor += tecla.size();
    }
    return campo;
}

// What a date field shows after the key: its effect, then the mask, told
// whether the text grew.
std::string apos_tecla_data(const std::string& marcado, const std::string& tecla) {
    const TextoComCursor antes = ler(marcado);
    const TextoComCursor editado = teclar(antes, tecla);
    return marcar(
        editar_data(editado.texto, editado.cursor, editado.texto.size() > antes.texto.size()));
}

// An amount field as the person edits it: its text and cursor, and whether
// the last edit left the amount as written.
struct CampoMoeda {
    TextoComCursor campo;
    bool escrito = false;
};

// The key's effect on the amount field, then the money rule; a text without
// digits stays as edited.
CampoMoeda teclar_moeda(const CampoMoeda& antes, const std::string& tecla) {
    const TextoComCursor editado = teclar(antes.campo, tecla);
    const auto resultado = editar_moeda(antes.campo.texto, antes.campo.cursor, antes.escrito,
                                        editado.texto, editado.cursor);
    if (!resultado)
        return {editado, antes.escrito};
    return {resultado->campo, resultado->escrito};
}

std::string apos_tecla_moeda(const std::string& marcado, const std::string& tecla) {
    return marcar(teclar_moeda({ler(marcado)}, tecla).campo);
}

// Each key of `teclas` typed in turn into an empty amount field.
CampoMoeda digitar_moeda(const std::string& teclas) {
    CampoMoeda campo;
    for (char tecla : teclas)
        campo = teclar_moeda(campo, std::string(1, tecla));
    return campo;
}

struct CasoTecla {
    std::string antes;
    std::string tecla;
    std::string depois;
};

} // namespace

TEST(SoDigitos, keepsOnlyAsciiDigitsInOrder) {
    EXPECT_EQ(so_digitos("R$ 1.234,56"), "123456");
    EXPECT_EQ(so_digitos("abc"), "");
    EXPECT_EQ(so_digitos(""), "");
    EXPECT_EQ(so_digitos("\xef\xbc\x91"
                         "2\xd9\xa3"),
              "2"); // full-width 1, Arabic-Indic 3
}

TEST(MascaraData, typingDigitsOneByOne_showsEachPrefixShaped) {
    const std::vector<std::string> esperados = {"1",         "12/",        "12/0",
                                                "12/03/",    "12/03/2",    "12/03/20",
                                                "12/03/202", "12/03/2026", "12/03/2026"};
    std::string texto;
    const std::string teclas = "120320269"; // the ninth digit is dropped
    for (std::size_t i = 0; i < teclas.size(); ++i) {
        texto = digitar_data(texto, teclas[i]);
        EXPECT_EQ(texto, esperados[i]) << "after key " << i + 1;
    }
}

TEST(MascaraData, reshapesAnyTextFromItsFirstEightDigits) {
    const std::vector<Caso> casos = {
        {"", ""},
        {"a", ""},
        {"1a", "1"},
        {"12//", "12/"},
        {"12/03//", "12/03/"},
        {"2026-03-12", "20/26/0312"},
        {"12/03/20261", "12/03/2026"},
        {"12032026", "12/03/2026"},
        {" 1 2 0 3 ", "12/03/"},
        {"\xef\xbc\x91\xef\xbc\x92", ""}, // full-width digits are not digits
        {"1\xef\xbc\x92", "1"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(mascara_data(c.entrada), c.esperado) << "input \"" << c.entrada << "\"";
    }
}

TEST(MascaraData, backspaceAtEnd_removesSlashWhichComesBackOrTheLastDigit) {
    const std::vector<Caso> casos = {
        {"12/", "12/"}, {"12/03/", "12/03/"}, {"12/03/2", "12/03/"}, {"12/0", "12/"}, {"1", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(mascara_data(apagar_ultimo(c.entrada)), c.esperado)
            << "backspace at the end of \"" << c.entrada << "\"";
    }
}

TEST(EditarData, typingForwardGivesTheMaskShapeWithTheCursorAtTheEnd) {
    const std::vector<std::string> esperados = {"1|",         "12/|",        "12/0|",
                                                "12/03/|",    "12/03/2|",    "12/03/20|",
                                                "12/03/202|", "12/03/2026|", "12/03/2026|"};
    std::string campo = "|";
    const std::string teclas = "120320269";
    for (std::size_t i = 0; i < teclas.size(); ++i) {
        campo = apos_tecla_data(campo, std::string(1, teclas[i]));
        EXPECT_EQ(campo, esperados[i]) << "after key " << i + 1;
    }
}

TEST(EditarData, backspaceFromTheEnd_removesOneDigitAtATimeAndPassesTheSlashes) {
    const std::vector<std::string> esperados = {
        "12/03/202|", "12/03/20|", "12/03/2|", "12/03|", "12/0|", "12|", "1|", "|", "|"};
    std::string campo = "12/03/2026|";
    for (std::size_t i = 0; i < esperados.size(); ++i) {
        campo = apos_tecla_data(campo, BACKSPACE);
        EXPECT_EQ(campo, esperados[i]) << "after Backspace " << i + 1;
    }
}

TEST(EditarData, editsInsideTheTextKeepTheCursorAfterItsDigits) {
    const std::vector<CasoTecla> casos = {
        // deleting a digit: the others move up, the cursor stays by its neighbours
        {"12/0|3/2026", BACKSPACE, "12/|32/026"},
        {"1|2/03/2026", DELETE, "1|0/32/026"},
        {"|12/03/2026", BACKSPACE, "|12/03/2026"},
        // Backspace or Delete over a "/" between digits just moves past it
        {"12/|03/2026", BACKSPACE, "12|/03/2026"},
        {"12|/03/2026", DELETE, "12|/03/2026"},
        // typing into a date that has room
        {"12/|32/026", "0", "12/0|3/2026"},
        {"12/|03/20", "5", "12/5|0/320"},
        {"|2/03", "1", "1|2/03/"},
        // a full date keeps its digits; what doesn't fit is what was typed
        {"12|/03/2026", "5", "12|/03/2026"},
        {"12/|03/2026", "5", "12/|03/2026"},
        {"1|2/03/2026", "55", "1|2/03/2026"},
        {"12/03/2026|", "9", "12/03/2026|"},
        // typed separators and letters vanish; a "/" typed after two or four digits stays
        {"12/|", "/", "12/|"},
        {"12/03|", "/", "12/03/|"},
        {"12|", "/", "12/|"},
        {"1|", "a", "1|"},
        {"|", "a", "|"},
        {"12/0|3/2026", "x", "12/0|3/2026"},
        // pasted text is reshaped from its digits
        {"|", "2026-03-12", "20/26/0312|"},
        {"|", "12/03/2026", "12/03/2026|"},
        {"12/|", "0320261", "12/03/2026|"},
        // a prefilled text in another shape
        {"2026-03-12|", BACKSPACE, "20/26/031|"},
        {"30.06.2026 10:00|", "x", "30/06/2026|"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(apos_tecla_data(c.antes, c.tecla), c.depois)
            << "\"" << c.antes << "\" then " << c.tecla;
    }
}

TEST(EditarData, cursorBeyondTheTextOrInsideACharacter_isSafe) {
    EXPECT_EQ(editar_data("1203", 99, true), (TextoComCursor{"12/03/", 6}));
    // "é" is two bytes; a cursor between them counts no digit before it.
    EXPECT_EQ(editar_data("\xc3\xa9"
                          "12",
                          1, false),
              (TextoComCursor{"12", 0}));
}

TEST(EditarMoeda, editsKeepTheCursorAfterTheSameSignificantDigits) {
    const std::vector<CasoTecla> casos = {
        // typing at the end: each digit enters at the centavos
        {"|", "1", "0,01|"},
        {"0,01|", "2", "0,12|"},
        {"0,12|", "3", "1,23|"},
        {"123,45|", "6", "1.234,56|"},
        {"1.234,56|", BACKSPACE, "123,45|"},
        {"0,01|", BACKSPACE, "0,00|"},
        {"0,00|", BACKSPACE, "0,00|"},
        {"0,00|", "5", "0,05|"},
        // typing and deleting inside
        {"1|.234,56", "9", "19|.234,56"},
        {"12.3|45,67", BACKSPACE, "1.2|45,67"},
        {"1|.234,56", BACKSPACE, "|234,56"},
        {"0,0|0", "7", "0,7|0"},
        {"|0,05", "1", "1|0,05"},
        {"0,0|0", BACKSPACE, "0,0|0"},
        // the leading zero can't be deleted: the cursor stays after it
        {"|0,05", DELETE, "0|,05"},
        {"0|,05", BACKSPACE, "0|,05"},
        {"|0,00", "0", "|0,00"},
        // separators: deleting one moves past it, typing one steps over it
        {"1.234,|56", BACKSPACE, "1.234|,56"},
        {"1.|234,56", BACKSPACE, "1|.234,56"},
        {"1.234|,56", DELETE, "1.234|,56"},
        {"1.234|,56", ",", "1.234,|56"},
        {"1.234,56|", "a", "1.234,56|"},
        // pasted or prefilled text; a prefilled dot is the person's own
        {"|", "R$ 1.234,56", "1.234,56|"},
        {"1234.5|", "6", "1234.56|"},
        {"abc|", "1", "0,01|"},
        // no digit: the text stays as edited
        {"abc|", BACKSPACE, "ab|"},
        {"1|", BACKSPACE, "|"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(apos_tecla_moeda(c.antes, c.tecla), c.depois)
            << "\"" << c.antes << "\" then " << c.tecla;
    }
}

TEST(ValorEmCentavos, isTheDigitsWithoutLeadingZerosOrNothing) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> casos = {
        {"", std::nullopt}, {"abc", std::nullopt},  {"0,00", "0"},         {"0", "0"},
        {"0,05", "5"},      {"1.234,56", "123456"}, {"R$ 12,34 ", "1234"}, {"1234.5", "123450"},
        {"000120", "120"},
    };
    for (const auto& [texto, valor] : casos) {
        EXPECT_EQ(digitos_dos_centavos(texto), valor) << "text \"" << texto << "\"";
    }
}

TEST(MascaraMoeda, rebuildsTextFromDigitsReadAsCentavos) {
    const std::vector<Caso> casos = {
        {"1", "0,01"},
        {"0,012", "0,12"},
        {"0,123", "1,23"},
        {"123,456", "1.234,56"},
        {"1.234,5", "123,45"},
        {"1234567", "12.345,67"},
        {"100000000", "1.000.000,00"},
        {"0", "0,00"},
        {"0,0", "0,00"},
        {"0,005", "0,05"},
        {"R$ 12,34", "12,34"},
        {"abc1", "0,01"},
        {"1234.5", "123,45"},
        {"12,345", "123,45"},
        {"123,4567", "12.345,67"},
        {"000000", "0,00"},
        {"100", "1,00"},
        {"99999", "999,99"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(mascara_moeda(c.entrada), c.esperado) << "input \"" << c.entrada << "\"";
    }
}

TEST(MascaraMoeda, noDigit_leavesTextAsItIs) {
    for (const std::string texto : {"", "abc", ",.", "R$ ", "\xef\xbc\x91"}) {
        EXPECT_EQ(mascara_moeda(texto), std::nullopt) << "input \"" << texto << "\"";
    }
}

TEST(MascaraMoeda, typingDigitsOneByOne_entersAtCentavosAndShiftsLeft) {
    const std::vector<std::string> esperados = {"0,01",  "0,12",   "1,23",
                                                "12,34", "123,45", "1.234,56"};
    std::string texto;
    for (std::size_t i = 0; i < esperados.size(); ++i) {
        texto = aplicar_moeda(texto + static_cast<char>('1' + i));
        EXPECT_EQ(texto, esperados[i]) << "after key " << i + 1;
    }
    // The mask alone rebuilds the separators from the digits; a separator the
    // person types is editar_moeda's.
    EXPECT_EQ(aplicar_moeda(texto + ","), "1.234,56");
    EXPECT_EQ(aplicar_moeda(texto + "."), "1.234,56");
}

TEST(MascaraMoeda, backspaceAtEnd_dropsTheLastDigit) {
    const std::vector<Caso> casos = {
        {"1.234,56", "123,45"}, {"0,01", "0,00"},  {"0,00", "0,00"},
        {"1.000,00", "100,00"}, {"12,34", "1,23"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(aplicar_moeda(apagar_ultimo(c.entrada)), c.esperado)
            << "backspace at the end of \"" << c.entrada << "\"";
    }
}

TEST(MascaraMoeda, longAmounts_areShownExactlyAsTyped) {
    // Beyond fifteen digits a double would invent digits the user never typed.
    const std::vector<Caso> casos = {
        {"1234567890123456", "12.345.678.901.234,56"},
        {"9999999999999999", "99.999.999.999.999,99"},
        {"9007199254740993", "90.071.992.547.409,93"},
        {"1234567890123456789012345", "12.345.678.901.234.567.890.123,45"},
        {"0001234567890123456789012345", "12.345.678.901.234.567.890.123,45"},
        {std::string(400, '9'), ""}, // filled below: far beyond a double's range
    };
    for (std::size_t i = 0; i + 1 < casos.size(); ++i) {
        EXPECT_EQ(mascara_moeda(casos[i].entrada), casos[i].esperado)
            << "input \"" << casos[i].entrada << "\"";
    }
    const auto enorme = mascara_moeda(casos.back().entrada);
    ASSERT_TRUE(enorme.has_value());
    EXPECT_EQ(so_digitos(*enorme), casos.back().entrada);
    EXPECT_EQ(enorme->substr(enorme->size() - 7), ".999,99");
}

TEST(DataValida, acceptsOnlyRealDatesInTheFullShape) {
    struct CasoData {
        std::string texto;
        bool valida;
    };
    const std::vector<CasoData> casos = {
        {"12/03/2026", true},
        {"29/02/2024", true},
        {"29/02/2000", true},
        {"12/3/2026", true},
        {"1/1/2026", true},
        {"31/12/9999", true},
        {"01/01/0001", true},
        {"31/01/2026", true},
        {"30/04/2026", true},
        {"29/02/2025", false},
        {"29/02/1900", false},
        {"31/04/2026", false},
        {"32/01/2026", false},
        {"01/01/0000", false},
        {"00/01/2026", false},
        {"01/00/2026", false},
        {"01/13/2026", false},
        {"12/03/202", false},
        {"12/03/20260", false},
        {"12/03/", false},
        {"12/03", false},
        {"", false},
        {"   ", false},
        {" 12/03/2026", false},
        {"12/03/2026 ", false},
        {"001/01/2026", false},
        {"01/001/2026", false},
        {"12-03-2026", false},
        {"12/03/+026", false},
        {"+1/03/2026", false},
        {"12/03/-026", false},
        {"20/26/0312", false},
        {"\xef\xbc\x91\x32/03/2026", false}, // full-width first digit
        {std::string("12/03/2026\0", 11), false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(data_valida(c.texto), c.valida) << "text \"" << c.texto << "\"";
    }
}

// The amount as written, typed key by key or pasted into an empty field: what
// the field shows, the amount it stands for (the words spell it) and the text
// it keeps when the person leaves it.
TEST(MoedaEscrita, typedOrPasted_showsTheAmountAsWrittenAndCompletesIt) {
    struct CasoEscrito {
        std::string teclas;
        std::string mostrado;
        std::string centavos;
        std::string completo;
    };
    const std::vector<CasoEscrito> casos = {
        // digits alone enter at the centavos, as always
        {"150", "1,50", "150", "1,50"},
        {"123456", "1.234,56", "123456", "1.234,56"},
        // a comma starts the centavos: the digits before it are reais
        {"1234,5", "1.234,5", "123450", "1.234,50"},
        {"1234,56", "1.234,56", "123456", "1.234,56"},
        {"1.500,5", "1.500,5", "150050", "1.500,50"},
        {"0,5", "0,5", "50", "0,50"},
        {",5", "0,5", "50", "0,50"},
        {"150,", "150,", "15000", "150,00"},
        {"1234567,89", "1.234.567,89", "123456789", "1.234.567,89"},
        // a third centavo digit after a written comma is refused, not shifted in
        {"12,345", "12,34", "1234", "12,34"},
        // dots with three digits after them group thousands
        {"1.500", "1.500", "150000", "1.500,00"},
        {"1.234.567", "1.234.567", "123456700", "1.234.567,00"},
        // a last dot with one or two digits after it is a decimal point
        {"1234.5", "1234.5", "123450", "1.234,50"},
        {"12.34", "12.34", "1234", "12,34"},
        // leading zeros are no reais
        {"007,5", "7,5", "750", "7,50"},
    };
    for (const auto& c : casos) {
        const CampoMoeda digitado = digitar_moeda(c.teclas);
        EXPECT_EQ(marcar(digitado.campo), c.mostrado + "|") << "typed \"" << c.teclas << "\"";
        EXPECT_EQ(digitos_dos_centavos(digitado.campo.texto), c.centavos)
            << "typed \"" << c.teclas << "\"";
        EXPECT_EQ(np::completar_moeda(digitado.campo.texto), c.completo)
            << "typed \"" << c.teclas << "\"";
        // Pasted at once, the same amount.
        const CampoMoeda colado = teclar_moeda({}, c.teclas);
        EXPECT_EQ(digitos_dos_centavos(colado.campo.texto), c.centavos)
            << "pasted \"" << c.teclas << "\"";
        EXPECT_EQ(np::completar_moeda(colado.campo.texto), c.completo)
            << "pasted \"" << c.teclas << "\"";
    }
}

// Editing an amount written by the person keeps it written; pasting over a
// whole amount reads only what was pasted, never the mask's old separators.
TEST(MoedaEscrita, editsOfAWrittenAmount_stayWritten) {
    struct CasoEdicao {
        CampoMoeda antes;
        std::string tecla;
        std::string depois;
        bool escrito;
    };
    const std::vector<CasoEdicao> casos = {
        {{ler("1.234,5|"), true}, BACKSPACE, "1.234,|", true},
        {{ler("1.234,|"), true}, BACKSPACE, "1.234|", true},
        {{ler("1,|"), true}, BACKSPACE, "0,01|", false},
        {{ler("1.5|"), true}, "0", "1.50|", true},
        {{ler("1.50|"), true}, ",", "150,|", true},
        // a comma typed into an amount of the mask takes its significant digits as reais
        {{ler("12,34|"), false}, ",", "1.234,|", true},
        {{ler("0,00|"), false}, ",", "0,|", true},
        {{ler("1.234|,56"), false}, ",", "1.234,|56", true},
        // typing at the end of an amount of the mask: digits still enter at the centavos
        {{ler("1.234,50|"), false}, "7", "12.345,07|", false},
    };
    for (const auto& c : casos) {
        const CampoMoeda depois = teclar_moeda(c.antes, c.tecla);
        EXPECT_EQ(marcar(depois.campo), c.depois)
            << "\"" << marcar(c.antes.campo) << "\" then " << c.tecla;
        EXPECT_EQ(depois.escrito, c.escrito)
            << "\"" << marcar(c.antes.campo) << "\" then " << c.tecla;
    }
    // The whole of "15,00" selected and "1.500" pasted over it: the dot is the person's.
    const auto colado = editar_moeda("15,00", 0, false, "1.500", 5);
    ASSERT_TRUE(colado);
    EXPECT_EQ(np::completar_moeda(colado->campo.texto), "1.500,00");
    // No digit: nothing to complete.
    EXPECT_EQ(np::completar_moeda("abc"), std::nullopt);
}

// Dates as people write them: a separator closes a day or month of one digit,
// and leaving the field gives two-digit years and single digits their full shape.
TEST(DataEscrita, typedOrPasted_becomesTheFullDateOnLeaving) {
    struct CasoData {
        std::string teclas;
        std::string mostrado;
        std::optional<std::string> completo;
    };
    const std::vector<CasoData> casos = {
        {"1/2/2027", "01/02/2027", std::nullopt},
        {"01/02/27", "01/02/27", "01/02/2027"},
        {"1/2/27", "01/02/27", "01/02/2027"},
        {"1-2-2027", "01/02/2027", std::nullopt},
        {"1.2.2027", "01/02/2027", std::nullopt},
        {"01022027", "01/02/2027", std::nullopt},
        {"010227", "01/02/27", "01/02/2027"},
        {"31/4/2027", "31/04/2027", std::nullopt},
        {"1/2", "01/2", std::nullopt},
        {"1/2/", "01/02/", std::nullopt},
        {"1/2/202", "01/02/202", std::nullopt},
    };
    for (const auto& c : casos) {
        std::string campo = "|";
        for (char tecla : c.teclas)
            campo = apos_tecla_data(campo, std::string(1, tecla));
        EXPECT_EQ(campo, c.mostrado + "|") << "typed \"" << c.teclas << "\"";
        EXPECT_EQ(apos_tecla_data("|", c.teclas), c.mostrado + "|")
            << "pasted \"" << c.teclas << "\"";
        EXPECT_EQ(np::completar_data(c.mostrado), c.completo) << "left \"" << c.mostrado << "\"";
    }
    // Written by hand or kept from an older file, completed the same way.
    EXPECT_EQ(np::completar_data("1-2-27"), "01/02/2027");
    EXPECT_EQ(np::completar_data("1/2/2027"), "01/02/2027");
    EXPECT_EQ(np::completar_data("1/2/027"), std::nullopt);
    EXPECT_EQ(np::completar_data("1//2/2027"), std::nullopt);
    EXPECT_EQ(np::completar_data("x1/2/27"), std::nullopt);
}
