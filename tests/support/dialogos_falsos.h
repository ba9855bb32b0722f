#pragma once

#include "comum/dialogos.h"

#include <QString>
#include <deque>
#include <iosfwd>
#include <vector>

namespace np::teste {

// Dialogs answered by the test: every box is recorded instead of shown, and the
// file dialogs take their answers from queues. An empty queue answers as a user
// who cancels.
class DialogosFalsos : public comum::Dialogos {
  public:
    enum class Tipo { informacao, aviso, erro, pergunta, escolha };
    struct Caixa {
        Tipo tipo;
        QString titulo;
        QString texto;
        bool operator==(const Caixa&) const = default;
    };
    // The arguments of one file dialog: (suffix, filter, name) when saving,
    // (title, filter) when opening.
    struct PedidoArquivo {
        QString primeiro;
        QString filtro;
        // The name a save dialog proposed; empty for none.
        QString nome = {};
        bool operator==(const PedidoArquivo&) const = default;
    };

    std::vector<Caixa> caixas;
    // Answers to questions, in order; an empty queue answers "Não", the
    // default button.
    std::deque<bool> respostas_perguntas;
    // Answers to choices, by the button's text; an empty queue answers with
    // the default button. The buttons each choice offered, in order.
    std::deque<QString> respostas_escolhas;
    std::vector<QStringList> botoes_escolhas;
    std::deque<QString> respostas_salvar;
    std::deque<QString> respostas_abrir;
    std::vector<PedidoArquivo> pedidos_salvar;
    std::vector<PedidoArquivo> pedidos_abrir;

    void informacao(const QString& titulo, const QString& texto) override;
    void aviso(const QString& titulo, const QString& texto) override;
    void erro(const QString& titulo, const QString& texto) override;
    bool perguntar(const QString& titulo, const QString& texto) override;
    int escolher(const QString& titulo, const QString& texto, const QStringList& botoes,
                 int padrao) override;
    QString salvar_arquivo(const QString& sufixo_padrao, const QString& filtro,
                           const QString& nome_proposto = {}) override;
    QString abrir_arquivo(const QString& titulo, const QString& filtro) override;
};

// Readable failure messages in gtest.
void PrintTo(const DialogosFalsos::Caixa& caixa, std::ostream* saida);
void PrintTo(const DialogosFalsos::PedidoArquivo& pedido, std::ostream* saida);

} // namespace np::teste
