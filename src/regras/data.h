#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace np {

// A calendar date (proleptic Gregorian), as the notes and the register count them.
struct Data {
    int ano = 1;
    int mes = 1;
    int dia = 1;
    auto operator<=>(const Data&) const = default;
};

// "D/M/AAAA" with a day and month of one or two digits and a four-digit year
// from 0001 to 9999 that name a real date; nothing before or after.
std::optional<Data> ler_data(std::string_view texto);
// A text in the shape ler_data reads whose day, month or year is not in the
// calendar ("31/02/2027", "29/02/2027", "10/13/2026"): what was typed is a
// date in form, so the person is told the day does not exist rather than
// shown the format again.
bool data_inexistente(std::string_view texto);
// Why ler_data reads no date in `texto`, for the line under "Data inválida:
// ...": "A data 31/02/2027 não existe" for a date that does not exist,
// otherwise "Use o formato DD/MM/AAAA".
std::string motivo_data_invalida(std::string_view texto);
// "AAAA-MM-DD", as the register stores dates so that they sort as text.
std::optional<Data> ler_data_iso(std::string_view texto);

std::string formatar_data(const Data& data); // "DD/MM/AAAA"
std::string data_iso(const Data& data);      // "AAAA-MM-DD"

int dias_no_mes(int mes, int ano);

// The same day `meses` months later; in a month without that day, its last day.
Data somar_meses(const Data& data, int meses);
Data somar_dias(const Data& data, int dias);

} // namespace np
