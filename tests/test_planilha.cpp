// Spreadsheet files as spreadsheet programs write them, read into notes; every
// bad value reported on its line.
#include "lote/csv.h"
#include "lote/planilha.h"
#include "registro/colunas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using np::Nota;
using np::lote::ErroLinha;
using np::lote::ler_planilha;
using np::lote::Planilha;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The words the reader is expected to write for R$ 1.234,56. They are shared by the valid cases
// and by the mismatch warning in the window test, so both expect the same spelling.
const std::string EXTENSO_1234_56 =
    "Mil duzentos e trinta e quatro reais e cinquenta e seis centavos";

// One file's text and the notes it must give, in file order; the loop checks the count before
// comparing note by note.
struct CasoValido {
    const char* nome;
    std::string arquivo;
    std::vector<Nota> esperadas; // only the members set here are compared; see `comparar`
};

// The members a case looks at: the ten fields and the five optional values.
void comparar(const Nota& lida, const Nota& esperada, const std::string& caso) {
    // The check is Nota's own equality; the streamed members are only printed when it fails, to
    // show which of the read values differs.
    EXPECT_EQ(lida, esperada) << caso << "\nnúmero " << lida.numero << ", valor " << lida.valor
                              << ", extenso " << lida.extenso << ", devedor " << lida.devedor
                              << ", cidade " << lida.cidade << ", endereço "
                              << lida.endereco_devedor;
}

// Sets only the five members most cases need; every other member keeps its default, so an expected
// note built here also demands that the reader leave those empty.
Nota nota(std::string numero, std::string valor, std::string extenso, std::string devedor,
          std::string cidade = "") {
    Nota n;
    n.numero = std::move(numero);
    n.valor = std::move(valor);
    n.extenso = std::move(extenso);
    n.devedor = std::move(devedor);
    n.cidade = std::move(cidade);
    return n;
}

