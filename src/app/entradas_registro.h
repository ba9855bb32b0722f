#pragma once

// What the register's window asks the user for besides yes or no: a payment
// (its date, amount, who paid, where, the late charges, what its discharge
// says of the original note), and why a note is cancelled. Tests answer
// through a fake, as they answer the message boxes.

#include "registro/registro.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace np::comum {
class Dialogos;
} // namespace np::comum

namespace np {

class EntradasRegistro {
  public:
    // What the payment form starts with.
    struct PadroesPagamento {
        QString data;     // "DD/MM/AAAA"
        QString valor;    // what remains, "1.234,56"
        QString local;    // the note's place of payment, else its city
        QString avalista; // the note's guarantor; empty when it has none
    };
    struct Pagamento {
        QString data;  // as typed, "DD/MM/AAAA"
        QString valor; // as typed, "1.234,56"
        registro::Pagador pagador = registro::Pagador::Devedor;
        QString nome;     // someone else's, as typed
        QString cadastro; // someone else's CPF/CNPJ, as typed
        QString local;
        QString multa; // as typed; empty for none
        QString juros;
        // What a discharge says: the original handed back, or not and
        // declared void; and whether interest and correction are reserved.
        bool via_devolvida = true;
        bool ressalva_juros = false;
    };
    // The entry of the payment form a refusal is about; Nenhum for a refusal
    // no entry can mend (the register's failure).
    enum class CampoPagamento { Nenhum, Data, Valor, Pagador, Nome, Cadastro, Local, Multa, Juros };
    // Takes what was typed: nullopt once it is recorded; otherwise, having
    // said why (or heard "Não"), the entry at fault.
    using RegistrarPagamento = std::function<std::optional<CampoPagamento>(const Pagamento&)>;

    virtual ~EntradasRegistro();
    // Asks for a payment and hands what was typed to `registrar`; after a
    // refusal the form stays open with what was typed, the cursor in the
    // entry at fault. True once `registrar` took it; false when the person
    // gave up.
    virtual bool pedir_pagamento(const PadroesPagamento& padroes,
                                 const RegistrarPagamento& registrar) = 0;
    // Asks why the note is cancelled and hands what was typed to `cancelar`,
    // which says why it refused (an empty reason, the register's failure) and
    // returns false: the form stays open with what was typed, to be changed
    // or given up. True once `cancelar` took it; false when the person gave
    // up.
    virtual bool pedir_motivo(const std::function<bool(const QString& motivo)>& cancelar) = 0;
};

// Small modal dialogs over `dono`; closing one with what was typed in it
// asks first, through `dialogos`.
std::unique_ptr<EntradasRegistro> criar_entradas_qt(QWidget* dono, comum::Dialogos& dialogos);

} // namespace np
