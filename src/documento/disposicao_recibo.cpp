#include "documento/disposicao_recibo.h"

#include "documento/folha.h"
#include "documento/montagem.h"
#include "documento/recibo.h"
#include "documento/texto.h"
#include "regras/dinheiro.h"

#include <algorithm>
#include <string>
#include <vector>

namespace np::documento {

namespace {

using namespace folha;

// The figures under the sentence: a label left, its amount right.
constexpr double TABELA_ABAIXO_DO_TEXTO = 1 * CM;
constexpr double PASSO_TABELA = 0.55 * CM;
constexpr double TAMANHO_TABELA = 11;
constexpr double LARGURA_ROTULO = 12 * CM;
// The discharge's list of payments, one to a row.
constexpr double PASSO_LISTA = 0.45 * CM;
constexpr double TAMANHO_LISTA = 10;
constexpr double LARGURA_ITEM = 13 * CM;

// The place and date, then the creditor's signature block as on the note.
constexpr double LOCAL_ABAIXO_DA_TABELA = 1.2 * CM;
constexpr double ASSINATURA_ABAIXO_DO_LOCAL = 1.2 * CM;
constexpr double ASSINATURA_X0 = 11 * CM;
constexpr double ASSINATURA_X1 = 18.5 * CM;
constexpr double BASE_MINIMA = 12 * CM;
constexpr double MOLDURA_ABAIXO_DO_BLOCO = 0.4 * CM;
// The frame keeps this far above the page's lower edge.
constexpr double MARGEM_INFERIOR = 1 * CM;

// The back annotation: one to a slot, the slots down the back of the half
// sheet the note takes, so that the annotations printed on one paper one
// after another never meet. A slot holds the sentence in up to four lines,
// the signature line and the creditor's name under it in up to two.
constexpr double ANOTACAO_TOPO = 1 * CM;
constexpr double ALTURA_ANOTACAO = 3.3 * CM;
constexpr double PRIMEIRA_LINHA_ANOTACAO = 0.5 * CM;
constexpr std::size_t LINHAS_ANOTACAO = 4;
// The sentence's size, smaller for a long one down to the smallest.
constexpr double TAMANHOS_ANOTACAO[] = {10, 9, 8};
constexpr double ASSINATURA_ANOTACAO = 2.45 * CM;
constexpr double NOME_ANOTACAO = 2.85 * CM;
constexpr double PASSO_NOME_ANOTACAO = 0.35 * CM;
constexpr double TAMANHO_NOME_ANOTACAO = 9;
constexpr std::size_t LINHAS_NOME_ANOTACAO = 2;

// A sentence as the note's body wraps, as one text block; returns its last
// line's distance.
double frase(Montagem& p, const std::string& conteudo, double distancia) {
    RegraDeLinha regra;
    regra.largura_maxima = TEXTO_X1 - TEXTO_X0;
    const auto linhas = quebrar_linhas(conteudo, regra);
    double d = distancia;
    for (std::size_t k = 0; k < linhas.size(); ++k) {
        d = distancia + static_cast<double>(k) * ENTRELINHA;
        TextoPosto& t = p.texto(linhas[k], Fonte::Helvetica, 12, TEXTO_X0, d);
        t.linha_de_bloco = static_cast<int>(k);
        t.entrelinha = ENTRELINHA;
    }
    return d;
}

// A row of figures: the label wrapped left, the amount on its first line,
// right; returns the row's last line's distance.
double linha_de_valor(Montagem& p, const std::string& rotulo, const std::string& valor, Fonte fonte,
                      double tamanho, double largura_rotulo, double distancia, double passo) {
    p.texto(valor, fonte, tamanho, TEXTO_X1, distancia, Montagem::Ancora::Fim);
    return p.quebrado(rotulo, fonte, tamanho, TEXTO_X0, largura_rotulo, distancia, passo);
}

std::string reais(Centavos valor) {
    return "R$ " + formatar_valor(valor);
}

std::string item_da_lista(const PagamentoDoRecibo& p) {
    std::string item = formatar_data(p.data) + ", pago por " + composto(p.pagador);
    if (p.multa > 0 && p.juros > 0)
        item += " (mais multa de " + reais(p.multa) + " e juros de " + reais(p.juros) + ")";
    else if (p.multa > 0)
        item += " (mais multa de " + reais(p.multa) + ")";
    else if (p.juros > 0)
        item += " (mais juros de " + reais(p.juros) + ")";
    return item;
}

} // namespace

DisposicaoNota dispor_recibo(const Recibo& recibo) {
    Montagem p;
    p.texto(titulo_recibo(recibo), Fonte::Negrito, 14, TITULO_X, LINHA_TITULO);
    const double fim_valor =
        p.quebrado("VALOR RECEBIDO: " + reais(recibo.total_recebido()), Fonte::Negrito, 12,
                   TITULO_X, TEXTO_X1 - TITULO_X, LINHA_VALOR, ENTRELINHA);

    double d = frase(p, composto(montar_frase_recibo(recibo)),
                     std::max(LINHA_CORPO, fim_valor + 1.5 * CM));
    for (const std::string& ressalva : ressalvas_recibo(recibo))
        d = frase(p, composto(ressalva), d + 1.5 * ENTRELINHA);

    // The figures, each on its own line: the late charges apart from the
    // principal, and in the total received.
    d += TABELA_ABAIXO_DO_TEXTO;
    const auto linha = [&](const std::string& rotulo, const std::string& valor, Fonte fonte) {
        d = linha_de_valor(p, rotulo, valor, fonte, TAMANHO_TABELA, LARGURA_ROTULO, d,
                           PASSO_TABELA) +
            PASSO_TABELA;
    };
    if (!recibo.valor_nota.empty())
        linha("Valor da nota", "R$ " + composto(recibo.valor_nota), Fonte::Helvetica);
    linha("Principal pago nesta data", reais(recibo.valor_pago), Fonte::Helvetica);
    if (recibo.multa > 0)
        linha("Multa", reais(recibo.multa), Fonte::Helvetica);
    if (recibo.juros > 0)
        linha("Juros", reais(recibo.juros), Fonte::Helvetica);
    linha("Total recebido nesta data", reais(recibo.total_recebido()), Fonte::Negrito);
    linha("Total pago da nota até esta data", reais(recibo.total_pago), Fonte::Helvetica);
    if (recibo.restante)
        linha(recibo.parcial() ? "Resta a pagar" : "Saldo", reais(*recibo.restante),
              Fonte::Negrito);

    // A discharge lists every payment that made it.
    if (!recibo.parcial() && recibo.pagamentos.size() > 1) {
        d += PASSO_TABELA / 2;
        p.texto("Pagamentos desta nota", Fonte::Negrito, TAMANHO_TABELA, TEXTO_X0, d);
        d += PASSO_TABELA;
        for (const PagamentoDoRecibo& pagamento : recibo.pagamentos)
            d = linha_de_valor(p, item_da_lista(pagamento), reais(pagamento.valor),
                               Fonte::Helvetica, TAMANHO_LISTA, LARGURA_ITEM, d, PASSO_LISTA) +
                PASSO_LISTA;
    }

    const double local = d - PASSO_TABELA + LOCAL_ABAIXO_DA_TABELA;
    const double fim_local = p.quebrado(composto(montar_local_e_data(recibo)), Fonte::Helvetica, 12,
                                        TEXTO_X0, TEXTO_X1 - TEXTO_X0, local, ENTRELINHA);

    const double assinatura = fim_local + ASSINATURA_ABAIXO_DO_LOCAL;
    const double ultima = bloco_de_assinatura(
        p, assinatura, ASSINATURA_X0, ASSINATURA_X1, ASSINATURA_X0, TEXTO_X1,
        "Assinatura do Credor",
        {"Nome: " + composto(recibo.credor), "CPF/CNPJ: " + composto(recibo.cpf_credor)});

    const double base = std::max(BASE_MINIMA, ultima + MOLDURA_ABAIXO_DO_BLOCO);
    if (base > ALTURA_PAGINA - MARGEM_INFERIOR)
        throw ErroComposicao("O recibo não cabe em uma página: há pagamentos demais ou nomes "
                             "longos demais para listar");
    DisposicaoNota disposicao;
    disposicao.moldura = {MOLDURA_X0, ALTURA_PAGINA - base, MOLDURA_X1,
                          ALTURA_PAGINA - TOPO_MOLDURA};
    disposicao.elementos = p.levar();
    return disposicao;
}

DisposicaoNota dispor_anotacao(const Anotacao& anotacao) {
    if (anotacao.ordem < 1 || anotacao.ordem > ANOTACOES_NO_VERSO)
        throw ErroComposicao("O verso da nota só tem lugar para " +
                             std::to_string(ANOTACOES_NO_VERSO) +
                             " anotações; dê um recibo deste pagamento");
    const double metade = anotacao.metade_de_baixo ? ALTURA_PAGINA / 2 : 0;
    const double topo = metade + ANOTACAO_TOPO + (anotacao.ordem - 1) * ALTURA_ANOTACAO;

    const std::string conteudo = composto(frase_anotacao(anotacao));
    std::vector<std::string> linhas;
    double tamanho = 0;
    for (const double t : TAMANHOS_ANOTACAO) {
        RegraDeLinha regra;
        // The width alone: a smaller size then holds more of the sentence.
        regra.limite_caracteres = 0;
        regra.largura_maxima = TEXTO_X1 - TEXTO_X0;
        regra.tamanho = t;
        linhas = quebrar_linhas(conteudo, regra);
        tamanho = t;
        if (linhas.size() <= LINHAS_ANOTACAO)
            break;
    }
    const std::string nome = composto(anotacao.credor);
    const auto linhas_nome = quebrar_como_digitado(nome, Fonte::Helvetica, TAMANHO_NOME_ANOTACAO,
                                                   ASSINATURA_X1 - ASSINATURA_X0);
    // Past its slot it would run into the next annotation, or off the half.
    if (linhas.size() > LINHAS_ANOTACAO || linhas_nome.size() > LINHAS_NOME_ANOTACAO)
        throw ErroComposicao("A anotação não cabe no seu lugar no verso da nota: nomes ou "
                             "local longos demais; dê um recibo deste pagamento");

    Montagem p;
    p.linhas(linhas, Fonte::Helvetica, tamanho, TEXTO_X0, topo + PRIMEIRA_LINHA_ANOTACAO,
             1.2 * tamanho);
    p.traco(ASSINATURA_X0, topo + ASSINATURA_ANOTACAO, ASSINATURA_X1);
    for (std::size_t i = 0; i < linhas_nome.size(); ++i)
        p.texto(linhas_nome[i], Fonte::Helvetica, TAMANHO_NOME_ANOTACAO,
                (ASSINATURA_X0 + ASSINATURA_X1) / 2,
                topo + NOME_ANOTACAO + static_cast<double>(i) * PASSO_NOME_ANOTACAO,
                Montagem::Ancora::Meio);
    DisposicaoNota disposicao;
    disposicao.elementos = p.levar();
    return disposicao;
}

} // namespace np::documento
