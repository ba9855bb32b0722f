#include "app/entradas_registro.h"

#include "app/campos_mascarados.h"
#include "app/dialogos_qt.h"
#include "comum/dialogos.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>
#include <vector>

namespace np {

EntradasRegistro::~EntradasRegistro() = default;

namespace {

// A dialog of labelled entries with a button that confirms ("Confirmar")
// and one that gives up ("Cancelar"). Each label is its entry's buddy, so
// that a screen reader names the entry and Alt and the underlined letter
// reach it. Escape, the button that gives up and the window's close button
// leave what was typed only after asking.
class Formulario : public QDialog {
  public:
    Formulario(QWidget* dono, const QString& titulo, comum::Dialogos& dialogos,
               const QString& texto_confirmar = QStringLiteral("Confirmar"),
               const QString& texto_cancelar = QStringLiteral("Cancelar"))
        : QDialog(dono), dialogos_(dialogos) {
        setWindowTitle(titulo);
        setModal(true);
        auto* disposicao = new QVBoxLayout(this);
        campos_ = new QFormLayout;
        disposicao->addLayout(campos_);
        auto* botoes = new QHBoxLayout;
        botoes->addStretch(1);
        confirmar_ = new QPushButton(texto_confirmar, this);
        cancelar_ = new QPushButton(texto_cancelar, this);
        confirmar_->setDefault(true);
        botoes->addWidget(confirmar_);
        botoes->addWidget(cancelar_);
        disposicao->addLayout(botoes);
        connect(confirmar_, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    }

    // Whether what was typed is taken; when it says no (having said why),
    // the form stays open as it is.
    std::function<bool()> aceitar;

    QLineEdit* campo(const QString& rotulo, const QString& texto, const char* nome) {
        auto* entrada = new QLineEdit(texto, this);
        entrada->setObjectName(QLatin1String(nome));
        entrada->setMinimumWidth(260);
        linha(rotulo, entrada);
        iniciais_.emplace_back(entrada, texto);
        return entrada;
    }

    QComboBox* escolha(const QString& rotulo, const QStringList& opcoes, const char* nome) {
        auto* caixa = new QComboBox(this);
        caixa->setObjectName(QLatin1String(nome));
        caixa->addItems(opcoes);
        linha(rotulo, caixa);
        escolhas_.push_back(caixa);
        return caixa;
    }

    void accept() override {
        // Enter confirms without leaving the entry typed in: its date or
        // amount takes its full shape first, as leaving it gives.
        for (const auto& [entrada, completar] : completar_)
            completar(entrada);
        if (aceitar && !aceitar())
            return;
        QDialog::accept();
    }

    // A date entry with the date mask, completed when left.
    QLineEdit* campo_data(const QString& rotulo, const QString& texto, const char* nome) {
        QLineEdit* entrada = campo(rotulo, texto, nome);
        mascarar_data(entrada, this);
        completar_.emplace_back(entrada, &completar_data);
        return entrada;
    }

    // An amount entry with the money rule, completed when left.
    QLineEdit* campo_moeda(const QString& rotulo, const QString& texto, const char* nome) {
        QLineEdit* entrada = campo(rotulo, texto, nome);
        mascarar_moeda(entrada, this);
        completar_.emplace_back(entrada, &completar_moeda);
        return entrada;
    }

    // The cursor in `campo`, its text selected to be typed over.
    static void focar(QWidget* campo) {
        if (!campo)
            return;
        campo->setFocus(Qt::OtherFocusReason);
        if (auto* entrada = qobject_cast<QLineEdit*>(campo))
            entrada->selectAll();
    }

    void reject() override {
        if (alterado() &&
            !dialogos_.perguntar(windowTitle(),
                                 QStringLiteral("Descartar o que foi digitado?")))
            return;
        QDialog::reject();
    }

  protected:
    // The buttons are made before the entries: without this, Tab would
    // start on them and the cursor would be in no entry.
    void showEvent(QShowEvent* evento) override {
        QWidget* anterior = nullptr;
        for (QWidget* campo : ordem_) {
            if (anterior)
                setTabOrder(anterior, campo);
            anterior = campo;
        }
        if (anterior)
            setTabOrder(anterior, confirmar_);
        setTabOrder(confirmar_, cancelar_);
        if (!ordem_.empty())
            ordem_.front()->setFocus(Qt::OtherFocusReason);
        QDialog::showEvent(evento);
    }

  private:
    void linha(const QString& rotulo, QWidget* campo) {
        auto* legenda = new QLabel(rotulo, this);
        legenda->setBuddy(campo);
        campos_->addRow(legenda, campo);
        ordem_.push_back(campo);
    }

    bool alterado() const {
        for (const auto& [entrada, inicial] : iniciais_)
            if (entrada->text() != inicial)
                return true;
        for (const QComboBox* caixa : escolhas_)
            if (caixa->currentIndex() != 0)
                return true;
        return false;
    }

    comum::Dialogos& dialogos_;
    QFormLayout* campos_;
    QPushButton* confirmar_;
    QPushButton* cancelar_;
    std::vector<QWidget*> ordem_;
    std::vector<std::pair<QLineEdit*, QString>> iniciais_;
    std::vector<QComboBox*> escolhas_;
    std::vector<std::pair<QLineEdit*, void (*)(QLineEdit*)>> completar_;
};

class EntradasQt : public EntradasRegistro {
  public:
    EntradasQt(QWidget* dono, comum::Dialogos& dialogos) : dono_(dono), dialogos_(dialogos) {}

