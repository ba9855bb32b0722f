#pragma once

// The window "Notas Emitidas": the register's notes in a table that fetches
// only the rows it shows, found as the user types, filtered by situation,
// sorted by any column, and the actions on the selected note.

#include "documento/disposicao.h"
#include "saida/emissao.h"
#include "registro/registro.h"
#include "regras/data.h"
#include "regras/nota.h"
#include "armazenamento/arquivos.h"

#include "app/entradas_registro.h"
#include "app/modelo_notas.h"

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace np::comum {
class Dialogos;
} // namespace np::comum

namespace np::plataforma {
class Impressoras;
} // namespace np::plataforma

namespace np {

class EntradasRegistro;

// The register as the program uses it: where it is and what day it is (as the
// program runs, or as a test fixes them), opened at its first use and kept
// open, so that its pages stay in memory from one use to the next.
class AcessoRegistro {
  public:
    std::filesystem::path arquivo = armazenamento::ARQUIVO_REGISTRO;
    registro::Opcoes opcoes;
    // The system's date when unset.
    std::function<Data()> hoje;

    Data data_de_hoje() const;
    // The open register. Throws ErroRegistro when it can't be opened; the
    // next call tries again.
    std::shared_ptr<registro::RegistroNotas> abrir();

  private:
    std::shared_ptr<registro::RegistroNotas> aberto_;
};

// How a document that went out is recorded: saved to a path or printed.
registro::Envio envio_de(Emissao emissao, const std::string& destino);

// What the window needs from the main window.
class AcoesJanelaRegistro {
  public:
    virtual ~AcoesJanelaRegistro();
    // Fills the form with a note, its optional values included.
    virtual void abrir_no_formulario(const Nota& nota) = 0;
    // The main window's printer selector, as it reads now.
    virtual std::string impressora_escolhida() = 0;
    // A copy of a stored note went out: the note the form sent last is no
    // longer the last paper sent.
    virtual void copia_enviada() {}
};


class JanelaRegistro : public QWidget {
  public:
    // Opens the register; a register that can't be opened leaves the window
    // empty, and mostrar() says why.
    JanelaRegistro(QWidget* pai, AcessoRegistro& acesso, AcoesJanelaRegistro& acoes,
                   EntradasRegistro& entradas, comum::Dialogos& dialogos,
                   plataforma::Impressoras& impressoras, std::ostream& diagnosticos);
    ~JanelaRegistro() override;

    // Shows the window in front, restored when it was minimized, then the
    // "Erro" box of a register that could not be opened.
    void mostrar();
    // Reads the notes again, keeping the search, the filter, the order and
    // the selected note.
    void atualizar();

    // The selected note's id; nullopt when none is.
    std::optional<std::int64_t> selecionada() const;

    void abrir_no_formulario();
    void salvar_pdf();
    void imprimir();
    // The payment form; the payment recorded, its receipt and, when part of
    // the note is left, the annotation for its back are offered (or, when
    // the back has no slot left, the receipt said to stand in for it).
    void registrar_pagamento();
    // The receipt of the payment selected in the panel, issued again.
    void emitir_recibo();
    // Its back annotation, issued again; when the back of the note has no
    // slot left for it, says so and offers its receipt instead.
    void emitir_anotacao();
    void cancelar_nota();
    void exportar_csv();

    QLineEdit* busca = nullptr;
    QComboBox* situacao = nullptr;
    QTableView* tabela = nullptr;
    QLabel* resumo = nullptr;
    QPushButton* botao_abrir = nullptr;
    QPushButton* botao_salvar = nullptr;
    QPushButton* botao_imprimir = nullptr;
    QPushButton* botao_pagar = nullptr;
    QPushButton* botao_cancelar = nullptr;
    QPushButton* botao_exportar = nullptr;
    // Reads the list again (F5 too): notes another copy of the program or
    // the command line wrote show up.
    QPushButton* botao_atualizar = nullptr;
    ModeloNotas* modelo = nullptr;
    // The selected note's payments and cancellation.
    QTableWidget* pagamentos = nullptr;
    QLabel* cancelamento = nullptr;
    QPushButton* botao_recibo = nullptr;
    QPushButton* botao_anotacao = nullptr;

  protected:
    // Coming back to the window reads the list again when another
    // connection changed the register meanwhile.
    bool event(QEvent* evento) override;

  private:
    registro::Filtro filtro_da_tela() const;
    void atualizar_botoes();
    void erro(const std::string& texto);
    std::optional<registro::NotaRegistrada> ler_selecionada();
    // A note of the register saved or printed again: the single note's flow,
    // its page composed from what is stored, recorded on the same entry.
    saida::Emissor emissor_da_guardada(const registro::NotaRegistrada& nota);
    // The selected note's payments and cancellation in the panel.
    void mostrar_detalhes();
    // The payment's receipt, or its back annotation, from what is stored.
    void salvar_recibo(std::int64_t nota, std::int64_t pagamento);
    void salvar_anotacao(std::int64_t nota, std::int64_t pagamento);
    // Whether the payment's annotation has a slot on the back of the note;
    // true for a note that can't be read (saving it says why).
    bool cabe_no_verso(std::int64_t nota, std::int64_t pagamento);
    // Reads note `id`, asks where, proposing "{tipo} {Número} - {Devedor}.pdf",
    // has `escrever` write the PDF there from what was read and says how it
    // went; `escrever` returns false when there is nothing to write.
    void salvar_pdf(std::int64_t id, const QString& tipo, const std::string& erro_ao_salvar,
                    const QString& salvo,
                    const std::function<bool(const registro::NotaRegistrada& nota,
                                             const std::string& caminho)>& escrever);
    // Whatever the form typed could not be recorded says why; nullopt then,
    // and `culpado` is the entry at fault.
    std::optional<registro::NovoPagamento>
    pagamento_valido(const registro::NotaRegistrada& nota,
                     const EntradasRegistro::Pagamento& entrada,
                     EntradasRegistro::CampoPagamento& culpado);

    AcessoRegistro& acesso_;
    AcoesJanelaRegistro& acoes_;
    EntradasRegistro& entradas_;
    comum::Dialogos& dialogos_;
    plataforma::Impressoras& impressoras_;
    std::ostream& diagnosticos_;
    std::shared_ptr<registro::RegistroNotas> registro_;
    std::optional<std::string> erro_abertura_;
    bool erro_pendente_ = false;
    // The register's data version the list was last read at.
    std::optional<std::int64_t> versao_lida_;
};

} // namespace np
