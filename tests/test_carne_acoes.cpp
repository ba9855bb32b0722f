// Saving and printing an installment book through the dialog seam: the checks
// that stop it, the order of the writes, and what a failure leaves.
#include "saida/carne.h"
#include "plataforma/arquivo.h"
#include "support/impressoras_falsas.h"
#include "support/dialogos_falsos.h"
#include "support/leitor_pdf.h"
#include "support/support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using np::plataforma::ImpressorasFalsas;
using np::saida::Carne;
using np::teste::DialogosFalsos;
using np::teste::DiretorioDeTrabalho;
using np::teste::PastaTemporaria;
using Caixa = DialogosFalsos::Caixa;
using Tipo = DialogosFalsos::Tipo;
using Chamadas = std::vector<std::string>;
using ::testing::IsEmpty;

namespace {

// Copies the UTF-8 bytes of the path into a std::string, so names such as "Carnê de São Paulo.pdf"
// keep their accents when q passes them to QString::fromStdString, which reads UTF-8.
std::string utf8(const fs::path& caminho) {
    const std::u8string bytes = caminho.u8string();
    return std::string(bytes.begin(), bytes.end());
}

QString q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// The window as the actions see it: it writes a real saved-data file, notes
// what it was asked and when, and can fail.
class JanelaFalsa : public np::saida::ContextoCarne {
  public:
    // The saved-data file that salvar_dados really writes; dados_gravados checks whether it
    // exists.
    fs::path arquivo_dados;
    std::string impressora = "Fila PDF";
    // When set, salvar_dados throws a runtime_error with this text instead of writing.
    std::optional<std::string> falha_dados;
    // The window's calls in order, checked to prove which steps ran and in what sequence.
    Chamadas chamadas;
    // Whether the set's file was already there when the data was written.
    std::optional<fs::path> carne_esperado;
    bool carne_existia_ao_salvar_dados = false;

    void salvar_dados() override {
        chamadas.push_back("salvar_dados");
        // Checked before the possible throw and the write, so it shows whether the action wrote
        // the set before asking for the data.
        if (carne_esperado)
            carne_existia_ao_salvar_dados = fs::exists(*carne_esperado);
        if (falha_dados)
            throw std::runtime_error(*falha_dados);
        // A real write, so a test can tell from the file whether the data step happened.
        np::plataforma::gravar_arquivo_inteiro(arquivo_dados, "{}");
    }
    std::string impressora_escolhida() override {
        chamadas.push_back("impressora");
        return impressora;
    }
    // Where the cursor was sent after a "Não": a field's label, or "parcela k".
    std::vector<std::string> focos;
    // focar and focar_parcela record where the cursor was sent, so the tests can check it.
    void focar(std::string_view chave) override { focos.emplace_back(chave); }
    void focar_parcela(int k) override { focos.push_back("parcela " + std::to_string(k)); }
};

// Builds a plan and its table with montar_tabela, and fills every required form field with values
// the tests treat as valid.
Carne carne_de(const std::string& valor, int quantidade, const std::string& primeiro,
               const std::string& emissao) {
    np::parcelas::Plano plano;
    plano.numero = "017";
    plano.primeiro_vencimento = primeiro;
    plano.quantidade = quantidade;
    plano.valor = valor;
    Carne carne;
    carne.base.numero = "017";
    carne.base.credor = "Loja Modelo";
    // Valid numbers: no question unless a test spoils one.
    carne.base.cpf_credor = "12.345.678/0001-95";
    carne.base.cidade = "Curitiba";
    carne.base.emissao = emissao;
    carne.base.devedor = "Cliente Exemplo";
    carne.base.cpf_devedor = "529.982.247-25";
    carne.tabela = np::parcelas::montar_tabela(plano);
    carne.plano = plano;
    return carne;
}

class CarneAcoes : public ::testing::Test {
  protected:
    // The constructor body runs after pasta exists, so the data file sits inside it.
    CarneAcoes() { janela.arquivo_dados = pasta / "dados_salvos.json"; }

    void salvar() { np::saida::salvar_carne_dialogo(carne, janela, dialogos); }
    void imprimir() { np::saida::imprimir_carne(carne, janela, dialogos, impressoras); }
    bool dados_gravados() const { return fs::exists(janela.arquivo_dados); }
    // carne_job.pdf lies in the working folder set up by cwd.
    fs::path carne_job() const { return pasta / "trabalho" / "carne_job.pdf"; }

