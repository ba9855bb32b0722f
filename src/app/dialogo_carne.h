#pragma once

#include "app/dialogo_sem_teclas.h"
#include "parcelas/parcelas.h"

#include <optional>
#include <string>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace np {

// The "Carnê de Notas Promissórias" dialog: the plan of the installments, the
// table of the notes it gives (due dates and amounts still editable) and the
// two buttons. Only the widgets and the table's arithmetic live here: the
// caller connects the buttons. Application-modal over its parent, deleted when
// closed; Enter closes nothing, Escape as DialogoSemTeclas says.
class DialogoCarne : public DialogoSemTeclas {
  public:
    // Table columns.
    enum Coluna { ColParcela, ColNumero, ColVencimento, ColValor, ColExtenso, NumColunas };

    // `numero` is the form's "Número:"; `vencimento` and `valor` its due date
    // and amount, used to prefill when they can be read.
    DialogoCarne(QWidget* pai, std::string numero, const std::string& vencimento,
                 const std::string& valor);

    // The plan as the inputs read now.
    parcelas::Plano plano() const;
    // The table as it stands, with the user's edits.
    parcelas::Tabela tabela() const;
    int por_folha() const;
    // The cursor on installment `k`'s due date (from 1), as after a "Não"
    // about it.
    void focar_vencimento(int k);

    QSpinBox* campo_quantidade = nullptr;
    QLineEdit* campo_primeiro_vencimento = nullptr;
    QComboBox* seletor_intervalo = nullptr;
    QLineEdit* campo_valor = nullptr;
    QRadioButton* opcao_total = nullptr;
    QRadioButton* opcao_cada = nullptr;
    QComboBox* seletor_por_folha = nullptr;
    QTableWidget* tabela_parcelas = nullptr;
    QLabel* rotulo_total = nullptr;
    // Beside the total: how far the edited rows are from the plan's amount;
    // hidden when they agree.
    QLabel* rotulo_diferenca = nullptr;
    QPushButton* botao_salvar = nullptr;
    QPushButton* botao_imprimir = nullptr;

  private:
    // Rebuilds every row from the inputs; edits made in the table are replaced.
    void recalcular();
    // After an edit of a cell: the row's words, its marks and the total.
    void celula_editada(int linha, int coluna);
    void marcar(int linha);
    void atualizar_total();
    // Wide enough for what the column holds now, so that no cell is cut.
    void ajustar_coluna(int coluna);

    std::string numero_;
    std::optional<std::string> erro_valor_;
    std::optional<std::string> erro_vencimento_;
    bool preenchendo_ = false;
};

} // namespace np
