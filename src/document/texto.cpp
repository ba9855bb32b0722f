#include "document/texto.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace np::documento {

namespace {

// A line holds words while it stays below this many code points.
constexpr std::size_t LIMITE_LINHA = 65;

} // namespace

std::string montar_corpo(const Nota& nota) {
    // A place of payment set apart from the city of issue takes the city's
    // place at the end of the promise; the issue line keeps the city.
    const std::string& lugar = nota.local_pagamento.empty() ? nota.cidade : nota.local_pagamento;
    std::string frase = "Aos ";
    frase += nota.vencimento;
    frase += ", pagarei por esta única via de NOTA PROMISSÓRIA a ";
    frase += nota.credor;
    frase += ", CPF/CNPJ ";
    frase += nota.cpf_credor;
    frase += ", ou à sua ordem, a quantia de ";
    frase += nota.extenso;
    frase += " em moeda nacional, pagável em ";
    frase += lugar;
    frase += ".";
    return frase;
}

std::vector<std::string> quebrar_linhas(std::string_view frase) {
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
        // An ill-formed sequence comes back as c < 0 and counts as one
        // character, like the "?" it will print as.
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

    std::vector<std::string> linhas;
    std::string atual;
    std::size_t tamanho_atual = 0;
    for (const Palavra& palavra : palavras) {
        // An empty line is never flushed, so a first word too long for any
        // line stands alone on the first line rather than after a blank one.
        if (tamanho_atual + palavra.tamanho >= LIMITE_LINHA && !atual.empty()) {
            linhas.push_back(std::move(atual));
            atual.clear();
            tamanho_atual = 0;
        }
        atual.append(palavra.texto);
        atual += ' ';
        tamanho_atual += palavra.tamanho + 1;
    }
    if (!atual.empty())
        linhas.push_back(std::move(atual));
    return linhas;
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
