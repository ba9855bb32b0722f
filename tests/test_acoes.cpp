/*
 * Tests the save and print actions by calling salvar_pdf_dialogo and imprimir_direto with
 * NotaFalsa as the form. DialogosFalsos answers questions and save dialogs from queued answers and
 * records every box shown. ImpressorasFalsas records print jobs. Each AcoesTest runs with
 * pasta/trabalho as the working directory, while the data file lives in pasta itself, so an empty
 * trabalho shows that no print job was written. The checks compare the order of steps NotaFalsa
 * logs, the boxes shown, the files left on disk and what reaches stderr.
 */
#include "saida/acoes.h"
#include "regras/pix.h"
#include "plataforma/arquivo.h"
#include "support/impressoras_falsas.h"
#include "support/dialogos_falsos.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using np::plataforma::ImpressorasFalsas;
using np::teste::DialogosFalsos;
using np::teste::DiretorioDeTrabalho;
using np::teste::PastaTemporaria;
using Caixa = DialogosFalsos::Caixa;
using Tipo = DialogosFalsos::Tipo;
using Chamadas = std::vector<std::string>;

namespace {

// Copies the path's UTF-8 bytes into a std::string, so non-ASCII paths compare equal to the
// strings the actions log and pass to the printer.
std::string utf8(const fs::path& caminho) {
    const std::u8string bytes = caminho.u8string();
    return std::string(bytes.begin(), bytes.end());
}

// The inverse of utf8: the bytes are read as UTF-8 whatever the platform's narrow encoding is.
fs::path de_utf8(const std::string& texto) {
    return fs::path(std::u8string(texto.begin(), texto.end()));
}

QString q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Creates the folder and returns its path, so it can feed the working-directory guard in a member
// initializer; a folder that already exists is not an error.
fs::path nova_pasta(const fs::path& caminho) {
    fs::create_directory(caminho);
    return caminho;
}

// Table rows are printed by their name.
template <class Caso>
requires requires(const Caso& c) {
    c.nome;
}
// gtest finds this by argument-dependent lookup for the parameter structs of this namespace, so
// failures print a row's name instead of its bytes; the constraint limits it to types with a nome
// member.
void PrintTo(const Caso& caso, std::ostream* saida) {
    *saida << caso.nome;
}

// The form as the actions see it. It writes real files, so that "nothing was
// written" is checked on disk, and each step can be told to fail.
class NotaFalsa : public np::saida::ContextoNota {
  public:
    // Returned by validar_datas; false stops both actions at their first step.
    bool datas_validas = true;
    std::string impressora;
    fs::path arquivo_dados;
    // When set, construir_pdf throws with this text before writing anything; falha_dados does the
    // same for salvar_dados.
    std::optional<std::string> falha_pdf;
    std::optional<std::string> falha_dados;
    // Each step's name in call order, with construir_pdf's path appended, so a test can compare
    // the whole sequence at once.
    Chamadas chamadas;
    // Counts compositions that were not told to fail; each file's content carries its number, so
    // the two-folder print test can tell which call wrote which file.
    int notas_compostas = 0;

    bool validar_datas() override {
        chamadas.push_back("validar_datas");
        return datas_validas;
    }
    void construir_pdf(const std::string& caminho) override {
        chamadas.push_back("construir_pdf " + caminho);
        if (falha_pdf)
            throw std::runtime_error(*falha_pdf);
        np::plataforma::gravar_arquivo_inteiro(de_utf8(caminho),
                                               "%PDF nota " + std::to_string(++notas_compostas));
    }
    void salvar_dados() override {
        chamadas.push_back("salvar_dados");
        if (falha_dados)
            throw std::runtime_error(*falha_dados);
        np::plataforma::gravar_arquivo_inteiro(arquivo_dados, "{}");
    }
    std::string impressora_escolhida() override { return impressora; }
    // Starts as nota_completa; tests replace it to change what the actions read.
    np::Nota nota_atual = nota_completa();
    np::Nota nota() override { return nota_atual; }
    std::vector<std::string> focados;
    void focar(std::string_view chave) override { focados.emplace_back(chave); }
    // The settings' receiver, when the note has a Pix code: its findings come
    // from the rules, as the window's do.
    std::optional<np::pix::Recebedor> recebedor;
    // With no receiver set the note has no Pix findings, so only the Pix test meets the ownership
    // question.
    std::vector<np::Achado> achados_pix(const np::Nota& n) override {
        return recebedor ? np::pix::conferir_pix(*recebedor, n) : std::vector<np::Achado>{};
    }
    void sem_pix() override { chamadas.push_back("sem_pix"); }

