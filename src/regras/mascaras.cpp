#include "regras/mascaras.h"

#include "regras/data.h"
#include "regras/texto.h"

#include <algorithm>
#include <cstddef>

namespace np {

namespace {

constexpr std::size_t DIGITOS_DATA = 8;

std::size_t contar_digitos(std::string_view texto) {
    return static_cast<std::size_t>(std::count_if(texto.begin(), texto.end(), eh_digito));
}

// The date's digits with "/" only where a digit follows: "12", "12/0", "12/03/2".
std::string data_entre_digitos(std::string_view digitos) {
    std::string texto;
    for (std::size_t i = 0; i < digitos.size(); ++i) {
        if (i == 2 || i == 4) {
            texto += '/';
        }
        texto += digitos[i];
    }
    return texto;
}

// Where the cursor goes in a masked text: after its `k`-th digit (at the start
// for none), then past the separators that follow when `passar_separadores`.
std::size_t posicao_apos_digitos(std::string_view texto, std::size_t k, bool passar_separadores) {
    std::size_t pos = 0;
    for (std::size_t vistos = 0; pos < texto.size() && vistos < k; ++pos) {
        if (eh_digito(texto[pos])) {
            ++vistos;
        }
    }
    if (passar_separadores && k > 0) {
        while (pos < texto.size() && !eh_digito(texto[pos])) {
            ++pos;
        }
    }
    return pos;
}

bool depois_de_separador(std::string_view texto, std::size_t cursor) {
    return cursor > 0 && !eh_digito(texto[cursor - 1]);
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
    if (digitos.size() > DIGITOS_DATA) {
        digitos.resize(DIGITOS_DATA);
    }
    std::string forma = data_entre_digitos(digitos);
    if (digitos.size() == 2 || digitos.size() == 4) {
        forma += '/';
    }
    return forma;
}

TextoComCursor editar_data(std::string_view texto, std::size_t cursor, bool cresceu) {
    std::string editado(texto);
    cursor = std::min(cursor, editado.size());
    if (cresceu) {
        // What was typed or pasted ends at the cursor: what doesn't fit goes
        // from there, and the digits the date already had stay.
        std::size_t sobra =
            contar_digitos(editado) > DIGITOS_DATA ? contar_digitos(editado) - DIGITOS_DATA : 0;
        for (std::size_t i = cursor; sobra > 0 && i-- > 0;) {
            if (eh_digito(editado[i])) {
                editado.erase(i, 1);
                --cursor;
                --sobra;
            }
        }
    }
    std::string digitos = so_digitos(editado);
    if (digitos.size() > DIGITOS_DATA) {
        digitos.resize(DIGITOS_DATA);
    }
    const std::size_t k =
        std::min(contar_digitos(std::string_view(editado).substr(0, cursor)), digitos.size());
    TextoComCursor resultado;
    resultado.texto = cresceu ? mascara_data(digitos) : data_entre_digitos(digitos);
    // Typing up to the end puts the cursor past the "/" just added, so that
    // Backspace then removes that "/" first.
    const bool passar = depois_de_separador(editado, cursor) || (cresceu && k == digitos.size());
    resultado.cursor = posicao_apos_digitos(resultado.texto, k, passar);
    return resultado;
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

std::optional<TextoComCursor> editar_moeda(std::string_view texto, std::size_t cursor) {
    std::optional<std::string> forma = mascara_moeda(texto);
    if (!forma) {
        return std::nullopt;
    }
    cursor = std::min(cursor, texto.size());
    const std::string digitos = so_digitos(texto);
    const std::size_t k = contar_digitos(texto.substr(0, cursor));
    // The mask drops leading zeros and pads to at least three digits, so the
    // digits after the cursor are the ones that keep their place.
    const std::size_t zeros = std::min(digitos.find_first_not_of('0'), digitos.size());
    const std::size_t significativos = digitos.size() - zeros;
    const std::size_t enchimento = significativos < 3 ? 3 - significativos : 0;
    const std::size_t k_novo = k + enchimento > zeros ? k + enchimento - zeros : 0;
    TextoComCursor resultado;
    resultado.cursor = posicao_apos_digitos(*forma, k_novo, depois_de_separador(texto, cursor));
    resultado.texto = std::move(*forma);
    return resultado;
}

std::optional<std::string> digitos_dos_centavos(std::string_view texto) {
    const std::string digitos = so_digitos(texto);
    if (digitos.empty()) {
        return std::nullopt;
    }
    const std::size_t primeiro = digitos.find_first_not_of('0');
    return primeiro == std::string::npos ? std::string("0") : digitos.substr(primeiro);
}

bool data_valida(std::string_view texto) {
    return ler_data(texto).has_value();
}

} // namespace np
