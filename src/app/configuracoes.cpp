#include "app/nota_promissoria_app.h"

#include "app/dialogo_configuracoes.h"
#include "output/falhas.h"
#include "platform/dialogos.h"
#include "storage/pix.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace np {

namespace {

// What went wrong in `passo`, or nothing; Qt can't carry an exception out of a click.
template <class Passo> std::optional<QString> falha_ao(Passo&& passo) {
    try {
        passo();
        return std::nullopt;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("falha desconhecida");
    }
}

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
        QString::fromStdString(arm::texto_de(dados_config, arm::CHAVE_MARCA)),
        arm::ler_pix(arm::ARQUIVO_PIX));

    auto localizar_arquivo = [this](QLineEdit* entry_alvo) {
        const QString caminho =
            dialogos_.abrir_arquivo(QStringLiteral("Selecionar Imagem"),
                                    QStringLiteral("Arquivos de Imagem (*.png *.jpg *.jpeg "
                                                   "*.bmp *.gif)"));
        if (!caminho.isEmpty())
            entry_alvo->setText(caminho);
    };

    auto confirmar_salvamento = [this, ent_logo = d.ent_logo, ent_water = d.ent_water,
                                 grupo_pix = d.pix, modal = d.modal] {
        // A Pix key that can't be paid to is said before anything is saved,
        // with the cursor on the entry to fix.
        const pix::Recebedor digitado = recebedor_digitado(grupo_pix);
        const pix::RecebedorConferido conferido = pix::conferir_recebedor(digitado);
        if (!conferido.valido()) {
            relatar(dialogos_, &plataforma::Dialogos::erro, QStringLiteral("Erro"),
                    QString::fromStdString(conferido.erro));
            // The key is checked first; past it, the name, then the city.
            QLineEdit* culpada = grupo_pix.ent_chave;
            if (pix::ler_chave(digitado.chave).valida())
                culpada = conferido.erro.find("cidade") != std::string::npos ? grupo_pix.ent_cidade
                                                                             : grupo_pix.ent_nome;
            culpada->setFocus(Qt::OtherFocusReason);
            return;
        }
        const pix::Recebedor& recebedor = conferido.recebedor;
        grupo_pix.ent_chave->setText(QString::fromStdString(recebedor.chave));
        dados_config[arm::CHAVE_LOGO] = ent_logo->text().toStdString();
        dados_config[arm::CHAVE_MARCA] = ent_water->text().toStdString();
        // The file first: until it is written nothing is saved, and the dialog
        // stays open with what the user typed so that "Salvar" can be pressed
        // again once the cause is fixed. The paths are already in dados_config
        // and take effect at the next refresh either way.
        const auto salvar_tudo = [this, &recebedor] {
            salvar_dados();
            // No file is made for settings that never had a key.
            std::error_code erro;
            if (!recebedor.chave.empty() || std::filesystem::exists(arm::ARQUIVO_PIX, erro) || erro)
                arm::salvar_pix(arm::ARQUIVO_PIX, recebedor);
            recebedor_pix =
                recebedor.chave.empty() ? std::nullopt : std::optional<pix::Recebedor>(recebedor);
        };
        if (const auto falha = falha_ao(salvar_tudo)) {
            relatar(dialogos_, &plataforma::Dialogos::erro, QStringLiteral("Erro"),
                    QStringLiteral("Erro ao salvar as configurações: ") + *falha);
            return;
        }
        // Saved; only the picture failed (a watermark that can't be drawn, say).
        // The dialog stays so that another picture can be chosen.
        if (const auto falha = falha_ao([this] { atualizar_preview(); })) {
            relatar(dialogos_, &plataforma::Dialogos::aviso, QStringLiteral("Aviso"),
                    QStringLiteral("As configurações foram salvas, mas a pré-visualização não "
                                   "pôde ser atualizada: ") +
                        *falha);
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
