#include "documento/texto.h"

#include "regras/conferencia.h"
#include "regras/cpf_cnpj.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace np::documento {

namespace {

// One code point of a text: where it starts and ends, and how wide it prints.
struct Ponto {
    int32_t inicio;
    int32_t fim;
    bool branco;
    int milesimos;
};

int milesimos_do_ponto(Fonte fonte, std::string_view utf8, UChar32 c) {
    if (c >= 0 && c < 0x80)
        return largura_codigo(fonte, static_cast<unsigned char>(c));
    const std::string byte = para_win1252(utf8);
    return byte.empty() ? 0 : largura_codigo(fonte, static_cast<unsigned char>(byte[0]));
}

std::vector<Ponto> pontos_de(std::string_view texto, Fonte fonte) {
    std::vector<Ponto> pontos;
    pontos.reserve(texto.size());
    const auto* s = reinterpret_cast<const uint8_t*>(texto.data());
    const auto n = static_cast<int32_t>(texto.size());
    for (int32_t i = 0; i < n;) {
        const int32_t antes = i;
        UChar32 c;
        // An ill-formed sequence comes back as c < 0 and counts as one
        // character, like the "?" it will print as.
        U8_NEXT(s, i, n, c);
        pontos.push_back({antes, i, c >= 0 && u_isUWhiteSpace(c),
                          milesimos_do_ponto(fonte, texto.substr(antes, i - antes), c)});
    }
    return pontos;
}

} // namespace

std::string ou_em_branco(const std::string& valor, std::size_t tamanho) {
    return preenchido(valor) ? valor : std::string(tamanho, '_');
}

std::string montar_corpo(const Nota& nota, bool copia) {
    // A place of payment set apart from the city of issue takes the city's
    // place at the end of the promise; the issue line keeps the city.
    const std::string& lugar =
        preenchido(nota.local_pagamento) ? nota.local_pagamento : nota.cidade;
    std::string frase;
    if (pagavel_a_vista(nota)) {
        frase = "À vista";
    } else {
        frase = "Aos ";
        frase += nota.vencimento;
    }
    frase += copia ? ", pagarei pela via original desta NOTA PROMISSÓRIA a "
                   : ", pagarei por esta única via de NOTA PROMISSÓRIA a ";
    frase += ou_em_branco(nota.credor, BRANCO_NOME);
    if (preenchido(nota.cpf_credor)) {
        frase += ", ";
        frase += rotulo_do_documento(nota.cpf_credor);
        frase += " ";
        frase += nota.cpf_credor;
    }
    frase += ", ou à sua ordem, a quantia de ";
    frase += ou_em_branco(nota.extenso, BRANCO_EXTENSO);
    frase += " em moeda nacional, pagável em ";
    frase += ou_em_branco(lugar, BRANCO_LUGAR);
    frase += ".";
    return frase;
}

