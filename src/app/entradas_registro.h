#pragma once

// What the register's window asks the user for besides yes or no: a payment's
// date and amount, and why a note is cancelled. Tests answer through a fake,
// as they answer the message boxes.

#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace np {

class EntradasRegistro {
  public:
    struct Pagamento {
        QString data;  // as typed, "DD/MM/AAAA"
        QString valor; // as typed, "1.234,56"
    };
    virtual ~EntradasRegistro();
    // Both fields start with the values given. nullopt when cancelled.
    virtual std::optional<Pagamento> pedir_pagamento(const QString& data_padrao,
                                                     const QString& valor_padrao) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> pedir_motivo() = 0;
};

// Small modal dialogs over `dono`.
std::unique_ptr<EntradasRegistro> criar_entradas_qt(QWidget* dono);

} // namespace np
