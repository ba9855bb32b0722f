#pragma once

#include "saida/emissao.h"
#include "regras/conferencia.h"
#include "regras/nota.h"

#include <QString>

#include <filesystem>
#include <functional>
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

// What the save and print actions need from the note form.
class ContextoNota {
  public:
    virtual ~ContextoNota();
    // True when both dates may be used; false after the error box was shown.
    virtual bool validar_datas() = 0;
    // Composes the note into `caminho`; throws on failure.
    virtual void construir_pdf(const std::string& caminho) = 0;
    // Writes the saved-data file; throws on failure.
    virtual void salvar_dados() = 0;
    // The printer selector's current text.
    virtual std::string impressora_escolhida() = 0;
    // The note as it would be composed now.
    virtual Nota nota() = 0;
    // Keeps the note just composed in the register of issued notes, once it
    // was written (Salvar, `destino` the path) or sent (Imprimir, `destino`
    // the printer). Throws on failure. Keeps nothing unless overridden.
    virtual void registrar(Emissao emissao, const std::string& destino);
    // Puts the cursor in the field of label `chave` (a key of CAMPOS_NOTA),
    // after the person answered "Não" about it. Nothing unless overridden.
    virtual void focar(std::string_view chave);
    // Whether the note may go out under its number, another note in the
    // register carrying it: false after the person said "Não". True unless
    // overridden.
    virtual bool confirmar_numero(const Nota& nota, Emissao emissao);
    // Whether what confirmar_numero let out is a copy of the note's original
    // rather than the note itself. False unless overridden.
    virtual bool sai_como_copia();
    // What the Pix code's rules find about the note about to leave (see
    // pix::conferir_pix). None unless overridden.
    virtual std::vector<Achado> achados_pix(const Nota& nota);
    // The note goes out without its Pix code: composed and kept without it.
    // Nothing unless overridden.
    virtual void sem_pix();
};

// The Pix code's findings with their boxes, after the note's own questions: a
// key that is not the creditor's is asked about ("Sim" keeps the code; "Não",
// the default, sends the note, or the set's notes when `conjunto`, without
// it), and a note that goes without its code is told why in an "Aviso". True
// when the code stays.
bool manter_pix(const std::vector<Achado>& achados, comum::Dialogos& dialogos,
                bool conjunto = false);

// Asks each question in an "Aviso" box with "Sim" and "Não" ("Não" the
// default, and Escape's answer); at the first "Não", `focar` gets the field it
// concerns and the result is false, so that nothing is written.
bool confirmar_perguntas(const std::vector<Pergunta>& perguntas, comum::Dialogos& dialogos,
                         const std::function<void(std::string_view campo)>& focar = {});

// Whether the note fits its half sheet: otherwise the "Erro" box names the
// value to shorten (`focar` gets its field) and the result is false, before
// anything is asked or written.
bool cabe_na_folha(const Nota& nota, comum::Dialogos& dialogos,
                   const std::function<void(std::string_view campo)>& focar = {});

// Whether the note's amount may stand on a note (see recusar_valor):
// otherwise the "Erro" box says why, `focar` gets the amount's field and the
// result is false, before anything is asked or written.
bool valor_aceito(const Nota& nota, comum::Dialogos& dialogos,
                  const std::function<void(std::string_view campo)>& focar = {});

// Everything asked before a note leaves (see conferir_nota): true to go on.
bool confirmar_nota(const Nota& nota, Emissao emissao, comum::Dialogos& dialogos,
                    const std::function<void(std::string_view campo)>& focar = {});

// A single note's words in its save and print boxes, and where its print is
// composed; the steps are the caller's (the form's note, or one stored in the
// register).
Emissor emissor_de_uma_nota();
// The same words for a copy of a note made from the register.
Emissor emissor_de_uma_copia();

// The name a save dialog proposes for what is written from `nota`:
// "{tipo} {Número} - {Devedor}.pdf" ("Recibo 017 - João da Silva.pdf"), with
// what no file name may hold taken out of the number and the debtor.
QString nome_de_arquivo(const QString& tipo, const Nota& nota);

// "Nota {Número} - {Devedor}.pdf", as above.
QString nome_de_arquivo_da_nota(const Nota& nota);

void salvar_pdf_dialogo(ContextoNota& nota, comum::Dialogos& dialogos);
void imprimir_direto(ContextoNota& nota, comum::Dialogos& dialogos,
                     plataforma::Impressoras& impressoras);

} // namespace np::saida
