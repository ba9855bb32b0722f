#include "regras/extenso.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/rbnf.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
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

namespace {

// The words are read here rather than by ICU's spell-out parsing, which was
// tried: it needs every accent ("milhao" stops it), knows "catorze" but not
// "quatorze", and reads "dois mil e um milhão" as a number.

// Words a person wrote, as they are compared: letters without their accents
// ("milhão" or "milhao", "cinqüenta"), in lower case, split at blanks; a
// comma or a semicolon is a blank, and a full stop at the end is dropped.
std::vector<std::string> palavras_comparaveis(std::string_view escrito) {
    icu::UnicodeString texto = icu::UnicodeString::fromUTF8(
        icu::StringPiece(escrito.data(), static_cast<std::int32_t>(escrito.size())));
    UErrorCode estado = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(estado);
    if (U_SUCCESS(estado))
        texto = nfd->normalize(texto, estado);
    icu::UnicodeString sem_acentos;
    for (std::int32_t i = 0; i < texto.length();) {
        const UChar32 c = texto.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) == U_NON_SPACING_MARK)
            continue;
        sem_acentos.append(c == u',' || c == u';' ? UChar32{u' '} : c);
    }
    sem_acentos.trim().foldCase();
    if (sem_acentos.endsWith(u"."))
        sem_acentos.truncate(sem_acentos.length() - 1);
    std::string utf8;
    sem_acentos.toUTF8String(utf8);
    std::vector<std::string> palavras;
    std::size_t inicio = 0;
    while (inicio < utf8.size()) {
        const std::size_t fim = utf8.find_first_of(" \t\r\n", inicio);
        const std::size_t ate = fim == std::string::npos ? utf8.size() : fim;
        if (ate > inicio)
            palavras.push_back(utf8.substr(inicio, ate - inicio));
        inicio = ate + 1;
    }
    return palavras;
}

// Where a word stands in a group of three digits. A teen fills the tens and
// the units; "cem" is a whole group on its own; "cento" needs tens or units
// after it.
enum class Casa { Unidade = 1, Dezena = 2, Dezena_e_unidade, Centena, Cem };

struct PalavraDeNumero {
    std::string_view texto;
    int valor;
    Casa casa;
};

// Both genders, the spellings either side of the Atlantic uses, and "hum",
// the "um" that cheques have long been written with so that it can't be
// turned into another number.
// clang-format off
constexpr PalavraDeNumero NUMEROS[] = {
    {"um", 1, Casa::Unidade},          {"hum", 1, Casa::Unidade},
    {"uma", 1, Casa::Unidade},
    {"dois", 2, Casa::Unidade},        {"duas", 2, Casa::Unidade},
    {"tres", 3, Casa::Unidade},        {"quatro", 4, Casa::Unidade},
    {"cinco", 5, Casa::Unidade},       {"seis", 6, Casa::Unidade},
    {"sete", 7, Casa::Unidade},        {"oito", 8, Casa::Unidade},
    {"nove", 9, Casa::Unidade},        {"dez", 10, Casa::Dezena_e_unidade},
    {"onze", 11, Casa::Dezena_e_unidade},      {"doze", 12, Casa::Dezena_e_unidade},
    {"treze", 13, Casa::Dezena_e_unidade},     {"catorze", 14, Casa::Dezena_e_unidade},
    {"quatorze", 14, Casa::Dezena_e_unidade},  {"quinze", 15, Casa::Dezena_e_unidade},
    {"dezesseis", 16, Casa::Dezena_e_unidade}, {"dezasseis", 16, Casa::Dezena_e_unidade},
    {"dezessete", 17, Casa::Dezena_e_unidade}, {"dezassete", 17, Casa::Dezena_e_unidade},
    {"dezoito", 18, Casa::Dezena_e_unidade},   {"dezenove", 19, Casa::Dezena_e_unidade},
    {"dezanove", 19, Casa::Dezena_e_unidade},  {"vinte", 20, Casa::Dezena},
    {"trinta", 30, Casa::Dezena},      {"quarenta", 40, Casa::Dezena},
    {"cinquenta", 50, Casa::Dezena},   {"sessenta", 60, Casa::Dezena},
    {"setenta", 70, Casa::Dezena},     {"oitenta", 80, Casa::Dezena},
    {"noventa", 90, Casa::Dezena},     {"cem", 100, Casa::Cem},
    {"cento", 100, Casa::Centena},     {"duzentos", 200, Casa::Centena},
    {"duzentas", 200, Casa::Centena},  {"trezentos", 300, Casa::Centena},
    {"trezentas", 300, Casa::Centena}, {"quatrocentos", 400, Casa::Centena},
    {"quatrocentas", 400, Casa::Centena}, {"quinhentos", 500, Casa::Centena},
    {"quinhentas", 500, Casa::Centena},   {"seiscentos", 600, Casa::Centena},
    {"seiscentas", 600, Casa::Centena},   {"setecentos", 700, Casa::Centena},
    {"setecentas", 700, Casa::Centena},   {"oitocentos", 800, Casa::Centena},
    {"oitocentas", 800, Casa::Centena},   {"novecentos", 900, Casa::Centena},
    {"novecentas", 900, Casa::Centena},
};
// clang-format on