// Every case must read with no errors and give exactly its notes, in order. The expected values
// show how the reader normalises input: "10" becomes "10,00", "1234" becomes "1.234,00",
// "5/8/2025" becomes "05/08/2025", and an absent or empty words column is filled with the words
// for the amount.
TEST(Planilha, ArquivosValidos) {
    // Expected for the CRLF case: "10\r\nCasa 2" inside the quotes comes back as "10 Casa 2", so a
    // quoted line break turns into one space.
    Nota com_endereco = nota("3", "10,00", "Dez reais", "Ana");
    com_endereco.endereco_devedor = "Rua \"A\", 10 Casa 2";
    // Every field set, as the case that spells each column name differently must read it: padded
    // date, thousands separator added, both CPFs already shaped.
    Nota completa;
    completa.numero = "7";
    completa.vencimento = "05/08/2025";
    completa.valor = "1.234,00";
    completa.extenso = "Mil duzentos e trinta e quatro reais";
    completa.credor = "Loja";
    completa.cpf_credor = "529.982.247-25";
    completa.cidade = "Curitiba";
    completa.emissao = "01/07/2025";
    completa.devedor = "Rui";
    completa.cpf_devedor = "111.444.777-35";
    completa.local_pagamento = "Londrina";
    completa.avalista = "Bia";

    // The blank-lines case shows that a line of only separators, blanks, a quoted line break or
    // empty quotes is skipped. The "=\"017\"" case shows that only the text-number wrapper is
    // taken off: "=1+1" and "=\"Ana\"" in the debtor column stay as written, while the same
    // wrapper in the number and value columns yields 017 and 1.000,00.
    const std::vector<CasoValido> casos = {
        {"ponto e vírgula, extenso escrito pelo programa",
         "Número;Valor;Devedor\n1;1.234,56;Ana\n2;0,01;Rui\n",
         {nota("1", "1.234,56", EXTENSO_1234_56, "Ana"), nota("2", "0,01", "Um centavo", "Rui")}},
        {"vírgula, valores entre aspas com vírgula dentro",
         "Número,Valor,Devedor\n1,\"1.234,56\",\"Silva, Ana\"\n",
         {nota("1", "1.234,56", EXTENSO_1234_56, "Silva, Ana")}},
        {"aspas com quebras de linha, aspas dobradas e separador dentro",
         "Número;Valor;Devedor;Endereço do Devedor\n3;10;Ana;\"Rua \"\"A\"\"; 10\n  Casa 2\"\n",
         {[] {
             // The line break and the two blanks after it become one space. The doubled quotes
             // become single, and the ';' inside the quotes stays in the value instead of
             // splitting it.
             Nota n = nota("3", "10,00", "Dez reais", "Ana");
             n.endereco_devedor = "Rua \"A\"; 10 Casa 2";
             return n;
         }()}},
        {"vírgula e quebra de linha CRLF dentro e fora das aspas",
         "Número,Valor,Devedor,Endereço do Devedor\r\n3,10,Ana,\"Rua \"\"A\"\", 10\r\nCasa 2\"\r\n",
         {com_endereco}},
        {"UTF-8 com marca de ordem de bytes",
         "\xEF\xBB\xBFNúmero;Devedor;Cidade\n1;João;São Paulo\n",
         {nota("1", "", "", "João", "São Paulo")}},
        {"Windows-1252 com acentos",
         "N\xFAmero;Devedor;Cidade\n1;Jo\xE3o Concei\xE7\xE3o;S\xE3o Paulo\n",
         {nota("1", "", "", "João Conceição", "São Paulo")}},
        {"nomes de coluna sem diferença de caixa, acentos, brancos, dica ou dois-pontos",
         " NUMERO ;vencimento (dd/mm/aaaa);VALOR (R$);Valor Por Extenso;credor:;cpf/cnpj "
         "CREDOR;Cidade;data emissao;DEVEDOR;CPF/CNPJ Devedor;local de pagamento;Avalista\n"
         "7;5/8/2025;1234;mil duzentos e trinta e quatro reais  ;Loja;529.982.247-25;Curitiba;"
         "01/07/2025;Rui;111.444.777-35;Londrina;Bia\n",
         {[&] {
             // The reader keeps the caller's words in their own case and only trims the trailing
             // blanks, so the expectation differs from completa in this one field.
             Nota n = completa;
             n.extenso = "mil duzentos e trinta e quatro reais";
             return n;
         }()}},
        {"linhas em branco e linhas só de separadores e brancos são puladas",
         "\n\nNúmero;Devedor\n\n1;Ana\n;;\n  ; \n;\"\n\";\"\"\n\t;;;;\n2;Rui\n\n",
         {nota("1", "", "", "Ana"), nota("2", "", "", "Rui")}},
        {"colunas que faltam e células a menos ficam vazias",
         "Número;Devedor;Cidade\n1\n2;Rui\n",
         {nota("1", "", "", ""), nota("2", "", "", "Rui")}},
        {"coluna sem nome e células a mais, vazias",
         "Número;;Devedor\n1;;Ana;;\n",
         {nota("1", "", "", "Ana")}},
        {"números guardados como texto (=\"017\"), entre aspas ou não; outra fórmula fica como "
         "está",
         "Nº;Devedor;Valor (R$)\n"
         "\"=\"\"017\"\"\";\"=\"\"Ana\"\"\";=\"10\"\n"
         " =\"017-001/120\" ;=1+1;\"=\"\"1.000\"\"\"\n",
         {nota("017", "10,00", "Dez reais", "=\"Ana\""),
          nota("017-001/120", "1.000,00", "Mil reais", "=1+1")}},
        {"valor com R$ na frente",
         "Número;Valor\n1;R$ 0,01\n2; R$ 1.000.000 \n",
         {nota("1", "0,01", "Um centavo", ""),
          nota("2", "1.000.000,00", "Um milhão de reais", "")}},
    };
    // A case with errors prints each one through descrever, so a failure shows the reader's own
    // messages.
    for (const CasoValido& caso : casos) {
        const Planilha lida = ler_planilha(caso.arquivo);
        EXPECT_THAT(lida.erros, IsEmpty()) << caso.nome << ": " << [&] {
            std::string texto;
            for (const auto& e : lida.erros)
                texto += np::lote::descrever(e) + "\n";
            return texto;
        }();
        // An assertion here stops the test at the first wrong count, before esperadas is indexed
        // past its end.
        ASSERT_EQ(lida.notas.size(), caso.esperadas.size()) << caso.nome;
        for (std::size_t i = 0; i < lida.notas.size(); ++i)
            comparar(lida.notas[i], caso.esperadas[i], caso.nome);
    }
}

// Columns the notes have no field for are ignored wherever they stand, and
// named once, in file order: the notes are those of the file without them. A
// column without a name is named only when it holds something.
struct CasoIgnoradas {
    const char* nome;
    std::string arquivo;
    // The names expected in colunas_ignoradas, compared in order.
    std::vector<std::string> ignoradas;
};

