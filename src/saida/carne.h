#pragma once

#include "documento/nota_pdf.h"
#include "parcelas/parcelas.h"
#include "regras/conferencia.h"
#include "regras/nota.h"
#include "regras/pix.h"

#include <QString>

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace np::comum {
class Dialogos;
} // namespace np::comum

namespace np::plataforma {
class Impressoras;
} // namespace np::plataforma

namespace np::saida {

// Everything a set of installment notes is written from, taken at the click.
struct Carne {
    // The form's note: creditor, taxpayer numbers, city, issue date, debtor
    // and whatever else the form holds. Number, due date, amount and words come
    // from each row instead.
    Nota base;
    parcelas::Tabela tabela;
    // What the rows were made from: when given, rows edited to add up to
    // other than it are asked about before anything is written.
    std::optional<parcelas::Plano> plano;
    int por_folha = 2;
    std::string logo_path;
    std::string watermark_path;
    // Where a logo that can't be drawn is told (the program's one diagnostics
    // stream); nowhere when null.
    std::ostream* diagnosticos = nullptr;
    // Whom each installment's Pix code pays; none for notes without one.
    std::optional<pix::Recebedor> pix;
};

// What the installment book's save and print need from the window.
class ContextoCarne {
  public:
    virtual ~ContextoCarne();
    // Writes the main form's saved-data file; throws on failure.
    virtual void salvar_dados() = 0;
    // The main window's printer selector, as it reads now.
    virtual std::string impressora_escolhida() = 0;
    // Keeps the set just written (Salvar, `destino` the path) or sent
    // (Imprimir, `destino` the printer) in the register of issued notes as one
    // set: `notas` as composed, with the picture bytes their pages hold.
    // Throws on failure. Keeps nothing unless overridden.
    virtual void registrar(Emissao emissao, const std::string& destino,
                           const std::vector<Nota>& notas, const ImagensDaNota& imagens);
    // After a "Não": the cursor goes to the form's field of label `chave` (a
    // key of CAMPOS_NOTA), or to the due date of installment `k` (from 1).
    // Nothing unless overridden.
    virtual void focar(std::string_view chave);
    virtual void focar_parcela(int k);
    // Whether the set may go out under its numbers, other notes in the
    // register carrying some: false after the person said "Não". True unless
    // overridden.
    virtual bool confirmar_numeros(const std::vector<Nota>& notas, Emissao emissao);
    // The set's notes as they are composed, once confirmed: those that go
    // out as copies of their originals take the stored values; returns each
    // one's paper, or nothing when all are originals (unless overridden).
    virtual std::vector<documento::Papel> preparar(std::vector<Nota>& notas);
};

// The notes of a set as composed, and the picture bytes their pages hold.
struct CarneComposto {
    std::vector<Nota> notas;
    ImagensDaNota imagens;
};

// The set's notes, each with its own number, due date and amount, and the
// Pix code that pays exactly that installment when the set has a receiver.
std::vector<Nota> notas_do_carne(const Carne& carne);

// The whole set composed into one PDF, written whole to `caminho`. Throws
// (and leaves `caminho` as it was) when it can't be.
CarneComposto construir_carne(const std::string& caminho, const Carne& carne,
                              std::ostream& saida_logo);

// Every check that runs before a set is written, once for the whole set, with
// its boxes: the first amount or date that can't be used ("Erro"), then the
// questions ("Aviso", Sim/Não): rows that add up to other than the plan, the
// required values missing from the form, an installment due before the issue
// date, the taxpayer numbers whose check digits fail, then the Pix code (see
// manter_pix: without it, `carne.pix` is cleared and the set goes on), and
// last the numbers already in the register (`contexto` asks). After a "Não",
// `contexto` is told where the focus goes. True to go on.
bool conferir_carne(Carne& carne, Emissao emissao, comum::Dialogos& dialogos,
                    ContextoCarne& contexto);

// The name the save dialog proposes: "Carnê {Número} - {Devedor}.pdf", made
// safe for a file name as a single note's is.
QString nome_de_arquivo_do_carne(const Nota& base);

void salvar_carne_dialogo(const Carne& carne, ContextoCarne& contexto,
                          comum::Dialogos& dialogos);
void imprimir_carne(const Carne& carne, ContextoCarne& contexto, comum::Dialogos& dialogos,
                    plataforma::Impressoras& impressoras);

} // namespace np::saida
