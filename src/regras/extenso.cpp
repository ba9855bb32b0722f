#include "regras/extenso.h"

#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <vector>

namespace np {

namespace {

// ICU spells integers only below 10^18; from there on it writes digits.
constexpr std::size_t max_digitos_reais = 18;
constexpr std::int64_t um_milhao = 1'000'000;

struct NomeDaClasse {
    const char* singular;
    const char* plural;
};

// Index 1 is the thousands, invariable ("mil"); the units have no name.
constexpr std::array<NomeDaClasse, 6> classes{{
    {"", ""},
    {"mil", "mil"},
    {"milhão", "milhões"},
    {"bilhão", "bilhões"},
    {"trilhão", "trilhões"},
    {"quatrilhão", "quatrilhões"},
}};

class Soletrador {
  public:
    Soletrador() : formato_(icu::URBNF_SPELLOUT, icu::Locale("pt", "BR"), estado_) {}

    bool pronto() const { return U_SUCCESS(estado_); }

    // Words of 0..999, masculine: "real" and "centavo" are masculine nouns.
    // Each is asked of ICU once and kept: a batch spells thousands of amounts
    // from the same thousand groups.
    std::optional<std::string> de_0_a_999(std::int64_t n) const {
        std::optional<std::string>& guardado = guardados_[static_cast<std::size_t>(n)];
        if (guardado)
            return guardado;
        icu::UnicodeString saida;
        icu::FieldPosition posicao;
        UErrorCode estado = U_ZERO_ERROR;
        formato_.format(n, icu::UnicodeString(u"%spellout-cardinal-masculine"), saida, posicao,
                        estado);
        if (U_FAILURE(estado)) {
            return std::nullopt;
        }
        std::string texto;
        saida.toUTF8String(texto);
        guardado = texto;
        return texto;
    }

    // ICU's own joining of the classes is not consistent with Brazilian usage
    // (it writes "um milhão e cem mil e cem" but "um milhão mil e um"), so the
    // classes are joined here: "e" only before the last non-zero class, and
    // only when that class is below one hundred or a round hundred ("mil e
    // vinte e três", "mil e quinhentos", but "mil duzentos e trinta e quatro").
    // Where no "e" joins, a class of millions or more takes a comma after it,
    // so that "um milhão, mil e um" doesn't read as "a million thousand"; the
    // thousands never do. Never "um mil".
    std::optional<std::string> numero(std::int64_t n) const {
        if (n == 0) {
            return de_0_a_999(0);
        }
        std::vector<std::int64_t> grupos; // from the units upwards
        for (std::int64_t resto = n; resto > 0; resto /= 1000) {
            grupos.push_back(resto % 1000);
        }
        if (grupos.size() > classes.size()) {
            return std::nullopt;
        }
        std::vector<std::string> partes;
        std::vector<std::size_t> classe_da_parte;
        std::int64_t ultimo_grupo = 0;
        for (std::size_t i = grupos.size(); i-- > 0;) {
            const std::int64_t valor = grupos[i];
            if (valor == 0) {
                continue;
            }
            ultimo_grupo = valor;
            std::string parte;
            if (i == 1 && valor == 1) {
                parte = classes[1].singular;
            } else {
                auto palavras = de_0_a_999(valor);
                if (!palavras) {
                    return std::nullopt;
                }
                parte = *palavras;
                if (i > 0) {
                    parte += ' ';
                    parte += valor == 1 ? classes[i].singular : classes[i].plural;
                }
            }
            partes.push_back(std::move(parte));
            classe_da_parte.push_back(i);
        }
        std::string texto = partes.front();
        for (std::size_t i = 1; i < partes.size(); ++i) {
            const bool ultima = i + 1 == partes.size();
            if (ultima && (ultimo_grupo < 100 || ultimo_grupo % 100 == 0)) {
                texto += " e ";
            } else if (classe_da_parte[i - 1] >= 2) {
                texto += ", ";
            } else {
                texto += ' ';
            }
            texto += partes[i];
        }
        return texto;
    }