// The reference reading, with the same rows and no extra columns. Each case must equal it in notes
// and warnings. In the first case, "Total: 30;;;;" holds a value only in the ignored column, and
// is therefore no note. "Devedores" is ignored because Devedor has its own column, while "Cidades"
// in the error test, with no Cidade column, is refused.
TEST(Planilha, ColunasDesconhecidasIgnoradas) {
    const Planilha sem_elas =
        ler_planilha("Número;Valor;Devedor;CPF/CNPJ Devedor\n1;10;Ana;52998224725\n"
                     "2;20;Rui;\n");
    ASSERT_THAT(sem_elas.erros, IsEmpty());
    ASSERT_EQ(sem_elas.notas.size(), 2u);
    const std::vector<CasoIgnoradas> casos = {
        {"primeira, e uma linha só com ela não é nota",
         "Observação;Número;Valor;Devedor;CPF/CNPJ Devedor\nà vista;1;10;Ana;52998224725\n"
         ";2;20;Rui;\nTotal: 30;;;;\n",
         {"Observação"}},
        {"no meio",
         "Número;Valor;Vendedor;Devedor;CPF/CNPJ Devedor\n1;10;Bia;Ana;52998224725\n"
         "2;20;Edu;Rui;\n",
         {"Vendedor"}},
        {"última, vazia em todas as linhas",
         "Número;Valor;Devedor;CPF/CNPJ Devedor;Telefone\n1;10;Ana;52998224725;\n2;20;Rui;;\n",
         {"Telefone"}},
        {"várias, e sem nome com valores (o índice de um programa) ou vazias",
         ";Número;Obs;Valor;;Devedor;CPF/CNPJ Devedor;Vendedor\n"
         "0;1;x;10;;Ana;52998224725;Bia\n"
         "1;2;;20;;Rui;;\n",
         {"coluna 1 (sem nome)", "Obs", "Vendedor"}},
        {"nome parecido ao lado da coluna que preenche o campo",
         "Número;Valor;Devedor;Devedores;CPF/CNPJ Devedor\n1;10;Ana;x;52998224725\n"
         "2;20;Rui;;\n",
         {"Devedores"}},
        {"nomes que parecem campos mas não são",
         "Número;Valor;Devedor;CPF/CNPJ Devedor;Valor pago;CPF\n1;10;Ana;52998224725;5;1\n"
         "2;20;Rui;;;\n",
         {"Valor pago", "CPF"}},
    };
    for (const CasoIgnoradas& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Planilha lida = ler_planilha(caso.arquivo);
        EXPECT_THAT(lida.erros, IsEmpty());
        EXPECT_EQ(lida.avisos, sem_elas.avisos);
        EXPECT_EQ(lida.notas, sem_elas.notas);
        EXPECT_EQ(lida.colunas_ignoradas, caso.ignoradas);
    }
    // A field named twice stays an error, and is not an ignored column.
    const Planilha repetida = ler_planilha("Valor;Número;valor (r$)\n1;2;3\n");
    EXPECT_FALSE(repetida.erros.empty());
    EXPECT_THAT(repetida.colunas_ignoradas, IsEmpty());
}

// A file the register's export wrote is read back: its numbers kept as text
// come back as they were, its titles for the number and the debtor's CPF/CNPJ
// fill those, and the columns no note has are ignored by name.
TEST(Planilha, ExportacaoDoRegistroLidaDeVolta) {
    // The debtor holds both the separator and quotes, so the export must quote it and the reader
    // must undo that. The CPF's leading zero must survive the round trip.
    np::registro::Linha linha{.numero = "017-001/120",
                              .devedor = "Ana; \"Aninha\"",
                              .cpf_devedor = "01234567890",
                              .valor = "1.500,00",
                              .valor_centavos = 150000,
                              .vencimento = "01/02/2026",
                              .emitida_em = "2026-01-10T12:00:00Z"};
    np::registro::Linha outra = linha;
    outra.numero = "018";
    outra.cpf_devedor = "529.982.247-25";
    // The export writes the two rows with the given date, and the text it returns is read straight
    // back as a spreadsheet.
    const Planilha lida = ler_planilha(np::registro::gerar_csv({linha, outra}, {2026, 1, 10}));
    EXPECT_THAT(lida.erros, IsEmpty());
    ASSERT_EQ(lida.notas.size(), 2u);
    EXPECT_EQ(lida.notas[0].numero, "017-001/120");
    // Its leading zero kept, a valid CPF takes its shape as any bare one does.
    EXPECT_EQ(lida.notas[0].cpf_devedor, "012.345.678-90");
    EXPECT_EQ(lida.notas[1].numero, "018");
    EXPECT_EQ(lida.notas[1].cpf_devedor, "529.982.247-25");
    EXPECT_EQ(lida.notas[0].devedor, "Ana; \"Aninha\"");
    EXPECT_EQ(lida.notas[0].valor, "1.500,00");
    EXPECT_EQ(lida.notas[0].vencimento, "01/02/2026");
    // The export's own columns that no note field takes, in the order the export writes them.
    EXPECT_THAT(lida.colunas_ignoradas, ElementsAre("Situação", "Emitida em", "Pago (R$)",
                                                    "Restante (R$)", "Motivo do cancelamento"));
}

struct CasoInvalido {
    const char* nome;
    std::string arquivo;
    // Messages from descrever, in order; the window test reuses this type for warnings.
    std::vector<std::string> erros;
};

