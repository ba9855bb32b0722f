#pragma once

#include "regras/campos.h"
#include "regras/nota.h"
#include "armazenamento/dados.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QComboBox;
class QEvent;
class QLineEdit;
class QObject;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace np::plataforma {
class Impressoras;
} // namespace np::plataforma

namespace np {

// The left half of the window: the ten fields of the note with their masks,
// the optional values' group, the printer selector and the buttons, in a
// pane that scrolls. What the buttons do is the window's: the form only says
// that one was pressed.
class FormularioNota : public QWidget {
  public:
    struct Acoes {
        // Composes and shows the note as it stands; throws when it can't be
        // composed. Called when the amount changes and when a field is left.
        std::function<void()> atualizar_preview;
        std::function<void()> imprimir;
        std::function<void()> salvar;
        std::function<void()> configuracoes;
        std::function<void()> carne;
        std::function<void()> notas_emitidas;
    };

    // The fields start with the texts of `salvos` (the saved-data file) and
    // `adicionais` (the optional values' file); the selector with the
    // printers of `impressoras`, its default chosen.
    FormularioNota(QWidget* pai, const Nota& salva, plataforma::Impressoras& impressoras,
                   Acoes acoes);
    ~FormularioNota() override;

    Nota nota() const;
    // The ten fields' texts, keyed by their labels.
    ValoresCampos valores_campos() const;
    // The optional values' texts, keyed by their labels, in the form's order.
    std::vector<std::pair<std::string, QString>> valores_adicionais() const;
    std::string impressora_escolhida() const;
    // Every field and optional value set from `nota`; the optional values'
    // group opens when one of them is set.
    void preencher(const Nota& nota);
    void focar(std::string_view chave);

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    using Entradas = std::vector<std::pair<std::string, QLineEdit*>>;

    // One row of the form: the label, then its entry, in the rows' style.
    QLineEdit* criar_linha(QVBoxLayout* disposicao, QWidget* pai, const std::string& chave);
    QPushButton* criar_botao(const QString& texto, const char* cor_fundo);
    void criar_campos(QVBoxLayout* disposicao, const Nota& salva);
    void criar_grupo_adicionais(QVBoxLayout* disposicao, const Nota& salva);
    void criar_seletor_e_botoes(QVBoxLayout* disposicao, plataforma::Impressoras& impressoras);
    void preencher_impressoras(plataforma::Impressoras& impressoras);
    void mostrar_adicionais(bool aberto);
    void formatar_moeda(QLineEdit* campo);
    QLineEdit* entrada(std::string_view chave) const;
    QLineEdit* entrada_adicional(std::string_view chave) const;
    // The key of one of the form's entries; empty for any other object.
    std::string_view chave_de(const QObject* objeto) const;

    Acoes acoes_;
    QScrollArea* rolagem_ = nullptr;
    QWidget* conteudo_ = nullptr;
    QWidget* barra_ = nullptr;
    // Field key -> entry, in the form's order.
    Entradas entradas_;
    QToolButton* botao_adicionais_ = nullptr;
    QWidget* grupo_adicionais_ = nullptr;
    Entradas entradas_adicionais_;
    QComboBox* seletor_impressoras_ = nullptr;
};

} // namespace np
