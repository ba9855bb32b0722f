#include "app/controlador_configuracoes.h"

#include "app/dialogo_configuracoes.h"
#include "app/dialogo_sem_teclas.h"
#include "app/janela_nota.h"
#include "app/texto_qt.h"
#include "saida/falhas.h"
#include "comum/dialogos.h"
#include "armazenamento/pix.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <system_error>

namespace np {

ControladorConfiguracoes::ControladorConfiguracoes(QWidget* raiz, JanelaNota& janela,
                                                   armazenamento::Dados& configuracoes,
                                                   std::optional<pix::Recebedor>& recebedor_pix,
                                                   comum::Dialogos& dialogos)
    : raiz_(raiz), janela_(janela), configuracoes_(configuracoes), recebedor_pix_(recebedor_pix),
      dialogos_(dialogos) {}

void ControladorConfiguracoes::abrir() {
    namespace arm = armazenamento;
    const auto d = criar_dialogo_configuracoes(
        raiz_, QString::fromStdString(arm::texto_de(configuracoes_, arm::CHAVE_LOGO)),
        QString::fromStdString(arm::texto_de(configuracoes_, arm::CHAVE_MARCA)),
        arm::ler_pix(arm::ARQUIVO_PIX));

    auto localizar_arquivo = [this](QLineEdit* alvo) {
        const QString caminho =
            dialogos_.abrir_arquivo(QStringLiteral("Selecionar Imagem"),
                                    QStringLiteral("Arquivos de Imagem (*.png *.jpg *.jpeg "
                                                   "*.bmp *.gif)"));
        if (!caminho.isEmpty())
            alvo->setText(caminho);
    };

    // The box, and the same text as one line on standard error.
    const auto relatar = [this](void (comum::Dialogos::*caixa)(const QString&, const QString&),
                                const QString& titulo, const std::string& texto) {
        saida::escrever_linha(texto);
        (dialogos_.*caixa)(titulo, qs(texto));
    };

    auto confirmar_salvamento = [this, relatar, campo_logo = d.campo_logo,
                                 campo_marca = d.campo_marca, grupo_pix = d.pix,
                                 dialogo = d.dialogo] {
        // A Pix key that can't be paid to is said before anything is saved,
        // with the cursor on the entry to fix.
        const pix::Recebedor digitado = recebedor_digitado(grupo_pix);
        const pix::RecebedorConferido conferido = pix::conferir_recebedor(digitado);
        if (!conferido.valido()) {
            relatar(&comum::Dialogos::erro, QStringLiteral("Erro"), conferido.erro);
            // The key is checked first; past it, the name, then the city.
            QLineEdit* culpada = grupo_pix.campo_chave;
            if (pix::ler_chave(digitado.chave).valida())
                culpada = conferido.erro.find("cidade") != std::string::npos
                              ? grupo_pix.campo_cidade
                              : grupo_pix.campo_nome;
            culpada->setFocus(Qt::OtherFocusReason);
            return;
        }
        // A picture that is no longer where its path says would be saved as
        // if it were fine and then silently missing from every page.
        for (const auto& [campo, nome] : {std::pair{campo_logo, "do logotipo"},
                                          std::pair{campo_marca, "da marca d'água"}}) {
            // As typed: the page opens the path exactly as it is stored.
            const std::string caminho = utf8(campo->text());
            std::error_code erro;
            if (caminho.empty() ||
                std::filesystem::is_regular_file(
                    std::filesystem::path(std::u8string(caminho.begin(), caminho.end())), erro))
                continue;
            relatar(&comum::Dialogos::erro, QStringLiteral("Erro"),
                    std::string("O arquivo ") + nome + " não existe: " + caminho);
            campo->setFocus(Qt::OtherFocusReason);
            return;
        }
        const pix::Recebedor& recebedor = conferido.recebedor;
        grupo_pix.campo_chave->setText(QString::fromStdString(recebedor.chave));
        configuracoes_[arm::CHAVE_LOGO] = campo_logo->text().toStdString();
        configuracoes_[arm::CHAVE_MARCA] = campo_marca->text().toStdString();
        // The file first: until it is written nothing is saved, and the dialog
        // stays open with what the user typed so that "Salvar" can be pressed
        // again once the cause is fixed. The paths are already in the record
        // and take effect at the next refresh either way.
        const auto salvar_tudo = [this, &recebedor] {
            janela_.salvar_dados();
            // No file is made for settings that never had a key.
            std::error_code erro;
            if (!recebedor.chave.empty() || std::filesystem::exists(arm::ARQUIVO_PIX, erro) || erro)
                arm::salvar_pix(arm::ARQUIVO_PIX, recebedor);
            recebedor_pix_ =
                recebedor.chave.empty() ? std::nullopt : std::optional<pix::Recebedor>(recebedor);
        };
        if (const auto falha = saida::falha_ao(salvar_tudo)) {
            relatar(&comum::Dialogos::erro, QStringLiteral("Erro"),
                    "Erro ao salvar as configurações: " + *falha);
            return;
        }
        // Saved; only the picture failed (a watermark that can't be drawn, say).
        // The dialog stays so that another picture can be chosen.
        if (const auto falha = saida::falha_ao([this] { janela_.atualizar_preview(); })) {
            relatar(&comum::Dialogos::aviso, QStringLiteral("Aviso"),
                    "As configurações foram salvas, mas a pré-visualização não pôde ser "
                    "atualizada: " +
                        *falha);
            return;
        }
        // close() only hides: the dialog deletes itself once this click's
        // handler has returned, never under the button that is running it.
        dialogo->close();
        dialogos_.informacao(QStringLiteral("Sucesso"), QStringLiteral("Configurações salvas!"));
    };

    QObject::connect(d.botao_logo, &QPushButton::clicked, d.dialogo,
                     [localizar_arquivo, campo = d.campo_logo] { localizar_arquivo(campo); });
    QObject::connect(d.botao_marca, &QPushButton::clicked, d.dialogo,
                     [localizar_arquivo, campo = d.campo_marca] { localizar_arquivo(campo); });
    QObject::connect(d.botao_salvar, &QPushButton::clicked, d.dialogo, confirmar_salvamento);

    // Escape closes, asking first when something typed would be lost.
    static_cast<DialogoSemTeclas*>(d.dialogo)->confirmar_descarte = [this] {
        return dialogos_.perguntar(QStringLiteral("Aviso"), QString::fromUtf8(PERGUNTA_DESCARTE));
    };
    d.dialogo->show();
}

} // namespace np