// The classes by their power of a thousand, singular or plural alike: the
// amount is the same either way.
struct PalavraDeClasse {
    std::string_view texto;
    int expoente;
};
constexpr PalavraDeClasse CLASSES[] = {
    {"mil", 1},     {"milhao", 2},   {"milhoes", 2},    {"bilhao", 3},      {"bilhoes", 3},
    {"trilhao", 4}, {"trilhoes", 4}, {"quatrilhao", 5}, {"quatrilhoes", 5},
};

const PalavraDeNumero* numero_de(std::string_view palavra) {
    for (const PalavraDeNumero& n : NUMEROS)
        if (n.texto == palavra)
            return &n;
    return nullptr;
}

const PalavraDeClasse* classe_de(std::string_view palavra) {
    for (const PalavraDeClasse& c : CLASSES)
        if (c.texto == palavra)
            return &c;
    return nullptr;
}

// A number from palavras[i] on, up to the first word that is no part of one;
// `i` ends there. Each group's words in falling order, the classes falling
// too, "e" only between two of its words. nullopt for anything else.
std::optional<std::int64_t> ler_numero(const std::vector<std::string>& palavras, std::size_t& i) {
    if (i < palavras.size() && palavras[i] == "zero") {
        ++i;
        return 0;
    }
    std::int64_t total = 0;
    std::int64_t grupo = 0;
    int casa_anterior = 99;   // the place of the group's last word
    int classe_anterior = 99; // the last class closed
    bool cento_sem_resto = false;
    bool algum = false;
    bool depois_de_e = false;
    for (; i < palavras.size(); ++i) {
        const std::string& palavra = palavras[i];
        if (palavra == "e") {
            if (!algum || depois_de_e)
                return std::nullopt;
            depois_de_e = true;
            continue;
        }
        if (const PalavraDeNumero* n = numero_de(palavra)) {
            const int casa = n->casa == Casa::Cem ? 5 : static_cast<int>(n->casa);
            // Falling places; a teen takes both the tens and the units, and
            // "cem" the whole group.
            const int topo = n->casa == Casa::Dezena_e_unidade ? 2 : casa;
            if (n->casa == Casa::Cem ? casa_anterior != 99 : topo >= casa_anterior)
                return std::nullopt;
            grupo += n->valor;
            casa_anterior = n->casa == Casa::Cem || n->casa == Casa::Dezena_e_unidade ? 0 : casa;
            cento_sem_resto = n->casa == Casa::Centena && n->valor == 100;
            algum = true;
            depois_de_e = false;
            continue;
        }
        if (const PalavraDeClasse* c = classe_de(palavra)) {
            // "mil" may stand alone, also after "e" ("um milhão e mil"); a
            // million needs its count.
            const bool mil_sozinho = grupo == 0 && c->expoente == 1;
            if ((depois_de_e && !mil_sozinho) || cento_sem_resto ||
                c->expoente >= classe_anterior || (grupo == 0 && c->expoente > 1))
                return std::nullopt;
            depois_de_e = false;
            std::int64_t potencia = 1;
            for (int k = 0; k < c->expoente; ++k)
                potencia *= 1000;
            total += (grupo == 0 ? 1 : grupo) * potencia;
            grupo = 0;
            casa_anterior = 99;
            classe_anterior = c->expoente;
            algum = true;
            continue;
        }
        break;
    }
    if (!algum || depois_de_e || cento_sem_resto)
        return std::nullopt;
    return total + grupo;
}

bool eh_uma_de(std::string_view palavra, std::initializer_list<std::string_view> opcoes) {
    return std::find(opcoes.begin(), opcoes.end(), palavra) != opcoes.end();
}

} // namespace

std::optional<Centavos> ler_extenso(std::string_view escrito) {
    const std::vector<std::string> palavras = palavras_comparaveis(escrito);
    std::size_t i = 0;
    const auto palavra = [&](std::size_t k) -> std::string_view {
        return k < palavras.size() ? std::string_view(palavras[k]) : std::string_view{};
    };
    std::optional<std::int64_t> reais;
    std::optional<std::int64_t> centavos;

    std::optional<std::int64_t> numero = ler_numero(palavras, i);
    if (!numero)
        return std::nullopt;
    // "um milhão de reais": "de" only after a class of millions or more.
    if (palavra(i) == "de") {
        const PalavraDeClasse* antes = i > 0 ? classe_de(palavras[i - 1]) : nullptr;
        if (antes == nullptr || antes->expoente < 2 ||
            !eh_uma_de(palavra(i + 1), {"real", "reais"}))
            return std::nullopt;
        ++i;
    }
    if (eh_uma_de(palavra(i), {"real", "reais"})) {
        reais = numero;
        ++i;
        if (i < palavras.size()) {
            if (palavra(i) == "e")
                ++i;
            numero = ler_numero(palavras, i);
            if (!numero)
                return std::nullopt;
        } else {
            numero.reset();
        }
    }
    if (numero) {
        if (!eh_uma_de(palavra(i), {"centavo", "centavos"}) || *numero > 99)
            return std::nullopt;
        centavos = numero;
        ++i;
        // "cinquenta centavos de real"
        if (palavra(i) == "de" && eh_uma_de(palavra(i + 1), {"real", "reais"}) && !reais)
            i += 2;
    }
    if (i != palavras.size())
        return std::nullopt;
    const std::int64_t r = reais.value_or(0);
    if (r > CENTAVOS_MAXIMO / 100)
        return std::nullopt;
    return r * 100 + centavos.value_or(0);
}

} // namespace np