    // Every value the law requires, numbers and words that pass: no question.
    static np::Nota nota_completa() {
        np::Nota nota;
        nota.valor = "10,00";
        nota.extenso = "Dez reais";
        nota.credor = "Loja";
        nota.cidade = "Curitiba";
        nota.emissao = "01/07/2025";
        nota.devedor = "Rui";
        nota.cpf_devedor = "529.982.247-25";
        return nota;
    }
};

// Prefixes of the error boxes; the tests below expect the same text on stderr.
const std::string ERRO_SALVAR = "Erro ao salvar a nota: ";
const std::string ERRO_IMPRIMIR = "Erro ao processar impressão: ";

class AcoesTest : public testing::Test {
  protected:
    AcoesTest() {
        // The data file sits in pasta, outside the working folder, so the checks that trabalho
        // stays empty are about the print job alone.
        nota.arquivo_dados = pasta / "dados_salvos.json";
        nota.impressora = "Fila PDF";
    }

    void salvar() { np::saida::salvar_pdf_dialogo(nota, dialogos); }
    void imprimir() { np::saida::imprimir_direto(nota, dialogos, impressoras); }
    fs::path print_job() const { return pasta / "trabalho" / "print_job.pdf"; }
    bool dados_gravados() const { return fs::exists(nota.arquivo_dados); }

    PastaTemporaria pasta;
    // Declared after pasta, so the working directory moves into pasta/trabalho once the folder
    // exists; members are destroyed in reverse order, so it is restored before the folder is
    // removed.
    DiretorioDeTrabalho cwd{nova_pasta(pasta / "trabalho")};
    NotaFalsa nota;
    DialogosFalsos dialogos;
    ImpressorasFalsas impressoras;
};

// ---- Both actions ----------------------------------------------------------

struct Acao {
    const char* nome;
    // Runs one action with the shared test objects, so a single test body checks saving and
    // printing alike.
    std::function<void(np::saida::ContextoNota&, DialogosFalsos&, ImpressorasFalsas&)> rodar;
};

class AmbasAcoes : public AcoesTest, public testing::WithParamInterface<Acao> {};

TEST_P(AmbasAcoes, badDate_stopsBeforeAnythingElse) {
    nota.datas_validas = false;
    // A path is queued so that a save which wrongly went ahead would write nota.pdf and be caught
    // below.
    dialogos.respostas_salvar.push_back(q(utf8(pasta / "nota.pdf")));

    GetParam().rodar(nota, dialogos, impressoras);

    EXPECT_EQ(nota.chamadas, Chamadas{"validar_datas"});
    EXPECT_TRUE(dialogos.pedidos_salvar.empty());
    EXPECT_TRUE(dialogos.caixas.empty()); // the date check shows its own box
    EXPECT_TRUE(impressoras.impressos.empty());
    EXPECT_TRUE(fs::is_empty(pasta / "trabalho"));
    EXPECT_FALSE(dados_gravados());
    EXPECT_FALSE(fs::exists(pasta / "nota.pdf"));
}

// A debtor's CPF whose check digits fail and words that disagree with the
// amount: one question each, "Não" (the default) writes nothing.
np::Nota nota_duvidosa() {
    // Differs from nota_completa's CPF only in the last digit, which makes the check digits fail;
    // Cem reais disagrees with 10,00, which gives the second question.
    np::Nota nota = NotaFalsa::nota_completa();
    nota.cpf_devedor = "529.982.247-24";
    nota.valor = "10,00";
    nota.extenso = "Cem reais";
    return nota;
}

TEST_P(AmbasAcoes, doubtfulNote_answeredNao_writesNothing) {
    nota.nota_atual = nota_duvidosa();
    dialogos.respostas_salvar.push_back(q(utf8(pasta / "nota.pdf")));
    // Only one answer, a no, is queued, so a single box shows that the second question is never
    // reached.
    dialogos.respostas_perguntas = {false};

    GetParam().rodar(nota, dialogos, impressoras);

    // The question ends with the action's own verb, taken from the row's name.
    const QString verbo = GetParam().nome == std::string("salvar") ? "Salvar" : "Imprimir";
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{{Tipo::pergunta, "Aviso",
                                   QString::fromUtf8("O CPF/CNPJ do devedor (529.982.247-24) não "
                                                     "é válido.\n") +
                                       verbo + " mesmo assim?"}}));
    EXPECT_EQ(nota.chamadas, Chamadas{"validar_datas"});
    EXPECT_TRUE(dialogos.pedidos_salvar.empty());
    EXPECT_TRUE(impressoras.impressos.empty());
    EXPECT_TRUE(fs::is_empty(pasta / "trabalho"));
    EXPECT_FALSE(dados_gravados());
    // The cursor goes to the field the refused question was about, named by its label key.
    EXPECT_EQ(nota.focados, std::vector<std::string>{"CPF/CNPJ Devedor:"});
}

