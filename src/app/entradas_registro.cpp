#include "app/entradas_registro.h"

#include "app/dialogos_qt.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace np {

EntradasRegistro::~EntradasRegistro() = default;

namespace {

// A dialog of labelled entries with "Confirmar" and "Cancelar".
class Formulario : public QDialog {
  public:
    Formulario(QWidget* dono, const QString& titulo) : QDialog(dono) {
        setWindowTitle(titulo);
        setModal(true);
        auto* disposicao = new QVBoxLayout(this);
        campos_ = new QFormLayout;
        disposicao->addLayout(campos_);
        auto* botoes = new QHBoxLayout;
        botoes->addStretch(1);
        auto* confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
        confirmar->setDefault(true);
        botoes->addWidget(confirmar);
        botoes->addWidget(cancelar);
        disposicao->addLayout(botoes);
        connect(confirmar, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    }

    QLineEdit* campo(const QString& rotulo, const QString& texto, const char* nome) {
        auto* entrada = new QLineEdit(texto, this);
        entrada->setObjectName(QLatin1String(nome));
        entrada->setMinimumWidth(260);
        campos_->addRow(rotulo, entrada);
        return entrada;
    }

  private:
    QFormLayout* campos_;
};

class EntradasQt : public EntradasRegistro {
  public:
    explicit EntradasQt(QWidget* dono) : dono_(dono) {}

    std::optional<Pagamento> pedir_pagamento(const QString& data_padrao,
                                             const QString& valor_padrao) override {
        Formulario dialogo(comum::dono_da_caixa(dono_), QStringLiteral("Marcar como paga"));
        QLineEdit* data =
            dialogo.campo(QStringLiteral("Data do pagamento (DD/MM/AAAA):"), data_padrao, "data");
        QLineEdit* valor = dialogo.campo(QStringLiteral("Valor pago (R$):"), valor_padrao, "valor");
        if (dialogo.exec() != QDialog::Accepted)
            return std::nullopt;
        return Pagamento{data->text(), valor->text()};
    }

    std::optional<QString> pedir_motivo() override {
        Formulario dialogo(comum::dono_da_caixa(dono_), QStringLiteral("Cancelar nota"));
        QLineEdit* motivo =
            dialogo.campo(QStringLiteral("Motivo do cancelamento:"), QString(), "motivo");
        if (dialogo.exec() != QDialog::Accepted)
            return std::nullopt;
        return motivo->text();
    }

  private:
    QPointer<QWidget> dono_;
};

} // namespace

std::unique_ptr<EntradasRegistro> criar_entradas_qt(QWidget* dono) {
    return std::make_unique<EntradasQt>(dono);
}

} // namespace np