TEST(Planilha, CadaErroEmSuaLinha) {
    const std::string cabecalho = "Número;Vencimento;Valor;Valor por Extenso;Devedor\n";
    const std::vector<CasoInvalido> casos = {
        {"data ruim na linha 7 e valor ruim na linha 9, ambos relatados",
         cabecalho + "1;15/08/2025;10;;A\n"
                     "2;15/08/2025;10;;A\n"
                     "3;15/08/2025;10;;A\n"
                     "4;15/08/2025;10;;A\n"
                     "5;15/08/2025;10;;A\n"
                     "6;31/04/2026;10;;A\n" // line 7
                     "7;15/08/2025;10;;A\n"
                     "8;15/08/2025;12,345;;A\n", // line 9
         {"linha 7: Vencimento: data inválida \"31/04/2026\" (use DD/MM/AAAA com uma data que "
          "existe)",
          "linha 9: Valor: valor inválido \"12,345\" (use 1.234,56, 1234,56 ou 1234)"}},
        {"linhas contadas no arquivo: quebras dentro das aspas e linhas em branco contam",
         "Número;Devedor;Vencimento\n1;\"A\nB\";29/02/2025\n\n2;C;1/13/2025\n",
         {"linha 2: Vencimento: data inválida \"29/02/2025\" (use DD/MM/AAAA com uma data que "
          "existe)",
          "linha 5: Vencimento: data inválida \"1/13/2025\" (use DD/MM/AAAA com uma data que "
          "existe)"}},
        {"coluna desconhecida ignorada, e as linhas conferidas",
         "Número;Telefone;Data Emissão;Valor\n1;9999;32/01/2025;10\n",
         {"linha 2: Data Emissão: data inválida \"32/01/2025\" (use DD/MM/AAAA com uma data que "
          "existe)"}},
        {"valor negativo, valor com pontos fora do lugar e valor zero",
         "Valor\n-10\n1.23,00\n0,00\n",
         {"linha 2: Valor: valor inválido \"-10\" (use 1.234,56, 1234,56 ou 1234)",
          "linha 3: Valor: valor inválido \"1.23,00\" (use 1.234,56, 1234,56 ou 1234)",
          "linha 4: Valor: valor zero \"0,00\" (informe um valor de pelo menos R$ 0,01)"}},
        {"nome de campo com um erro de digitação: recusado, para que nenhuma nota saia sem ele",
         "Número;Vencimeto;Valor;Cidades;Devedor\n1;10/05/2026;10;Curitiba;Ana\n",
         {"linha 1: Vencimeto: coluna desconhecida com nome parecido com \"Vencimento\"; corrija "
          "o nome, ou dê à coluna um nome bem diferente se ela não for esse campo",
          "linha 1: Cidades: coluna desconhecida com nome parecido com \"Cidade\"; corrija o "
          "nome, ou dê à coluna um nome bem diferente se ela não for esse campo"}},
        {"coluna repetida",
         "Valor;Número;valor (r$)\n1;2;3\n",
         {"linha 1: valor (r$): coluna repetida (a coluna 1 já é \"Valor\")"}},
        {"valor além do cabeçalho (o de uma coluna sem nome é ignorado)",
         "Número;;Devedor\n1;x;A;y\n",
         {"linha 2: coluna 4: valor além das colunas do cabeçalho"}},
        {"cabeçalho sem nenhum campo: um arquivo de outra coisa",
         "Nome;Telefone\nAna;9999\n",
         {"linha 1: cabeçalho: nenhuma coluna com o nome de um campo da nota; a primeira linha "
          "dá os nomes das colunas, como Número, Valor e Devedor"}},
        {"sem cabeçalho: a primeira linha já é uma nota",
         "\n1;10,00;Ana\n2;20,00;Rui\n",
         {"linha 2: cabeçalho: nenhuma coluna com o nome de um campo da nota; a primeira linha "
          "dá os nomes das colunas, como Número, Valor e Devedor"}},
        {"aspas que nunca fecham",
         "Número;Devedor\n1;A\n2;\"B\n3;C\n",
         {"linha 3: Devedor: aspas abertas e nunca fechadas"}},
        {"arquivo vazio", "", {"linha 1: cabeçalho: a planilha está vazia"}},
        {"só o cabeçalho",
         "Número;Devedor\n\n",
         {"linha 1: cabeçalho: a planilha não tem nenhuma nota"}},
    };
    for (const CasoInvalido& caso : casos) {
        const Planilha lida = ler_planilha(caso.arquivo);
        std::vector<std::string> textos;
        for (const ErroLinha& erro : lida.erros)
            textos.push_back(np::lote::descrever(erro));
        EXPECT_EQ(textos, caso.erros) << caso.nome;
        EXPECT_THAT(lida.notas, IsEmpty()) << caso.nome;
    }
}