// Required values missing: one box lists them all by label, before the
// questions; "Não" writes nothing and puts the cursor in the first of them.
TEST_P(AmbasAcoes, incompleteNote_oneBoxListsEveryMissingValue_naoWritesNothing) {
    nota.nota_atual = nota_duvidosa();
    nota.nota_atual.credor = "";
    // A single space counts as missing, as the box below lists it.
    nota.nota_atual.cpf_devedor = " ";
    dialogos.respostas_salvar.push_back(q(utf8(pasta / "nota.pdf")));

    GetParam().rodar(nota, dialogos, impressoras);

    const QString verbo = GetParam().nome == std::string("salvar") ? "Salvar" : "Imprimir";
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{{Tipo::pergunta, "Aviso",
                                   QString::fromUtf8("Faltam dados obrigatórios da nota:\n"
                                                     "• Credor\n"
                                                     "• CPF/CNPJ Devedor\n\n"
                                                     "Sem eles, a nota pode não ter validade "
                                                     "como nota promissória.\n") +
                                       verbo + " mesmo assim?"}}));
    EXPECT_EQ(nota.focados, std::vector<std::string>{"Credor:"});
    EXPECT_EQ(nota.chamadas, Chamadas{"validar_datas"});
    EXPECT_TRUE(dialogos.pedidos_salvar.empty());
    EXPECT_TRUE(impressoras.impressos.empty());
    EXPECT_TRUE(fs::is_empty(pasta / "trabalho"));
    EXPECT_FALSE(dados_gravados());

    // "Sim" there goes on to the questions, as the window's other boxes do.
    dialogos.caixas.clear();
    nota.focados.clear();
    // Three yeses: the box of missing values, then the words question, then the success box; no
    // CPF question appears, the CPF being blank.
    dialogos.respostas_perguntas = {true, true, true};
    GetParam().rodar(nota, dialogos, impressoras);
    ASSERT_EQ(dialogos.caixas.size(), 3u);
    EXPECT_TRUE(dialogos.caixas[1].texto.startsWith(
        QString::fromUtf8("O valor por extenso não corresponde a R$ 10,00:")));
    EXPECT_EQ(dialogos.caixas[2].tipo, Tipo::informacao);
    EXPECT_TRUE(dados_gravados());
    EXPECT_TRUE(nota.focados.empty());
}

// A note no half sheet can hold: the "Erro" box names the value to shorten,
// the cursor goes there, and nothing is asked or written.
TEST_P(AmbasAcoes, noteThatCantFitTheSheet_errorNamesTheValueAndNothingIsWritten) {
    nota.nota_atual.endereco_devedor.clear();
    // Sixty copies of a 30-character line make an 1800-character address, more than the sheet
    // holds; the queued yes answers are never used.
    for (int i = 0; i < 60; ++i)
        nota.nota_atual.endereco_devedor += "Rua das Acácias, 123, apto 45 ";
    dialogos.respostas_salvar.push_back(q(utf8(pasta / "nota.pdf")));
    dialogos.respostas_perguntas = {true, true, true};

    GetParam().rodar(nota, dialogos, impressoras);

    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{
                  {Tipo::erro, "Erro",
                   QString::fromUtf8("A nota não cabe na folha: encurte \"Endereço do Devedor:\"")}}));
    EXPECT_EQ(nota.focados, std::vector<std::string>{"Endereço do Devedor:"});
    EXPECT_EQ(nota.chamadas, Chamadas{"validar_datas"});
    EXPECT_TRUE(dialogos.pedidos_salvar.empty());
    EXPECT_TRUE(impressoras.impressos.empty());
    EXPECT_TRUE(fs::is_empty(pasta / "trabalho"));
    EXPECT_FALSE(dados_gravados());
}

TEST_P(AmbasAcoes, doubtfulNote_answeredSimToEach_goesOnAsBefore) {
    nota.nota_atual = nota_duvidosa();
    dialogos.respostas_salvar.push_back(q(utf8(pasta / "nota.pdf")));
    // Yes to the CPF question and no to the words question: two boxes, and nothing written.
    dialogos.respostas_perguntas = {true, false};

    GetParam().rodar(nota, dialogos, impressoras);
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_TRUE(dialogos.caixas[1].texto.startsWith(
        QString::fromUtf8("O valor por extenso não corresponde a R$ 10,00:\nDez reais\n")));
    EXPECT_FALSE(dados_gravados()) << "the second \"Não\" still stops the action";

    dialogos.caixas.clear();
    // Both yes: the two questions, then the success box, and the data is written.
    dialogos.respostas_perguntas = {true, true};
    GetParam().rodar(nota, dialogos, impressoras);
    ASSERT_EQ(dialogos.caixas.size(), 3u);
    EXPECT_EQ(dialogos.caixas[2].tipo, Tipo::informacao);
    EXPECT_TRUE(dados_gravados());
}

