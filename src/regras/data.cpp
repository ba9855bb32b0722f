/*
 * Reads, validates, formats and shifts calendar dates in two text shapes: day-first with slashes
 * for people, and ISO for storage. Parsing has two steps: no_formato checks only the shape and
 * validada checks the calendar. That split lets data_inexistente tell a well-formed but impossible
 * date from bad text. Day offsets go through std::chrono days, while month offsets go through a
 * running month index.
 */
#include "regras/data.h"

#include "regras/texto.h"

#include <chrono>
#include <cstdio>

namespace np {

namespace {

bool eh_bissexto(int ano) {
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}

// Reads `min`..`max` ASCII digits at `pos`.
std::optional<int> ler_numero(std::string_view texto, std::size_t& pos, std::size_t min,
                              std::size_t max) {
    std::size_t lidos = 0;
    int valor = 0;
    // Reading stops at `max` digits even if more follow, leaving pos on the extra digit, so a
    // three-digit day such as "123/..." fails at the separator check.
    while (lidos < max && pos < texto.size() && eh_digito(texto[pos])) {
        valor = valor * 10 + (texto[pos++] - '0');
        ++lidos;
    }
    if (lidos < min)
        return std::nullopt;
    return valor;
}

std::optional<Data> validada(int ano, int mes, int dia) {
    // The month is range-checked before dias_no_mes is called, because that function indexes its
    // table by mes - 1. Short-circuit order keeps an out-of-range month from reaching it.
    if (ano < 1 || ano > 9999 || mes < 1 || mes > 12 || dia < 1 || dia > dias_no_mes(mes, ano))
        return std::nullopt;
    return Data{ano, mes, dia};
}

// The numbers of a "D/M/AAAA" text as typed, before the calendar is asked
// whether that day exists.
std::optional<Data> no_formato(std::string_view texto) {
    std::size_t pos = 0;
    const auto dia = ler_numero(texto, pos, 1, 2);
    if (!dia || pos >= texto.size() || texto[pos++] != '/')
        return std::nullopt;
    const auto mes = ler_numero(texto, pos, 1, 2);
    if (!mes || pos >= texto.size() || texto[pos++] != '/')
        return std::nullopt;
    const auto ano = ler_numero(texto, pos, 4, 4);
    if (!ano || pos != texto.size())
        return std::nullopt;
    return Data{*ano, *mes, *dia};
}

std::chrono::sys_days para_dias(const Data& d) {
    return std::chrono::year_month_day{std::chrono::year{d.ano},
                                       std::chrono::month{static_cast<unsigned>(d.mes)},
                                       std::chrono::day{static_cast<unsigned>(d.dia)}};
}

} // namespace

int dias_no_mes(int mes, int ano) {
    static constexpr int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mes == 2 && eh_bissexto(ano))
        return 29;
    return dias[mes - 1];
}

std::optional<Data> ler_data(std::string_view texto) {
    const auto lida = no_formato(texto);
    if (!lida)
        return std::nullopt;
    return validada(lida->ano, lida->mes, lida->dia);
}

bool data_inexistente(std::string_view texto) {
    return no_formato(texto).has_value() && !ler_data(texto).has_value();
}

std::string motivo_data_invalida(std::string_view texto) {
    if (data_inexistente(texto))
        return "A data " + std::string(texto) + " não existe";
    return "Use o formato DD/MM/AAAA";
}

std::optional<Data> ler_data_iso(std::string_view texto) {
    // The length and both hyphens are checked up front, so each ++pos below steps over a known
    // hyphen. The fixed-width reads then demand exactly 4, 2 and 2 digits.
    if (texto.size() != 10 || texto[4] != '-' || texto[7] != '-')
        return std::nullopt;
    std::size_t pos = 0;
    const auto ano = ler_numero(texto, pos, 4, 4);
    ++pos;
    const auto mes = ler_numero(texto, pos, 2, 2);
    ++pos;
    const auto dia = ler_numero(texto, pos, 2, 2);
    if (!ano || !mes || !dia || pos != texto.size())
        return std::nullopt;
    return validada(*ano, *mes, *dia);
}

std::string formatar_data(const Data& data) {
    char texto[16];
    std::snprintf(texto, sizeof texto, "%02d/%02d/%04d", data.dia, data.mes, data.ano);
    return texto;
}

std::string data_iso(const Data& data) {
    char texto[16];
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02d", data.ano, data.mes, data.dia);
    return texto;
}

Data somar_meses(const Data& data, int meses) {
    // Counting months from year zero folds any overflow into the year. For 31/01/2027 plus one
    // month the index is 2027*12 + 1, giving year 2027 and month 2, and the day is clamped to 28.
    const int indice = data.ano * 12 + (data.mes - 1) + meses;
    const int ano = indice / 12;
    const int mes = indice % 12 + 1;
    const int ultimo = dias_no_mes(mes, ano);
    return {ano, mes, data.dia > ultimo ? ultimo : data.dia};
}

Data somar_dias(const Data& data, int dias) {
    // Going through sys_days lets std::chrono carry across month ends, year ends and leap days.
    const std::chrono::year_month_day ymd{para_dias(data) + std::chrono::days{dias}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

} // namespace np