// What the window asks about before a note leaves, found on every row by
// the rules and named by the file's own column names; the notes stand.
TEST(Planilha, OQueAJanelaPerguntaEmCadaLinha) {
    // Eleven columns, so each case below leaves out or breaks only what it names.
    const std::string cabecalho =
        "Número;Vencimento;Valor;Valor por Extenso;credor;Cidade;Data Emissão;Devedor;CPF/CNPJ "
        "Devedor;Avalista;CPF/CNPJ Avalista\n";
    // Warnings, unlike errors, keep the note: each case expects no errors and one note. A column
    // missing from the file is named by its label, such as "Valor (R$)", and not by a name in the
    // file. An empty Vencimento is not asked about, and text such as "RG 12.345.678-9" is accepted
    // as typed.
    const std::vector<CasoInvalido> casos = {
        {"nota completa, sem vencimento: nada a perguntar",
         cabecalho + "1;;10;;Loja;Curitiba;01/07/2025;Ana;529.982.247-25;;\n",
         {}},
        {"RG no lugar do CPF, do devedor e do avalista: como digitados",
         cabecalho + "1;;10;;Loja;Curitiba;01/07/2025;Ana;RG 12.345.678-9;Bia;MG-12.345.678\n",
         {}},
        {"avalista sem documento: perguntado, como o do devedor",
         cabecalho + "1;;10;;Loja;Curitiba;01/07/2025;Ana;529.982.247-25;Bia;\n",
         {"linha 2: CPF/CNPJ Avalista: obrigatório"}},
        {"cada obrigatório que falta, pelo nome da coluna; os que faltam no arquivo pelo rótulo",
         "Número;Devedor\n1;Ana\n",
         {"linha 2: Valor (R$): obrigatório", "linha 2: Valor por Extenso: obrigatório",
          "linha 2: Credor: obrigatório", "linha 2: Cidade: obrigatório",
          "linha 2: Data Emissão (DD/MM/AAAA): obrigatório",
          "linha 2: CPF/CNPJ Devedor: obrigatório"}},
        {"extenso que não diz o valor, dígitos errados, vencimento antes da emissão",
         cabecalho + "1;30/06/2025;1.234,56;Mil reais;Loja;Curitiba;01/07/2025;Ana;"
                     "52998224724;Bia;11144477730\n",
         {"linha 2: CPF/CNPJ Devedor: \"52998224724\" não é um CPF/CNPJ válido",
          "linha 2: CPF/CNPJ Avalista: \"11144477730\" não é um CPF/CNPJ válido",
          "linha 2: Valor por Extenso: \"Mil reais\" não corresponde a R$ 1.234,56, que se "
          "escreve \"" +
              EXTENSO_1234_56 + "\"",
          "linha 2: Vencimento: \"30/06/2025\" é anterior à data de emissão \"01/07/2025\""}},
    };
    for (const CasoInvalido& caso : casos) {
        const Planilha lida = ler_planilha(caso.arquivo);
        EXPECT_THAT(lida.erros, IsEmpty()) << caso.nome;
        std::vector<std::string> textos;
        for (const ErroLinha& aviso : lida.avisos)
            textos.push_back(np::lote::descrever(aviso));
        EXPECT_EQ(textos, caso.erros) << caso.nome;
        EXPECT_EQ(lida.notas.size(), 1u) << caso.nome;
    }
}

// With a receiver each row's note carries the code that pays it. A key that
// is not the row's creditor's CPF/CNPJ is asked about as the window asks; a
// row whose words state another amount goes without a code, and that is told
// without holding anything back.
TEST(Planilha, PixDeCadaLinha) {
    // The key is the bare CPF that the first row's creditor gives punctuated, and the third row's
    // creditor gives bare. The row limit is the largest size_t, so only the receiver shapes the
    // result.
    const np::pix::Recebedor recebedor{"52998224725", "Loja", "Curitiba"};
    const Planilha lida = ler_planilha(
        "Número;Valor;Valor por Extenso;Credor;CPF/CNPJ Credor;Cidade;Data Emissão;Devedor;"
        "CPF/CNPJ Devedor\n"
        "1;10;;Loja;529.982.247-25;Curitiba;01/07/2025;Ana;111.444.777-35\n"
        "2;10;;Loja;11.222.333/0001-81;Curitiba;01/07/2025;Ana;111.444.777-35\n"
        "3;10;Cem reais;Loja;52998224725;Curitiba;01/07/2025;Ana;111.444.777-35\n",
        std::numeric_limits<std::size_t>::max(), recebedor);
    ASSERT_THAT(lida.erros, IsEmpty());
    ASSERT_EQ(lida.notas.size(), 3u);
    EXPECT_FALSE(lida.notas[0].pix.empty());
    EXPECT_FALSE(lida.notas[1].pix.empty());
    EXPECT_TRUE(lida.notas[2].pix.empty());
    std::vector<std::string> avisos;
    for (const ErroLinha& aviso : lida.avisos)
        avisos.push_back(np::lote::descrever(aviso));
    EXPECT_THAT(avisos,
                ElementsAre("linha 3: CPF/CNPJ Credor: a chave Pix é o CPF 529.982.247-25, que "
                            "não é o CPF/CNPJ do credor",
                            "linha 4: Valor por Extenso: \"Cem reais\" não corresponde a R$ "
                            "10,00, que se escreve \"Dez reais\""));
    // A third list, apart from errors and warnings, telling the caller which notes leave without
    // the code.
    std::vector<std::string> observacoes;
    for (const ErroLinha& observacao : lida.observacoes)
        observacoes.push_back(np::lote::descrever(observacao));
    EXPECT_THAT(observacoes, ElementsAre("linha 4: Valor por Extenso: o valor por extenso não "
                                         "diz R$ 10,00; a nota sai sem o código Pix"));
}