// An amount no note may carry is refused like an unreadable one: the "Erro"
// box says why, the cursor goes to the amount, nothing is asked or written.
TEST_P(AmbasAcoes, zeroOrUnreadableAmount_refusedBeforeAnyQuestion) {
    for (const auto& [valor, motivo] : {std::pair{"0,00", "Informe um valor de pelo menos R$ 0,01"},
                                        std::pair{"12,3x", "Use o formato 1.234,56"}}) {
        SCOPED_TRACE(valor);
        // Each pass starts from cleared records, so its boxes, calls and cursor moves are checked
        // on their own.
        dialogos.caixas.clear();
        nota.chamadas.clear();
        nota.focados.clear();
        nota.nota_atual.valor = valor;
        nota.nota_atual.extenso = "Zero reais";
        dialogos.respostas_salvar.push_back(q(utf8(pasta / "nota.pdf")));

        GetParam().rodar(nota, dialogos, impressoras);

        EXPECT_EQ(dialogos.caixas,
                  (std::vector<Caixa>{{Tipo::erro, "Erro",
                                       QString::fromUtf8("Valor inválido: Valor (R$):\n") +
                                           QString::fromUtf8(motivo)}}));
        EXPECT_EQ(nota.focados, std::vector<std::string>{"Valor (R$):"});
        EXPECT_EQ(nota.chamadas, Chamadas{"validar_datas"});
        EXPECT_TRUE(impressoras.impressos.empty());
        EXPECT_FALSE(dados_gravados());
        // No save dialog used the queued path, so it would otherwise carry into the next pass.
        dialogos.respostas_salvar.clear();
    }
}

// A Pix key that is a CPF/CNPJ other than the creditor's is asked about after
// the note's own questions: "Não", the default, sends the note without the
// code; "Sim" keeps it. A note that can't carry its code is told so, and goes.
TEST_P(AmbasAcoes, pixKeyOfSomeoneElse_naoSendsTheNoteWithoutTheCode) {
    // The key is a CNPJ while the creditor has a CPF, so they differ; the payload must still come
    // out non-empty for the question to arise.
    nota.recebedor = np::pix::Recebedor{"11222333000181", "Outra Empresa", "Curitiba"};
    nota.nota_atual.cpf_credor = "529.982.247-25";
    nota.nota_atual.pix = np::pix::payload_da_nota(*nota.recebedor, nota.nota_atual);
    ASSERT_FALSE(nota.nota_atual.pix.empty());
    const fs::path pdf = pasta / "nota.pdf";
    // Saving composes into the chosen file and printing into print_job.pdf in the working folder,
    // so the expected log line depends on the action.
    const std::string composta = GetParam().nome == std::string("salvar")
                                     ? "construir_pdf " + utf8(pdf)
                                     : "construir_pdf " + utf8(print_job());

    // With no, sem_pix is logged before the note is composed; with yes it never appears.
    for (const bool manter : {false, true}) {
        SCOPED_TRACE(manter);
        dialogos.caixas.clear();
        nota.chamadas.clear();
        dialogos.respostas_salvar.push_back(q(utf8(pdf)));
        dialogos.respostas_perguntas = {manter};

        GetParam().rodar(nota, dialogos, impressoras);

        ASSERT_GE(dialogos.caixas.size(), 2u);
        EXPECT_EQ(dialogos.caixas[0].tipo, Tipo::pergunta);
        EXPECT_EQ(dialogos.caixas[0].texto,
                  QString::fromUtf8("A chave Pix é o CNPJ 11.222.333/0001-81, que não é o "
                                    "CPF/CNPJ do credor nesta nota: quem pagar pelo código paga "
                                    "a esse CNPJ, e quem tiver a nota pode não ser ele.\n"
                                    "Pôr o código Pix na nota? Com \"Não\", ela sai sem ele."));
        EXPECT_EQ(dialogos.caixas.back().tipo, Tipo::informacao);
        const auto sem = std::find(nota.chamadas.begin(), nota.chamadas.end(), "sem_pix");
        const auto compor = std::find(nota.chamadas.begin(), nota.chamadas.end(), composta);
        ASSERT_NE(compor, nota.chamadas.end());
        if (manter)
            EXPECT_EQ(sem, nota.chamadas.end());
        else
            EXPECT_LT(sem, compor) << "the note is composed without the code";
    }

    // Words that state another amount, accepted: the note goes without a
    // code, and an "Aviso" says why.
    dialogos.caixas.clear();
    nota.chamadas.clear();
    // Now the key is the creditor's own number, so there is no ownership question; the words
    // disagree with the amount, which empties the payload, and the single yes answers the words
    // question.
    nota.nota_atual.cpf_credor = "11.222.333/0001-81";
    nota.nota_atual.extenso = "Cem reais";
    nota.nota_atual.pix = np::pix::payload_da_nota(*nota.recebedor, nota.nota_atual);
    EXPECT_TRUE(nota.nota_atual.pix.empty());
    dialogos.respostas_salvar.push_back(q(utf8(pdf)));
    dialogos.respostas_perguntas = {true};
    GetParam().rodar(nota, dialogos, impressoras);
    // Three boxes: the words question, the Aviso about the missing code, and the success box.
    ASSERT_EQ(dialogos.caixas.size(), 3u);
    EXPECT_EQ(dialogos.caixas[1].tipo, Tipo::aviso);
    EXPECT_TRUE(dialogos.caixas[1].texto.contains(QString::fromUtf8("sai sem o código Pix")))
        << dialogos.caixas[1].texto.toStdString();
    EXPECT_EQ(dialogos.caixas[2].tipo, Tipo::informacao);
}

