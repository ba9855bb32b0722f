/*
 * Implements the test dialogs. Each message, question and choice appends a Caixa to caixas, and
 * each file dialog appends its arguments to pedidos_salvar or pedidos_abrir. Answers are taken
 * from the front of the matching deque, so a test queues them in the order the code under test
 * will ask. An exhausted queue gives the answer of a user who declines: false, the default
 * button's index, or an empty path. PrintTo lets gtest print both structs in a failed assertion.
 */
#include "support/dialogos_falsos.h"

#include <ostream>
#include <stdexcept>

namespace np::teste {

namespace {

// An empty QString is the answer when nothing is queued, which the callers of the file dialogs
// read as a cancelled dialog.
QString proxima(std::deque<QString>& respostas) {
    if (respostas.empty())
        return {};
    QString resposta = respostas.front();
    respostas.pop_front();
    return resposta;
}

const char* nome(DialogosFalsos::Tipo tipo) {
    switch (tipo) {
    case DialogosFalsos::Tipo::informacao:
        return "informacao";
    case DialogosFalsos::Tipo::aviso:
        return "aviso";
    case DialogosFalsos::Tipo::erro:
        return "erro";
    case DialogosFalsos::Tipo::pergunta:
        return "pergunta";
    case DialogosFalsos::Tipo::escolha:
        return "escolha";
    }
    // Reached only for a value outside the enumerators, for example one cast from an integer.
    return "?";
}

} // namespace

void DialogosFalsos::informacao(const QString& titulo, const QString& texto) {
    caixas.push_back({Tipo::informacao, titulo, texto});
}

void DialogosFalsos::aviso(const QString& titulo, const QString& texto) {
    caixas.push_back({Tipo::aviso, titulo, texto});
}

void DialogosFalsos::erro(const QString& titulo, const QString& texto) {
    caixas.push_back({Tipo::erro, titulo, texto});
}

bool DialogosFalsos::perguntar(const QString& titulo, const QString& texto) {
    // The box is recorded before the answer is taken, so an unanswered question still appears in
    // caixas.
    caixas.push_back({Tipo::pergunta, titulo, texto});
    if (respostas_perguntas.empty())
        return false;
    const bool resposta = respostas_perguntas.front();
    respostas_perguntas.pop_front();
    return resposta;
}

int DialogosFalsos::escolher(const QString& titulo, const QString& texto,
                             const QStringList& botoes, int padrao) {
    caixas.push_back({Tipo::escolha, titulo, texto});
    // The offered buttons are kept even when no answer is queued, so a test can check what was
    // offered without steering the choice.
    botoes_escolhas.push_back(botoes);
    if (respostas_escolhas.empty())
        return padrao;
    const QString resposta = respostas_escolhas.front();
    respostas_escolhas.pop_front();
    // Example: with botoes {"Salvar", "Imprimir"} and the queued answer "Imprimir", indexOf gives
    // 1, and that index is returned.
    const auto i = botoes.indexOf(resposta);
    // A test answering with a button that was not offered is a test fault.
    if (i < 0)
        throw std::logic_error("botão não oferecido: " + resposta.toStdString());
    // indexOf returns a qsizetype, which is narrowed here to the int of the interface.
    return static_cast<int>(i);
}

QString DialogosFalsos::salvar_arquivo(const QString& sufixo_padrao, const QString& filtro,
                                       const QString& nome_proposto) {
    // The request is recorded before the answer, so a cancelled save still appears in
    // pedidos_salvar.
    pedidos_salvar.push_back({sufixo_padrao, filtro, nome_proposto});
    return proxima(respostas_salvar);
}

QString DialogosFalsos::abrir_arquivo(const QString& titulo, const QString& filtro) {
    pedidos_abrir.push_back({titulo, filtro});
    return proxima(respostas_abrir);
}

void PrintTo(const DialogosFalsos::Caixa& caixa, std::ostream* saida) {
    *saida << nome(caixa.tipo) << "(\"" << caixa.titulo.toStdString() << "\", \""
           << caixa.texto.toStdString() << "\")";
}

// An opening request has no proposed name, so its third field prints as an empty quoted string.
void PrintTo(const DialogosFalsos::PedidoArquivo& pedido, std::ostream* saida) {
    *saida << "(\"" << pedido.primeiro.toStdString() << "\", \"" << pedido.filtro.toStdString()
           << "\", \"" << pedido.nome.toStdString() << "\")";
}

} // namespace np::teste