// A value that is already an error of its row is not asked about as well: an
// amount that can't be read has no words, and that is not a missing value.
TEST(Planilha, ErroDaLinhaNaoViraAvisoTambem) {
    // Row 2 has an unreadable value and no words column, yet no warning about missing words is
    // expected. Row 3's value is readable, so its words are written and only the empty Credor is
    // asked about. "1/7/25" is an error although "5/8/2025" is accepted elsewhere, so a two-digit
    // year is refused.
    const Planilha lida =
        ler_planilha("Vencimento;Valor;Credor;Cidade;Data Emissão;Devedor;CPF/CNPJ Devedor\n"
                     "31/04/2026;12,345;Loja;Curitiba;01/07/2025;Ana;52998224725\n"
                     "30/06/2025;10;;Curitiba;1/7/25;Ana;52998224725\n");
    std::vector<std::string> erros;
    for (const ErroLinha& erro : lida.erros)
        erros.push_back(np::lote::descrever(erro));
    std::vector<std::string> avisos;
    for (const ErroLinha& aviso : lida.avisos)
        avisos.push_back(np::lote::descrever(aviso));
    EXPECT_THAT(erros,
                ElementsAre("linha 2: Vencimento: data inválida \"31/04/2026\" (use DD/MM/AAAA "
                            "com uma data que existe)",
                            "linha 2: Valor: valor inválido \"12,345\" (use 1.234,56, 1234,56 "
                            "ou 1234)",
                            "linha 3: Data Emissão: data inválida \"1/7/25\" (use DD/MM/AAAA "
                            "com uma data que existe)"));
    EXPECT_THAT(avisos, ElementsAre("linha 3: Credor: obrigatório"));
    // Any error leaves the result without notes, even though row 3 has only a warning besides its
    // error.
    EXPECT_THAT(lida.notas, IsEmpty());
}

// A valid CPF/CNPJ given bare takes the shape the window gives it.
TEST(Planilha, CpfCnpjSemPontuacaoGanhaAForma) {
    // Row 1 gives a bare CNPJ, a bare CPF and free text. Row 2 gives digits mixed with letters, a
    // CPF with a wrong check digit, and partial punctuation.
    const Planilha lida = ler_planilha("CPF/CNPJ Credor;CPF/CNPJ Devedor;CPF/CNPJ Avalista\n"
                                       "12345678000195;52998224725;RG 123\n"
                                       "12abc34501de35;52998224724;111.444.77735\n");
    ASSERT_EQ(lida.notas.size(), 2u);
    EXPECT_EQ(lida.notas[0].cpf_credor, "12.345.678/0001-95");
    EXPECT_EQ(lida.notas[0].cpf_devedor, "529.982.247-25");
    EXPECT_EQ(lida.notas[0].cpf_avalista, "RG 123");
    // The letters come back upper-cased in the shape; the bare CPF with the wrong digit and the
    // partly punctuated one stay as typed.
    EXPECT_EQ(lida.notas[1].cpf_credor, "12.ABC.345/01DE-35");
    EXPECT_EQ(lida.notas[1].cpf_devedor, "52998224724");
    EXPECT_EQ(lida.notas[1].cpf_avalista, "111.444.77735");
}

TEST(Planilha, ArquivoUtf16ERecusadoComExplicacao) {
    // The whole file is refused by throwing ErroCodificacao, not by returning a result with
    // errors.
    EXPECT_THROW(ler_planilha(std::string("\xFF\xFEN\0\xFA\0", 6)), np::lote::ErroCodificacao);
}