// Each instance is named after its row's nome, so results read salvar and imprimir.
INSTANTIATE_TEST_SUITE_P(
    Acoes, AmbasAcoes,
    testing::Values(
        Acao{"salvar", [](auto& n, auto& d, auto&) { np::saida::salvar_pdf_dialogo(n, d); }},
        Acao{"imprimir", [](auto& n, auto& d, auto& i) { np::saida::imprimir_direto(n, d, i); }}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- Save ------------------------------------------------------------------

TEST_F(AcoesTest, save_composesIntoChosenPathThenWritesDataThenTellsSuccess) {
    // A non-ASCII file name checks that the path reaches construir_pdf and the box byte for byte.
    const fs::path escolhido = pasta / "Nota de São Paulo.pdf";
    dialogos.respostas_salvar.push_back(q(utf8(escolhido)));

    salvar();

    // nota_completa has no number, so the proposed name is Nota - Rui.pdf, matching the
    // NomeDoArquivo table.
    EXPECT_EQ(dialogos.pedidos_salvar, (std::vector<DialogosFalsos::PedidoArquivo>{
                                           {"pdf", "PDF (*.pdf)", "Nota - Rui.pdf"}}));
    // Saving composes the note before writing the data, the opposite order to printing.
    EXPECT_EQ(nota.chamadas,
              (Chamadas{"validar_datas", "construir_pdf " + utf8(escolhido), "salvar_dados"}));
    EXPECT_TRUE(fs::exists(escolhido));
    EXPECT_TRUE(dados_gravados());
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{
                  {Tipo::informacao, "Sucesso", q("Nota Promissória salva em " + utf8(escolhido))}}));
}

// With nothing to choose from, printing says why and offers to save the PDF
// instead: "Não" writes nothing, "Sim" is the save action itself.
TEST_F(AcoesTest, printWithNothingToChoose_saysWhyAndOffersToSave) {
    struct Caso {
        const char* nome;
        bool sem_servico;
        const char* motivo;
    };
    // sem_servico makes listing the printers fail; the other row lists fine but has no printer to
    // choose.
    const Caso casos[] = {
        {"no print server", true, "O servidor de impressão (CUPS) não está disponível"},
        {"no printer installed", false, "Nenhuma impressora instalada"},
    };
    // No printer is chosen, since there is nothing to choose.
    nota.impressora = "";
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        impressoras.falhar_listagem = caso.sem_servico;
        // The offer is the reason followed by the question, and it is shown again unchanged on the
        // second run.
        const Caixa oferta{Tipo::pergunta, "Imprimir",
                           q(std::string(caso.motivo) + ".\nSalvar em PDF em vez de imprimir?")};
        dialogos.caixas.clear();
        dialogos.pedidos_salvar.clear();
        nota.chamadas.clear();
        dialogos.respostas_perguntas = {false};
        imprimir();
        EXPECT_EQ(dialogos.caixas, std::vector<Caixa>{oferta});
        EXPECT_TRUE(dialogos.pedidos_salvar.empty());
        EXPECT_EQ(nota.chamadas, Chamadas{"validar_datas"}) << "nothing written";

        const fs::path escolhido = pasta / (std::string(caso.nome) + ".pdf");
        dialogos.caixas.clear();
        // Yes leads into the save action: its dialog takes the queued path, and the success box
        // follows the offer.
        dialogos.respostas_perguntas = {true};
        dialogos.respostas_salvar.push_back(q(utf8(escolhido)));
        imprimir();
        EXPECT_TRUE(fs::exists(escolhido));
        EXPECT_EQ(dialogos.caixas,
                  (std::vector<Caixa>{oferta, {Tipo::informacao, "Sucesso",
                                               q("Nota Promissória salva em " + utf8(escolhido))}}));
        EXPECT_TRUE(impressoras.impressos.empty());
    }
}