    PastaTemporaria pasta;
    // Declared after pasta, so pasta exists when the lambda runs. The lambda creates "trabalho"
    // and makes it the working folder for relative job files.
    DiretorioDeTrabalho cwd{[this] {
        fs::create_directory(pasta / "trabalho");
        return pasta / "trabalho";
    }()};
    // 100,00 in 3 installments, due from 31/01/2026, issued 15/01/2026: a set with nothing to ask
    // about.
    Carne carne = carne_de("100,00", 3, "31/01/2026", "15/01/2026");
    JanelaFalsa janela;
    DialogosFalsos dialogos;
    ImpressorasFalsas impressoras;
    np::teste::LeitorPdf leitor;
};

// ---- What stops both actions before anything is asked or written ------------

struct CasoParada {
    const char* nome;
    // Spoils the set or queues answers to questions.
    std::function<void(Carne&, DialogosFalsos&)> preparar;
    // The boxes shown, given the verb of the question's last line.
    std::function<std::vector<Caixa>(const char* verbo)> caixas;
};

// Each stop case runs with both actions: the bool is true for printing and false for saving.
class Paradas : public CarneAcoes,
                public ::testing::WithParamInterface<std::tuple<CasoParada, bool>> {};

TEST_P(Paradas, nothingIsAskedForWrittenOrPrinted) {
    const auto& [caso, imprimindo] = GetParam();
    caso.preparar(carne, dialogos);
    // A save answer is queued, so an action that wrongly reached the dialog would write carne.pdf
    // and fail the check below.
    dialogos.respostas_salvar.push_back(q(utf8(pasta / "carne.pdf")));

    if (imprimindo)
        imprimir();
    else
        salvar();

    EXPECT_EQ(dialogos.caixas, caso.caixas(imprimindo ? "Imprimir" : "Salvar"));
    EXPECT_TRUE(dialogos.pedidos_salvar.empty());
    EXPECT_TRUE(impressoras.impressos.empty());
    EXPECT_FALSE(dados_gravados());
    EXPECT_FALSE(fs::exists(pasta / "carne.pdf"));
    // The empty working folder shows no carne_job.pdf was composed.
    EXPECT_TRUE(fs::is_empty(pasta / "trabalho"));
    EXPECT_THAT(janela.chamadas, IsEmpty()) << "not even the printer is asked for";
}

// The third row, index 2, is reported as "parcela 3".
const Caixa ERRO_DATA_3{Tipo::erro, "Erro",
                        QString::fromUtf8("Data inválida: parcela 3\nUse o formato DD/MM/AAAA")};
const Caixa PERGUNTA_1{Tipo::pergunta, "Aviso",
                       QString::fromUtf8("A parcela 1 vence antes da data de emissão.\n"
                                         "Continuar mesmo assim?")};

Caixa aviso_cpf(const char* papel, const char* numero, const char* verbo) {
    return {Tipo::pergunta, "Aviso",
            QString::fromUtf8(std::string("O CPF/CNPJ do ") + papel + " (" + numero +
                              ") não é válido.\n" + verbo + " mesmo assim?")};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Casos, Paradas,
    ::testing::Combine(
        ::testing::Values(
            CasoParada{"valorPequenoDemais",
                       [](Carne& c, auto&) { c = carne_de("0,04", 5, "31/01/2026", "15/01/2026"); },
                       [](const char*) {
                           // 4 cents split over 5 installments is less than a cent each.
                           return std::vector<Caixa>{{Tipo::erro, "Erro",
                               QString::fromUtf8("O valor é pequeno demais para 5 parcelas.")}};
                       }},
            CasoParada{"emissaoInvalida",
                       [](Carne& c, auto&) { c.base.emissao = "29/02/2025"; },
                       [](const char*) {
                           // 2025 is not a leap year, so 29/02/2025 is no date.
                           return std::vector<Caixa>{{Tipo::erro, "Erro",
                               QString::fromUtf8("Data inválida: Data Emissão (DD/MM/AAAA):\n"
                                                 "Use o formato DD/MM/AAAA")}};
                       }},
            CasoParada{"vencimentoEditadoInvalido",
                       [](Carne& c, auto&) { c.tabela.parcelas[2].vencimento = "31/04/2026"; },
                       [](const char*) { return std::vector<Caixa>{ERRO_DATA_3}; }},
            CasoParada{"venceAntesDaEmissao_respostaNao",
                       [](Carne& c, auto& d) {
                           // Issued 01/02/2026, after the first due date 31/01/2026, so
                           // installment 1 is asked about and the queued "Não" stops the action.
                           c.base.emissao = "01/02/2026";
                           d.respostas_perguntas.push_back(false);
                       },
                       [](const char*) { return std::vector<Caixa>{PERGUNTA_1}; }},
            // The taxpayer numbers are asked about once for the whole set.
            CasoParada{"cpfDoDevedorInvalido_respostaNao",
                       [](Carne& c, auto& d) {
                           c.base.cpf_devedor = "529.982.247-24";
                           d.respostas_perguntas.push_back(false);
                       },
                       [](const char* verbo) {
                           return std::vector<Caixa>{
                               aviso_cpf("devedor", "529.982.247-24", verbo)};
                       }},
            // The form's required values, missing from every note of the set,
            // are listed once, before any other question.
            CasoParada{"faltamCredorEDevedor_respostaNao",
                       [](Carne& c, auto&) {
                           c.base.credor = "";
                           c.base.emissao = "01/02/2026";
                           // A blank devedor counts as missing. No answer is queued, and the
                           // single box shows the missing-data question stops the action before
                           // the due-date one.
                           c.base.devedor = " ";
                       },
                       [](const char* verbo) {
                           return std::vector<Caixa>{{Tipo::pergunta, "Aviso",
                               QString::fromUtf8("Faltam dados obrigatórios das notas:\n"
                                                 "• Credor\n• Devedor\n\n"
                                                 "Sem eles, as notas podem não ter validade "
                                                 "como notas promissórias.\n") +
                                   verbo + " mesmo assim?"}};
                       }},
            // The rows, just edited, are asked about before the form's values.
            CasoParada{"somaDiferenteDoPlano_respostaNao",
                       [](Carne& c, auto& d) {
                           c.base.credor = "";
                           // The question's total of 110,00 shows this edit raised the rows' sum
                           // by 10,00 over the plan's 100,00. The empty creditor is not asked
                           // about, so the table comes first.
                           c.tabela.parcelas[1].valor = "43,33";
                           d.respostas_perguntas.push_back(false);
                       },
                       [](const char* verbo) {
                           return std::vector<Caixa>{{Tipo::pergunta, "Aviso",
                               QString::fromUtf8("A soma das parcelas (R$ 110,00) é diferente "
                                                 "do valor informado (R$ 100,00): R$ 10,00 a "
                                                 "mais.\n") + verbo + " mesmo assim?"}};
                       }},
            CasoParada{"venceAntesSim_depoisCnpjDoCredorNao",
                       [](Carne& c, auto& d) {
                           c.base.emissao = "01/02/2026";
                           c.base.cpf_credor = "12.345.678/0001-90";
                           // "Sim" to the due-date question lets the action go on to the
                           // creditor's number, where "Não" stops it.
                           d.respostas_perguntas = {true, false};
                       },
                       [](const char* verbo) {
                           return std::vector<Caixa>{
                               PERGUNTA_1, aviso_cpf("credor", "12.345.678/0001-90", verbo)};
                       }}),
        ::testing::Bool()),
    [](const auto& info) {
        // Test names join the case with "_imprimir" or "_salvar".
        return std::string(std::get<0>(info.param).nome) +
               (std::get<1>(info.param) ? "_imprimir" : "_salvar");
    });
// clang-format on

// After "Não", the cursor goes where the answer can be changed: the form's
// field, or the installment's due date in the table.
TEST_F(CarneAcoes, afterNao_theFocusGoesToTheFieldConcerned) {
    struct Caso {
        const char* nome;
        std::function<void(Carne&)> preparar;
        std::vector<bool> respostas;
        std::string foco;
    };
    const std::vector<Caso> casos = {
        {"missing city and debtor's id",
         [](Carne& c) {
             c.base.cidade = "";
             c.base.cpf_devedor = "";
         },
         {false},
         "Cidade:"},
        {"second installment edited to fall before the issue date",
         [](Carne& c) { c.tabela.parcelas[1].vencimento = "10/01/2026"; },
         {false},
         "parcela 2"},
        {"bad debtor's number after the missing box",
         [](Carne& c) {
             c.base.credor = "";
             c.base.cpf_devedor = "529.982.247-24";
         },
         {true, false},
         "CPF/CNPJ Devedor:"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case works on a copy and a new window, so edits and focus records don't carry over,
        // while the data path stays shared.
        Carne este = carne;
        caso.preparar(este);
        JanelaFalsa outra;
        outra.arquivo_dados = janela.arquivo_dados;
        // "parcela 2" is where the second row's date lands; the third case answers "Sim" to the
        // missing box and "Não" to the debtor's number.
        dialogos.respostas_perguntas.assign(caso.respostas.begin(), caso.respostas.end());
        np::saida::imprimir_carne(este, outra, dialogos, impressoras);
        EXPECT_EQ(outra.focos, std::vector<std::string>{caso.foco});
        EXPECT_TRUE(impressoras.impressos.empty());
        EXPECT_FALSE(dados_gravados());
    }
}

TEST_F(CarneAcoes, badTaxpayerNumberAnsweredSim_goesOn) {
    carne.base.cpf_devedor = "529.982.247-24";
    dialogos.respostas_perguntas.push_back(true);
    imprimir();
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    // The second box is the print confirmation, so "Sim" let printing go on.
    EXPECT_EQ(dialogos.caixas[0], aviso_cpf("devedor", "529.982.247-24", "Imprimir"));
    EXPECT_EQ(dialogos.caixas[1].titulo, QString::fromUtf8("Impressão"));
    EXPECT_EQ(impressoras.impressos.size(), 1u);
}

// ---- Save --------------------------------------------------------------------

TEST_F(CarneAcoes, save_writesTheWholeSetThenTheDataThenSaysSo) {
    // Accented characters check that the chosen path survives the trip through QString and back.
    const fs::path escolhido = pasta / "Carnê de São Paulo.pdf";
    dialogos.respostas_salvar.push_back(q(utf8(escolhido)));
    janela.carne_esperado = escolhido;

    salvar();

    // One request: the extension, the filter and the proposed name built from number and debtor.
    EXPECT_EQ(dialogos.pedidos_salvar,
              (std::vector<DialogosFalsos::PedidoArquivo>{
                  {"pdf", "PDF (*.pdf)", QString::fromUtf8("Carnê 017 - Cliente Exemplo.pdf")}}));
    EXPECT_EQ(janela.chamadas, Chamadas{"salvar_dados"});
    // On save, the set is written before the data.
    EXPECT_TRUE(janela.carne_existia_ao_salvar_dados);
    EXPECT_TRUE(dados_gravados());
    EXPECT_EQ(dialogos.caixas, (std::vector<Caixa>{{Tipo::informacao, "Sucesso",
                                                    q("Carnê salvo em " + utf8(escolhido))}}));
    const auto paginas = leitor.ler_paginas(escolhido);
    ASSERT_EQ(paginas.size(), 2u);
    // The last note of the 3-installment set is on the second page.
    EXPECT_NE(paginas[1].achar("NOTA PROMISSÓRIA Nº 017-03/03"), nullptr);
}

// A Pix key that is a CPF/CNPJ other than the creditor's is asked about once
// for the set: "Não" writes every installment without a code, "Sim" with its
// own.
TEST_F(CarneAcoes, pixKeyOfSomeoneElse_askedOnce_naoWritesTheSetWithoutCodes) {
    carne.pix = np::pix::Recebedor{"52998224725", "Outra Pessoa", "Curitiba"};
    for (const bool manter : {false, true}) {
        SCOPED_TRACE(manter);
        dialogos.caixas.clear();
        const fs::path escolhido = pasta / (manter ? "com.pdf" : "sem.pdf");
        dialogos.respostas_salvar.push_back(q(utf8(escolhido)));
        // One answer per pass: "Não" leaves the codes out, "Sim" keeps them.
        dialogos.respostas_perguntas = {manter};

        salvar();

        ASSERT_EQ(dialogos.caixas.size(), 2u);
        EXPECT_EQ(dialogos.caixas[0].tipo, Tipo::pergunta);
        EXPECT_TRUE(dialogos.caixas[0].texto.startsWith(
            QString::fromUtf8("A chave Pix é o CPF 529.982.247-25, que não é o CPF/CNPJ do credor")))
            << dialogos.caixas[0].texto.toStdString();
        EXPECT_TRUE(dialogos.caixas[0].texto.endsWith(
            QString::fromUtf8("Pôr o código Pix nas notas? Com \"Não\", elas saem sem ele.")));
        EXPECT_EQ(dialogos.caixas[1].tipo, Tipo::informacao);
        // Every page has, or lacks, the Pix text, depending on the answer.
        for (const auto& pagina : leitor.ler_paginas(escolhido))
            EXPECT_EQ(pagina.achar("Pague com Pix") != nullptr, manter);
    }
}

// The save dialog proposes the set's name from the form's number and debtor,
// made safe for a file name as a single note's is: no separator survives, so
// the name can't lead the dialog to another folder.
TEST_F(CarneAcoes, save_proposesTheSetsNameMadeSafeForAFileName) {
    struct Caso {
        const char* numero;
        const char* devedor;
        const char* nome;
    };
    // Separators ('/', ':', '\\') become '-' and *?"<>| disappear, along with a trailing dot. For
    // example, "A*B?\"C\" <D>|E." becomes "ABC DE", and an empty number leaves no extra space.
    const Caso casos[] = {
        {"017", "Cliente Exemplo", "Carnê 017 - Cliente Exemplo.pdf"},
        {"017/2026", "José: Silva", "Carnê 017-2026 - José- Silva.pdf"},
        {"../../x", "../../x", "Carnê ..-..-x - ..-..-x.pdf"},
        {"..\\..\\x", "A*B?\"C\" <D>|E.", "Carnê ..-..-x - ABC DE.pdf"},
        {"", "Ana", "Carnê - Ana.pdf"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        carne.base.numero = caso.numero;
        carne.base.devedor = caso.devedor;
        dialogos.pedidos_salvar.clear();
        salvar(); // cancelled: nothing is written
        EXPECT_EQ(dialogos.pedidos_salvar,
                  (std::vector<DialogosFalsos::PedidoArquivo>{
                      {"pdf", "PDF (*.pdf)", QString::fromUtf8(caso.nome)}}));
    }
    EXPECT_THAT(dialogos.caixas, IsEmpty());
    // No box and no data: each cancelled dialog stopped the action.
    EXPECT_FALSE(dados_gravados());
}

TEST_F(CarneAcoes, dueBeforeIssue_answeredSim_goesOnAndIsAskedOnce) {
    // Issued after the first due date 31/01/2026; the save still shows one question, about
    // installment 1.
    carne.base.emissao = "15/03/2026";
    dialogos.respostas_perguntas.push_back(true);
    dialogos.respostas_salvar.push_back(q(utf8(pasta / "carne.pdf")));

    salvar();

    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_EQ(dialogos.caixas[0], PERGUNTA_1);
    EXPECT_EQ(dialogos.caixas[1].titulo, "Sucesso");
    EXPECT_EQ(janela.chamadas, Chamadas{"salvar_dados"});
    EXPECT_EQ(leitor.ler_paginas(pasta / "carne.pdf").size(), 2u);
}

TEST_F(CarneAcoes, saveDialogCancelled_writesNothingAndShowsNoBox) {
    // No save answer is queued, so the dialog counts as cancelled.
    salvar();
    EXPECT_EQ(dialogos.pedidos_salvar.size(), 1u);
    EXPECT_THAT(janela.chamadas, IsEmpty());
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_FALSE(dados_gravados());
}

struct FalhaAoSalvar {
    const char* nome;
    std::function<void(const fs::path& pasta, Carne&, JanelaFalsa&)> preparar;
    const char* destino; // under the temporary folder
    // The start of the message after the fixed prefix; an empty one checks the prefix alone.
    std::string descricao_comeca;
};

class SalvarComFalha : public CarneAcoes, public ::testing::WithParamInterface<FalhaAoSalvar> {};

TEST_P(SalvarComFalha, namesWhatFailedAndLeavesNothingHalfWritten) {
    const FalhaAoSalvar& caso = GetParam();
    caso.preparar(pasta.caminho(), carne, janela);
    const fs::path destino = pasta / caso.destino;
    // For "sumiu/carne.pdf" the folder doesn't exist, so no previous set can be written or
    // checked.
    if (fs::exists(destino.parent_path()))
        np::teste::escrever_arquivo(destino, "carnê anterior");
    dialogos.respostas_salvar.push_back(q(utf8(destino)));

    testing::internal::CaptureStderr();
    salvar();
    const std::string erro = testing::internal::GetCapturedStderr();

    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, Tipo::erro);
    EXPECT_EQ(dialogos.caixas[0].titulo, "Erro");
    const std::string texto = dialogos.caixas[0].texto.toStdString();
    // rfind from position 0 returns 0 only when the text starts with the expected prefix.
    EXPECT_EQ(texto.rfind("Erro ao salvar o carnê: " + caso.descricao_comeca, 0), 0u) << texto;
    // The failure is logged to standard error exactly once.
    EXPECT_EQ(std::count(erro.begin(), erro.end(), '\n'), 1) << erro;
    if (fs::exists(destino.parent_path())) {
        EXPECT_EQ(np::teste::ler_arquivo(destino), "carnê anterior");
    }
    EXPECT_THAT(janela.chamadas, IsEmpty()) << "no data after a failed set";
    EXPECT_FALSE(dados_gravados());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SalvarComFalha,
    ::testing::Values(FalhaAoSalvar{"marcaDaguaNaoEImagem",
                                    [](const fs::path& pasta, Carne& c, JanelaFalsa&) {
                                        // A file whose bytes are text, so loading it as an image
                                        // fails.
                                        np::teste::escrever_arquivo(pasta / "marca.png", "texto");
                                        c.watermark_path = (pasta / "marca.png").string();
                                    },
                                    "carne.pdf", "não foi possível carregar a marca d'água"},
                      FalhaAoSalvar{"pastaQueNaoExiste",
                                    [](const fs::path&, Carne&, JanelaFalsa&) {}, "sumiu/carne.pdf",
                                    ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- Print -------------------------------------------------------------------

TEST_F(CarneAcoes, print_dataFirstThenTheSetInCarneJobThenThePrinter) {
    janela.carne_esperado = carne_job();

    imprimir();

    EXPECT_EQ(janela.chamadas, (Chamadas{"impressora", "salvar_dados"}));
    // On print the data is written before the set, the opposite of save.
    EXPECT_FALSE(janela.carne_existia_ao_salvar_dados);
    ASSERT_EQ(impressoras.impressos.size(), 1u);
    const fs::path impresso(impressoras.impressos[0].caminho);
    // The printer gets an absolute path even though carne_job.pdf was named relative to the
    // working folder.
    EXPECT_TRUE(impresso.is_absolute());
    EXPECT_TRUE(fs::equivalent(impresso, carne_job()));
    EXPECT_EQ(impressoras.impressos[0].impressora, "Fila PDF");
    EXPECT_EQ(leitor.ler_paginas(carne_job()).size(), 2u) << "stays for the spooler";
    EXPECT_TRUE(dados_gravados());
    // Only carne_job.pdf is used, no other job name.
    EXPECT_FALSE(fs::exists(pasta / "trabalho" / "print_job.pdf"));
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{{Tipo::informacao, QString::fromUtf8("Impressão"),
                                   QString::fromUtf8("Carnê enviado para: Fila PDF")}}));
}

TEST_F(CarneAcoes, printWithoutPrinter_warnsAndWritesNothing) {
    impressoras.nomes = {"Fila PDF"};
    // A printer exists but none is chosen, so only a warning is shown.
    janela.impressora = "";
    imprimir();
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{{Tipo::aviso, "Aviso", "Selecione uma impressora na lista!"}}));
    EXPECT_FALSE(dados_gravados());
    EXPECT_TRUE(fs::is_empty(pasta / "trabalho"));
    EXPECT_TRUE(impressoras.impressos.empty());
}

TEST_F(CarneAcoes, printerNameWithAQuote_refusedBeforeAnythingIsWritten) {
    // The quote makes the name refused before any file is written.
    janela.impressora = "Fila\" /x";
    imprimir();
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, Tipo::erro);
    EXPECT_TRUE(
        dialogos.caixas[0].texto.startsWith(QString::fromUtf8("Erro ao imprimir o carnê: ")));
    EXPECT_FALSE(dados_gravados());
    EXPECT_TRUE(fs::is_empty(pasta / "trabalho"));
}

