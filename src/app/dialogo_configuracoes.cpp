#include "app/dialogo_configuracoes.h"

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

QFont arial(int pontos, bool negrito) {
    QFont fonte(QStringLiteral("Arial"), pontos);
    fonte.setBold(negrito);
    return fonte;
}

QPushButton* botao_sem_enter(const QString& texto, QWidget* pai) {
    auto* botao = new QPushButton(texto, pai);
    // A QPushButton in a dialog presses itself on Enter when it is (auto)default.
    botao->setAutoDefault(false);
    botao->setDefault(false);
    return botao;
}

struct Linha {
    QWidget* main;
    QWidget* busca;
    QLineEdit* entrada;
    QPushButton* botao;
};

// One path row: a bold label, then the entry with its browse button beside it.
Linha criar_linha(QWidget* modal, const QString& rotulo, const QString& texto_botao,
                  const QString& caminho) {
    auto* main = new QWidget(modal);
    auto* coluna = new QVBoxLayout(main);
    coluna->setContentsMargins(20, 10, 20, 10);
    coluna->setSpacing(0);

    auto* label = new QLabel(rotulo, main);
    label->setFont(arial(10, true));
    coluna->addWidget(label, 0, Qt::AlignLeft);

    auto* busca = new QWidget(main);
    coluna->addSpacing(5);
    coluna->addWidget(busca);
    coluna->addSpacing(5);

    auto* linha = new QHBoxLayout(busca);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(0);
    auto* entrada = new QLineEdit(caminho, busca);
    entrada->setFont(arial(10, false));
    auto* botao = botao_sem_enter(texto_botao, busca);
    botao->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    linha->addWidget(entrada, 1);
    linha->addSpacing(5);
    linha->addWidget(botao, 0);
    return {main, busca, entrada, botao};
}

} // namespace

DialogoConfiguracoes criar_dialogo_configuracoes(QWidget* root, const QString& logo_path,
                                                 const QString& watermark_path,
                                                 const pix::Recebedor& pix) {
    DialogoConfiguracoes d;
    auto* modal = new DialogoSemTeclas(root);
    d.modal = modal;
    modal->setAttribute(Qt::WA_DeleteOnClose);
    modal->setWindowTitle(QStringLiteral("Configurações"));
    modal->setFixedSize(700, 440);
    modal->setSizeGripEnabled(false);
    modal->setWindowModality(Qt::ApplicationModal);

    auto* coluna = new QVBoxLayout(modal);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    auto logo = criar_linha(modal, QStringLiteral("Arquivo de Logotipo:"),
                            QStringLiteral("\U0001F50D Localizar Logo"), logo_path);
    d.frame_logo_main = logo.main;
    d.frame_logo_busca = logo.busca;
    d.ent_logo = logo.entrada;
    d.botao_logo = logo.botao;
    coluna->addWidget(logo.main);

    auto water = criar_linha(modal, QStringLiteral("Arquivo de Marca d'água:"),
                             QStringLiteral("\U0001F50D Localizar Marca"), watermark_path);
    d.frame_water_main = water.main;
    d.frame_water_busca = water.busca;
    d.ent_water = water.entrada;
    d.botao_water = water.botao;
    coluna->addWidget(water.main);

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
    modal->setObjectName(QStringLiteral("modal"));
    d.frame_logo_main->setObjectName(QStringLiteral("frame_logo_main"));
    d.frame_logo_busca->setObjectName(QStringLiteral("frame_logo_busca"));
    d.ent_logo->setObjectName(QStringLiteral("ent_logo"));
    d.frame_water_main->setObjectName(QStringLiteral("frame_water_main"));
    d.frame_water_busca->setObjectName(QStringLiteral("frame_water_busca"));
    d.ent_water->setObjectName(QStringLiteral("ent_water"));
    d.botao_logo->setObjectName(QStringLiteral("botao_logo"));
    d.botao_water->setObjectName(QStringLiteral("botao_water"));
    d.botao_salvar->setObjectName(QStringLiteral("botao_salvar"));

    // Whatever height is left stays empty below the button.
    coluna->addStretch(1);
    return d;
}

} // namespace np
