#pragma once

#include "regras/campos.h"
#include "storage/dados.h"

#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QComboBox;
class QEvent;
class QLineEdit;
class QMainWindow;
class QObject;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QWidget;

namespace np::plataforma {
class Dialogos;
class Impressoras;
} // namespace np::plataforma

namespace np::saida {
class ContextoNota;
} // namespace np::saida

namespace np {

// The application: owns the form, the preview pane and the state of the run.
class NotaPromissoriaApp {
  public:
    // `impressoras` and `dialogos` are the system's in the program and fakes in
    // tests; both must outlive the application object.
    NotaPromissoriaApp(QMainWindow* root, plataforma::Impressoras& impressoras,
                       plataforma::Dialogos& dialogos);
    ~NotaPromissoriaApp();
    NotaPromissoriaApp(const NotaPromissoriaApp&) = delete;
    NotaPromissoriaApp& operator=(const NotaPromissoriaApp&) = delete;

    armazenamento::Registro carregar_dados();
    void salvar_dados();
    bool validar_datas();
    // The masks take the entry in which the key was released.
    void formatar_data(QLineEdit* entrada);
    void formatar_moeda(QLineEdit* entrada);
    void criar_interface();
    void abrir_configuracoes();
    void construir_pdf(const std::string& caminho);
    void atualizar_preview();
    void salvar_pdf_dialogo();
    void imprimir_direto();

    // The entry of a field key; null for a key that is not one of the ten.
    QLineEdit* entrada(std::string_view chave) const;
    // Field values snapshot of this moment.
    ValoresCampos valores_campos() const;

    QMainWindow* root = nullptr;
    armazenamento::Registro dados_config;
    QWidget* left_frame = nullptr;
    QWidget* right_frame = nullptr;
    QScrollArea* canvas_form = nullptr;
    QScrollBar* scrollbar = nullptr;
    QWidget* scrollable_frame = nullptr;
    // Field key -> entry, in the order of `labels`.
    std::vector<std::pair<std::string, QLineEdit*>> entries;
    std::vector<std::string> labels;
    armazenamento::Registro dados_anteriores;
    QComboBox* combo_printers = nullptr;

  private:
    class Filtro;
    class Contexto;
    friend class Filtro;

    // Keeps the two panes at exact halves of the central widget.
    void posicionar_paineis();
    void preencher_impressoras();
    QPushButton* criar_botao(const QString& texto, const char* cor_fundo);

    plataforma::Impressoras& impressoras_;
    plataforma::Dialogos& dialogos_;
    QWidget* centro_ = nullptr;
    std::vector<QLineEdit*> entradas_data_;
    QLineEdit* entrada_moeda_ = nullptr;
    std::unique_ptr<saida::ContextoNota> contexto_;
    // Declared last so that it goes first: no event reaches a half-destroyed app.
    std::unique_ptr<QObject> filtro_eventos_;
};

} // namespace np