TEST_F(CarneAcoes, printerRefuses_errorBoxAndBothFilesStayWritten) {
    impressoras.falha_impressao = "fila parada";
    testing::internal::CaptureStderr();
    imprimir();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{{Tipo::erro, "Erro",
                                   QString::fromUtf8("Erro ao imprimir o carnê: fila parada")}}));
    // Both files stay written when the printer refuses, because the refusal comes after they are
    // written.
    EXPECT_TRUE(dados_gravados());
    EXPECT_EQ(leitor.ler_paginas(carne_job()).size(), 2u);
}

TEST_F(CarneAcoes, saveDataCantBeWritten_theSetStaysAndTheWarningSaysBoth) {
    janela.falha_dados = "sem espaço";
    const fs::path destino = pasta / "carne.pdf";
    dialogos.respostas_salvar.push_back(q(utf8(destino)));
    testing::internal::CaptureStderr();
    salvar();
    const std::string erro = testing::internal::GetCapturedStderr();
    const std::string texto = "O carnê foi salvo em " + utf8(destino) +
                              ", mas os dados não puderam ser gravados: sem espaço";
    EXPECT_EQ(dialogos.caixas, (std::vector<Caixa>{{Tipo::aviso, "Aviso", q(texto)}}));
    // The same text also goes to standard error, ending with one newline.
    EXPECT_EQ(erro, texto + "\n");
    EXPECT_EQ(leitor.ler_paginas(destino).size(), 2u);
}