// Traced from the rows: slash, backslash and colon become hyphens; tabs, asterisks, question
// marks, quotes, angle brackets and bars are dropped; spaces at the ends and a trailing dot go; a
// number of .. vanishes; an empty part drops its separator.
TEST(NomeDoArquivo, proposedNameIsTheNumberAndTheDebtorWithWhatNoFileNameHoldsTakenOut) {
    struct Caso {
        const char* numero;
        const char* devedor;
        const char* nome;
    };
    const Caso casos[] = {
        {"017", "Rui", "Nota 017 - Rui.pdf"},
        {"017/2026", "José da Silva", "Nota 017-2026 - José da Silva.pdf"},
        {"", "Ana", "Nota - Ana.pdf"},
        {"5", "", "Nota 5.pdf"},
        {"", "", "Nota.pdf"},
        {"..", "../../etc/passwd", "Nota - ..-..-etc-passwd.pdf"},
        {"1\t2", "A*B?\"C\" <D>|E F.", "Nota 12 - ABC DE F.pdf"},
        {" 3 ", "Ana\\Bia: Ltda", "Nota 3 - Ana-Bia- Ltda.pdf"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        np::Nota nota;
        nota.numero = caso.numero;
        nota.devedor = caso.devedor;
        // Each row sets only the number and the debtor; every other field stays empty.
        EXPECT_EQ(np::saida::nome_de_arquivo_da_nota(nota).toStdString(), caso.nome);
    }
    np::Nota longa;
    longa.devedor = std::string(300, 'x');
    // Three hundred x's are cut to 80: Nota, the separator, 80 letters and .pdf make 4 + 3 + 80 +
    // 4 = 91 characters.
    EXPECT_EQ(np::saida::nome_de_arquivo_da_nota(longa).size(), 4 + 3 + 80 + 4);
}

TEST_F(AcoesTest, saveDialogCancelled_writesNothingAndShowsNoBox) {
    salvar(); // no answer queued: the dialog is cancelled

    // The dialog was shown once, and cancelling it stops everything after the date check.
    EXPECT_EQ(dialogos.pedidos_salvar.size(), 1u);
    EXPECT_EQ(nota.chamadas, Chamadas{"validar_datas"});
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_FALSE(dados_gravados());
    EXPECT_TRUE(fs::is_empty(pasta / "trabalho"));
}

struct FalhaAoSalvar {
    const char* nome;
    std::optional<std::string> falha_pdf;
    std::optional<std::string> falha_dados;
    // Whether the chosen PDF is still on disk after the failure.
    bool nota_fica;
    Tipo tipo;
    const char* titulo;
    std::string texto; // "{caminho}" stands for the chosen path
};

class SalvarComFalha : public AcoesTest, public testing::WithParamInterface<FalhaAoSalvar> {};

TEST_P(SalvarComFalha, stopsThereAndTellsUserAndStderrWhatHappened) {
    const auto& caso = GetParam();
    const fs::path escolhido = pasta / "nota.pdf";
    dialogos.respostas_salvar.push_back(q(utf8(escolhido)));
    nota.falha_pdf = caso.falha_pdf;
    nota.falha_dados = caso.falha_dados;

    // Stderr is captured around the action so the logged line can be compared with the box.
    testing::internal::CaptureStderr();
    salvar();
    const std::string saida_erro = testing::internal::GetCapturedStderr();

    Chamadas esperadas{"validar_datas", "construir_pdf " + utf8(escolhido)};
    if (!caso.falha_pdf)
        esperadas.push_back("salvar_dados"); // a note that failed leaves the data alone
    EXPECT_EQ(nota.chamadas, esperadas);
    EXPECT_EQ(fs::exists(escolhido), caso.nota_fica);
    // False in both rows: a failed composition never reaches salvar_dados, and a failing
    // salvar_dados throws before writing.
    EXPECT_FALSE(dados_gravados());
    std::string texto = caso.texto;
    if (auto onde = texto.find("{caminho}"); onde != std::string::npos)
        texto.replace(onde, 9, utf8(escolhido));
    EXPECT_EQ(dialogos.caixas, (std::vector<Caixa>{{caso.tipo, q(caso.titulo), q(texto)}}));
    // The box text goes to stderr unchanged, plus a newline.
    EXPECT_EQ(saida_erro, texto + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Acoes, SalvarComFalha,
    testing::Values(FalhaAoSalvar{"noteCannotBeComposed", "disco cheio", std::nullopt, false,
                                  Tipo::erro, "Erro", ERRO_SALVAR + "disco cheio"},
                    // The note is there: the box says so, and what was lost.
                    FalhaAoSalvar{"dataCannotBeWritten", std::nullopt, "sem espaço", true,
                                  Tipo::aviso, "Aviso",
                                  "A nota foi salva em {caminho}, mas os dados não puderam ser "
                                  "gravados: sem espaço"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(AcoesTest, saveFailureDescriptionOnSeveralLines_isOneLineOnStderr) {
    dialogos.respostas_salvar.push_back(q(utf8(pasta / "nota.pdf")));
    nota.falha_pdf = "primeira\nsegunda";

    testing::internal::CaptureStderr();
    salvar();
    const std::string saida_erro = testing::internal::GetCapturedStderr();

    // Stderr gets the description on one line, its newline turned into a space, while the box
    // keeps both lines.
    EXPECT_EQ(saida_erro, ERRO_SALVAR + "primeira segunda\n");
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].texto, q(ERRO_SALVAR + "primeira\nsegunda"));
}

// ---- Print -----------------------------------------------------------------

TEST_F(AcoesTest, print_writesDataThenComposesPrintJobInCwdThenPrints) {
    imprimir();

    // Printing writes the data first, then composes into print_job.pdf under the working directory
    // of that moment.
    const Chamadas esperadas{"validar_datas", "salvar_dados",
                             "construir_pdf " + utf8(fs::current_path() / "print_job.pdf")};
    EXPECT_EQ(nota.chamadas, esperadas);
    ASSERT_EQ(impressoras.impressos.size(), 1u);
    const fs::path impresso = de_utf8(impressoras.impressos[0].caminho);
    // The path handed to the printer is absolute and names the same file in trabalho.
    EXPECT_TRUE(impresso.is_absolute());
    EXPECT_TRUE(fs::equivalent(impresso, print_job()));
    EXPECT_EQ(impressoras.impressos[0].impressora, "Fila PDF");
    EXPECT_TRUE(dados_gravados());
    EXPECT_EQ(np::teste::ler_arquivo(print_job()), "%PDF nota 1"); // stays for the spooler
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{{Tipo::informacao, QString::fromUtf8("Impressão"),
                                   "Documento enviado para: Fila PDF"}}));
}

TEST_F(AcoesTest, printTwice_usesWorkingDirectoryOfEachMoment) {
    // The second print runs inside another folder; the guard restores trabalho at the closing
    // brace.
    imprimir();
    fs::create_directory(pasta / "outra");
    {
        DiretorioDeTrabalho outra(pasta / "outra");
        imprimir();
    }

    ASSERT_EQ(impressoras.impressos.size(), 2u);
    EXPECT_TRUE(fs::equivalent(de_utf8(impressoras.impressos[0].caminho), print_job()));
    EXPECT_TRUE(fs::equivalent(de_utf8(impressoras.impressos[1].caminho),
                               pasta / "outra" / "print_job.pdf"));
    EXPECT_EQ(np::teste::ler_arquivo(print_job()), "%PDF nota 1");
    // Each folder keeps its own job, numbered by NotaFalsa's composition counter, so the first was
    // not overwritten.
    EXPECT_EQ(np::teste::ler_arquivo(pasta / "outra" / "print_job.pdf"), "%PDF nota 2");
}

TEST_F(AcoesTest, printWithoutPrinter_warnsAndWritesNothing) {
    // Unlike the offer to save, a list that has a printer with none chosen gets only a warning.
    impressoras.nomes = {"Laser"};
    nota.impressora = "";

    imprimir();

    EXPECT_EQ(nota.chamadas, Chamadas{"validar_datas"});
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{{Tipo::aviso, "Aviso", "Selecione uma impressora na lista!"}}));
    EXPECT_TRUE(impressoras.impressos.empty());
    EXPECT_FALSE(dados_gravados());
    EXPECT_TRUE(fs::is_empty(pasta / "trabalho"));
}

