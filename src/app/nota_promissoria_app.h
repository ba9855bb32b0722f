#pragma once

#include "document/campos.h"
#include "storage/dados.h"

#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QEvent;
class QLineEdit;
class QMainWindow;
class QObject;
class QScrollArea;
class QScrollBar;
class QWidget;

namespace np::plataforma {
class Dialogos;
class Impressoras;
} // namespace np::plataforma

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
    std::vector<std::pair<std::string, QLineEdit*>> entries;
    std::vector<std::string> labels;
    armazenamento::Registro dados_anteriores;
    QComboBox* combo_printers = nullptr;

  private:
    plataforma::Impressoras& impressoras_;
    plataforma::Dialogos& dialogos_;
    std::unique_ptr<QObject> filtro_eventos_;
};

} // namespace np
