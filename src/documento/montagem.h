#pragma once

// Builds a page's placed elements from a top down, for every page this
// library lays out (the note, its receipt, the back annotation), and the
// signature block they share.

#include "documento/disposicao.h"
#include "documento/folha.h"

#include <string>
#include <string_view>
#include <vector>

namespace np::documento {

// Distances are measured down from `topo`, the y of the page's (or the half
// sheet's) top.
class Montagem {
  public:
    explicit Montagem(double topo = folha::ALTURA_PAGINA) : topo_(topo) {}

    // A string starting at `x`, ending at `x` or centred on it.
    enum class Ancora { Inicio, Fim, Meio };

    TextoPosto& texto(std::string conteudo, Fonte fonte, double tamanho, double x, double distancia,
                      Ancora ancora = Ancora::Inicio);

    // Lines one under another from `distancia`, `passo` apart; returns the
    // distance of the last one.
    double linhas(const std::vector<std::string>& linhas, Fonte fonte, double tamanho, double x,
                  double distancia, double passo);

    // A value wrapped as typed inside `largura`, lines `passo` apart from
    // `distancia`; returns the last line's distance.
    double quebrado(const std::string& conteudo, Fonte fonte, double tamanho, double x,
                    double largura, double distancia, double passo, Ancora ancora = Ancora::Inicio);

    void traco(double x0, double distancia, double x1);

    double y(double distancia) const { return topo_ - distancia; }
    std::vector<Elemento> levar() { return std::move(elementos_); }

  private:
    double topo_;
    std::vector<Elemento> elementos_;
};

// A signature block: the line from `x0` to `x1` at `assinatura`, the caption
// centred under it, then its rows in 9 pt from `x_texto`, each wrapped before
// `x_limite`. Returns the last row's distance.
double bloco_de_assinatura(Montagem& m, double assinatura, double x0, double x1, double x_texto,
                           double x_limite, std::string_view legenda,
                           const std::vector<std::string>& linhas);

// The rows of a signature block with neither its line nor its caption, from
// `distancia`: who signed, on a paper where nobody signs. Returns the last
// row's distance.
double bloco_de_dados(Montagem& m, double distancia, double x_texto, double x_limite,
                      const std::vector<std::string>& linhas);

} // namespace np::documento
