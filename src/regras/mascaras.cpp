#include "regras/mascaras.h"

#include <cstddef>

namespace np {

namespace {

// Only ASCII digits count: other scripts' digits (full-width, Arabic-Indic)
// would turn into different amounts or dates than the user sees.
bool eh_digito(char c) {
    return c >= '0' && c <= '9';
}

// Reads one or two digits at `pos`; nullopt when there is none.
std::optional<int> ler_um_ou_dois_digitos(std::string_view texto, std::size_t& pos) {
    if (pos >= texto.size() || !eh_digito(texto[pos])) {
        return std::nullopt;
    }
    int valor = texto[pos++] - '0';
    if (pos < texto.size() && eh_digito(texto[pos])) {
        valor = valor * 10 + (texto[pos++] - '0');
    }
    return valor;
}

bool eh_bissexto(int ano) {
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}

int dias_no_mes(int mes, int ano) {
    static constexpr int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mes == 2 && eh_bissexto(ano)) {
        return 29;
    }
    return dias[mes - 1];
}

} // namespace

std::string so_digitos(std::string_view texto) {
    std::string digitos;
    for (char c : texto) {
        if (eh_digito(c)) {
            digitos += c;
        }
    }
    return digitos;
}

std::string mascara_data(std::string_view texto) {
    std::string digitos = so_digitos(texto);
    if (digitos.size() > 8) {
        digitos.resize(8);
    }
    if (digitos.size() < 2) {
        return digitos;
    }
    if (digitos.size() < 4) {
        return digitos.substr(0, 2) + "/" + digitos.substr(2);
    }
    return digitos.substr(0, 2) + "/" + digitos.substr(2, 2) + "/" + digitos.substr(4);
}

std::optional<std::string> mascara_moeda(std::string_view texto) {
    std::string digitos = so_digitos(texto);
    if (digitos.empty()) {
        return std::nullopt;
    }
    // The digits are worked on as text, never as a floating-point number, so
    // that an amount of any length is shown exactly as it was typed.
    const std::size_t primeiro = digitos.find_first_not_of('0');
    digitos.erase(0, primeiro == std::string::npos ? digitos.size() : primeiro);
    if (digitos.size() < 3) {
        digitos.insert(0, 3 - digitos.size(), '0');
    }
    const std::string_view inteiro(digitos.data(), digitos.size() - 2);
    std::string texto_final;
    for (std::size_t i = 0; i < inteiro.size(); ++i) {
        if (i > 0 && (inteiro.size() - i) % 3 == 0) {
            texto_final += '.';
        }
        texto_final += inteiro[i];
    }
    texto_final += ',';
    texto_final += digitos.substr(digitos.size() - 2);
    return texto_final;
}

bool data_valida(std::string_view texto) {
    std::size_t pos = 0;
    const auto dia = ler_um_ou_dois_digitos(texto, pos);
    if (!dia || pos >= texto.size() || texto[pos++] != '/') {
        return false;
    }
    const auto mes = ler_um_ou_dois_digitos(texto, pos);
    if (!mes || pos >= texto.size() || texto[pos++] != '/') {
        return false;
    }
    if (texto.size() - pos != 4) {
        return false;
    }
    int ano = 0;
    for (; pos < texto.size(); ++pos) {
        if (!eh_digito(texto[pos])) {
            return false;
        }
        ano = ano * 10 + (texto[pos] - '0');
    }
    if (ano < 1 || *mes < 1 || *mes > 12) {
        return false;
    }
    return *dia >= 1 && *dia <= dias_no_mes(*mes, ano);
}

} // namespace np