    bool pedir_pagamento(const PadroesPagamento& padroes,
                         const RegistrarPagamento& registrar) override {
        Formulario dialogo(comum::dono_da_caixa(dono_), QStringLiteral("Registrar pagamento"),
                           dialogos_);
        QLineEdit* data = dialogo.campo_data(QStringLiteral("&Data do pagamento (DD/MM/AAAA):"),
                                             padroes.data, "data");
        QLineEdit* valor =
            dialogo.campo_moeda(QStringLiteral("&Valor pago (R$):"), padroes.valor, "valor");
        QStringList quem = {QStringLiteral("Devedor")};
        if (!padroes.avalista.isEmpty())
            quem << QStringLiteral("Avalista");
        quem << QStringLiteral("Outro");
        QComboBox* pagador = dialogo.escolha(QStringLiteral("&Pago por:"), quem, "pagador");
        QLineEdit* nome = dialogo.campo(QStringLiteral("&Nome de quem pagou:"), QString(), "nome");
        QLineEdit* cadastro =
            dialogo.campo(QStringLiteral("&CPF/CNPJ de quem pagou:"), QString(), "cadastro");
        QLineEdit* local =
            dialogo.campo(QStringLiteral("&Local do pagamento:"), padroes.local, "local");
        QLineEdit* multa = dialogo.campo_moeda(QStringLiteral("&Multa (R$):"), QString(), "multa");
        QLineEdit* juros = dialogo.campo_moeda(QStringLiteral("&Juros (R$):"), QString(), "juros");
        // Said only by the receipt of the payment that discharges the note.
        QComboBox* via =
            dialogo.escolha(QStringLiteral("Via &original (na quitação):"),
                            {QStringLiteral("Devolvida a quem pagou"),
                             QStringLiteral("Não devolvida: o credor a declara sem efeito")},
                            "via");
        QComboBox* ressalva = dialogo.escolha(
            QStringLiteral("&Ressalva (na quitação):"),
            {QStringLiteral("Nenhuma"), QStringLiteral("Reservar juros e correção monetária")},
            "ressalva");
        // Someone else's name and number, only for someone else.
        const auto outro = [pagador] { return pagador->currentText() == QStringLiteral("Outro"); };
        const auto ajustar = [=] {
            nome->setEnabled(outro());
            cadastro->setEnabled(outro());
        };
        ajustar();
        QObject::connect(pagador, &QComboBox::currentIndexChanged, &dialogo, ajustar);
        const std::pair<CampoPagamento, QWidget*> campos[] = {
            {CampoPagamento::Data, data},         {CampoPagamento::Valor, valor},
            {CampoPagamento::Pagador, pagador},   {CampoPagamento::Nome, nome},
            {CampoPagamento::Cadastro, cadastro}, {CampoPagamento::Local, local},
            {CampoPagamento::Multa, multa},       {CampoPagamento::Juros, juros},
        };
        dialogo.aceitar = [&] {
            Pagamento p;
            p.data = data->text();
            p.valor = valor->text();
            p.pagador = outro() ? registro::Pagador::Outro
                        : pagador->currentText() == QStringLiteral("Avalista")
                            ? registro::Pagador::Avalista
                            : registro::Pagador::Devedor;
            if (outro()) {
                p.nome = nome->text();
                p.cadastro = cadastro->text();
            }
            p.local = local->text();
            p.multa = multa->text();
            p.juros = juros->text();
            p.via_devolvida = via->currentIndex() == 0;
            p.ressalva_juros = ressalva->currentIndex() == 1;
            const std::optional<CampoPagamento> culpado = registrar(p);
            if (!culpado)
                return true;
            for (const auto& [id, campo] : campos)
                if (id == *culpado)
                    Formulario::focar(campo);
            return false;
        };
        return dialogo.exec() == QDialog::Accepted;
    }

    bool pedir_motivo(const std::function<bool(const QString&)>& cancelar) override {
        // "Cancelar"/"Confirmar" would read as the opposite of each other
        // here: the buttons say what each one does to the note.
        Formulario dialogo(comum::dono_da_caixa(dono_), QStringLiteral("Cancelar nota"), dialogos_,
                           QStringLiteral("Cancelar a nota"), QStringLiteral("Voltar"));
        QLineEdit* motivo =
            dialogo.campo(QStringLiteral("&Motivo do cancelamento:"), QString(), "motivo");
        dialogo.aceitar = [&] { return cancelar(motivo->text()); };
        return dialogo.exec() == QDialog::Accepted;
    }

  private:
    QPointer<QWidget> dono_;
    comum::Dialogos& dialogos_;
};

} // namespace

std::unique_ptr<EntradasRegistro> criar_entradas_qt(QWidget* dono, comum::Dialogos& dialogos) {
    return std::make_unique<EntradasQt>(dono, dialogos);
}

} // namespace np