std::vector<std::string> quebrar_linhas(std::string_view frase, const RegraDeLinha& regra) {
    struct Palavra {
        std::string_view texto;
        std::size_t tamanho; // code points
    };
    std::vector<Palavra> palavras;
    palavras.reserve(frase.size() / 4 + 1);
    const auto* s = reinterpret_cast<const uint8_t*>(frase.data());
    const auto n = static_cast<int32_t>(frase.size());
    int32_t i = 0;
    int32_t inicio = -1;
    std::size_t tamanho = 0;
    while (i < n) {
        const int32_t antes = i;
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c >= 0 && u_isUWhiteSpace(c)) {
            if (inicio >= 0)
                palavras.push_back({frase.substr(inicio, antes - inicio), tamanho});
            inicio = -1;
        } else {
            if (inicio < 0) {
                inicio = antes;
                tamanho = 0;
            }
            ++tamanho;
        }
    }
    if (inicio >= 0)
        palavras.push_back({frase.substr(inicio), tamanho});

    const bool por_caracteres = regra.limite_caracteres > 0;
    const bool por_largura = regra.largura_maxima > 0;
    // Widths in thousandths of the size, summed as integers: the same sums the
    // PDF writer makes.
    const double limite_milesimos =
        por_largura ? regra.largura_maxima * 1000.0 / regra.tamanho : 0;
    const int branco = largura_codigo(regra.fonte, ' ');

    std::vector<std::string> linhas;
    std::string atual;
    std::size_t tamanho_atual = 0;
    long milesimos_atual = 0;
    auto fechar = [&] {
        linhas.push_back(std::move(atual));
        atual.clear();
        tamanho_atual = 0;
        milesimos_atual = 0;
    };
    for (const Palavra& palavra : palavras) {
        long milesimos = 0;
        if (por_largura)
            for (unsigned char c : para_win1252(palavra.texto))
                milesimos += largura_codigo(regra.fonte, c);
        // An empty line is never flushed, so a first word too long for any
        // line stands alone on the first line rather than after a blank one.
        const bool excede_caracteres =
            por_caracteres && tamanho_atual + palavra.tamanho >= regra.limite_caracteres;
        const bool excede_largura =
            por_largura && static_cast<double>(milesimos_atual + milesimos + branco) >
                               limite_milesimos;
        if ((excede_caracteres || excede_largura) && !atual.empty())
            fechar();
        if (por_largura && static_cast<double>(milesimos + branco) > limite_milesimos) {
            // Too wide for a line of its own: as much of it as fits on each
            // line, the rest carried on.
            for (const Ponto& ponto : pontos_de(palavra.texto, regra.fonte)) {
                if (!atual.empty() && static_cast<double>(milesimos_atual + ponto.milesimos +
                                                          branco) > limite_milesimos) {
                    atual += ' ';
                    fechar();
                }
                atual.append(palavra.texto.substr(ponto.inicio, ponto.fim - ponto.inicio));
                ++tamanho_atual;
                milesimos_atual += ponto.milesimos;
            }
            atual += ' ';
            ++tamanho_atual;
            milesimos_atual += branco;
            continue;
        }
        atual.append(palavra.texto);
        atual += ' ';
        tamanho_atual += palavra.tamanho + 1;
        milesimos_atual += milesimos + branco;
    }
    if (!atual.empty())
        linhas.push_back(std::move(atual));
    return linhas;
}

std::vector<std::string> quebrar_como_digitado(std::string_view texto, Fonte fonte,
                                               double tamanho, double largura_maxima) {
    const std::vector<Ponto> pontos = pontos_de(texto, fonte);
    const double limite = largura_maxima * 1000.0 / tamanho;
    long total = 0;
    for (const Ponto& p : pontos)
        total += p.milesimos;
    if (static_cast<double>(total) <= limite)
        return {std::string(texto)};

    std::vector<std::string> linhas;
    const std::size_t n = pontos.size();
    std::size_t inicio = 0;
    while (inicio < n) {
        long largura = 0;
        std::size_t i = inicio;
        std::size_t quebra = n; // the last blank seen, where the line may end
        while (i < n && static_cast<double>(largura + pontos[i].milesimos) <= limite) {
            if (pontos[i].branco && i > inicio)
                quebra = i;
            largura += pontos[i].milesimos;
            ++i;
        }
        std::size_t fim;
        std::size_t proximo;
        if (i == n) {
            fim = n;
            proximo = n;
        } else if (pontos[i].branco) {
            fim = i;
            proximo = i;
        } else if (quebra != n) {
            fim = quebra;
            proximo = quebra;
        } else {
            // No blank to break at: the word itself is broken, one character
            // at least so that the text always moves on.
            fim = std::max(i, inicio + 1);
            proximo = fim;
        }
        // The blanks at a break belong to neither line.
        std::size_t ultimo = fim;
        while (ultimo > inicio && pontos[ultimo - 1].branco && i != n)
            --ultimo;
        if (ultimo > inicio)
            linhas.emplace_back(texto.substr(pontos[inicio].inicio,
                                             pontos[ultimo - 1].fim - pontos[inicio].inicio));
        inicio = proximo;
        while (inicio < n && pontos[inicio].branco)
            ++inicio;
    }
    if (linhas.empty())
        linhas.emplace_back();
    return linhas;
}

