#include "registro/busca.h"

#include "regras/nota.h"

#include <QString>

#include <algorithm>

namespace np::registro {

namespace {

// Separates the fields in the search text; nobody types it.
constexpr char SEPARADOR = '\x1f';

std::string so_caracteres(std::string_view cadastro) {
    std::string resultado;
    for (char c : cadastro) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            resultado += c;
    }
    return resultado;
}

} // namespace

std::string dobrar(std::string_view texto) {
    const QString decomposto = QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()))
                                   .normalized(QString::NormalizationForm_D);
    QString sem_acentos;
    sem_acentos.reserve(decomposto.size());
    for (const QChar c : decomposto) {
        if (c.category() != QChar::Mark_NonSpacing)
            sem_acentos += c;
    }
    const QByteArray bytes =
        sem_acentos.toCaseFolded().normalized(QString::NormalizationForm_C).toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string texto_de_busca(const Nota& nota) {
    std::string texto;
    for (const std::string* campo :
         {&nota.numero, &nota.devedor, &nota.credor, &nota.cpf_devedor}) {
        texto += dobrar(*campo);
        texto += SEPARADOR;
    }
    texto += dobrar(so_caracteres(nota.cpf_devedor));
    return texto;
}

namespace {

std::string padrao(std::string_view palavra) {
    std::string resultado = "%";
    for (char c : palavra) {
        if (c == '%' || c == '_' || c == '\\')
            resultado += '\\';
        resultado += c;
    }
    return resultado + "%";
}

} // namespace

std::vector<Termo> termos_de_busca(std::string_view digitado) {
    std::vector<Termo> termos;
    // Only what the longest search could hold is looked at (folding may
    // lengthen a character, hence the room): past it, the text is not folded.
    std::size_t fim =
        std::min(digitado.size(), (PALAVRAS_MAXIMAS + 1) * (BYTES_POR_PALAVRA + 1) * 4);
    while (fim < digitado.size() && fim > 0 &&
           (static_cast<unsigned char>(digitado[fim]) & 0xC0) == 0x80)
        --fim;
    const std::string dobrado = dobrar(digitado.substr(0, fim));
    std::string palavra;
    const auto fechar = [&] {
        if (palavra.empty() || termos.size() == PALAVRAS_MAXIMAS) {
            palavra.clear();
            return;
        }
        if (palavra.size() > BYTES_POR_PALAVRA) {
            // Cut before a character that would not fit whole.
            std::size_t fim = BYTES_POR_PALAVRA;
            while (fim > 0 && (static_cast<unsigned char>(palavra[fim]) & 0xC0) == 0x80)
                --fim;
            palavra.resize(fim);
        }
        Termo termo{padrao(palavra)};
        // Shaped like a taxpayer number: digits (and a CNPJ's letters) with
        // its dots, slash and hyphen, and nothing else.
        const bool cadastro = palavra.find_first_of("0123456789") != std::string::npos &&
                              palavra.find_first_of("./-") != std::string::npos &&
                              palavra.find_first_not_of(
                                  "0123456789abcdefghijklmnopqrstuvwxyz./-") == std::string::npos;
        if (cadastro)
            termo.push_back(padrao(so_caracteres(palavra)));
        termos.push_back(std::move(termo));
        palavra.clear();
    };
    for (char c : dobrado) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == SEPARADOR)
            fechar();
        else
            palavra += c;
    }
    fechar();
    return termos;
}

} // namespace np::registro