// A file is read in one encoding as a whole: a row pasted from a file of the
// other encoding, or bytes that are no text, would come out wrong in the PDF
// and the register, so the file is refused at its first line that can't be read.
TEST(Planilha, UmaCodificacaoParaOArquivoInteiro) {
    // The advice shared by the whole-file messages; the per-line messages do not carry it.
    const std::string utf16 = "; salve a planilha como CSV (UTF-8 ou separado por ponto e vírgula)";
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"Número;Devedor\n1;João\n2;Jos\xE9 Ara\xFAjo\n",
         "linha 3: texto em codificação desconhecida"},
        {"Número;Devedor\n1;Jos\xE9\n2;João\n", "linha 2: texto em codificação desconhecida"},
        {"\xEF\xBB\xBFNumero;Devedor\n1;Jos\xE9\n", "linha 2: texto em codificação desconhecida"},
        {"Número;Devedor\r1;ã\r\n\"2\";\"A\nB\"\n3;\xE9\n",
         "linha 5: texto em codificação desconhecida"},
        {"N\xFAmero;Devedor\n1;Ana\n2;A\x81na\n", "linha 3: texto em codificação desconhecida"},
        {std::string("Número;Devedor\n1;A\0na\n", 23),
         "linha 2: texto em codificação desconhecida"},
        {std::string("N\0\xFA\0m\0", 6), "o arquivo está em UTF-16" + utf16},
        {std::string("\xFE\xFF\0N\0\xFA", 6), "o arquivo está em UTF-16" + utf16},
        {std::string("\xFF\xFE\0\0N\0\0\0", 8), "o arquivo está em UTF-32" + utf16},
        {std::string("\0\0\0N\0\0\0\xFA", 8), "o arquivo está em UTF-32" + utf16},
    };
    // Each file must throw; a returned result is a failure. Only ErroCodificacao is caught, so any
    // other exception fails the test too.
    for (const auto& [arquivo, erro] : casos) {
        try {
            const Planilha lida = ler_planilha(arquivo);
            ADD_FAILURE() << arquivo << ": lido com " << lida.notas.size() << " notas";
        } catch (const np::lote::ErroCodificacao& e) {
            EXPECT_EQ(e.what(), erro) << arquivo;
        }
    }
}