  private:
    UErrorCode estado_ = U_ZERO_ERROR;
    icu::RuleBasedNumberFormat formato_;
    mutable std::array<std::optional<std::string>, 1000> guardados_;
};

// First character in title case, the rest in lower case, both by ICU's full
// case mapping so that no letter outside ASCII is left behind.
std::string capitalizar(const std::string& texto) {
    const icu::UnicodeString origem = icu::UnicodeString::fromUTF8(texto);
    if (origem.isEmpty()) {
        return texto;
    }
    const UChar32 primeiro = origem.char32At(0);
    icu::UnicodeString resultado;
    resultado.append(u_totitle(primeiro));
    icu::UnicodeString resto = origem.tempSubString(U16_LENGTH(primeiro));
    resultado.append(resto.toLower(icu::Locale("pt", "BR")));
    std::string saida;
    resultado.toUTF8String(saida);
    return saida;
}

bool tem_digito(const std::string& texto) {
    for (char c : texto) {
        if (c >= '0' && c <= '9') {
            return true;
        }
    }
    return false;
}

// The words of `digitos`, the amount's digits without leading zeros.
std::optional<std::string> soletrar(std::string_view digitos) {
    // Exact integers all the way: a double would change the last digits of a
    // large amount, and the words are what the note is worth.
    std::int64_t reais = 0;
    std::int64_t centavos = 0;
    for (std::size_t i = 0; i < digitos.size(); ++i) {
        const int d = digitos[i] - '0';
        if (i + 2 < digitos.size()) {
            reais = reais * 10 + d;
        } else {
            centavos = centavos * 10 + d;
        }
    }

    // Building the formatter parses ICU's whole rule set, which takes far longer
    // than spelling one amount; a batch spells thousands. A formatter is not
    // safe to share between threads, so each thread keeps its own.
    thread_local const Soletrador soletrador;
    if (!soletrador.pronto()) {
        return std::nullopt;
    }

    std::string texto;
    if (reais > 0) {
        if (reais == 1) {
            texto = "um real";
        } else {
            auto palavras = soletrador.numero(reais);
            if (!palavras) {
                return std::nullopt;
            }
            // "um milhão de reais", but "um milhão e quinhentos mil reais".
            const bool milhoes_redondos = reais >= um_milhao && reais % um_milhao == 0;
            texto = *palavras + (milhoes_redondos ? " de reais" : " reais");
        }
    }
    if (centavos > 0) {
        std::string parte;
        if (centavos == 1) {
            parte = "um centavo";
        } else {
            auto palavras = soletrador.numero(centavos);
            if (!palavras) {
                return std::nullopt;
            }
            parte = *palavras + " centavos";
        }
        texto = texto.empty() ? parte : texto + " e " + parte;
    }
    if (texto.empty()) {
        texto = "zero reais";
    }
    if (tem_digito(texto)) {
        return std::nullopt;
    }
    return capitalizar(texto);
}

} // namespace

std::optional<std::string> valor_por_extenso(std::string_view digitos_centavos) {
    if (digitos_centavos.empty()) {
        return std::nullopt;
    }
    for (char c : digitos_centavos) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    const std::size_t primeiro = digitos_centavos.find_first_not_of('0');
    const std::string_view digitos =
        primeiro == std::string_view::npos ? std::string_view{} : digitos_centavos.substr(primeiro);
    if (digitos.size() > max_digitos_reais + 2) {
        return std::nullopt;
    }
    // A batch spells each amount twice in a row, to fill its words in and then
    // to check the words against it: the last amount spelled is kept.
    thread_local std::string ultimo_valor;
    thread_local std::optional<std::string> ultimas_palavras;
    if (digitos == ultimo_valor && ultimas_palavras)
        return ultimas_palavras;
    std::optional<std::string> palavras = soletrar(digitos);
    ultimo_valor = digitos;
    ultimas_palavras = palavras;
    return palavras;
}

bool mesmo_extenso(std::string_view escrito, std::string_view por_extenso) {
    auto comparavel = [](std::string_view texto) {
        icu::UnicodeString u = icu::UnicodeString::fromUTF8(
            icu::StringPiece(texto.data(), static_cast<std::int32_t>(texto.size())));
        u.trim().foldCase();
        return u;
    };
    return comparavel(escrito) == comparavel(por_extenso);
}

} // namespace np
