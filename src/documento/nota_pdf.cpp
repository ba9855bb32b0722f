/*
 * Turns notes into PDF files. Every path-based construir_pdf overload ends in compor_nota.
 * compor_nota builds one DocumentoNotas, loads the logo and watermark, opens a page, draws a
 * single note at offset 0 and writes the file. The ValoresCampos overloads first turn the snapshot
 * into a Nota with nota_de. For several notes, construir_pdf_notas loads the pictures once and
 * hands the drawing to desenhar_notas, which puts one or two notes on each sheet.
 */
#include "documento/nota_pdf.h"

#include <iostream>

namespace np::documento {

void construir_pdf(const std::string& caminho, const Nota& nota, const std::string& logo_path,
                   const std::string& watermark_path, const OpcoesPdf& opcoes) {
    // With no stream given, the logo message goes to standard output.
    construir_pdf(caminho, nota, logo_path, watermark_path, std::cout, opcoes);
}

void construir_pdf(const std::string& caminho, const Nota& nota, const std::string& logo_path,
                   const std::string& watermark_path, std::ostream& saida_logo,
                   const OpcoesPdf& opcoes) {
    // Nothing is kept between calls: both picture files are read again.
    compor_nota(caminho, nota, FonteImagem::arquivo(logo_path),
                FonteImagem::arquivo(watermark_path), saida_logo, opcoes);
}

ImagensDaNota compor_nota(const std::string& caminho, const Nota& nota, const FonteImagem& logo,
                          const FonteImagem& marca, std::ostream& saida_logo,
                          const OpcoesPdf& opcoes, const Papel& papel) {
    DocumentoNotas documento(opcoes);
    // Loaded before the page is drawn, because desenhar_nota draws only the pictures the document
    // already holds.
    documento.carregar_imagens(logo, marca, saida_logo);
    documento.nova_pagina();
    documento.desenhar_nota(nota, 0, papel);
    documento.gravar(caminho);
    // The picture bytes are read from the document after it is written, so the caller learns which
    // bytes the page holds.
    return {documento.bytes_logo(), documento.bytes_marca()};
}

void construir_pdf(const std::string& caminho, const ValoresCampos& valores,
                   const std::string& logo_path, const std::string& watermark_path,
                   const OpcoesPdf& opcoes) {
    construir_pdf(caminho, nota_de(valores), logo_path, watermark_path, std::cout, opcoes);
}

void construir_pdf(const std::string& caminho, const ValoresCampos& valores,
                   const std::string& logo_path, const std::string& watermark_path,
                   std::ostream& saida_logo, const OpcoesPdf& opcoes) {
    construir_pdf(caminho, nota_de(valores), logo_path, watermark_path, saida_logo, opcoes);
}

void desenhar_notas(DocumentoNotas& documento, const std::vector<Nota>& notas, int por_folha,
                    const std::function<void(std::size_t)>& a_cada_nota,
                    std::span<const Papel> papeis) {
    if (por_folha != 1 && por_folha != 2)
        throw ErroComposicao("uma folha leva uma ou duas notas");
    // papeis is either empty, and then every note gets a default Papel, or it has one entry for
    // each note, matched by index.
    if (!papeis.empty() && papeis.size() != notas.size())
        throw ErroComposicao("cada nota precisa dizer se é original ou cópia");
    for (std::size_t i = 0; i < notas.size(); ++i) {
        // Only a note in the upper half opens a new page. A lower-half note is drawn on the page
        // of the note before it, MEIA_FOLHA lower.
        const bool segunda = metade_da_folha(i, por_folha) == MetadeDaFolha::Inferior;
        if (!segunda) {
            documento.nova_pagina();
            if (por_folha == 2)
                documento.desenhar_linha_de_corte();
        }
        documento.desenhar_nota(notas[i], segunda ? MEIA_FOLHA : 0,
                                papeis.empty() ? Papel{} : papeis[i]);
        // Gets the count drawn so far: after the note at i = 2 it receives 3.
        if (a_cada_nota)
            a_cada_nota(i + 1);
    }
}

ImagensDaNota construir_pdf_notas(const std::string& caminho, const std::vector<Nota>& notas,
                                  int por_folha, const std::string& logo_path,
                                  const std::string& watermark_path, std::ostream& saida_logo,
                                  const OpcoesPdf& opcoes, std::span<const Papel> papeis) {
    // Both checks come before the pictures are read, so bad input fails without opening the image
    // files.
    if (notas.empty())
        throw ErroComposicao("não há notas para compor");
    if (por_folha != 1 && por_folha != 2)
        throw ErroComposicao("uma folha leva uma ou duas notas");
    DocumentoNotas documento(opcoes);
    documento.carregar_imagens(FonteImagem::arquivo(logo_path),
                               FonteImagem::arquivo(watermark_path), saida_logo);
    desenhar_notas(documento, notas, por_folha, {}, papeis);
    documento.gravar(caminho);
    return {documento.bytes_logo(), documento.bytes_marca()};
}

} // namespace np::documento
