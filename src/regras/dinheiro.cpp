/*
 * Converts between Brazilian amount text and whole centavos. ler_valor validates the text piece by
 * piece, rebuilds it as a digit string and only then converts it to an integer. formatar_valor
 * produces the grouped shape that ler_valor accepts back.
 */
#include "regras/dinheiro.h"

#include "regras/texto.h"

namespace np {

namespace {

std::string_view aparado(std::string_view texto) {
    const auto branco = [](char c) { return c == ' ' || c == '\t'; };
    while (!texto.empty() && branco(texto.front()))
        texto.remove_prefix(1);
    while (!texto.empty() && branco(texto.back()))
        texto.remove_suffix(1);
    return texto;
}

} // namespace

std::optional<Centavos> ler_valor(std::string_view texto) {
    texto = aparado(texto);
    if (texto.starts_with("R$"))
        texto = aparado(texto.substr(2));
    if (texto.empty())
        return std::nullopt;

    // Without a comma the whole text is the integer part. With one, the decimals must be one or
    // two digits, so "12," and "12,345" are refused.
    const std::size_t virgula = texto.find(',');
    const std::string_view inteira = texto.substr(0, virgula);
    const std::string_view decimais =
        virgula == std::string_view::npos ? std::string_view{} : texto.substr(virgula + 1);
    if (virgula != std::string_view::npos && (decimais.empty() || decimais.size() > 2))
        return std::nullopt;
    for (char c : decimais)
        if (!eh_digito(c))
            return std::nullopt;

    // Whole part: plain digits, or digits grouped by dots in threes ("1.234.567").
    std::string digitos;
    std::size_t inicio = 0;
    for (bool primeiro_grupo = true;; primeiro_grupo = false) {
        const std::size_t ponto = inteira.find('.', inicio);
        const std::string_view grupo = inteira.substr(inicio, ponto - inicio);
        const bool agrupada = ponto != std::string_view::npos || !primeiro_grupo;
        // Once any dot appears, the first group must hold 1 to 3 digits and every later group
        // exactly 3. So "1.234" passes, while "1234.5" and "1.23" fail.
        if (grupo.empty() || (agrupada && (primeiro_grupo ? grupo.size() > 3 : grupo.size() != 3)))
            return std::nullopt;
        for (char c : grupo)
            if (!eh_digito(c))
                return std::nullopt;
        digitos += grupo;
        if (ponto == std::string_view::npos)
            break;
        inicio = ponto + 1;
    }

    std::string centavos = digitos + std::string(decimais);
    if (decimais.size() < 2)
        centavos.append(2 - decimais.size(), '0');
    // Leading zeros are dropped before the length check, so at most 18 significant digits reach
    // the loop below and the int64 accumulation cannot overflow. For example, "1.234,5" becomes
    // "123450", which is 123450 centavos.
    const std::size_t primeiro = centavos.find_first_not_of('0');
    if (primeiro == std::string::npos)
        return Centavos{0};
    centavos.erase(0, primeiro);
    if (centavos.size() > 18)
        return std::nullopt;
    Centavos valor = 0;
    for (char c : centavos)
        valor = valor * 10 + (c - '0');
    if (valor > CENTAVOS_MAXIMO)
        return std::nullopt;
    return valor;
}

std::string formatar_valor(Centavos valor) {
    if (valor < 0)
        return "-" + formatar_valor(-valor);
    const std::string inteira = std::to_string(valor / 100);
    std::string texto;
    for (std::size_t i = 0; i < inteira.size(); ++i) {
        // A dot goes before each position whose count of remaining digits is a multiple of three,
        // so 1234567 reais gives "1.234.567".
        if (i > 0 && (inteira.size() - i) % 3 == 0)
            texto += '.';
        texto += inteira[i];
    }
    const int resto = static_cast<int>(valor % 100);
    texto += ',';
    texto += static_cast<char>('0' + resto / 10);
    texto += static_cast<char>('0' + resto % 10);
    return texto;
}

std::string digitos_de(Centavos valor) {
    return std::to_string(valor);
}

} // namespace np
