#include "app/nota_promissoria_app.h"

#include "app/dialogo_configuracoes.h"
#include "output/falhas.h"
#include "comum/dialogos.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

namespace np {

namespace {

// The box, and the same text as one line on standard error.
void relatar(plataforma::Dialogos& dialogos,
             void (plataforma::Dialogos::*caixa)(const QString&, const QString&),
             const QString& titulo, const QString& texto) {
    saida::escrever_linha(texto.toStdString());
    (dialogos.*caixa)(titulo, texto);
}

} // namespace

void NotaPromissoriaApp::abrir_configuracoes() {
    namespace arm = armazenamento;
    const auto d = criar_dialogo_configuracoes(
        root, QString::fromStdString(arm::texto_de(dados_config, arm::CHAVE_LOGO)),
        QString::fromStdString(arm::texto_de(dados_config, arm::CHAVE_MARCA)));

    auto localizar_arquivo = [this](QLineEdit* entry_alvo) {
        const QString caminho =
            dialogos_.abrir_arquivo(QStringLiteral("Selecionar Imagem"),
                                    QStringLiteral("Arquivos de Imagem (*.png *.jpg *.jpeg "
                                                   "*.bmp *.gif)"));
        if (!caminho.isEmpty())
            entry_alvo->setText(caminho);
    };

    auto confirmar_salvamento = [this, ent_logo = d.ent_logo, ent_water = d.ent_water,
                                 modal = d.modal] {
        dados_config[arm::CHAVE_LOGO] = ent_logo->text().toStdString();
        dados_config[arm::CHAVE_MARCA] = ent_water->text().toStdString();
        // The file first: until it is written nothing is saved, and the dialog
        // stays open with what the user typed so that "Salvar" can be pressed
        // again once the cause is fixed. The paths are already in dados_config
        // and take effect at the next refresh either way.
        if (const auto falha = falha_ao([this] { salvar_dados(); })) {
            relatar(dialogos_, &plataforma::Dialogos::erro, QStringLiteral("Erro"),
                    QStringLiteral("Erro ao salvar as configurações: ") +
                        QString::fromStdString(*falha));
            return;
        }
        // Saved; only the picture failed (a watermark that can't be drawn, say).
        // The dialog stays so that another picture can be chosen.
        if (const auto falha = falha_ao([this] { atualizar_preview(); })) {
            relatar(dialogos_, &plataforma::Dialogos::aviso, QStringLiteral("Aviso"),
                    QStringLiteral("As configurações foram salvas, mas a pré-visualização não "
                                   "pôde ser atualizada: ") +
                        QString::fromStdString(*falha));
            return;
        }
        // close() only hides: the dialog deletes itself once this click's
        // handler has returned, never under the button that is running it.
        modal->close();
        dialogos_.informacao(QStringLiteral("Sucesso"), QStringLiteral("Configurações salva!"));
    };

    QObject::connect(d.botao_logo, &QPushButton::clicked, d.modal,
                     [localizar_arquivo, ent = d.ent_logo] { localizar_arquivo(ent); });
    QObject::connect(d.botao_water, &QPushButton::clicked, d.modal,
                     [localizar_arquivo, ent = d.ent_water] { localizar_arquivo(ent); });
    QObject::connect(d.botao_salvar, &QPushButton::clicked, d.modal, confirmar_salvamento);

    d.modal->show();
}

} // namespace np