std::string composto(std::string_view utf8) {
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);
    UErrorCode erro = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&erro);
    if (U_FAILURE(erro))
        return std::string(utf8);
    std::u16string utf16(utf8.size(), u'\0');
    int32_t tamanho = 0;
    u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &tamanho, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &erro);
    if (U_FAILURE(erro))
        return std::string(utf8);
    utf16.resize(static_cast<std::size_t>(tamanho));
    if (unorm2_isNormalized(nfc, utf16.data(), tamanho, &erro) && U_SUCCESS(erro))
        return std::string(utf8);
    erro = U_ZERO_ERROR;
    const int32_t necessario = unorm2_normalize(nfc, utf16.data(), tamanho, nullptr, 0, &erro);
    if (erro != U_BUFFER_OVERFLOW_ERROR)
        return std::string(utf8);
    erro = U_ZERO_ERROR;
    std::u16string normal(static_cast<std::size_t>(necessario), u'\0');
    unorm2_normalize(nfc, utf16.data(), tamanho, normal.data(), necessario, &erro);
    if (U_FAILURE(erro))
        return std::string(utf8);
    std::string resultado(static_cast<std::size_t>(necessario) * 3, '\0');
    int32_t bytes = 0;
    u_strToUTF8(resultado.data(), static_cast<int32_t>(resultado.size()), &bytes, normal.data(),
                necessario, &erro);
    if (U_FAILURE(erro))
        return std::string(utf8);
    resultado.resize(static_cast<std::size_t>(bytes));
    return resultado;
}

std::string para_win1252(std::string_view utf8) {
    // Numbers, dates and amounts are plain ASCII, which Windows-1252 holds
    // byte for byte: a batch converts tens of thousands of them.
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char c) { return c > 0 && static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);

    UErrorCode erro = U_ZERO_ERROR;

    // Every UTF-8 byte yields at most one UTF-16 unit. Ill-formed input becomes
    // U+FFFD, which has no Windows-1252 byte and so prints as "?".
    std::u16string utf16(utf8.size(), u'\0');
    int32_t tamanho = 0;
    u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &tamanho, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &erro);
    if (U_FAILURE(erro))
        throw ErroComposicao("não foi possível converter o texto para Windows-1252");
    utf16.resize(static_cast<std::size_t>(tamanho));

    // Decomposed letters ("e" followed by a combining acute) are composed first,
    // so they print as the single letter the font has.
    const UNormalizer2* nfc = unorm2_getNFCInstance(&erro);
    if (U_SUCCESS(erro) &&
        !unorm2_isNormalized(nfc, utf16.data(), static_cast<int32_t>(utf16.size()), &erro) &&
        U_SUCCESS(erro)) {
        const int32_t necessario = unorm2_normalize(nfc, utf16.data(), tamanho, nullptr, 0, &erro);
        if (erro == U_BUFFER_OVERFLOW_ERROR) {
            erro = U_ZERO_ERROR;
            std::u16string composto(static_cast<std::size_t>(necessario), u'\0');
            unorm2_normalize(nfc, utf16.data(), tamanho, composto.data(), necessario, &erro);
            if (U_SUCCESS(erro))
                utf16 = std::move(composto);
        }
    }
    erro = U_ZERO_ERROR;

    // Opening a converter costs more than converting a line with it. A
    // converter is not safe to share between threads, so each keeps its own;
    // each conversion starts it afresh.
    thread_local const std::unique_ptr<UConverter, decltype(&ucnv_close)> conversor = [] {
        UErrorCode estado = U_ZERO_ERROR;
        std::unique_ptr<UConverter, decltype(&ucnv_close)> aberto(
            ucnv_open("windows-1252", &estado), &ucnv_close);
        if (U_SUCCESS(estado))
            ucnv_setSubstChars(aberto.get(), "?", 1, &estado);
        if (U_FAILURE(estado))
            aberto.reset();
        return aberto;
    }();
    if (!conversor)
        throw ErroComposicao("o conversor de texto para Windows-1252 não está disponível");

    ucnv_resetFromUnicode(conversor.get());
    std::string resultado(utf16.size(), '\0');
    const int32_t bytes =
        ucnv_fromUChars(conversor.get(), resultado.data(), static_cast<int32_t>(resultado.size()),
                        utf16.data(), static_cast<int32_t>(utf16.size()), &erro);
    if (U_FAILURE(erro) && erro != U_STRING_NOT_TERMINATED_WARNING)
        throw ErroComposicao("não foi possível converter o texto para Windows-1252");
    resultado.resize(static_cast<std::size_t>(bytes));
    // The PDF writer takes C strings: a NUL would cut the text short.
    for (char& c : resultado)
        if (c == '\0')
            c = '?';
    return resultado;
}

} // namespace np::documento
