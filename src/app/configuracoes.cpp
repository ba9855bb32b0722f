#include "app/nota_promissoria_app.h"

#include "platform/dialogos.h"
#include "app/dialogo_configuracoes.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <iostream>
#include <string>

namespace np {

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
        bool falhou = true;
        QString descricao;
        try {
            salvar_dados();
            atualizar_preview();
            falhou = false;
        } catch (const std::exception& e) {
            descricao = QString::fromUtf8(e.what());
        } catch (...) {
            descricao = QStringLiteral("falha desconhecida");
        }
        if (falhou) {
            // The dialog stays open with what the user typed, so "Salvar" can
            // be pressed again once the cause is fixed; the paths are already
            // in dados_config and take effect at the next refresh.
            const QString texto = QStringLiteral("Erro ao salvar as configurações: ") + descricao;
            std::string linha = texto.toStdString();
            std::replace(linha.begin(), linha.end(), '\n', ' ');
            std::replace(linha.begin(), linha.end(), '\r', ' ');
            std::cerr << linha << std::endl;
            dialogos_.erro(QStringLiteral("Erro"), texto);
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
