#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace np {

// The ASCII digits of `texto`, in order.
std::string so_digitos(std::string_view texto);

// Date mask: the first eight digits shaped as DD/MM/AAAA while typing.
std::string mascara_data(std::string_view texto);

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

// The amount mask applied to an edited text, as mascara_moeda; the cursor stays
// after the same significant digits (leading zeros don't count). nullopt when
// the text holds no digit: the field stays as the person has it.
std::optional<TextoComCursor> editar_moeda(std::string_view texto, std::size_t cursor);

// The amount a text stands for as the money mask reads it (its digits are
// centavos), as those digits without leading zeros ("0" for zero); nullopt when
// it holds no digit. Two texts of the same value spell the same words.
std::optional<std::string> digitos_dos_centavos(std::string_view texto);

// True for "D/M/AAAA" with a day and month of one or two digits, a four-digit
// year from 0001 to 9999 and a real Gregorian date; nothing before or after.
bool data_valida(std::string_view texto);

} // namespace np