class NomeDeImpressora : public AcoesTest, public testing::WithParamInterface<std::string> {};

TEST_P(NomeDeImpressora, reachesBackendWholeAndBoxShowsItUnquoted) {
    nota.impressora = GetParam();

    imprimir();

    ASSERT_EQ(impressoras.impressos.size(), 1u);
    EXPECT_EQ(impressoras.impressos[0].impressora, GetParam());
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{{Tipo::informacao, QString::fromUtf8("Impressão"),
                                   q("Documento enviado para: " + GetParam())}}));
}

// Spaces at the ends, parentheses, non-ASCII letters and backslashes must all reach the printer
// unchanged.
INSTANTIATE_TEST_SUITE_P(Acoes, NomeDeImpressora,
                         testing::Values("HP LaserJet 1020", "Impressora do escritório (2º andar)",
                                         " espaços nas pontas ", "\\\\servidor\\Fila Térreo"));

class NomeComAspas : public AcoesTest, public testing::WithParamInterface<std::string> {};

TEST_P(NomeComAspas, refusedBeforeAnythingIsWritten) {
    nota.impressora = GetParam();
    // The expected text comes from parametros_printto itself, and the assert makes sure it refuses
    // each name.
    std::string descricao;
    try {
        np::plataforma::parametros_printto(GetParam());
    } catch (const std::invalid_argument& e) {
        descricao = e.what();
    }
    ASSERT_FALSE(descricao.empty());

    imprimir();

    EXPECT_EQ(nota.chamadas, Chamadas{"validar_datas"});
    EXPECT_TRUE(impressoras.impressos.empty());
    EXPECT_FALSE(dados_gravados());
    EXPECT_TRUE(fs::is_empty(pasta / "trabalho"));
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{{Tipo::erro, "Erro", q(ERRO_IMPRIMIR + descricao)}}));
}

// Each name holds a double quote, alone or among other text.
INSTANTIATE_TEST_SUITE_P(Acoes, NomeComAspas,
                         testing::Values("HP \"sala\"", "\"", "Fila\" /d \"C:\\outra"));

