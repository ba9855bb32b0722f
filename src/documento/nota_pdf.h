#pragma once

#include "documento/disposicao.h"
#include "documento/documento_pdf.h"
#include "documento/texto.h"
#include "regras/campos.h"
#include "regras/nota.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace np::documento {

// Composes the one-page A4 note and writes it whole to `caminho` (UTF-8 path,
// absolute or relative to the working directory). Throws ErroComposicao (its
// ErroNaoCabe for values no half sheet can hold), or
// plataforma::ErroArquivo for the final write) and then leaves `caminho` as it
// was. A logo that exists but can't be drawn is not a failure: one line goes to
// `saida_logo` (standard output by default) and the page is composed without it.
void construir_pdf(const std::string& caminho, const Nota& nota, const std::string& logo_path,
                   const std::string& watermark_path, const OpcoesPdf& opcoes = {});
void construir_pdf(const std::string& caminho, const Nota& nota, const std::string& logo_path,
                   const std::string& watermark_path, std::ostream& saida_logo,
                   const OpcoesPdf& opcoes = {});
// The same from picture sources (a path, or bytes kept elsewhere, as the
// register makes a copy of a note, with the `papel` that says what it is),
// telling which picture bytes the page holds.
ImagensDaNota compor_nota(const std::string& caminho, const Nota& nota, const FonteImagem& logo,
                          const FonteImagem& marca, std::ostream& saida_logo,
                          const OpcoesPdf& opcoes = {}, const Papel& papel = {});

// The same from a label-keyed snapshot.
void construir_pdf(const std::string& caminho, const ValoresCampos& valores,
                   const std::string& logo_path, const std::string& watermark_path,
                   const OpcoesPdf& opcoes = {});
void construir_pdf(const std::string& caminho, const ValoresCampos& valores,
                   const std::string& logo_path, const std::string& watermark_path,
                   std::ostream& saida_logo, const OpcoesPdf& opcoes = {});

// Draws `notas` into `documento` on new pages, one or two to a sheet. With two,
// the second note of a sheet is the first's drawing moved down by half the
// page, and every sheet gets the cut line across its middle: also the last one
// of an odd count, so that its single slip is cut to the size of all the others.
// `a_cada_nota`, when set, is told how many notes are drawn after each one.
// `papeis`, when given, says for each note whether it is the original or a
// copy (all originals otherwise).
void desenhar_notas(DocumentoNotas& documento, const std::vector<Nota>& notas, int por_folha,
                    const std::function<void(std::size_t)>& a_cada_nota = {},
                    std::span<const Papel> papeis = {});

// Composes `notas`, one or two to a sheet, into one PDF written whole to
// `caminho`. The logo and the watermark are read once and stored once, however
// many notes carry them. No notes is a failure, not a blank page. Throws as
// construir_pdf does, and then leaves `caminho` as it was. Tells which picture
// bytes the pages hold.
ImagensDaNota construir_pdf_notas(const std::string& caminho, const std::vector<Nota>& notas,
                                  int por_folha, const std::string& logo_path,
                                  const std::string& watermark_path, std::ostream& saida_logo,
                                  const OpcoesPdf& opcoes = {}, std::span<const Papel> papeis = {});

} // namespace np::documento
