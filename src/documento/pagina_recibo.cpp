#include "documento/disposicao_recibo.h"
#include "documento/estado_documento.h"
#include "documento/recibo.h"

// The receipt's page and the back annotation: laid out elsewhere, drawn here
// in the note's fonts and frame.

namespace np::documento {

void DocumentoNotas::desenhar_recibo(const Recibo& recibo) {
    desenhar_disposicao(dispor_recibo(recibo));
}

void DocumentoNotas::desenhar_disposicao(const DisposicaoNota& disposicao) {
    Estado& e = *estado_;
    if (!e.pagina)
        nova_pagina();
    if (disposicao.moldura.largura() > 0)
        haru::desenhar_moldura(e.pagina, disposicao.moldura);
    haru::desenhar_elementos(e.pagina, e.helvetica, e.negrito, disposicao.elementos);
    e.doc.verificar("não foi possível desenhar o recibo");
}

} // namespace np::documento
