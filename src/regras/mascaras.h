#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace np {

// The ASCII digits of `texto`, in order.
std::string so_digitos(std::string_view texto);

// Date mask: the digits shaped as DD/MM/AAAA while typing, two for the day,
// two for the month, four for the year; further digits are dropped. A "/",
// "-" or "." written after a day or month of one digit closes it ("1/2/" is
// "01/02/"), so that a date is taken as people write it.
std::string mascara_data(std::string_view texto);

// A date written in full with a two-digit year or with a day or month of one
// digit ("1/2/27", "01-02-2027"), as "01/02/2027" when the person leaves the
// field; nullopt for any other text, which stays as it is. A two-digit year is
// in this century: notes are issued and fall due now, not in 1927.
std::optional<std::string> completar_data(std::string_view texto);

// Amount mask: the digits read as centavos and written as "1.234,56"; exact at
// any length. nullopt when the text holds no digit (the field stays as it is).
std::optional<std::string> mascara_moeda(std::string_view texto);

// A field's text with its insertion point, a byte offset into the UTF-8 text.
struct TextoComCursor {
    std::string texto;
    std::size_t cursor = 0;
    bool operator==(const TextoComCursor&) const = default;
};

// The date mask applied to a text the person has just edited, `cursor` being
// where the edit left the insertion point. `cresceu`: the edit made the text
// longer (something typed or pasted) rather than deleting. Typing forward gives
// mascara_data's shape, "/" at the end included; after a deletion a "/" stands
// only between digits, so that Backspace goes past it. Digits that an edit
// brings beyond the eighth are dropped where they went in (just before the
// cursor), so a full date keeps its own. The cursor stays after the same
// number of digits, and after a "/" when it stood after a separator or has
// just been typed up to the end.
TextoComCursor editar_data(std::string_view texto, std::size_t cursor, bool cresceu);

// An amount field after an edit: its text and cursor, and whether it holds an
// amount as the person wrote it (with their own comma or dot) rather than
// digits entering at the centavos.
struct MoedaEditada {
    TextoComCursor campo;
    bool escrito = false;
    bool operator==(const MoedaEditada&) const = default;
};

// The money rule of every amount field, applied to an edit: `antes` is the
// text before it, `inicio` the byte where the edit began there (the start of
// the selection it replaced, else the cursor), `escrito_antes` what the edit
// before it gave, `texto` and `cursor` the text and insertion point after it.
//
// Digits alone enter at the centavos, as mascara_moeda: "150" is "1,50". A
// comma or dot the person types (or pastes) is theirs, and so are the digits
// after it: the digits typed before it are reais. A comma starts the centavos
// ("1234," then "5" shows "1.234,5", worth 1.234,50), and a third centavo
// digit is refused; dots before a comma, or followed by three digits, group
// thousands ("1.500" is 1.500,00); a last dot followed by one or two digits is
// a decimal point ("1234.5" is 1.234,50). Such a text stays as written (its
// reais regrouped once it has a comma) until completar_moeda gives it the
// mask's shape. The cursor stays after the same digits. nullopt when the text
// holds no digit: the field stays as the person has it.
std::optional<MoedaEditada> editar_moeda(std::string_view antes, std::size_t inicio,
                                         bool escrito_antes, std::string_view texto,
                                         std::size_t cursor);

// An amount field's text in the mask's shape ("1.234,5" and "1.500" as
// "1.234,50" and "1.500,00"), as when the person leaves the field; nullopt when
// it holds no digit.
std::optional<std::string> completar_moeda(std::string_view texto);

// The amount an amount field's text stands for, as editar_moeda reads it (digits
// alone are centavos, a written comma or dot as above), as the digits of its
// centavos without leading zeros ("0" for zero); nullopt when it holds no
// digit. Two texts of the same value spell the same words.
std::optional<std::string> digitos_dos_centavos(std::string_view texto);

// True for "D/M/AAAA" with a day and month of one or two digits, a four-digit
// year from 0001 to 9999 and a real Gregorian date; nothing before or after.
bool data_valida(std::string_view texto);

} // namespace np
