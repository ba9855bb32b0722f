#pragma once

// The main window as the tests drive it: fields found by their labels, buttons
// by their texts, the panes and the printer selector by their names, and the
// dialogs answered through DialogosFalsos. The tests never reach into the
// window's members.

#include "app/nota_promissoria_app.h"
#include "plataforma/impressoras.h"
#include "support/impressoras_falsas.h"
#include "support/dialogos_falsos.h"
#include "support/support.h"

#include <QImage>
#include <QMainWindow>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QToolButton;
class QWidget;

namespace np::teste {

// The buttons' texts, code point by code point.
extern const QString TEXTO_IMPRIMIR;
extern const QString TEXTO_SALVAR;
extern const QString TEXTO_CONFIGURACOES;
extern const QString TEXTO_CARNE;
extern const QString TEXTO_NOTAS_EMITIDAS;

// One main window, looked at as a person does.
class PaginaJanela {
  public:
    using Entradas = std::vector<std::pair<std::string, QLineEdit*>>;

    explicit PaginaJanela(QMainWindow& janela) : janela_(janela) {}

    // The entry under the label `rotulo`, one of the ten fields; null for any
    // other text.
    QLineEdit* entrada(std::string_view rotulo) const;
    // The same among the optional values.
    QLineEdit* entrada_adicional(std::string_view rotulo) const;
    // The ten fields, or the optional values, in the form's order.
    Entradas entradas() const;
    Entradas entradas_adicionais() const;

    // The form's button of that text; null (and a failure) when there is none.
    QPushButton* botao(const QString& texto) const;
    void salvar() const;
    void imprimir() const;
    void abrir_configuracoes() const;
    void abrir_carne() const;
    void abrir_registro() const;

    QWidget* painel_formulario() const;
    QScrollArea* rolagem() const;
    QScrollBar* barra_vertical() const;
    // What scrolls: the rows of the form.
    QWidget* conteudo() const;
    // The bar under the scrolling form: the printer selector and the action buttons.
    QWidget* barra() const;
    QComboBox* seletor_impressoras() const;
    // The header that opens and closes the optional values, and their group.
    QToolButton* botao_adicionais() const;
    QWidget* grupo_adicionais() const;
    QWidget* painel_preview() const;
    // The picture the preview pane shows; null when it shows none.
    QImage imagem_preview() const;

  private:
    template <class T> T* parte(const char* nome) const;

    QMainWindow& janela_;
};

// What every window test shares: a fresh working folder made the working
// directory (the saved data, the optional values, the register and the
// preview's file all live there), fake printers and dialogs, and the window
// over them once iniciar() is called.
class JanelaTeste : public PaginaJanela {
  public:
    JanelaTeste() : PaginaJanela(root) {}

    PastaTemporaria pasta;
    DiretorioDeTrabalho trabalho{pasta.caminho()};
    plataforma::ImpressorasFalsas impressoras;
    DialogosFalsos dialogos;
    QMainWindow root;
    std::unique_ptr<NotaPromissoriaApp> app;

    // The window over the fake printers and dialogs, or over others.
    void iniciar();
    void iniciar(plataforma::Impressoras& outras);
    void iniciar(plataforma::Impressoras& outras, comum::Dialogos& outros);
};

} // namespace np::teste
