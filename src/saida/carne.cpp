/*
 * Writes and prints a set of installment notes made from one Carne. notas_do_carne turns the
 * form's note into one note per row, each with its own Pix payload, and conferir_carne runs every
 * check and question once for the whole set. salvar_carne_dialogo and imprimir_carne then pass an
 * Emissor built by emissor_do_carne to the shared salvar_em and imprimir_em steps. That Emissor's
 * lambdas hold references to the Carne, the context and a CarneComposto on the caller's stack.
 * compor fills the CarneComposto, and registrar hands those same notes and images to the register,
 * so compor has to run first.
 */
#include "saida/carne.h"

#include "documento/nota_pdf.h"
#include "saida/acoes.h"
#include "saida/emissao.h"
#include "saida/falhas.h"
#include "comum/dialogos.h"
#include "plataforma/impressoras.h"
#include "armazenamento/arquivos.h"

#include <QString>

#include <algorithm>
#include <ostream>

namespace np::saida {

namespace {

// Named so that impressora_aceita gets the same prefix as the Emissor's erro_ao_imprimir, and both
// printer errors read alike.
const std::string PREFIXO_IMPRIMIR = "Erro ao imprimir o carnê: ";

// `composto` receives the set once it is written: what the register keeps.
Emissor emissor_do_carne(const Carne& carne, ContextoCarne& contexto, CarneComposto& composto) {
    // Every lambda captures by reference, so the Emissor must not outlive carne, contexto or
    // composto. This holds here because salvar_em and imprimir_em use it only within the caller's
    // call.
    return {
        .erro_ao_salvar = "Erro ao salvar o carnê: ",
        .erro_ao_imprimir = PREFIXO_IMPRIMIR,
        .foi_salva = "O carnê foi salvo",
        .foi_impressa = "O carnê foi impresso",
        .foi_enviada = "O carnê foi enviado",
        .sem_registro = ", mas suas notas não puderam ser registradas: ",
        .salva_em = "Carnê salvo em ",
        .enviada_para = QStringLiteral("Carnê enviado para: "),
        .compor =
            [&carne, &contexto, &composto](const std::string& caminho) {
                // A stream with no buffer: writes to it only set its badbit, so a set without a
                // diagnostics stream sends logo problems nowhere.
                std::ostream nenhum(nullptr);
                // Cleared first, so nothing from an earlier or failed composition is left for
                // registrar to keep.
                composto = {};
                composto.notas = notas_do_carne(carne);
                // Runs before composing because preparar may swap notes that go out as copies for
                // their stored values, so the register keeps the notes as printed; an empty result
                // means every note is an original.
                const std::vector<documento::Papel> papeis = contexto.preparar(composto.notas);
                composto.imagens = documento::construir_pdf_notas(
                    caminho, composto.notas, carne.por_folha, carne.logo_path,
                    carne.watermark_path, carne.diagnosticos ? *carne.diagnosticos : nenhum, {},
                    papeis);
            },
        .registrar =
            [&contexto, &composto](Emissao emissao, const std::string& destino) {
                // Reached only after compor succeeded, since salvar_em and imprimir_em return on a
                // compose failure, so composto holds exactly what was written.
                contexto.registrar(emissao, destino, composto.notas, composto.imagens);
            },
        .salvar_dados = [&contexto] { contexto.salvar_dados(); },
        .caminho_do_trabalho = [] { return caminho_na_pasta_de_trabalho(armazenamento::ARQUIVO_IMPRESSAO_CARNE); },
    };
}

} // namespace

ContextoCarne::~ContextoCarne() = default;

// The default keeps nothing; a window that records issued sets overrides it.
void ContextoCarne::registrar(Emissao, const std::string&, const std::vector<Nota>&,
                              const ImagensDaNota&) {}

void ContextoCarne::focar(std::string_view) {}

void ContextoCarne::focar_parcela(int) {}

std::vector<documento::Papel> ContextoCarne::preparar(std::vector<Nota>&) {
    return {};
}

// Returning true lets the set out without asking about numbers already in the register.
bool ContextoCarne::confirmar_numeros(const std::vector<Nota>&, Emissao) {
    return true;
}

std::vector<Nota> notas_do_carne(const Carne& carne) {
    // Each note then gets a payload built from that note's own values, or an empty string when the
    // set has no receiver.
    std::vector<Nota> notas = parcelas::notas_do_carne(carne.base, carne.tabela.parcelas);
    // The form's code pays the form's amount: never an installment's.
    for (Nota& nota : notas)
        nota.pix = carne.pix ? pix::payload_da_nota(*carne.pix, nota) : std::string();
    return notas;
}

// Composes without the window: no question is asked, no papers from preparar are passed, the
// register is not touched, and logo problems go to saida_logo.
CarneComposto construir_carne(const std::string& caminho, const Carne& carne,
                              std::ostream& saida_logo) {
    CarneComposto composto;
    composto.notas = notas_do_carne(carne);
    composto.imagens =
        documento::construir_pdf_notas(caminho, composto.notas, carne.por_folha, carne.logo_path,
                                       carne.watermark_path, saida_logo);
    return composto;
}

bool conferir_carne(Carne& carne, Emissao emissao, comum::Dialogos& dialogos,
                    ContextoCarne& contexto) {
    // A table error stops everything before any question is asked.
    const parcelas::Conferencia conferencia = parcelas::conferir(carne.tabela, carne.base.emissao);
    if (conferencia.erro) {
        mostrar_erro(dialogos, *conferencia.erro);
        return false;
    }
    // Every row has a due date, an amount and the words spelled from it (the
    // check above holds the set back otherwise): what may be missing or wrong
    // is the form's part, the same on every note, and so it is asked about
    // once for the set, as the first note has it.
    const std::vector<Nota> notas = notas_do_carne(carne);
    // With no rows, the form's own note stands in, so the questions still have a note to read.
    const Nota primeira = notas.empty() ? carne.base : notas.front();
    std::vector<Achado> faltando;
    std::vector<Achado> cadastros;
    // Only missing-value and taxpayer-number findings are kept from this pass; findings of any
    // other type are left out here.
    for (Achado& achado : conferir_nota(primeira)) {
        if (achado.tipo == TipoAchado::Faltando)
            faltando.push_back(std::move(achado));
        else if (achado.tipo == TipoAchado::Cadastro)
            cadastros.push_back(std::move(achado));
    }
    // Every form-field focus after a "Não" goes through contexto.
    const auto focar = [&contexto](std::string_view campo) { contexto.focar(campo); };
    // Each installment has its own number, date and amount: each must fit.
    for (const Nota& nota : notas)
        if (!cabe_na_folha(nota, dialogos, focar))
            return false;
    // The table is what the user was just editing: its sum is asked about first.
    if (carne.plano) {
        // There is no question when the rows add up to the plan; a "Não" here stops without moving
        // the focus.
        const auto pergunta = parcelas::pergunta_diferenca(carne.tabela, *carne.plano, emissao);
        if (pergunta &&
            !dialogos.perguntar(QStringLiteral("Aviso"), QString::fromStdString(*pergunta)))
            return false;
    }
    // Missing values are asked before the due-date question and taxpayer numbers after it, the
    // order conferir_carne's contract promises.
    if (!confirmar_perguntas(perguntas_antes_de_emitir(faltando, emissao, true), dialogos, focar))
        return false;
    // Holds the number of the installment due before the issue date; after a "Não", the cursor
    // goes to that row's due date.
    if (conferencia.vence_antes_da_emissao &&
        !dialogos.perguntar(QStringLiteral("Aviso"),
                            QString::fromStdString(parcelas::pergunta_vence_antes(
                                *conferencia.vence_antes_da_emissao)))) {
        contexto.focar_parcela(*conferencia.vence_antes_da_emissao);
        return false;
    }
    if (!confirmar_perguntas(perguntas_antes_de_emitir(cadastros, emissao, true), dialogos, focar))
        return false;
    if (carne.pix) {
        // The key is the same on every installment; an amount the code can't
        // carry is told once for the set.
        std::vector<Achado> achados_pix;
        // Findings are merged by type across installments, keeping the first of each type, so
        // three installments raising the same kind of finding give a single box.
        for (const Nota& nota : notas)
            for (Achado& achado : pix::conferir_pix(*carne.pix, nota))
                if (std::none_of(achados_pix.begin(), achados_pix.end(),
                                 [&](const Achado& a) { return a.tipo == achado.tipo; }))
                    achados_pix.push_back(std::move(achado));
        // Only the caller's copy loses its receiver, so notas_do_carne later composes every note
        // with an empty Pix code.
        if (!manter_pix(achados_pix, dialogos, true))
            carne.pix.reset();
    }
    // The register's numbers are asked about last, once everything else has been accepted.
    return contexto.confirmar_numeros(notas, emissao);
}

QString nome_de_arquivo_do_carne(const Nota& base) {
    return nome_de_arquivo(QStringLiteral("Carnê"), base);
}

void salvar_carne_dialogo(const Carne& carne, ContextoCarne& contexto,
                          comum::Dialogos& dialogos) {
    // A working copy, because conferir_carne may clear its pix; only the copy is composed.
    Carne decidido = carne;
    if (!conferir_carne(decidido, Emissao::Salvar, dialogos, contexto))
        return;
    // An empty answer means the dialog was cancelled, and nothing is written.
    const QString escolhido = dialogos.salvar_arquivo(
        QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"), nome_de_arquivo_do_carne(carne.base));
    if (escolhido.isEmpty())
        return;
    CarneComposto composto;
    salvar_em(emissor_do_carne(decidido, contexto, composto), escolhido.toStdString(), dialogos);
}

void imprimir_carne(const Carne& carne, ContextoCarne& contexto, comum::Dialogos& dialogos,
                    plataforma::Impressoras& impressoras) {
    Carne decidido = carne;
    if (!conferir_carne(decidido, Emissao::Imprimir, dialogos, contexto))
        return;
    // Read only after the checks pass, as the selector stands at that moment.
    const std::string impressora = contexto.impressora_escolhida();
    // Saved instead, the book has had its questions already.
    const auto salvar = [&] {
        // Called only from impressora_aceita, when there is no printer to choose and the person
        // agrees to save a PDF instead.
        const QString escolhido =
            dialogos.salvar_arquivo(QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"),
                                    nome_de_arquivo_do_carne(carne.base));
        if (escolhido.isEmpty())
            return;
        CarneComposto composto;
        salvar_em(emissor_do_carne(carne, contexto, composto), escolhido.toStdString(), dialogos);
    };
    // Stops on an empty or refused printer name before anything is composed or the data is
    // written.
    if (!impressora_aceita(impressora, PREFIXO_IMPRIMIR, dialogos, &impressoras, salvar))
        return;

    CarneComposto composto;
    // imprimir_em writes the form's data first, then composes into the working folder and sends
    // the result to the printer.
    imprimir_em(emissor_do_carne(decidido, contexto, composto), impressora, dialogos, impressoras);
}

} // namespace np::saida
