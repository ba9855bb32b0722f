/*
 * Reports a failed output step in two places: one line on standard error and a box through
 * comum::Dialogos. escrever_linha turns line breaks into blanks so that each report fills one
 * line, and the other functions build the text and hand it to both places. relatar_falha_final is
 * the noexcept path: it swallows anything thrown while reporting and shows no box when it gets no
 * dialogs. e_os_dados builds a suffix that a caller appends to an error text.
 */
#include "saida/falhas.h"

#include "comum/dialogos.h"

#include <QString>
#include <iostream>

namespace np::saida {

void mostrar_erro(comum::Dialogos& dialogos, const std::string& texto) {
    dialogos.erro(QStringLiteral("Erro"), QString::fromStdString(texto));
}

void escrever_linha(const std::string& texto) {
    std::string linha = texto;
    // A multi-line text, such as one ending with the suffix from e_os_dados, would otherwise break
    // the one-line-per-report rule on standard error.
    for (char& c : linha) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    std::cerr << linha << std::endl;
}

void relatar_falha_final(std::string_view prefixo, const std::string& falha,
                         comum::Dialogos* dialogos) noexcept {
    try {
        // Building the string can throw bad_alloc, which the catch below absorbs so that the
        // noexcept promise holds.
        const std::string texto = std::string(prefixo) + falha;
        escrever_linha(texto);
        if (dialogos != nullptr)
            mostrar_erro(*dialogos, texto);
    } catch (...) {
        // Nothing is left to tell it with.
    }
}

void relatar_falha(comum::Dialogos& dialogos, const std::string& prefixo,
                   const std::string& descricao) {
    escrever_linha(prefixo + descricao);
    mostrar_erro(dialogos, prefixo + descricao);
}

void avisar_dados_perdidos(comum::Dialogos& dialogos, const std::string& o_que_houve,
                           const std::string& motivo) {
    const std::string texto = o_que_houve + ", mas os dados não puderam ser gravados: " + motivo;
    escrever_linha(texto);
    dialogos.aviso(QStringLiteral("Aviso"), QString::fromStdString(texto));
}

void avisar_sem_registro(comum::Dialogos& dialogos, const std::string& texto) {
    escrever_linha(texto);
    dialogos.aviso(QStringLiteral("Aviso"), QString::fromStdString(texto));
}

std::string e_os_dados(const std::optional<std::string>& falha_dados) {
    // An empty optional gives "", so appending the result leaves the error text unchanged.
    return falha_dados ? "\nOs dados também não puderam ser gravados: " + *falha_dados : "";
}

} // namespace np::saida
