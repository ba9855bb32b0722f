/*
 * Montagem gathers placed text and rules in elementos_, with every vertical place given as a
 * distance down from topo_ and stored as the PDF y topo_ − distância. texto measures and anchors
 * one line. linhas and quebrado stack several lines at a fixed step and return the distance of the
 * last one. The two block functions chain these returned distances, so a caller can place whatever
 * follows directly below.
 */
#include "documento/montagem.h"

#include "documento/metricas.h"
#include "documento/texto.h"

#include <utility>

namespace np::documento {

using namespace folha;

// The anchor chooses what x means: the start, the middle or the end of the measured text. For
// example, text 100 points wide anchored at Meio with x = 300 starts at 250.
TextoPosto& Montagem::texto(std::string conteudo, Fonte fonte, double tamanho, double x,
                            double distancia, Ancora ancora) {
    TextoPosto t;
    t.largura = largura_texto(fonte, tamanho, conteudo);
    t.texto = std::move(conteudo);
    t.fonte = fonte;
    t.tamanho = tamanho;
    t.x = ancora == Ancora::Fim ? x - t.largura : ancora == Ancora::Meio ? x - t.largura / 2 : x;
    t.y = topo_ - distancia;
    elementos_.emplace_back(std::move(t));
    return std::get<TextoPosto>(elementos_.back());
}

// Line i sits at distancia + i × passo. Three lines from 100 with a step of 12 go at 100, 112 and
// 124, and 124 is returned. An empty list returns distancia.
double Montagem::linhas(const std::vector<std::string>& linhas, Fonte fonte, double tamanho,
                        double x, double distancia, double passo) {
    double d = distancia;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        d = distancia + static_cast<double>(i) * passo;
        texto(linhas[i], fonte, tamanho, x, d);
    }
    return d;
}

// The step is added only between lines, so the first wrapped line sits exactly at distancia and
// the returned value is the last line's distance.
double Montagem::quebrado(const std::string& conteudo, Fonte fonte, double tamanho, double x,
                          double largura, double distancia, double passo, Ancora ancora) {
    double d = distancia;
    bool primeira = true;
    for (const std::string& linha : quebrar_como_digitado(conteudo, fonte, tamanho, largura)) {
        if (!primeira)
            d += passo;
        primeira = false;
        texto(linha, fonte, tamanho, x, d, ancora);
    }
    return d;
}

// A horizontal rule from x0 to x1, with both ends at the same distance below the top.
void Montagem::traco(double x0, double distancia, double x1) {
    elementos_.emplace_back(TracoPosto{x0, topo_ - distancia, x1, topo_ - distancia});
}

// The legend is centred under the rule, and the data lines then start a fixed distance below it.
// The returned value is the data block's last line.
double bloco_de_assinatura(Montagem& m, double assinatura, double x0, double x1, double x_texto,
                           double x_limite, std::string_view legenda,
                           const std::vector<std::string>& linhas) {
    m.traco(x0, assinatura, x1);
    m.texto(std::string(legenda), Fonte::Helvetica, 12, (x0 + x1) / 2,
            assinatura + LEGENDA_ABAIXO_DA_ASSINATURA, Montagem::Ancora::Meio);
    return bloco_de_dados(m, assinatura + BLOCO_ABAIXO_DA_ASSINATURA, x_texto, x_limite, linhas);
}

// Each entry wraps to the width x_limite − x_texto at 9 points, and the next entry starts one
// PASSO_BLOCO below the previous entry's last wrapped line, so wrapped entries never overlap.
// Empty linhas return distancia.
double bloco_de_dados(Montagem& m, double distancia, double x_texto, double x_limite,
                      const std::vector<std::string>& linhas) {
    double d = distancia;
    double ultima = d;
    for (const std::string& linha : linhas) {
        const auto partes = quebrar_como_digitado(linha, Fonte::Helvetica, 9, x_limite - x_texto);
        ultima = m.linhas(partes, Fonte::Helvetica, 9, x_texto, d, PASSO_BLOCO);
        d = ultima + PASSO_BLOCO;
    }
    return ultima;
}

} // namespace np::documento
