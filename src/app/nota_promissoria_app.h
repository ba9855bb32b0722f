#pragma once

#include "app/entradas_registro.h"
#include "app/janela_registro.h"
#include "document/nota_pdf.h"
#include "regras/campos.h"
#include "regras/conferencia.h"
#include "regras/nota.h"
#include "regras/pix.h"
#include "storage/dados.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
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
class QToolButton;
class QVBoxLayout;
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
    // The masks take the entry that the person has just edited.
    void formatar_data(QLineEdit* entrada);
    void formatar_moeda(QLineEdit* entrada);
    void criar_interface();
    void abrir_configuracoes();
    // The installment book's dialog over the window.
    void abrir_carne();
    void construir_pdf(const std::string& caminho);
    void atualizar_preview();
    void salvar_pdf_dialogo();
    void imprimir_direto();

    // The entry of a field key; null for a key that is not one of the ten.
    QLineEdit* entrada(std::string_view chave) const;
    // Field values snapshot of this moment (the ten fields).
    ValoresCampos valores_campos() const;
    // The whole note of this moment: the ten fields and the optional values.
    Nota nota() const;
    // Whether the entry holds a CPF or CNPJ (the creditor's, debtor's or
    // guarantor's), which takes its standard shape when the focus leaves it.
    bool eh_campo_cadastro(const QLineEdit* campo) const;
    // The entry of an optional value's key; null for any other key.
    QLineEdit* entrada_adicional(std::string_view chave) const;
    // The cursor in the entry of a field or optional value (its group opened
    // and scrolled into view), as after a "Não" about it.
    void focar_campo(std::string_view chave);

    // The window "Notas Emitidas", opened (or brought to the front) over this one.
    void abrir_registro();
    // The form filled with a note: the ten fields and the optional values.
    void preencher_formulario(const Nota& nota);
    // Keeps the note composed last in the register, as it went out.
    void registrar_nota(Emissao emissao, const std::string& destino);
    // Keeps an installment book that went out in the register as one set.
    void registrar_carne(Emissao emissao, const std::string& destino,
                         const std::vector<Nota>& notas, const documento::ImagensDaNota& imagens);

    QMainWindow* root = nullptr;
    armazenamento::Registro dados_config;
    // Whom the notes' Pix codes pay, from "pix.json"; none without a key.
    std::optional<pix::Recebedor> recebedor_pix;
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
    // The optional values: their file's record as read at start-up, the header
    // that opens and closes their group, the group and its entries.
    armazenamento::Registro dados_adicionais;
    QToolButton* botao_adicionais = nullptr;
    QWidget* grupo_adicionais = nullptr;
    std::vector<std::pair<std::string, QLineEdit*>> entries_adicionais;
    // The register of issued notes: where it is, what day it is (tests fix
    // both), what its window asks for, and the window while it is open.
    AcessoRegistro acesso_registro;
    std::unique_ptr<EntradasRegistro> entradas_registro;
    QPointer<JanelaRegistro> janela_registro;

  private:
    class Filtro;
    class Contexto;
    class AcoesRegistro;
    friend class Filtro;

    // Keeps the two panes at exact halves of the central widget.
    void posicionar_paineis();
    void preencher_impressoras();
    QPushButton* criar_botao(const QString& texto, const char* cor_fundo);
    // One row of the form: the label, then its entry, in the rows' style.
    QLineEdit* criar_linha(QVBoxLayout* disposicao, QWidget* pai, const std::string& chave);
    void criar_grupo_adicionais(QVBoxLayout* disposicao);
    void mostrar_adicionais(bool aberto);

    plataforma::Impressoras& impressoras_;
    plataforma::Dialogos& dialogos_;
    QWidget* centro_ = nullptr;
    std::unique_ptr<saida::ContextoNota> contexto_;
    std::unique_ptr<AcoesJanelaRegistro> acoes_registro_;
    // The note composed last for saving or printing, with its pictures'
    // bytes: what the register keeps once it went out.
    std::optional<std::pair<Nota, documento::ImagensDaNota>> nota_composta_;
    // Declared last so that it goes first: no event reaches a half-destroyed app.
    std::unique_ptr<QObject> filtro_eventos_;
};

} // namespace np
