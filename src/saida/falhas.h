#pragma once

// How the output actions report a step that failed, shared by the single note
// and the installment book.

#include "regras/falhas.h"

#include <optional>
#include <string>
#include <string_view>

namespace np::comum {
class Dialogos;
} // namespace np::comum

namespace np::saida {

// The rules' falha_ao, under the name the output actions know it by.
using np::falha_ao;

// How a click's failure that nothing else handled is told, the same rule
// everywhere: one line `prefixo` + what went wrong on standard error and, when
// `dialogos` is given (a person waits for what the click did), the same text
// in an "Erro" box. Never throws.
void relatar_falha_final(std::string_view prefixo, const std::string& falha,
                         comum::Dialogos* dialogos = nullptr) noexcept;

// Runs `acao` as the last thing of an event handler: whatever escapes it is
// told by relatar_falha_final instead of reaching Qt's event loop.
template <class Acao>
void rodar_protegido(std::string_view prefixo, Acao&& acao,
                     comum::Dialogos* dialogos = nullptr) noexcept {
    std::optional<std::string> falha;
    try {
        falha = falha_ao(acao);
    } catch (...) {
        falha = std::string("falha desconhecida");
    }
    if (falha)
        relatar_falha_final(prefixo, *falha, dialogos);
}

// The "Erro" box with `texto`.
void mostrar_erro(comum::Dialogos& dialogos, const std::string& texto);

// On Windows nobody reads a desktop program's standard error; the line there
// stays for whoever launched the program from a terminal. One line each.
void escrever_linha(const std::string& texto);

// A write that failed ends the action. The user is told in a box.
void relatar_falha(comum::Dialogos& dialogos, const std::string& prefixo,
                   const std::string& descricao);

// The document went where it should but the saved data did not: the user must
// not read that the document failed, nor that all went well.
void avisar_dados_perdidos(comum::Dialogos& dialogos, const std::string& o_que_houve,
                           const std::string& motivo);

// The document went out but its record in the register of issued notes could
// not be kept: told in an "Aviso" box (`texto` says what went out and why it is
// not recorded) and on standard error. Nothing is undone.
void avisar_sem_registro(comum::Dialogos& dialogos, const std::string& texto);

// Appended to an error when the saved data had failed before it.
std::string e_os_dados(const std::optional<std::string>& falha_dados);

} // namespace np::saida