struct FalhaAoImprimir {
    const char* nome;
    std::optional<std::string> falha_dados;
    std::optional<std::string> falha_pdf;
    std::optional<std::string> falha_impressao;
    bool nota_fica;
    bool impressa;
    Caixa caixa;
    // Whether the box text is also written to stderr, as one line.
    bool linha_stderr; // a write failed
};

class ImprimirComFalha : public AcoesTest, public testing::WithParamInterface<FalhaAoImprimir> {};

TEST_P(ImprimirComFalha, goesAsFarAsItCanAndTheBoxSaysWhatHappened) {
    const auto& caso = GetParam();
    nota.falha_dados = caso.falha_dados;
    nota.falha_pdf = caso.falha_pdf;
    impressoras.falha_impressao = caso.falha_impressao;

    testing::internal::CaptureStderr();
    imprimir();
    const std::string saida_erro = testing::internal::GetCapturedStderr();

    // The data is tried first; its failure holds nothing back.
    EXPECT_EQ(nota.chamadas,
              (Chamadas{"validar_datas", "salvar_dados",
                        "construir_pdf " + utf8(fs::current_path() / "print_job.pdf")}));
    // The data is written unless its own step was told to fail, whatever happens afterwards.
    EXPECT_EQ(dados_gravados(), !caso.falha_dados);
    EXPECT_EQ(fs::exists(print_job()), caso.nota_fica);
    EXPECT_EQ(impressoras.impressos.size(), caso.impressa ? 1u : 0u);
    EXPECT_EQ(dialogos.caixas, std::vector<Caixa>{caso.caixa});
    std::string linha = caso.caixa.texto.toStdString();
    std::replace(linha.begin(), linha.end(), '\n', ' ');
    // Stderr carries the box text with its newlines turned into spaces, or nothing at all.
    EXPECT_EQ(saida_erro, caso.linha_stderr ? linha + "\n" : "");
}

// Appended to the main error when the data failed as well.
const std::string DADOS_TAMBEM = "\nOs dados também não puderam ser gravados: sem espaço";

// The printer's refusal is the only row with no stderr line; when only the data fails the note is
// still printed, and the box is an Aviso.
INSTANTIATE_TEST_SUITE_P(
    Acoes, ImprimirComFalha,
    testing::Values(
        FalhaAoImprimir{"dataCannotBeWritten", "sem espaço", std::nullopt, std::nullopt, true, true,
                        Caixa{Tipo::aviso, "Aviso",
                              q("A nota foi enviada para Fila PDF, mas os dados não puderam ser "
                                "gravados: sem espaço")},
                        true},
        FalhaAoImprimir{"noteCannotBeComposed", std::nullopt, "fonte ausente", std::nullopt, false,
                        false, Caixa{Tipo::erro, "Erro", q(ERRO_IMPRIMIR + "fonte ausente")}, true},
        FalhaAoImprimir{"backendRefuses", std::nullopt, std::nullopt, "impressora offline", true,
                        false, Caixa{Tipo::erro, "Erro", q(ERRO_IMPRIMIR + "impressora offline")},
                        false},
        FalhaAoImprimir{
            "dataAndNoteFail", "sem espaço", "fonte ausente", std::nullopt, false, false,
            Caixa{Tipo::erro, "Erro", q(ERRO_IMPRIMIR + "fonte ausente" + DADOS_TAMBEM)}, true},
        FalhaAoImprimir{
            "dataFailsAndBackendRefuses", "sem espaço", std::nullopt, "impressora offline", true,
            false,
            Caixa{Tipo::erro, "Erro", q(ERRO_IMPRIMIR + "impressora offline" + DADOS_TAMBEM)},
            true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(AcoesTest, printFromRemovedWorkingDirectory_keepsDataAndTellsUser) {
    fs::create_directory(pasta / "some");
    DiretorioDeTrabalho sumida(pasta / "some");
    // Removing the folder that is now the working directory makes locating it fail at print time.
    fs::remove(pasta / "some");

    testing::internal::CaptureStderr();
    imprimir();
    const std::string saida_erro = testing::internal::GetCapturedStderr();

    // The data step still writes its file, which lives outside the removed folder; composition is
    // never reached.
    EXPECT_EQ(nota.chamadas, (Chamadas{"validar_datas", "salvar_dados"}));
    EXPECT_TRUE(dados_gravados());
    EXPECT_TRUE(impressoras.impressos.empty());
    const std::string texto = ERRO_IMPRIMIR + "não foi possível localizar a pasta de trabalho: "
                                              "arquivo ou pasta não encontrado";
    EXPECT_EQ(dialogos.caixas, (std::vector<Caixa>{{Tipo::erro, "Erro", q(texto)}}));
    EXPECT_EQ(saida_erro, texto + "\n");
}

} // namespace
