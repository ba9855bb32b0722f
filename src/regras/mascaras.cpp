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

bool eh_separador_data(char c) {
    return c == '/' || c == '-' || c == '.';
}

// A date as it is typed, character by character: two digits of day, two of
// month, four of year. A separator after one digit of day or month closes it
// with a "0" in front; any other character, and digits beyond the year, count
// for nothing.
struct GruposData {
    std::string grupos[3];
    bool completado[3] = {false, false, false};
    std::size_t atual = 0;

    void ler(char c) {
        if (eh_digito(c)) {
            if (atual < 2 && grupos[atual].size() == 2) {
                ++atual;
            }
            if (atual == 2 && grupos[2].size() == 4) {
                return;
            }
            grupos[atual] += c;
        } else if (eh_separador_data(c) && atual < 2 && !grupos[atual].empty()) {
            if (grupos[atual].size() == 1) {
                grupos[atual].insert(0, 1, '0');
                completado[atual] = true;
            }
            ++atual;
        }
    }

    // "12/03/2026"; a full day or month typed forward is followed by "/".
    std::string forma(bool barra_final) const {
        std::string texto = grupos[0];
        for (std::size_t i = 1; i <= atual; ++i) {
            texto += '/';
            texto += grupos[i];
        }
        if (barra_final && atual < 2 && grupos[atual].size() == 2) {
            texto += '/';
        }
        return texto;
    }
};

bool eh_separador_moeda(char c) {
    return c == ',' || c == '.';
}

bool tem_separador_moeda(std::string_view texto) {
    return texto.find_first_of(",.") != std::string_view::npos;
}

// A text with a comma or dot that the mask would not have written: the
// person's own separators, to be read as written.
bool escrito_pela_pessoa(std::string_view texto) {
    return tem_separador_moeda(texto) && mascara_moeda(texto) != std::string(texto);
}

std::string sem_zeros_a_esquerda(std::string digitos) {
    const std::size_t primeiro = digitos.find_first_not_of('0');
    digitos.erase(0, primeiro == std::string::npos ? digitos.size() : primeiro);
    return digitos;
}

std::string agrupar_milhares(std::string_view inteiro) {
    std::string texto;
    for (std::size_t i = 0; i < inteiro.size(); ++i) {
        if (i > 0 && (inteiro.size() - i) % 3 == 0) {
            texto += '.';
        }
        texto += inteiro[i];
    }
    return texto;
}

// Where a written amount's centavos begin: after its last comma; with no
// comma, after a last dot followed by one or two digits (a decimal point);
// npos when every dot groups thousands.
std::size_t inicio_dos_centavos(std::string_view texto) {
    const std::size_t virgula = texto.rfind(',');
    if (virgula != std::string_view::npos) {
        return virgula + 1;
    }
    const std::size_t ponto = texto.rfind('.');
    if (ponto == std::string_view::npos) {
        return std::string_view::npos;
    }
    const std::size_t depois = contar_digitos(texto.substr(ponto + 1));
    return depois == 1 || depois == 2 ? ponto + 1 : std::string_view::npos;
}

// A written amount as the digits of its centavos, leading zeros kept.
std::string centavos_do_escrito(std::string_view texto) {
    const std::size_t centavos = inicio_dos_centavos(texto);
    if (centavos == std::string_view::npos) {
        return so_digitos(texto) + "00";
    }
    std::string decimais = so_digitos(texto.substr(centavos));
    decimais.resize(2, '0');
    return so_digitos(texto.substr(0, centavos)) + decimais;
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
    GruposData grupos;
    for (char c : texto) {
        grupos.ler(c);
    }
    return grupos.forma(true);
}

std::optional<std::string> completar_data(std::string_view texto) {
    // Day and month of one or two digits, a year of two or four, each pair
    // apart by one separator; nothing else.
    std::string partes[3];
    std::size_t parte = 0;
    for (char c : texto) {
        if (eh_digito(c)) {
            partes[parte] += c;
        } else if (eh_separador_data(c) && parte < 2 && !partes[parte].empty()) {
            ++parte;
        } else {
            return std::nullopt;
        }
    }
    if (parte != 2 || partes[0].size() > 2 || partes[1].size() > 2 ||
        (partes[2].size() != 2 && partes[2].size() != 4)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        if (partes[i].size() == 1) {
            partes[i].insert(0, 1, '0');
        }
    }
    if (partes[2].size() == 2) {
        partes[2].insert(0, "20");
    }
    std::string completa = partes[0] + "/" + partes[1] + "/" + partes[2];
    if (completa == texto) {
        return std::nullopt;
    }
    return completa;
}