// The print is what the user asked for: saved data that can't be written
// doesn't hold it back, and the last box says what became of each.
TEST_F(CarneAcoes, printDataCantBeWritten_theSetIsPrintedAndTheWarningSaysSo) {
    janela.falha_dados = "disco cheio";
    testing::internal::CaptureStderr();
    imprimir();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        dialogos.caixas,
        (std::vector<Caixa>{{Tipo::aviso, "Aviso",
                             QString::fromUtf8("O carnê foi enviado para Fila PDF, mas os "
                                               "dados não puderam ser gravados: disco cheio")}}));
    ASSERT_EQ(impressoras.impressos.size(), 1u);
    // The set still goes to the printer and stays in carne_job.pdf.
    EXPECT_EQ(leitor.ler_paginas(carne_job()).size(), 2u);
}

TEST_F(CarneAcoes, printDataAndPrinterFail_oneErrorNamesBoth) {
    janela.falha_dados = "disco cheio";
    impressoras.falha_impressao = "fila parada";
    testing::internal::CaptureStderr();
    imprimir();
    const std::string erro = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{{Tipo::erro, "Erro",
                                   QString::fromUtf8("Erro ao imprimir o carnê: fila parada\nOs "
                                                     "dados também não puderam ser gravados: "
                                                     "disco cheio")}}));
    // Both failures share one box and one line on standard error.
    EXPECT_EQ(std::count(erro.begin(), erro.end(), '\n'), 1) << erro;
}

TEST_F(CarneAcoes, printSetCantBeComposed_previousJobKeptAndNothingPrinted) {
    np::teste::escrever_arquivo(pasta / "marca.png", "texto");
    carne.watermark_path = (pasta / "marca.png").string();
    np::teste::escrever_arquivo(carne_job(), "carnê anterior");
    testing::internal::CaptureStderr();
    imprimir();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_TRUE(dialogos.caixas[0].texto.startsWith(
        QString::fromUtf8("Erro ao imprimir o carnê: não foi possível carregar a marca d'água")))
        << dialogos.caixas[0].texto.toStdString();
    // Composing failed before anything replaced the previous job, so it keeps its old bytes.
    EXPECT_EQ(np::teste::ler_arquivo(carne_job()), "carnê anterior");
    EXPECT_TRUE(impressoras.impressos.empty());
    // On print the data is written before the set is composed, so it exists even though composing
    // failed.
    EXPECT_TRUE(dados_gravados()) << "the data goes first, as for a single note";
}

} // namespace
