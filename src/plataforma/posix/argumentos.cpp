#include "plataforma/argumentos.h"

#include <cstdint>
#include <cstring>

namespace np::plataforma {

namespace {

// Where a byte kept as it came is put among the characters.
constexpr char16_t BYTE_GUARDADO = 0xDC00;

// The code point of the valid UTF-8 sequence at `p` and its length; 0 for a
// byte that starts none (overlong forms and surrogates are not valid either).
std::size_t sequencia_utf8(const unsigned char* p, std::size_t resta, char32_t& c) {
    const unsigned char b = p[0];
    std::size_t n;
    char32_t minimo;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        n = 2, c = b & 0x1F, minimo = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, c = b & 0x0F, minimo = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, c = b & 0x07, minimo = 0x10000;
    } else {
        return 0;
    }
    if (n > resta)
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < minimo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

QStringList argumentos_do_programa(int argc, char* argv[]) {
    QStringList argumentos;
    for (int i = 0; i < argc; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(argv[i]);
        const std::size_t tamanho = std::strlen(argv[i]);
        QString argumento;
        for (std::size_t j = 0; j < tamanho;) {
            char32_t c = 0;
            const std::size_t n = sequencia_utf8(p + j, tamanho - j, c);
            if (n == 0) {
                argumento += QChar(static_cast<char16_t>(BYTE_GUARDADO + p[j]));
                ++j;
            } else {
                argumento += QString::fromUcs4(&c, 1);
                j += n;
            }
        }
        argumentos.push_back(argumento);
    }
    return argumentos;
}

std::string bytes_do_argumento(const QString& argumento) {
    std::string bytes;
    qsizetype inicio = 0; // of the characters not yet converted
    const auto converter_ate = [&](qsizetype fim) {
        if (fim > inicio)
            bytes += argumento.sliced(inicio, fim - inicio).toStdString();
    };
    for (qsizetype i = 0; i < argumento.size(); ++i) {
        const char16_t u = argumento[i].unicode();
        const bool depois_de_alta = i > 0 && argumento[i - 1].isHighSurrogate();
        if (u >= BYTE_GUARDADO + 0x80 && u <= BYTE_GUARDADO + 0xFF && !depois_de_alta) {
            converter_ate(i);
            bytes += static_cast<char>(u - BYTE_GUARDADO);
            inicio = i + 1;
        }
    }
    converter_ate(argumento.size());
    return bytes;
}

} // namespace np::plataforma