TextoComCursor editar_data(std::string_view texto, std::size_t cursor, bool cresceu) {
    std::string editado(texto);
    cursor = std::min(cursor, editado.size());
    if (!cresceu) {
        // After a deletion the digits move up and a "/" stands only between
        // digits, so that Backspace goes past it.
        std::string digitos = so_digitos(editado);
        if (digitos.size() > DIGITOS_DATA) {
            digitos.resize(DIGITOS_DATA);
        }
        const std::size_t k =
            std::min(contar_digitos(std::string_view(editado).substr(0, cursor)), digitos.size());
        TextoComCursor resultado;
        resultado.texto = data_entre_digitos(digitos);
        resultado.cursor =
            posicao_apos_digitos(resultado.texto, k, depois_de_separador(editado, cursor));
        return resultado;
    }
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
    GruposData todo;
    GruposData ate_o_cursor;
    for (std::size_t i = 0; i < editado.size(); ++i) {
        todo.ler(editado[i]);
        if (i < cursor) {
            ate_o_cursor.ler(editado[i]);
        }
    }
    TextoComCursor resultado;
    resultado.texto = todo.forma(true);
    if (cursor == editado.size()) {
        // Typing up to the end puts the cursor past the "/" just added, so
        // that Backspace then removes that "/" first.
        resultado.cursor = resultado.texto.size();
        return resultado;
    }
    const std::size_t grupo = ate_o_cursor.atual;
    std::size_t posicao = 0;
    for (std::size_t i = 0; i < grupo; ++i) {
        posicao += todo.grupos[i].size() + 1;
    }
    // A "0" put before a day or month closed after the cursor comes before it.
    if (todo.completado[grupo] && !ate_o_cursor.completado[grupo]) {
        ++posicao;
    }
    resultado.cursor =
        std::min(posicao + ate_o_cursor.grupos[grupo].size(), resultado.texto.size());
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

namespace {

// The mask's centavos reading of an edited text, the cursor after the same
// significant digits.
std::optional<TextoComCursor> editar_centavos(std::string_view texto, std::size_t cursor) {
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

// A written amount kept as written: digits, commas and dots only. With a comma,
// its reais regrouped ("1234,5" as "1.234,5") and at most two centavos; the
// cursor after the same digits, or right after the comma.
TextoComCursor arrumar_escrito(std::string_view texto, std::size_t cursor) {
    std::string limpo;
    std::size_t cursor_limpo = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (eh_digito(texto[i]) || eh_separador_moeda(texto[i])) {
            limpo += texto[i];
            if (i < cursor) {
                ++cursor_limpo;
            }
        }
    }
    const std::size_t virgula = limpo.rfind(',');
    if (virgula == std::string::npos) {
        return {limpo, cursor_limpo};
    }
    const std::string inteiro_digitado = so_digitos(std::string_view(limpo).substr(0, virgula));
    std::string inteiro = sem_zeros_a_esquerda(inteiro_digitado);
    const std::size_t zeros = inteiro_digitado.size() - inteiro.size();
    if (inteiro.empty()) {
        inteiro = "0";
    }
    std::string decimais = so_digitos(std::string_view(limpo).substr(virgula + 1));
    if (decimais.size() > 2) {
        decimais.resize(2);
    }
    TextoComCursor resultado;
    resultado.texto = agrupar_milhares(inteiro) + "," + decimais;
    const std::size_t nova_virgula = resultado.texto.size() - decimais.size() - 1;
    if (cursor_limpo > virgula) {
        const std::size_t k =
            contar_digitos(std::string_view(limpo).substr(virgula + 1, cursor_limpo - virgula - 1));
        resultado.cursor = nova_virgula + 1 + std::min(k, decimais.size());
    } else {
        const std::size_t k = contar_digitos(std::string_view(limpo).substr(0, cursor_limpo));
        resultado.cursor = posicao_apos_digitos(resultado.texto, k > zeros ? k - zeros : 0, false);
    }
    return resultado;
}

} // namespace

std::optional<MoedaEditada> editar_moeda(std::string_view antes, std::size_t inicio,
                                         bool escrito_antes, std::string_view texto,
                                         std::size_t cursor) {
    cursor = std::min(cursor, texto.size());
    // What the edit put in: from where it began to the cursor, when the text
    // around it is the one from before.
    std::string_view inserido;
    if (inicio <= cursor && inicio <= antes.size() &&
        texto.substr(0, inicio) == antes.substr(0, inicio)) {
        inserido = texto.substr(inicio, cursor - inicio);
    } else {
        inicio = cursor;
    }
    const bool antes_escrito = escrito_antes || escrito_pela_pessoa(antes);
    const auto nos_centavos = [](std::string_view t, std::size_t c) -> std::optional<MoedaEditada> {
        if (auto campo = editar_centavos(t, c))
            return MoedaEditada{std::move(*campo), false};
        return std::nullopt;
    };
    if (!antes_escrito && !tem_separador_moeda(inserido)) {
        return nos_centavos(texto, cursor);
    }
    std::string pessoa;
    std::size_t cursor_pessoa = 0;
    if (antes_escrito) {
        pessoa = texto;
        cursor_pessoa = cursor;
    } else {
        // The separators around what was typed are the mask's, not the
        // person's: "12,34" then "," is "1234,", the reais typed so far.
        const std::string digitados = so_digitos(texto.substr(0, inicio));
        std::string digitos_antes = sem_zeros_a_esquerda(digitados);
        if (digitos_antes.empty() && !digitados.empty()) {
            digitos_antes = "0";
        }
        pessoa = digitos_antes + std::string(inserido);
        cursor_pessoa = pessoa.size();
        pessoa += so_digitos(texto.substr(cursor));
    }
    if (so_digitos(pessoa).empty()) {
        return std::nullopt;
    }
    if (!tem_separador_moeda(pessoa)) {
        return nos_centavos(pessoa, cursor_pessoa);
    }
    return MoedaEditada{arrumar_escrito(pessoa, cursor_pessoa), true};
}

std::optional<std::string> completar_moeda(std::string_view texto) {
    const std::optional<std::string> centavos = digitos_dos_centavos(texto);
    if (!centavos) {
        return std::nullopt;
    }
    return mascara_moeda(*centavos);
}

std::optional<std::string> digitos_dos_centavos(std::string_view texto) {
    if (so_digitos(texto).empty()) {
        return std::nullopt;
    }
    const std::string digitos =
        escrito_pela_pessoa(texto) ? centavos_do_escrito(texto) : so_digitos(texto);
    const std::string sem_zeros = sem_zeros_a_esquerda(digitos);
    return sem_zeros.empty() ? std::string("0") : sem_zeros;
}

bool data_valida(std::string_view texto) {
    return ler_data(texto).has_value();
}

} // namespace np
