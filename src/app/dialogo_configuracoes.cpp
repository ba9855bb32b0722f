#include "app/dialogo_configuracoes.h"

#include "app/fontes_qt.h"
#include "app/dialogo_sem_teclas.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace np {

namespace {

QPushButton* botao_sem_enter(const QString& texto, QWidget* pai) {
    auto* botao = new QPushButton(texto, pai);
    // A QPushButton in a dialog presses itself on Enter when it is (auto)default.
    botao->setAutoDefault(false);
    botao->setDefault(false);
    return botao;
}

struct Linha {
    QWidget* quadro;
    QWidget* busca;
    QLineEdit* entrada;
    QPushButton* botao;
};

// One path row: a bold label, then the entry with its browse button beside it.
Linha criar_linha(QWidget* modal, const QString& rotulo, const QString& texto_botao,
                  const QString& caminho) {
    auto* quadro = new QWidget(modal);
    auto* coluna = new QVBoxLayout(quadro);
    coluna->setContentsMargins(20, 10, 20, 10);
    coluna->setSpacing(0);

    auto* label = new QLabel(rotulo, quadro);
    label->setFont(arial(10, true));
    coluna->addWidget(label, 0, Qt::AlignLeft);

    auto* busca = new QWidget(quadro);
    coluna->addSpacing(5);
    coluna->addWidget(busca);
    coluna->addSpacing(5);

    auto* linha = new QHBoxLayout(busca);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(0);
    auto* entrada = new QLineEdit(caminho, busca);
    entrada->setFont(arial(10, false));
    // The label sits outside the entry's row, where Qt would not look for it.
    label->setBuddy(entrada);
    entrada->setAccessibleName(rotulo);
    auto* botao = botao_sem_enter(texto_botao, busca);
    botao->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    linha->addWidget(entrada, 1);
    linha->addSpacing(5);
    linha->addWidget(botao, 0);
    return {quadro, busca, entrada, botao};
}

} // namespace

DialogoConfiguracoes criar_dialogo_configuracoes(QWidget* root, const QString& caminho_logo,
                                                 const QString& caminho_marca,
                                                 const pix::Recebedor& pix) {
    DialogoConfiguracoes d;
    auto* modal = new DialogoSemTeclas(root);
    d.dialogo = modal;
    modal->setAttribute(Qt::WA_DeleteOnClose);
    modal->setWindowTitle(QStringLiteral("Configurações"));
    modal->setFixedSize(700, 440);
    modal->setSizeGripEnabled(false);
    modal->setWindowModality(Qt::ApplicationModal);

    auto* coluna = new QVBoxLayout(modal);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    auto logo = criar_linha(modal, QStringLiteral("Arquivo de Logotipo:"),
                            QStringLiteral("\U0001F50D Localizar Logo"), caminho_logo);
    d.linha_logo = logo.quadro;
    d.busca_logo = logo.busca;
    d.campo_logo = logo.entrada;
    d.botao_logo = logo.botao;
    coluna->addWidget(logo.quadro);

    auto marca = criar_linha(modal, QStringLiteral("Arquivo de Marca d'água:"),
                             QStringLiteral("\U0001F50D Localizar Marca"), caminho_marca);
    d.linha_marca = marca.quadro;
    d.busca_marca = marca.busca;
    d.campo_marca = marca.entrada;
    d.botao_marca = marca.botao;
    coluna->addWidget(marca.quadro);

    d.pix = criar_grupo_pix(modal, pix);
    auto* margem_pix = new QVBoxLayout;
    margem_pix->setContentsMargins(20, 10, 20, 0);
    margem_pix->addWidget(d.pix.grupo);
    coluna->addLayout(margem_pix);

    auto* salvar = botao_sem_enter(QStringLiteral("Salvar"), modal);
    salvar->setFont(arial(11, true));
    // No border of the platform style: the green fills the whole button, and
    // the text has 8 pixels of green above and below it.
    salvar->setStyleSheet(QStringLiteral("QPushButton { background-color: #27ae60; color: white; "
                                         "border: none; padding: 8px 6px; }"));
    salvar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* margem_salvar = new QVBoxLayout;
    margem_salvar->setContentsMargins(20, 20, 20, 20);
    margem_salvar->addWidget(salvar);
    coluna->addLayout(margem_salvar);
    d.botao_salvar = salvar;

    // Code that holds only the dialog finds its parts by these names.
    modal->setObjectName(QStringLiteral("dialogo_configuracoes"));
    d.linha_logo->setObjectName(QStringLiteral("linha_logo"));
    d.busca_logo->setObjectName(QStringLiteral("busca_logo"));
    d.campo_logo->setObjectName(QStringLiteral("campo_logo"));
    d.linha_marca->setObjectName(QStringLiteral("linha_marca"));
    d.busca_marca->setObjectName(QStringLiteral("busca_marca"));
    d.campo_marca->setObjectName(QStringLiteral("campo_marca"));
    d.botao_logo->setObjectName(QStringLiteral("botao_logo"));
    d.botao_marca->setObjectName(QStringLiteral("botao_marca"));
    d.botao_salvar->setObjectName(QStringLiteral("botao_salvar"));

    // Whatever height is left stays empty below the button.
    coluna->addStretch(1);
    return d;
}

} // namespace np
