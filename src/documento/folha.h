#pragma once

// The places on the sheet that the note and its receipt share, so that the
// receipt reads as the note's companion: the frame, the columns inside it, the
// rows from the top and the signature block's steps.

#include "documento/disposicao.h"

namespace np::documento::folha {

inline constexpr double CM = PONTOS_POR_CM;
inline constexpr double ALTURA_PAGINA = 841.89;

// The frame and the columns inside it, across the page.
inline constexpr double MOLDURA_X0 = 1.5 * CM;
inline constexpr double MOLDURA_X1 = 19.5 * CM;
inline constexpr double TEXTO_X0 = 2 * CM;  // the body, the issue line, the guarantor's block
inline constexpr double TEXTO_X1 = 19 * CM; // where the due date ends; no line goes past it
inline constexpr double TITULO_X = 4 * CM;  // the title and the amount, right of the logo

// Places down from the top of the note, as the page has always had them.
inline constexpr double TOPO_MOLDURA = 2 * CM;
inline constexpr double LINHA_TITULO = 3.5 * CM;
inline constexpr double LINHA_VALOR = 4.5 * CM;
inline constexpr double LINHA_CORPO = 6 * CM;
// Between lines of a title, an amount or a sentence that wrapped.
inline constexpr double ENTRELINHA = 18;

// A signature block: the line, its caption under it, then name and CPF/CNPJ
// one step apart.
inline constexpr double LEGENDA_ABAIXO_DA_ASSINATURA = 0.5 * CM;
inline constexpr double BLOCO_ABAIXO_DA_ASSINATURA = 0.9 * CM;
inline constexpr double PASSO_BLOCO = 0.4 * CM;

} // namespace np::documento::folha