// Big files cost what their notes cost: blank lines reserve nothing, errors
// past the first ones are only counted, and reading stops past the most rows
// the caller can take, bad ones too.
TEST(Planilha, ArquivosGrandes) {
    // Sixty million blank lines after one row must still give just that row.
    const Planilha brancas =
        ler_planilha("Número;Devedor\n1;Ana\n" + std::string(60'000'000, '\n'));
    EXPECT_THAT(brancas.erros, IsEmpty());
    ASSERT_EQ(brancas.notas.size(), 1u);
    EXPECT_EQ(brancas.notas[0].devedor, "Ana");

    std::string ruins = "Número;Vencimento\n";
    for (int i = 0; i < 150; ++i)
        ruins += "1;32/01/2025\n";
    Planilha lida = ler_planilha(ruins);
    ASSERT_EQ(lida.erros.size(), np::lote::ERROS_GUARDADOS);
    EXPECT_EQ(lida.erros_alem, 50u);
    EXPECT_EQ(lida.erros.front().linha, 2);
    EXPECT_EQ(lida.erros.back().linha, 101);
    EXPECT_THAT(lida.notas, IsEmpty());

    // A line of more values than a spreadsheet has columns keeps no more of
    // them, and is no blank line even when they are all empty.
    std::string largo = "Número;Devedor\n1;A";
    for (int i = 0; i < 20'000; ++i)
        largo += ";x";
    lida = ler_planilha(largo + "\n" + std::string(100'000, ';') + "\n");
    ASSERT_EQ(lida.erros.size(), np::lote::ERROS_GUARDADOS);
    const ErroLinha demais{2, "coluna 16385", "a linha tem mais de 16.384 valores"};
    EXPECT_EQ(lida.erros.front(), demais);
    EXPECT_EQ(lida.erros_alem, 16'382u + 2 - np::lote::ERROS_GUARDADOS) << "line 2's values past the header, and line 3";
    // On its own, the line of 100,001 empty values gives one error: empty values past the header
    // raise none, but the line is still not blank.
    lida = ler_planilha("Número;Devedor\n1;A\n" + std::string(100'000, ';') + "\n");
    EXPECT_THAT(lida.erros,
                ElementsAre(ErroLinha{3, "coluna 16385", "a linha tem mais de 16.384 valores"}));

    // The header's own errors are bounded as the rows' are, and so are the
    // names of the columns it ignores.
    std::string cabecalho = "Número;";
    // The header has 301 Número columns, so 300 are repeats: 100 are kept and 200 are counted.
    for (int i = 0; i < 300; ++i)
        cabecalho += "Número;";
    lida = ler_planilha(cabecalho + "\n1\n");
    EXPECT_EQ(lida.erros.size(), np::lote::ERROS_GUARDADOS);
    EXPECT_EQ(lida.erros_alem, 200u);
    cabecalho = "Número;";
    // The first 100 ignored names are kept, "Telefone 0" to "Telefone 99", and the other 200 are
    // only counted.
    for (int i = 0; i < 300; ++i)
        cabecalho += "Telefone " + std::to_string(i) + ";";
    lida = ler_planilha(cabecalho + "\n1\n");
    ASSERT_EQ(lida.colunas_ignoradas.size(), np::lote::ERROS_GUARDADOS);
    EXPECT_EQ(lida.colunas_ignoradas.back(), "Telefone 99");
    EXPECT_EQ(lida.colunas_ignoradas_alem, 200u);

    const std::string tres = "Número;Vencimento\n1;\n2;\n3;\n";
    // Exactly the limit is fine.
    lida = ler_planilha(tres, 3);
    EXPECT_FALSE(lida.notas_demais);
    EXPECT_EQ(lida.notas.size(), 3u);
    // A fourth row, even after blank lines and with an impossible date, sets notas_demais and
    // yields no notes and no errors: reading stops before that row's values are checked.
    for (const std::string& quatro : {tres + "4;\n", tres + "\n\n4;99/99/9999\n"}) {
        lida = ler_planilha(quatro, 3);
        EXPECT_TRUE(lida.notas_demais) << quatro;
        EXPECT_THAT(lida.notas, IsEmpty());
        EXPECT_THAT(lida.erros, IsEmpty());
    }
}

// Bounds before work: a line longer than any row of notes is refused with
// the limit, its values never copied; a column name longer than any field's
// is ignored without being compared, and echoed cut with "…". A file of one
// endless line (tested for time and memory in bench_lote) is a header error.
TEST(Planilha, LinhasENomesLongosDemais) {
    // Exactly the byte limit, so any line carrying it plus anything else is over the limit.
    const std::string mega(np::lote::BYTES_POR_REGISTRO_MAXIMOS, 'x');
    const std::string motivo = "a linha tem mais de 1 MiB, o limite de uma linha da planilha";
    struct Caso {
        const char* nome;
        std::string arquivo;
        std::vector<ErroLinha> erros;
    };
    // A header over the limit, or an unclosed quote running to the end of the file, is reported as
    // the header's error. A long row is reported under the column where its long value starts, on
    // the line where the row starts.
    const std::vector<Caso> casos = {
        {"cabeçalho de uma linha sem fim", "Número;" + mega + "\n1\n",
         {{1, "cabeçalho", motivo}}},
        {"cabeçalho entre aspas sem fim", "\"" + mega + mega, {{1, "cabeçalho", motivo}}},
        // The rows after the long one are read as ever.
        {"linha longa no meio", "Número;Devedor\n1;" + mega + "\n2;32/13\n3;Ana\n",
         {{2, "Devedor", motivo}}},
        {"valor longo entre aspas com quebras", "Número;Devedor\n1;\"" + mega + "\n\n\"\n",
         {{2, "Devedor", motivo}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Planilha lida = ler_planilha(caso.arquivo);
        EXPECT_EQ(lida.erros, caso.erros);
        EXPECT_THAT(lida.notas, IsEmpty());
    }

    // The name has more characters than any field name. The echo is cut after the 'ç', keeping it
    // whole, and then ends in "…"; the column is ignored without error.
    const std::string nome_longo = std::string(59, 'a') + "ção" + std::string(500, 'b');
    const Planilha lida = ler_planilha("Número;" + nome_longo + "\n1;x\n");
    EXPECT_THAT(lida.erros, IsEmpty());
    EXPECT_THAT(lida.colunas_ignoradas, ElementsAre(std::string(59, 'a') + "ç…"));
}

TEST(Planilha, NomesDeColuna) {
    // Each name maps to a field index, or to none. Bare "CPF/CNPJ" maps to the debtor's document,
    // while partial names such as "Valor por", "Emissão" or "CPF", and an empty name, match no
    // field.
    const std::vector<std::pair<std::string, std::optional<std::size_t>>> casos = {
        {"Número", 0},
        {"numero", 0},
        {"Vencimento", 1},
        {"Vencimento (DD/MM/AAAA)", 1},
        {"Vencimento (DD/MM/AAAA):", 1},
        {"Valor", 2},
        {"Valor (R$)", 2},
        {"Valor por Extenso", 3},
        {"CPF/CNPJ Credor", 5},
        {"Data Emissão", 7},
        {"DATA EMISSÃO (DD/MM/AAAA)", 7},
        {"\tCPF/CNPJ Devedor ", 9},
        {"Endereço do Avalista", 14},
        {"Nº", 0},
        {"nº", 0},
        {"CPF/CNPJ", 9},
        {"Valor por", std::nullopt},
        {"Emissão", std::nullopt},
        {"CPF", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [nome, campo] : casos)
        EXPECT_EQ(np::lote::campo_da_coluna(nome), campo) << nome;
}

TEST(LeitorCsv, SeparadorDaPrimeiraLinha) {
    // The separator comes from the first non-blank line. A separator inside quotes is not counted,
    // a tie such as "a;b,c" goes to ';', and a line with neither separator also gives ';'.
    const std::vector<std::pair<std::string, char>> casos = {
        {"a;b;c\n1,2;3;4\n", ';'},
        {"a,b,c\n1;2,3,4\n", ','},
        {"\"a;b\",c\n", ','},
        {"\n\na,b\n", ','},
        {"a\n", ';'},
        {"a;b,c\n", ';'},
    };
    for (const auto& [texto, separador] : casos)
        EXPECT_EQ(np::lote::LeitorCsv(texto).separador(), separador) << texto;
}

} // namespace
