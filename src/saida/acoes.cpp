/*
 * Runs the steps before a note is saved as a PDF or sent to a printer, then hands it to the
 * emitter. Both entry points check the dates, the amount, whether the note fits its sheet and the
 * questions before issuing, then settle the Pix code, confirm the number, and only then pick a
 * file or print. ContextoNota is the page the flow asks for the note, focus and registering; its
 * default bodies register and focus nothing, confirm every number, never print as a copy and
 * report no Pix findings.
 */
#include "saida/acoes.h"

#include "documento/disposicao.h"

#include "saida/emissao.h"
#include "saida/falhas.h"
#include "comum/dialogos.h"
#include "plataforma/impressoras.h"
#include "regras/conferencia.h"
#include "armazenamento/arquivos.h"

#include <QString>

namespace np::saida {

namespace {

const std::string PREFIXO_IMPRIMIR = "Erro ao processar impressão: ";

// The lambdas hold the note by reference, so the emitter is used only within the call that made
// it, as salvar_em and imprimir_em are here.
Emissor emissor_da_nota(ContextoNota& nota) {
    Emissor emissor = nota.sai_como_copia() ? emissor_de_uma_copia() : emissor_de_uma_nota();
    emissor.compor = [&nota](const std::string& caminho) { nota.construir_pdf(caminho); };
    emissor.registrar = [&nota](Emissao emissao, const std::string& destino) {
        nota.registrar(emissao, destino);
    };
    emissor.salvar_dados = [&nota] { nota.salvar_dados(); };
    return emissor;
}

} // namespace

ContextoNota::~ContextoNota() = default;

void ContextoNota::registrar(Emissao, const std::string&) {}

void ContextoNota::focar(std::string_view) {}

bool ContextoNota::confirmar_numero(const Nota&, Emissao) {
    return true;
}

bool ContextoNota::sai_como_copia() {
    return false;
}

std::vector<Achado> ContextoNota::achados_pix(const Nota&) {
    return {};
}

void ContextoNota::sem_pix() {}

// True keeps the code. A declined ChavePix returns false at once, a SemPix is shown and returns
// false at once, and other kinds are passed over. 'conjunto' phrases the question for several
// notes.
bool manter_pix(const std::vector<Achado>& achados, comum::Dialogos& dialogos, bool conjunto) {
    for (const Achado& achado : achados) {
        if (achado.tipo == TipoAchado::ChavePix) {
            const QString pergunta = QString::fromStdString(
                achado.aviso +
                (conjunto ? "\nPôr o código Pix nas notas? Com \"Não\", elas saem sem ele."
                          : "\nPôr o código Pix na nota? Com \"Não\", ela sai sem ele."));
            if (!dialogos.perguntar(QStringLiteral("Aviso"), pergunta))
                return false;
        } else if (achado.tipo == TipoAchado::SemPix) {
            dialogos.aviso(QStringLiteral("Aviso"), QString::fromStdString(achado.aviso));
            return false;
        }
    }
    return true;
}

bool confirmar_perguntas(const std::vector<Pergunta>& perguntas, comum::Dialogos& dialogos,
                         const std::function<void(std::string_view campo)>& focar) {
    // Asks in order and stops at the first 'No', moving the focus to that question's field when a
    // focus function is given.
    for (const Pergunta& pergunta : perguntas) {
        if (!dialogos.perguntar(QStringLiteral("Aviso"), QString::fromStdString(pergunta.texto))) {
            if (focar)
                focar(pergunta.campo);
            return false;
        }
    }
    return true;
}

// Lays the note out only to see whether it fits; the layout is thrown away, and an ErroNaoCabe
// names the field to focus. Other exceptions are not caught here.
bool cabe_na_folha(const Nota& nota, comum::Dialogos& dialogos,
                   const std::function<void(std::string_view campo)>& focar) {
    try {
        (void)documento::dispor_nota(nota);
        return true;
    } catch (const documento::ErroNaoCabe& erro) {
        mostrar_erro(dialogos, erro.what());
        if (focar)
            focar(erro.campo());
        return false;
    }
}

bool valor_aceito(const Nota& nota, comum::Dialogos& dialogos,
                  const std::function<void(std::string_view campo)>& focar) {
    const std::optional<ValorRecusado> recusado = recusar_valor(nota.valor);
    if (!recusado)
        return true;
    mostrar_erro(dialogos, recusado->aviso);
    if (focar)
        focar(CHAVE_VALOR);
    return false;
}

bool confirmar_nota(const Nota& nota, Emissao emissao, comum::Dialogos& dialogos,
                    const std::function<void(std::string_view campo)>& focar) {
    return confirmar_perguntas(perguntas_antes_de_emitir(nota, emissao), dialogos, focar);
}

// Example: type 'Nota', number '017/2026' and debtor 'João Silva.' give 'Nota 017-2026 - João
// Silva.pdf'; an empty number or debtor leaves its part out, and both empty give 'Nota.pdf'.
QString nome_de_arquivo(const QString& tipo, const Nota& nota) {
    // Kept out of a file name on one system or the other: the separators
    // become dashes (a number as "017/2026" stays readable), the rest goes.
    const auto limpar = [](const std::string& texto) {
        QString limpo;
        for (const QChar c : QString::fromStdString(texto)) {
            if (c == u'/' || c == u'\\' || c == u':')
                limpo += u'-';
            else if (c.unicode() >= 0x20 && c.unicode() != 0x7f &&
                     !QStringLiteral("*?\"<>|").contains(c))
                limpo += c;
        }
        // No name ends in a dot or a blank on Windows; a long debtor's name
        // stays well within the 255 bytes a name may take.
        limpo = limpo.simplified().left(80);
        // Cut to 80 before the trailing dots and blanks go, so a cut that ends in either is
        // cleaned too.
        while (limpo.endsWith(u'.') || limpo.endsWith(u' '))
            limpo.chop(1);
        return limpo;
    };
    const QString numero = limpar(nota.numero);
    const QString devedor = limpar(nota.devedor);
    QString nome = tipo;
    if (!numero.isEmpty())
        nome += u' ' + numero;
    if (!devedor.isEmpty())
        nome += QStringLiteral(" - ") + devedor;
    return nome + QStringLiteral(".pdf");
}

QString nome_de_arquivo_da_nota(const Nota& nota) {
    return nome_de_arquivo(QStringLiteral("Nota"), nota);
}

Emissor emissor_de_uma_nota() {
    return {
        .erro_ao_salvar = "Erro ao salvar a nota: ",
        .erro_ao_imprimir = PREFIXO_IMPRIMIR,
        .foi_salva = "A nota foi salva",
        .foi_impressa = "A nota foi impressa",
        .foi_enviada = "A nota foi enviada",
        .sem_registro = ", mas não pôde ser registrada: ",
        .salva_em = "Nota Promissória salva em ",
        .enviada_para = QStringLiteral("Documento enviado para: "),
        .caminho_do_trabalho =
            [] { return caminho_na_pasta_de_trabalho(armazenamento::ARQUIVO_IMPRESSAO); },
    };
}

// Only the texts that name the document change; the error prefixes and the print work file stay
// those of a note.
Emissor emissor_de_uma_copia() {
    Emissor emissor = emissor_de_uma_nota();
    emissor.foi_salva = "A cópia foi salva";
    emissor.foi_impressa = "A cópia foi impressa";
    emissor.foi_enviada = "A cópia foi enviada";
    emissor.salva_em = "Cópia da nota salva em ";
    return emissor;
}

void salvar_pdf_dialogo(ContextoNota& nota, comum::Dialogos& dialogos) {
    if (!nota.validar_datas())
        return;
    const auto focar = [&nota](std::string_view campo) { nota.focar(campo); };
    const Nota atual = nota.nota();
    // Each check shows its own message and focuses the field it blames, and the first that fails
    // ends the save before any Pix question is asked.
    if (!valor_aceito(atual, dialogos, focar) || !cabe_na_folha(atual, dialogos, focar) ||
        !confirmar_nota(atual, Emissao::Salvar, dialogos, focar))
        return;
    // After sem_pix has had its turn, the number is confirmed on the note read again rather than
    // on atual, while the file name still comes from atual.
    if (!manter_pix(nota.achados_pix(atual), dialogos))
        nota.sem_pix();
    if (!nota.confirmar_numero(nota.nota(), Emissao::Salvar))
        return;
    const QString escolhido = dialogos.salvar_arquivo(
        QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"), nome_de_arquivo_da_nota(atual));
    if (escolhido.isEmpty())
        return;
    salvar_em(emissor_da_nota(nota), escolhido.toStdString(), dialogos);
}

void imprimir_direto(ContextoNota& nota, comum::Dialogos& dialogos,
                     plataforma::Impressoras& impressoras) {
    if (!nota.validar_datas())
        return;
    const std::string impressora = nota.impressora_escolhida();
    // The printer is checked before anything about the note; the callback handed over runs the
    // save-as-PDF flow for this note.
    if (!impressora_aceita(impressora, PREFIXO_IMPRIMIR, dialogos, &impressoras,
                           [&nota, &dialogos] { salvar_pdf_dialogo(nota, dialogos); }))
        return;
    const auto focar = [&nota](std::string_view campo) { nota.focar(campo); };
    const Nota atual = nota.nota();
    if (!valor_aceito(atual, dialogos, focar) || !cabe_na_folha(atual, dialogos, focar) ||
        !confirmar_nota(atual, Emissao::Imprimir, dialogos, focar))
        return;
    if (!manter_pix(nota.achados_pix(atual), dialogos))
        nota.sem_pix();
    if (!nota.confirmar_numero(nota.nota(), Emissao::Imprimir))
        return;

    imprimir_em(emissor_da_nota(nota), impressora, dialogos, impressoras);
}

} // namespace np::saida
