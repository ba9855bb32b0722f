// The register in the window: notes recorded as they are saved and printed,
// the window "Notas Emitidas" that finds, sorts, reprints, pays, cancels and
// exports them, and a register file that can't be used, which never stops a
// note and is never replaced.
#include "app/controlador_registro.h"
#include "app/dialogo_carne.h"
#include "app/entradas_registro.h"
#include "app/janela_registro.h"
#include "documento/recibo.h"
#include "app/nota_promissoria_app.h"
#include "parcelas/parcelas.h"
#include "support/impressoras_falsas.h"
#include "registro/banco.h"
#include "registro/registro.h"
#include "regras/pix.h"
#include "armazenamento/dados.h"
#include "support/dialogos_falsos.h"
#include "support/impressoras_falsas.h"
#include "support/leitor_pdf.h"
#include "support/pagina_janela.h"
#include "support/support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using np::Centavos;
using np::Data;
using np::Nota;
using np::NotaPromissoriaApp;
using np::teste::DialogosFalsos;
using Caixa = DialogosFalsos::Caixa;
using Tipo = DialogosFalsos::Tipo;

// Fixed "today" that recriar plugs into the register's clock, so overdue status, "after today"
// checks and late-charge rules never depend on the real date: a note due 09/05/2026 counts as
// overdue against it, one due 10/05/2026 does not.
const Data HOJE{2026, 5, 10};

// Lets gtest print any parameter struct that has a `nome` member as that name in failure messages
// and parameter listings, instead of as a byte dump; found by argument-dependent lookup because
// the case structs live in this same anonymous namespace.
template <class Caso>
requires requires(const Caso& c) {
    // The requirement only checks that `c.nome` is a valid expression; its type is whatever the
    // stream operator below accepts.
    c.nome;
}
// Writes only the case's name; the other fields of a case never reach the output.
void PrintTo(const Caso& caso, std::ostream* saida) {
    *saida << caso.nome;
}

// Builds a QString from UTF-8 with an explicit length, so it does not rely on a terminating null
// and keeps accented text such as the debtors' names intact.
QString qs(std::string_view texto) {
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

// The payment and the reason, answered by the test. An empty queue cancels.
class EntradasFalsas : public np::EntradasRegistro {
  public:
    // Payments the fake "types", consumed front to back by pedir_pagamento; whatever is left over
    // stays queued for the next form the window opens.
    std::deque<Pagamento> pagamentos;
    // Cancellation reasons, consumed the same way by pedir_motivo; an empty queue means the person
    // closed the form.
    std::deque<QString> motivos;
    // One (date, amount) pair per payment form opened, in order, so a test can check what the form
    // offered, e.g. "1.100,00" as the default after 400,00 of 1.500,00 was paid.
    std::vector<std::pair<QString, QString>> padroes; // each payment form's date and amount
    // The full defaults of every form opened, for the fields the pair above leaves out, such as
    // the place and the guarantor.
    std::vector<PadroesPagamento> formularios;        // and all it started with

    // Filled only by refusals; an accepted payment adds nothing here, so its size counts the
    // refusals across every form opened.
    std::vector<CampoPagamento> culpados; // the entry each refusal put the cursor in

    // Each payment is typed into the same open form after the one before was
    // refused; an empty queue gives up.
    bool pedir_pagamento(const PadroesPagamento& padrao,
                         const RegistrarPagamento& registrar) override {
        // Recorded before anything is typed, so a form given up at once still counts as one form
        // opened.
        padroes.emplace_back(padrao.data, padrao.valor);
        formularios.push_back(padrao);
        // Mirrors one open form: each queued payment is a new attempt in it, until one is accepted
        // or the queue runs dry.
        while (!pagamentos.empty()) {
            Pagamento p = pagamentos.front();
            pagamentos.pop_front();
            // The window's callback returns an empty optional when it recorded the payment,
            // otherwise the entry at fault.
            const auto culpado = registrar(p);
            // Accepted: the form closes with success and later queued payments are left for the
            // next form.
            if (!culpado)
                return true;
            // Refused: the blamed entry is kept and the loop tries the next queued payment in the
            // same form.
            culpados.push_back(*culpado);
        }
        // The queue ran out after zero or more refusals: reported as the form being abandoned, so
        // nothing more is recorded from it.
        return false;
    }
    // Each reason is typed into the same open form after the one before was
    // refused; an empty queue gives up.
    bool pedir_motivo(const std::function<bool(const QString&)>& cancelar) override {
        // Same contract as pedir_pagamento: `cancelar` returns true when the register took the
        // reason, false to keep the form open for another one.
        while (!motivos.empty()) {
            const QString m = motivos.front();
            motivos.pop_front();
            if (cancelar(m))
                return true;
        }
        // No reason left to type, so the cancellation counts as given up.
        return false;
    }
};

// The baseline note of most tests: its amount 1.500,00 is 150000 centavos, it falls due
// 10/06/2026, after HOJE, so it shows as open, and its issue date 15/04/2026 is the bound for the
// "before issue" payment refusal.
Nota nota_exemplo() {
    Nota n;
    n.numero = "017";
    n.vencimento = "10/06/2026";
    n.valor = "1.500,00";
    n.extenso = "Mil e quinhentos reais";
    n.credor = "Loja Modelo";
    n.cpf_credor = "12.345.678/0001-95";
    n.cidade = "Curitiba";
    n.emissao = "15/04/2026";
    n.devedor = "João da Silva";
    n.cpf_devedor = "529.982.247-25";
    return n;
}

// Due before today: late charges may be paid on it.
Nota vencida() {
    // Copies the baseline so only the due date differs; 30/04/2026 lies before HOJE, so fines and
    // interest are allowed on payments from 01/05/2026 on.
    Nota n = nota_exemplo();
    n.vencimento = "30/04/2026";
    return n;
}

// Takes the note by value and fills the optional group; the place of payment then becomes the
// receipts' default place and the guarantor makes "Avalista" a payer choice in the payment form.
Nota com_opcionais(Nota n) {
    n.local_pagamento = "São José dos Pinhais";
    n.endereco_devedor = "Rua das Flores, 10";
    n.avalista = "Maria Garante";
    n.cpf_avalista = "111.444.777-35";
    n.endereco_avalista = "Av. Brasil, 200";
    return n;
}

// Fixture joining gtest with the shared window harness JanelaTeste, which supplies the app, the
// folder `pasta`, the fake dialogs and printers, the root window and the form helpers used below.
class JanelaRegistroTest : public testing::Test, public np::teste::JanelaTeste {
  protected:
    // Non-owning: the register owns the fake once usar_entradas takes it; the pointer is replaced
    // each time recriar builds a new program.
    EntradasFalsas* entradas = nullptr;

    JanelaRegistroTest() {
        // A single fake printer that is also the default, so every print goes to "Fila PDF" and
        // the register records that name as the destination.
        impressoras.nomes = {"Fila PDF"};
        impressoras.nome_padrao = "Fila PDF";
        // Runs in the constructor so every test starts with a program, a fake input source and the
        // fixed clock already in place.
        recriar();
    }

    // The program started (again, as after closing it) in the same folder.
    void recriar() {
        // The previous program is destroyed first, closing its register connection before a new
        // one opens the same notas.db.
        app.reset();
        iniciar();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
        auto falsas = std::make_unique<EntradasFalsas>();
        entradas = falsas.get();
        app->registro().usar_entradas(std::move(falsas));
        // Each new program gets the fixed clock again; the register access built by iniciar starts
        // without it.
        app->registro().acesso().hoje = [] { return HOJE; };
        // The same wait option is set on every recreation, so a restarted program behaves like the
        // first one.
        app->registro().acesso().opcoes.espera_ms = 100;
    }

    // Clears every entry first, so no value from a previously shown note survives in a field the
    // new note leaves empty.
    void preencher(const Nota& nota) {
        for (const auto& [chave, campo] : PaginaJanela::entradas())
            campo->clear();
        // CAMPOS_NOTA lists the main entries first: indexes below CHAVES_CAMPOS.size() are looked
        // up among them, the rest in the optional group.
        for (std::size_t i = 0; i < np::CAMPOS_NOTA.size(); ++i) {
            const auto& campo = np::CAMPOS_NOTA[i];
            QLineEdit* entrada = i < np::CHAVES_CAMPOS.size()
                                     ? PaginaJanela::entrada(campo.chave)
                                     : PaginaJanela::entrada_adicional(campo.chave);
            // Reads the note field through the pointer to member stored with the field
            // description.
            entrada->setText(qs(nota.*campo.membro));
        }
    }

    // The answer is queued before the save is triggered because the fake dialog pops queued
    // answers when asked; the path is returned whether or not a file was written, so callers check
    // fs::exists themselves.
    fs::path salvar(const std::string& nome = "nota.pdf") {
        const fs::path destino = pasta / nome;
        dialogos.respostas_salvar.push_back(qs(destino.string()));
        PaginaJanela::salvar();
        return destino;
    }

    // Pictures that are files now, and gone by the time a reprint is asked.
    void usar_imagens() {
        QImage logo(60, 30, QImage::Format_RGB32);
        logo.fill(Qt::red);
        ASSERT_TRUE(logo.save(QString::fromStdString((pasta / "logo.png").string())));
        QImage marca(90, 50, QImage::Format_RGB32);
        marca.fill(Qt::blue);
        ASSERT_TRUE(marca.save(QString::fromStdString((pasta / "marca.jpg").string())));
        // The settings hold the paths; tests later delete the files to show the register kept the
        // pictures' bytes itself.
        app->configuracoes()[np::armazenamento::CHAVE_LOGO] = (pasta / "logo.png").string();
        app->configuracoes()[np::armazenamento::CHAVE_MARCA] = (pasta / "marca.jpg").string();
    }

    // The installment dialog over the form, as its button opens it, with
    // `quantidade` installments of the form's amount.
    np::DialogoCarne* abrir_carne(int quantidade) {
        // Events are processed so the dialog exists before it is searched for among the root's
        // children.
        PaginaJanela::abrir_carne();
        QApplication::processEvents();
        auto* dialogo = root.findChild<np::DialogoCarne*>();
        // EXPECT rather than ASSERT because the helper returns a value; callers ASSERT on the
        // returned pointer.
        EXPECT_NE(dialogo, nullptr);
        if (dialogo) {
            // Setting the count and processing events lets the dialog rebuild its installment
            // table before a caller reads it.
            dialogo->campo_quantidade->setValue(quantidade);
            QApplication::processEvents();
        }
        return dialogo;
    }

    // Opens the register through the same path as its button; the returned pointer is the
    // controller's single window.
    np::JanelaRegistro* abrir_janela() {
        abrir_registro();
        np::JanelaRegistro* janela = app->registro().janela();
        EXPECT_NE(janela, nullptr);
        QApplication::processEvents();
        return janela;
    }

    // Reads through the model, not the view, so filtering and sorting are seen exactly as the
    // model orders rows; `papel` selects e.g. the foreground colour.
    QString celula(np::JanelaRegistro* janela, int linha, int coluna, int papel = Qt::DisplayRole) {
        return janela->modelo->index(linha, coluna).data(papel).toString();
    }

    // Processing events lets the selection reach the buttons and the payments panel, which many
    // tests check right after selecting.
    void selecionar(np::JanelaRegistro* janela, int linha) {
        janela->tabela->selectRow(linha);
        QApplication::processEvents();
    }

    // Notes put straight into the register, as if issued earlier.
    std::int64_t registrar(const Nota& nota) {
        np::registro::RegistroNotas registro(pasta / "notas.db");
        return registro.registrar(nota, {}, {np::registro::TipoEnvio::Salva, "/x.pdf"});
    }
};

// ---- The button and the window ---------------------------------------------------

TEST_F(JanelaRegistroTest, buttonLastUnderTheInstallmentBook_sameStyle_opensAWindowLeavingTheForm) {
    // The root is shown so that positions, sizes and the button's painted pixels exist to be
    // checked.
    root.show();
    QApplication::processEvents();
    // The form's own buttons, then the installment book's, then this one, last
    // in the column.
    const auto botoes = barra()->findChildren<QPushButton*>();
    // Five buttons in the bar; the installment book's is fourth and the register's is fifth.
    ASSERT_EQ(botoes.size(), 5);
    QPushButton* carne = botoes[3];
    QPushButton* notas = botoes[4];
    EXPECT_EQ(carne->text(), QStringLiteral("\U0001F4D1 Carnê de parcelas"));
    EXPECT_EQ(notas->text(), QStringLiteral("\U0001F4CB Notas emitidas"));
    // Only the first four buttons' order is compared here; the last one's position is checked
    // exactly against the fourth below.
    for (int i = 1; i < 4; ++i)
        EXPECT_LT(botoes[i - 1]->y(), botoes[i]->y());
    EXPECT_LT(seletor_impressoras()->y(), botoes[0]->y());
    EXPECT_TRUE(notas->styleSheet().contains(QStringLiteral("background-color: #34495e")));
    EXPECT_TRUE(notas->styleSheet().contains(QStringLiteral("color: white")));
    // Grabbing the painted button proves the style sheet colour actually reaches the pixels, not
    // just the style string.
    EXPECT_EQ(notas->grab().toImage().pixelColor(2, 2), QColor("#34495e"));
    EXPECT_EQ(notas->font(), carne->font());
    EXPECT_EQ(notas->height(), carne->height());
    EXPECT_EQ(notas->width(), carne->width());
    EXPECT_EQ(notas->x(), carne->x());
    // Stacked directly under the installment button with a 15-pixel gap.
    EXPECT_EQ(notas->y(), carne->y() + carne->height() + 15);
    EXPECT_EQ(notas->cursor().shape(), Qt::PointingHandCursor);

    notas->click();
    QApplication::processEvents();
    np::JanelaRegistro* janela = app->registro().janela();
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Notas Emitidas"));
    // Non-modal and no modal widget active: the form stays usable while the register is open.
    EXPECT_EQ(janela->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(root.isEnabled());

    QStringList titulos;
    // Column headers read from the model in column order, 0 to 6.
    for (int c = 0; c < janela->modelo->columnCount(); ++c)
        titulos << janela->modelo->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Nº", "Devedor", "CPF/CNPJ", "Valor (R$)", "Vencimento",
                                    "Situação", "Emitida em"}));
    QStringList situacoes;
    for (int i = 0; i < janela->situacao->count(); ++i)
        situacoes << janela->situacao->itemText(i);
    EXPECT_EQ(situacoes, (QStringList{"Todas", "Em aberto", "Vencidas", "Pagas", "Canceladas"}));
    EXPECT_EQ(janela->resumo->text(), QStringLiteral("Nenhuma nota"));
    EXPECT_TRUE(dialogos.caixas.empty());

    // A second click brings the same window back.
    notas->click();
    EXPECT_EQ(app->registro().janela(), janela);
}

// Put away behind the main window or minimized, the register comes back to
// the front at its button, the same window, never a second one.
TEST_F(JanelaRegistroTest, buttonAgain_bringsTheSameWindowBack_evenMinimized) {
    root.show();
    // The window is opened after the root is shown so it can be minimized and brought back on top
    // of it.
    np::JanelaRegistro* janela = abrir_janela();
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(janela->isWindow());
    EXPECT_TRUE(janela->windowFlags().testFlag(Qt::Window));

    root.activateWindow();
    // Minimized while the main window has the focus, the situation the button must recover from.
    janela->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(janela->isMinimized());
    // The same entry point as the button; it must restore and raise the existing window.
    abrir_registro();
    QApplication::processEvents();
    EXPECT_EQ(app->registro().janela(), janela);
    EXPECT_FALSE(janela->isMinimized());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
    // Counts top-level widgets by title so a second register window would show as 2.
    const auto janelas = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(janelas.begin(), janelas.end(),
                            [](QWidget* w) {
                                return w->windowTitle() == QStringLiteral("Notas Emitidas");
                            }),
              1);
    EXPECT_TRUE(dialogos.caixas.empty());
}

// ---- Recording -----------------------------------------------------------------

TEST_F(JanelaRegistroTest, saveAndPrint_recordTheNoteAsComposed_andTheWindowShowsIt) {
    // The pictures are set before saving so the stored entry carries their bytes.
    usar_imagens();
    const Nota nota = com_opcionais(nota_exemplo());
    preencher(nota);
    // A successful save shows exactly one information box naming the path.
    const fs::path salva = salvar();
    ASSERT_EQ(dialogos.caixas,
              (std::vector<Caixa>{{Tipo::informacao, "Sucesso",
                                   qs("Nota Promissória salva em " + salva.string())}}));
    // Opened after the save, the window already lists the note.
    np::JanelaRegistro* janela = abrir_janela();
    ASSERT_EQ(janela->modelo->rowCount(), 1);

    // The same unchanged note printed next is the same original sent again, so no second entry
    // appears.
    imprimir();
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_EQ(dialogos.caixas[1].titulo, QStringLiteral("Impressão"));

    np::registro::RegistroNotas registro(pasta / "notas.db");
    // `hoje` is given so the register can judge overdue status while filtering.
    const auto ids = registro.filtrar({.hoje = HOJE}).ids;
    ASSERT_EQ(ids.size(), 1u) << "saved and printed, the same note";
    const auto lida = registro.ler(ids[0]);
    EXPECT_EQ(lida.nota, nota);
    // "1.500,00" is stored as 150000 centavos and "10/06/2026" as a date value.
    EXPECT_EQ(lida.linha.valor_centavos, 150000);
    EXPECT_EQ(lida.linha.vencimento_data, (Data{2026, 6, 10}));
    // The stored pictures must equal the files' bytes, which lets later reprints work after the
    // files are gone.
    ASSERT_TRUE(lida.imagens.logo && lida.imagens.marca);
    EXPECT_EQ(*lida.imagens.logo, np::teste::ler_arquivo(pasta / "logo.png"));
    EXPECT_EQ(*lida.imagens.marca, np::teste::ler_arquivo(pasta / "marca.jpg"));
    // Both sendings on the one entry, in the order they happened: the save with its path, then the
    // print with the printer's name.
    ASSERT_EQ(lida.envios.size(), 2u);
    EXPECT_EQ(lida.envios[0].envio.tipo, np::registro::TipoEnvio::Salva);
    EXPECT_EQ(lida.envios[0].envio.destino, salva.string());
    EXPECT_EQ(lida.envios[1].envio.tipo, np::registro::TipoEnvio::Impressa);
    EXPECT_EQ(lida.envios[1].envio.destino, "Fila PDF");

    // The open window followed, one row still.
    ASSERT_EQ(janela->modelo->rowCount(), 1);
    EXPECT_EQ(celula(janela, 0, 0), QStringLiteral("017"));
    EXPECT_EQ(celula(janela, 0, 1), QStringLiteral("João da Silva"));
    EXPECT_EQ(celula(janela, 0, 2), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(celula(janela, 0, 3), QStringLiteral("1.500,00"));
    EXPECT_EQ(celula(janela, 0, 4), QStringLiteral("10/06/2026"));
    EXPECT_EQ(celula(janela, 0, 5), QStringLiteral("Em aberto"));
    // The summary sums the shown notes' amounts and their open balances.
    EXPECT_EQ(janela->resumo->text(),
              QStringLiteral("1 nota · Total: R$ 1.500,00 · Em aberto: R$ 1.500,00"));
}

TEST_F(JanelaRegistroTest, installmentBook_savedThenPrinted_isOneSetOfInstallmentsKOfN) {
    // Pictures, optional values and three installments: each installment is 1.500,00 / 3 = 500,00,
    // 50000 centavos.
    usar_imagens();
    preencher(com_opcionais(nota_exemplo()));
    np::DialogoCarne* dialogo = abrir_carne(3);
    ASSERT_NE(dialogo, nullptr);
    // The expected notes come from the same function the dialog uses, computed from the form's
    // note and the dialog's table.
    const std::vector<Nota> esperadas =
        np::parcelas::notas_do_carne(app->nota(), dialogo->tabela().parcelas);
    ASSERT_EQ(esperadas.size(), 3u);

    const fs::path salvo = pasta / "carne.pdf";
    dialogos.respostas_salvar.push_back(qs(salvo.string()));
    dialogo->botao_salvar->click();
    // Saving the book shows one success box, with no question before it.
    ASSERT_EQ(dialogos.caixas, (std::vector<Caixa>{{Tipo::informacao, "Sucesso", qs("Carnê salvo em " + salvo.string())}}));
    np::JanelaRegistro* janela = abrir_janela();
    EXPECT_EQ(janela->modelo->rowCount(), 3);
    EXPECT_EQ(janela->resumo->text(),
              QStringLiteral("3 notas · Total: R$ 1.500,00 · Em aberto: R$ 1.500,00"));

    // Printing the same book after saving it asks nothing, as the box count of 2 shows.
    dialogo->botao_imprimir->click();
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_EQ(dialogos.caixas[1],
              (Caixa{Tipo::informacao, "Impressão", "Carnê enviado para: Fila PDF"}));

    np::registro::RegistroNotas registro(pasta / "notas.db");
    // Ascending order by number so each id lines up with the installment of the same index in
    // `esperadas`.
    auto ids =
        registro.filtrar({.ordem = np::registro::Coluna::Numero, .crescente = true, .hoje = HOJE})
            .ids;
    ASSERT_EQ(ids.size(), 3u) << "saved and printed, the same three notes";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        const auto lida = registro.ler(ids[i]);
        EXPECT_EQ(lida.nota, esperadas[i]);
        EXPECT_EQ(lida.conjunto, np::registro::TipoConjunto::Carne);
        EXPECT_EQ(lida.parcela, static_cast<int>(i) + 1);
        EXPECT_EQ(lida.parcelas, 3);
        EXPECT_EQ(lida.linha.valor_centavos, 50000);
        // Two installments per sheet: installment 1 is on the upper half, 2 under the cut line, 3
        // starts a new sheet on the upper half.
        EXPECT_EQ(lida.metade, i == 1 ? np::MetadeDaFolha::Inferior : np::MetadeDaFolha::Superior)
            << "two to a sheet, the second under the cut line";
        ASSERT_TRUE(lida.imagens.logo && lida.imagens.marca);
        EXPECT_EQ(*lida.imagens.logo, np::teste::ler_arquivo(pasta / "logo.png"));
        EXPECT_EQ(*lida.imagens.marca, np::teste::ler_arquivo(pasta / "marca.jpg"));
        ASSERT_EQ(lida.envios.size(), 2u);
        EXPECT_EQ(lida.envios[0].envio.tipo, np::registro::TipoEnvio::Salva);
        EXPECT_EQ(lida.envios[0].envio.destino, salvo.string());
        EXPECT_EQ(lida.envios[1].envio.tipo, np::registro::TipoEnvio::Impressa);
        EXPECT_EQ(lida.envios[1].envio.destino, "Fila PDF");
    }
    // The open window followed the save and the print with three rows, not six.
    EXPECT_EQ(janela->modelo->rowCount(), 3) << "the open window followed";
}

// ---- A number already used ---------------------------------------------------------

const char* final_de(np::Emissao emissao) {
    // The last line each question ends with, depending on whether the note is being saved or
    // printed.
    return emissao == np::Emissao::Salvar ? "\nSalvar mesmo assim?" : "\nImprimir mesmo assim?";
}

// Run once for saving and once for printing, sharing the same questions and outcomes.
class NumeroRepetido : public JanelaRegistroTest,
                       public testing::WithParamInterface<np::Emissao> {
  protected:
    // Saves or prints the form's note; true when it went out.
    bool emitir() {
        if (GetParam() == np::Emissao::Salvar) {
            // Earlier answers are dropped so only the one queued by salvar is waiting; the file
            // name follows the number of save requests so far, so each attempt writes a new file.
            dialogos.respostas_salvar.clear();
            // An existing file means the note went out; a question answered "Não" stops before the
            // save dialog, so no file is written.
            return fs::exists(salvar(std::to_string(dialogos.pedidos_salvar.size()) + ".pdf"));
        }
        // Printing succeeded when the fake printer's list grew.
        const std::size_t antes = impressoras.impressos.size();
        imprimir();
        return impressoras.impressos.size() > antes;
    }
    std::size_t notas_registradas() {
        // Counts through a fresh connection, seeing what the program wrote to the file.
        return np::registro::RegistroNotas(pasta / "notas.db").filtrar({.hoje = HOJE}).ids.size();
    }
};

// Another note under the form's number: one question names it; "Não" (the
// default) leaves nothing written, printed or recorded, "Sim" goes on.
TEST_P(NumeroRepetido, asksNamingTheEarlierNote_naoLeavesNothing_simGoesOn) {
    // Recorded through a separate connection, as if issued in an earlier session.
    registrar(nota_exemplo());
    Nota outra = nota_exemplo();
    outra.devedor = "Maria Souza";
    outra.cpf_devedor = "111.444.777-35";
    preencher(outra);
    // The question names the earlier note's debtor, due date and amount, then asks for this kind
    // of emission.
    const Caixa pergunta{Tipo::pergunta, "Número repetido",
                         qs(std::string("O número 017 já está no registro, em outra nota:\n"
                                        "João da Silva, vencimento 10/06/2026, R$ 1.500,00") +
                            final_de(GetParam()))};

    // No answer is queued, so the question gets the default "Não".
    EXPECT_FALSE(emitir());
    EXPECT_EQ(dialogos.caixas, std::vector<Caixa>{pergunta});
    EXPECT_TRUE(dialogos.pedidos_salvar.empty()) << "not even asked where";
    // Not even the form's values were stored: the settings file is written only after the question
    // is passed.
    EXPECT_FALSE(fs::exists(pasta / np::armazenamento::CONFIG_FILE));
    EXPECT_EQ(notas_registradas(), 1u);

    // A second note under it is named too, the earliest still first.
    registrar(nota_exemplo());
    Nota terceira = nota_exemplo();
    terceira.devedor = "Pedro Lima";
    terceira.cpf_devedor = "390.533.447-05";
    registrar(terceira);
    dialogos.caixas.clear();
    // One "Sim" queued for the repeated-number question.
    dialogos.respostas_perguntas = {true};
    EXPECT_TRUE(emitir());
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    // The earliest note is still the one named, and the other note carrying the number is only
    // counted.
    EXPECT_EQ(dialogos.caixas[0].texto,
              qs(std::string("O número 017 já está no registro, em outra nota:\n"
                             "João da Silva, vencimento 10/06/2026, R$ 1.500,00\n"
                             "(e em mais 1 nota)") +
                 final_de(GetParam())));
    // After the question, the save or print reports its success.
    EXPECT_EQ(dialogos.caixas[1].tipo, Tipo::informacao);
    EXPECT_EQ(notas_registradas(), 3u);
}

// Parameter names become "salvar" and "imprimir" in the test names.
INSTANTIATE_TEST_SUITE_P(Casos, NumeroRepetido,
                         testing::Values(np::Emissao::Salvar, np::Emissao::Imprimir),
                         [](const auto& info) {
                             return std::string(info.param == np::Emissao::Salvar ? "salvar"
                                                                                  : "imprimir");
                         });

// Nothing is asked about a number no other note, not cancelled, carries.
struct CasoNumeroLivre {
    // Case name, printed by PrintTo.
    const char* nome;
    // What the register holds, and the form's note.
    void (*antes)(const fs::path& banco);
    // Number put in the form's note.
    const char* numero;
};

class NumeroLivre : public JanelaRegistroTest, public testing::WithParamInterface<CasoNumeroLivre> {};

TEST_P(NumeroLivre, goesOutWithoutTheQuestion) {
    // Prepares the register's file before the program looks at it.
    GetParam().antes(pasta / "notas.db");
    Nota nota = nota_exemplo();
    nota.numero = GetParam().numero;
    nota.devedor = "Maria Souza";
    nota.cpf_devedor = "111.444.777-35";
    preencher(nota);
    // An empty number is asked about as a required value left empty.
    dialogos.respostas_perguntas = {true};
    EXPECT_TRUE(fs::exists(salvar()));
    // Any box may appear except the repeated-number question.
    for (const Caixa& caixa : dialogos.caixas)
        EXPECT_NE(caixa.titulo, QStringLiteral("Número repetido")) << caixa.texto.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, NumeroLivre,
    testing::Values(CasoNumeroLivre{"cancelada",
                                    [](const fs::path& banco) {
                                        // A cancelled note carrying 017 does not block 017 again.
                                        np::registro::RegistroNotas r(banco);
                                        // Recorded with no images and an empty sending, then
                                        // cancelled with a reason.
                                        r.cancelar(r.registrar(nota_exemplo(), {}, {}), "engano");
                                    },
                                    "017"},
                    CasoNumeroLivre{"semNumero",
                                    [](const fs::path& banco) {
                                        // A note with no number in the register, and a form note
                                        // with no number either: an empty number never counts as
                                        // repeated.
                                        Nota n = nota_exemplo();
                                        n.numero.clear();
                                        np::registro::RegistroNotas(banco).registrar(n, {}, {});
                                    },
                                    ""},
                    CasoNumeroLivre{"outroNumero",
                                    [](const fs::path& banco) {
                                        // A different number, 018, than the form's.
                                        np::registro::RegistroNotas(banco).registrar(
                                            nota_exemplo(), {}, {});
                                    },
                                    "018"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- One original per debt -------------------------------------------------------

void esperar_copia(const fs::path& original, const fs::path& copia, const char* palavra = nullptr,
                   std::size_t imagens = 2);

// The form's note is a debt the register already has an original of (issued
// earlier, then left as the case says): one question names it; what each
// answer writes and records, and what the page says.
struct CasoDivida {
    // Case name, printed by PrintTo.
    const char* nome;
    // Changes the original's state after it is saved; null leaves it open.
    void (*mudar)(np::registro::RegistroNotas&, std::int64_t);
    // Whether "Substituir" is offered, true only for a note still open, fully or partly.
    bool substituivel;
    const char* resposta; // the button pressed
    // Whether the second emission is a save or a print.
    np::Emissao emissao;
};

class DividaJaEmitida : public JanelaRegistroTest,
                        public testing::WithParamInterface<CasoDivida> {
  protected:
    // Saves or prints the form's note; the path of what went out, if any.
    std::optional<fs::path> emitir() {
        // Saving returns the file only if it was written.
        if (GetParam().emissao == np::Emissao::Salvar) {
            const fs::path destino = salvar("de novo.pdf");
            return fs::exists(destino) ? std::optional(destino) : std::nullopt;
        }
        imprimir();
        // Printing returns the first printed file's path, since no earlier print happened in these
        // tests.
        return impressoras.impressos.empty() ? std::nullopt
                                             : std::optional(impressoras.impressos[0].caminho);
    }
};

TEST_P(DividaJaEmitida, oneQuestion_eachAnswerWritesAndRecordsWhatItSays) {
    const CasoDivida& caso = GetParam();
    usar_imagens();
    // A Pix receiver is set so an original carries "Pague com Pix", which a replacement must show
    // and a copy must not.
    app->recebedor_pix() = np::pix::Recebedor{"+5541999998888", "Loja Modelo", "Curitiba"};
    preencher(nota_exemplo());
    // The first note in a fresh register, which is why its id is taken as 1 below.
    const fs::path original = salvar("original.pdf");
    const std::int64_t id = 1;
    {
        np::registro::RegistroNotas registro(pasta / "notas.db");
        if (caso.mudar)
            caso.mudar(registro, id);
    }
    // Opened again from the register, as a user who comes back to it.
    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);
    // The note is brought back into the form from the register, the way a user returning to it
    // would do it.
    janela->botao_abrir->click();
    // Closed so that only the form's emission is exercised from here on.
    janela->close();
    dialogos.caixas.clear();
    // The one choice question is answered with the case's button.
    dialogos.respostas_escolhas = {qs(caso.resposta)};

    const std::optional<fs::path> saiu = emitir();

    ASSERT_FALSE(dialogos.caixas.empty());
    EXPECT_EQ(dialogos.caixas[0].tipo, Tipo::escolha);
    EXPECT_EQ(dialogos.caixas[0].titulo, QStringLiteral("Nota já emitida"));
    const QString& pergunta = dialogos.caixas[0].texto;
    EXPECT_TRUE(pergunta.startsWith(QStringLiteral("Esta nota já foi emitida:\nnº 017, João da "
                                                   "Silva, R$ 1.500,00, emitida em ")))
        << pergunta.toStdString();
    EXPECT_TRUE(pergunta.contains(qs(" (salva em " + original.string() + ")")));
    // Paid or cancelled notes offer only a copy or going back; replacement is only for debts still
    // open.
    const QStringList esperados =
        caso.substituivel
            ? QStringList{QStringLiteral("Cópia"), QStringLiteral("Substituir"), QStringLiteral("Voltar")}
            : QStringList{QStringLiteral("Cópia"), QStringLiteral("Voltar")};
    EXPECT_EQ(dialogos.botoes_escolhas.at(0), esperados);
    // The warning that the earlier paper must be destroyed or returned appears exactly when
    // replacement is offered.
    EXPECT_EQ(pergunta.contains(QStringLiteral("precisa ser destruído ou devolvido")),
              caso.substituivel);

    np::registro::RegistroNotas registro(pasta / "notas.db");
    const std::vector<std::int64_t> ids = registro.filtrar({.hoje = HOJE}).ids;
    const np::registro::NotaRegistrada antes = registro.ler(id);
    const std::string resposta = caso.resposta;
    // "Voltar" writes and records nothing.
    if (resposta == "Voltar") {
        EXPECT_FALSE(saiu);
        // The single save request is the original's; the question came before the save dialog was
        // asked again.
        EXPECT_TRUE(dialogos.pedidos_salvar.size() == 1) << "not even asked where";
        EXPECT_EQ(ids.size(), 1u);
        EXPECT_EQ(antes.envios.size(), 1u);
        return;
    }
    ASSERT_TRUE(saiu);
    np::teste::LeitorPdf leitor;
    const auto pagina = leitor.ler(*saiu);
    // True when any line of the page contains the fragment.
    const auto tem = [&](const std::string& trecho) {
        return std::ranges::any_of(pagina.linhas, [&](const std::string& linha) {
            return linha.find(trecho) != std::string::npos;
        });
    };
    if (resposta == "Cópia") {
        // A paid original expects PAGA, a cancelled one CANCELADA, and an open or partly paid one
        // no word.
        esperar_copia(original, *saiu, antes.linha.quitada_em    ? "PAGA"
                                       : antes.linha.cancelada_em ? "CANCELADA"
                                                                  : nullptr);
        // A copy adds a sending to the existing entry instead of a new entry.
        EXPECT_EQ(ids.size(), 1u) << "no new note";
        ASSERT_EQ(antes.envios.size(), 2u);
        // The second sending is marked as a copy.
        EXPECT_TRUE(antes.envios[1].envio.copia);
        if (caso.emissao == np::Emissao::Salvar) {
            EXPECT_EQ(dialogos.caixas.back(),
                      (Caixa{Tipo::informacao, "Sucesso",
                             qs("Cópia da nota salva em " + saiu->string())}));
        }
        return;
    }
    // A new original, the earlier one cancelled as replaced.
    EXPECT_TRUE(tem("Assinatura do Emitente (Devedor)"));
    EXPECT_FALSE(tem("CÓPIA"));
    EXPECT_TRUE(tem("Pague com Pix"));
    ASSERT_EQ(ids.size(), 2u);
    // The earlier entry is cancelled, with a reason saying which emission replaced it.
    EXPECT_TRUE(antes.linha.cancelada_em);
    EXPECT_TRUE(antes.motivo_cancelamento.value_or("").starts_with(
        "Substituída pela nota emitida em "));
    // The new entry is whichever of the two ids is not the original's.
    const np::registro::NotaRegistrada nova = registro.ler(ids[0] == id ? ids[1] : ids[0]);
    EXPECT_FALSE(nova.linha.cancelada_em);
    // The replacement has only its own sending.
    EXPECT_EQ(nova.envios.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DividaJaEmitida,
    testing::Values(
        CasoDivida{"aberta_copia", nullptr, true, "Cópia", np::Emissao::Salvar},
        CasoDivida{"aberta_substituir", nullptr, true, "Substituir", np::Emissao::Salvar},
        CasoDivida{"aberta_voltar", nullptr, true, "Voltar", np::Emissao::Salvar},
        CasoDivida{"aberta_substituir_impressa", nullptr, true, "Substituir", np::Emissao::Imprimir},
        CasoDivida{"parcial_copia",
                   [](np::registro::RegistroNotas& r, std::int64_t id) {
                       // 1000 centavos, R$ 10,00 of 1.500,00: partly paid, still open and
                       // replaceable.
                       r.pagar(id, {2026, 5, 5}, 1000);
                   },
                   true, "Cópia", np::Emissao::Imprimir},
        CasoDivida{"parcial_substituir",
                   [](np::registro::RegistroNotas& r, std::int64_t id) {
                       r.pagar(id, {2026, 5, 5}, 1000);
                   },
                   true, "Substituir", np::Emissao::Salvar},
        CasoDivida{"paga_copia",
                   [](np::registro::RegistroNotas& r, std::int64_t id) {
                       // 150000 centavos pays the note in full, so only a copy is offered.
                       r.pagar(id, {2026, 5, 5}, 150000);
                   },
                   false, "Cópia", np::Emissao::Salvar},
        CasoDivida{"paga_voltar",
                   [](np::registro::RegistroNotas& r, std::int64_t id) {
                       r.pagar(id, {2026, 5, 5}, 150000);
                   },
                   false, "Voltar", np::Emissao::Imprimir},
        CasoDivida{"cancelada_copia",
                   [](np::registro::RegistroNotas& r, std::int64_t id) { r.cancelar(id, "engano"); },
                   false, "Cópia", np::Emissao::Imprimir}),
    [](const auto& info) { return std::string(info.param.nome); });

// The note just saved, printed with nothing changed (a paper jam, a second
// copy for the creditor's file) is the same original sent again: no
// question, one note with two sendings. Once another note went out, the
// same note is asked about again.
TEST_F(JanelaRegistroTest, sameOriginalSentAgain_noQuestion_untilAnotherNoteWentOut) {
    // Save, print and save again with nothing changed in between.
    preencher(nota_exemplo());
    salvar("a.pdf");
    imprimir();
    ASSERT_EQ(impressoras.impressos.size(), 1u);
    salvar("b.pdf");
    // No choice box at any point: the unchanged note is the same original sent again.
    for (const Caixa& caixa : dialogos.caixas)
        EXPECT_NE(caixa.tipo, Tipo::escolha) << caixa.texto.toStdString();
    {
        np::registro::RegistroNotas registro(pasta / "notas.db");
        const auto ids = registro.filtrar({.hoje = HOJE}).ids;
        ASSERT_EQ(ids.size(), 1u);
        // One entry with three sendings.
        EXPECT_EQ(registro.ler(ids[0]).envios.size(), 3u);
    }

    // A different note, 018, goes out in between.
    Nota outra = nota_exemplo();
    outra.numero = "018";
    preencher(outra);
    salvar("outra.pdf");
    preencher(nota_exemplo());
    dialogos.caixas.clear();
    // No answer is queued, so the default "Voltar" leaves c.pdf unwritten.
    EXPECT_FALSE(fs::exists(salvar("c.pdf"))) << "Voltar is the default";
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, Tipo::escolha);
}

// A book saved and then printed unchanged is the same originals sent again;
// a book whose installments the register already has (issued in another
// session) is asked about once, and "Cópia" writes copies of them all,
// recording nothing new.
TEST_F(JanelaRegistroTest, installmentBook_sameOriginalsAgain_thenCopiesOfTheIssuedOnes) {
    // The book is saved and then printed from the same dialog without changes.
    preencher(nota_exemplo());
    np::DialogoCarne* dialogo = abrir_carne(3);
    ASSERT_NE(dialogo, nullptr);
    const fs::path salvo = pasta / "carne.pdf";
    dialogos.respostas_salvar.push_back(qs(salvo.string()));
    dialogo->botao_salvar->click();
    dialogo->botao_imprimir->click();
    ASSERT_TRUE(fs::exists(salvo));
    ASSERT_EQ(impressoras.impressos.size(), 1u);
    // No choice question was raised for either.
    for (const Caixa& caixa : dialogos.caixas)
        EXPECT_NE(caixa.tipo, Tipo::escolha) << caixa.texto.toStdString();
    // Counts through a new connection each time, so it reads the file as it stands.
    const auto contar = [&] {
        return np::registro::RegistroNotas(pasta / "notas.db").filtrar({.hoje = HOJE}).ids.size();
    };
    EXPECT_EQ(contar(), 3u);

    // Another session: the same book again.
    dialogo->close();
    recriar();
    preencher(nota_exemplo());
    dialogo = abrir_carne(3);
    ASSERT_NE(dialogo, nullptr);
    dialogos.caixas.clear();
    // "Cópia" answers the question for the whole book at once.
    dialogos.respostas_escolhas = {QStringLiteral("Cópia")};
    const fs::path copias = pasta / "copias.pdf";
    dialogos.respostas_salvar.push_back(qs(copias.string()));
    dialogo->botao_salvar->click();
    ASSERT_FALSE(dialogos.caixas.empty());
    EXPECT_EQ(dialogos.caixas[0].tipo, Tipo::escolha);
    // The plural question covers the book's notes together.
    EXPECT_TRUE(dialogos.caixas[0].texto.startsWith(QStringLiteral("Estas notas já foram emitidas:")));
    ASSERT_TRUE(fs::exists(copias));
    np::teste::LeitorPdf leitor;
    // Every page of the copies file carries the copy mark and no signature text.
    for (const auto& lida : leitor.ler_paginas(copias)) {
        EXPECT_GE(std::ranges::count(lida.linhas, std::string("CÓPIA — SEM VALOR COMO TÍTULO")), 1);
        for (const std::string& linha : lida.linhas)
            EXPECT_EQ(linha.find("Assinatura"), std::string::npos) << linha;
    }
    // Still the same three entries.
    EXPECT_EQ(contar(), 3u) << "nothing new recorded";
}

// A book whose numbers other notes carry: one question for the book, naming
// ten of them and counting the rest; "Não" leaves nothing written.
TEST_F(JanelaRegistroTest, installmentBook_numbersAlreadyUsed_askedOnceForTheBook) {
    preencher(nota_exemplo());
    // Twelve installments, more than the ten the question names.
    np::DialogoCarne* dialogo = abrir_carne(12);
    ASSERT_NE(dialogo, nullptr);
    std::vector<Nota> parcelas = np::parcelas::notas_do_carne(app->nota(), dialogo->tabela().parcelas);
    ASSERT_EQ(parcelas.size(), 12u);
    // Eleven of its numbers went out before on other papers; the last did not.
    for (std::size_t i = 0; i + 1 < parcelas.size(); ++i) {
        Nota outra = parcelas[i];
        outra.devedor = "Outro Devedor";
        outra.cpf_devedor = "111.444.777-35";
        registrar(outra);
    }

    const fs::path salvo = pasta / "carne.pdf";
    dialogos.respostas_salvar.push_back(qs(salvo.string()));
    dialogo->botao_salvar->click();
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].titulo, QStringLiteral("Número repetido"));
    const QStringList linhas = dialogos.caixas[0].texto.split(u'\n');
    // 1 heading + 10 named notes + "e mais 1" + the final question = 13 lines.
    ASSERT_EQ(linhas.size(), 13);
    EXPECT_EQ(linhas[0], QStringLiteral("Estes números já estão no registro, em outras notas:"));
    // The ten named lines follow the installments' order.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(linhas[i + 1],
                  qs(parcelas[static_cast<std::size_t>(i)].numero + ": Outro Devedor, vencimento " +
                     parcelas[static_cast<std::size_t>(i)].vencimento + ", R$ " +
                     parcelas[static_cast<std::size_t>(i)].valor));
    EXPECT_EQ(linhas[11], QStringLiteral("e mais 1"));
    EXPECT_EQ(linhas[12], QStringLiteral("Salvar mesmo assim?"));
    // "Não" by default: no file and not even a save request.
    EXPECT_FALSE(fs::exists(salvo));
    EXPECT_TRUE(dialogos.pedidos_salvar.empty());
    // Only the eleven notes recorded by the test.
    EXPECT_EQ(np::registro::RegistroNotas(pasta / "notas.db").filtrar({.hoje = HOJE}).ids.size(),
              11u);

    // "Sim" to the same question when the button is pressed again.
    dialogos.respostas_perguntas = {true};
    dialogo->botao_salvar->click();
    EXPECT_TRUE(fs::exists(salvo));
    // 11 earlier notes + the book's 12 installments = 23.
    EXPECT_EQ(np::registro::RegistroNotas(pasta / "notas.db").filtrar({.hoje = HOJE}).ids.size(),
              23u);
}

// ---- Reprint ---------------------------------------------------------------------

// A copy of the original page: the copy's mark and line, no place to sign,
// no Pix code, the same pictures, `palavra` across a paid or cancelled one,
// and the original's values.
void esperar_copia(const fs::path& original, const fs::path& copia, const char* palavra,
                   std::size_t imagens) {
    // Compares the copy `copia` against the `original` page by page content.
    np::teste::LeitorPdf leitor;
    const auto a = leitor.ler(original);
    const auto b = leitor.ler(copia);
    // True when any line of page `p` contains the fragment.
    const auto tem = [](const np::teste::PaginaLida& p, const std::string& trecho) {
        return std::ranges::any_of(p.linhas, [&](const std::string& linha) {
            return linha.find(trecho) != std::string::npos;
        });
    };
    // Exact lines: the expected status word appears once, the other never; with `palavra` null,
    // both must be absent.
    for (const std::string texto : {"PAGA", "CANCELADA"})
        EXPECT_EQ(std::ranges::count(b.linhas, texto), palavra && texto == palavra ? 1 : 0)
            << texto;
    // The original itself carries no copy mark.
    EXPECT_FALSE(tem(a, "CÓPIA"));
    EXPECT_TRUE(tem(b, "CÓPIA — SEM VALOR COMO TÍTULO"));
    EXPECT_TRUE(tem(b, "Cópia do registro, emitida em "));
    // A copy has no signature place, no single-copy wording, no Pix block and no second-copy
    // wording.
    for (const char* ausente : {"Assinatura", "única via", "Pague com Pix", "2ª via"})
        EXPECT_FALSE(tem(b, ausente)) << ausente;
    // The title row and the amount, as the original has them.
    ASSERT_FALSE(a.linhas.empty());
    // The original's first line, its title row, must appear within some line of the copy.
    EXPECT_TRUE(tem(b, a.linhas[0])) << a.linhas[0];
    for (const std::string& linha : a.linhas) {
        // Amount and CPF/CNPJ lines must appear unchanged in the copy.
        if (linha.starts_with("VALOR: ") || linha.starts_with("CPF/CNPJ: ")) {
            EXPECT_TRUE(tem(b, linha)) << linha;
        }
    }
    // `imagens` is 2 by default (logo and watermark), 0 where no pictures were set.
    ASSERT_EQ(a.imagens.size(), imagens) << "logo and watermark";
    ASSERT_EQ(a.imagens.size(), b.imagens.size());
    // Pictures are compared by pixel width, in drawing order.
    for (std::size_t i = 0; i < a.imagens.size(); ++i)
        EXPECT_EQ(a.imagens[i].largura_px, b.imagens[i].largura_px);
    // Fewer drawn strokes on the copy because its signature lines are left out.
    EXPECT_LT(b.tracos.size(), a.tracos.size()) << "no signature lines";
}

TEST_F(JanelaRegistroTest, reprint_isACopyOfTheOriginal_afterThePictureFilesAreGone) {
    usar_imagens();
    preencher(com_opcionais(nota_exemplo()));
    const fs::path original = salvar();
    ASSERT_EQ(dialogos.caixas.size(), 1u);

    // The pictures are gone and the form shows another note.
    fs::remove(pasta / "logo.png");
    fs::remove(pasta / "marca.jpg");
    preencher(nota_exemplo());
    entrada(np::CHAVE_NUMERO)->setText("999");

    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);
    // The save button is enabled once a row is selected.
    ASSERT_TRUE(janela->botao_salvar->isEnabled());
    const fs::path copia = pasta / "segunda via.pdf";
    dialogos.respostas_salvar.push_back(qs(copia.string()));
    // Saves a copy of the selected entry, not of the form's note.
    janela->botao_salvar->click();
    EXPECT_EQ(dialogos.caixas.back(),
              (Caixa{Tipo::informacao, "Sucesso", qs("Cópia da nota salva em " + copia.string())}));
    esperar_copia(original, copia);

    janela->botao_imprimir->click();
    // Printing a copy from the register goes to the default printer.
    ASSERT_EQ(impressoras.impressos.size(), 1u);
    EXPECT_EQ(impressoras.impressos[0].impressora, "Fila PDF");
    EXPECT_EQ(dialogos.caixas.back(),
              (Caixa{Tipo::informacao, "Impressão", "Documento enviado para: Fila PDF"}));
    esperar_copia(original, impressoras.impressos[0].caminho);

    // Copies are recorded on the same entry, as copies.
    np::registro::RegistroNotas registro(pasta / "notas.db");
    // `selecionada()` gives the selected entry's id.
    const auto lida = registro.ler(*janela->selecionada());
    ASSERT_EQ(lida.envios.size(), 3u);
    // Sending 0 is the original save; 1 and 2 are the copies just made.
    EXPECT_FALSE(lida.envios[0].envio.copia);
    EXPECT_EQ(lida.envios[1].envio.destino, copia.string());
    EXPECT_EQ(lida.envios[2].envio.destino, "Fila PDF");
    EXPECT_TRUE(lida.envios[1].envio.copia);
    EXPECT_TRUE(lida.envios[2].envio.copia);
    // Still one row: copies never add entries.
    EXPECT_EQ(janela->modelo->rowCount(), 1);
}

// The Pix code is kept with the note as it went out, whatever the settings
// say now; a copy carries none.
TEST_F(JanelaRegistroTest, reprint_codeKeptWithTheNote_noneOnTheCopy) {
    // The receiver at the time of the original.
    const np::pix::Recebedor antes{"+5541999998888", "Loja Modelo", "Curitiba"};
    app->recebedor_pix() = antes;
    preencher(nota_exemplo());
    const fs::path original = salvar();
    const std::string codigo = app->nota().pix;
    // The payload stored with the note must equal one built from that receiver and the note.
    ASSERT_EQ(codigo, np::pix::payload_da_nota(antes, app->nota()));

    // New settings with another key; the stored note must not change.
    app->recebedor_pix() = np::pix::Recebedor{"fulano@exemplo.com.br", "Outra Loja", "Recife"};
    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);
    const fs::path copia = pasta / "segunda via.pdf";
    dialogos.respostas_salvar.push_back(qs(copia.string()));
    janela->botao_salvar->click();
    // No pictures were set here, so 0 images are expected on both pages.
    esperar_copia(original, copia, nullptr, 0);
    np::registro::RegistroNotas registro(pasta / "notas.db");
    // The register still holds the code the note went out with.
    EXPECT_EQ(registro.ler(*janela->selecionada()).nota.pix, codigo);
    // The form's note, rebuilt with the current settings, takes the new key.
    EXPECT_NE(app->nota().pix, codigo) << "a new note takes the new key";
}

// A note issued before the checks existed, or after "Sim", is asked about
// again before it leaves the register: "Não" writes, prints and records nothing.
TEST_F(JanelaRegistroTest, reprintOfAnIncompleteNote_asksFirst_naoLeavesNothing) {
    Nota incompleta = nota_exemplo();
    // An empty city and a CPF whose check digits fail, stored directly so nothing checked them.
    incompleta.cidade = "";
    incompleta.cpf_devedor = "529.982.247-24";
    const std::int64_t id = registrar(incompleta);
    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);
    const fs::path copia = pasta / "segunda via.pdf";
    // A save path is queued; it must stay unused since the question comes first.
    dialogos.respostas_salvar.push_back(qs(copia.string()));

    // With no answers queued, each button's question is answered "Não".
    janela->botao_salvar->click();
    janela->botao_imprimir->click();

    // The missing-data text shared by both questions, before the save or print ending.
    const QString lista = QString::fromUtf8("Faltam dados obrigatórios da nota:\n• Cidade\n\n"
                                            "Sem eles, a nota pode não ter validade como nota "
                                            "promissória.\n");
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{{Tipo::pergunta, "Aviso", lista + "Salvar mesmo assim?"},
                                  {Tipo::pergunta, "Aviso", lista + "Imprimir mesmo assim?"}}));
    EXPECT_TRUE(dialogos.pedidos_salvar.empty());
    EXPECT_FALSE(fs::exists(copia));
    EXPECT_TRUE(impressoras.impressos.empty());
    // Still only the sending from when it was recorded.
    EXPECT_EQ(np::registro::RegistroNotas(pasta / "notas.db").ler(id).envios.size(), 1u);

    // "Sim" to each box: the copy goes out as stored.
    dialogos.caixas.clear();
    // One "Sim" for the missing data, one for the invalid CPF; both come from the save.
    dialogos.respostas_perguntas = {true, true};
    janela->botao_salvar->click();
    // Missing data, invalid CPF, then success: three boxes.
    ASSERT_EQ(dialogos.caixas.size(), 3u);
    EXPECT_EQ(dialogos.caixas[1].texto,
              QString::fromUtf8("O CPF/CNPJ do devedor (529.982.247-24) não é válido.\n"
                                "Salvar mesmo assim?"));
    EXPECT_EQ(dialogos.caixas[2].titulo, "Sucesso");
    EXPECT_TRUE(fs::exists(copia));
    // The copy is recorded as a second sending.
    EXPECT_EQ(np::registro::RegistroNotas(pasta / "notas.db").ler(id).envios.size(), 2u);
}

// Whatever the note's state, a paper made again from the register is a copy;
// a paid or cancelled one carries the word across it, saved or printed; one
// partly paid is still open and has only the copy's marks.
struct CasoReimpressao {
    // Case name, printed by PrintTo.
    const char* nome;
    void (*mudar)(np::registro::RegistroNotas&, std::int64_t);
    // Null for a note that is open, partly paid included.
    const char* palavra; // across the copy; none when null
};

class Reimpressao : public JanelaRegistroTest,
                    public testing::WithParamInterface<CasoReimpressao> {};

TEST_P(Reimpressao, savedAndPrinted_sayWhatTheNoteIs) {
    usar_imagens();
    preencher(nota_exemplo());
    const fs::path original = salvar();
    {
        np::registro::RegistroNotas registro(pasta / "notas.db");
        // The first and only entry gets the case's change.
        GetParam().mudar(registro, registro.filtrar({.hoje = HOJE}).ids.at(0));
    }
    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);
    const fs::path copia = pasta / "copia.pdf";
    dialogos.respostas_salvar.push_back(qs(copia.string()));
    // The same expectation is checked on the saved copy and the printed one.
    janela->botao_salvar->click();
    esperar_copia(original, copia, GetParam().palavra);
    janela->botao_imprimir->click();
    ASSERT_EQ(impressoras.impressos.size(), 1u);
    esperar_copia(original, impressoras.impressos[0].caminho, GetParam().palavra);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Reimpressao,
    testing::Values(
        CasoReimpressao{"paga",
                        [](np::registro::RegistroNotas& r, std::int64_t id) {
                            // Full payment, 150000 centavos.
                            r.pagar(id, {2026, 5, 5}, 150000);
                        },
                        "PAGA"},
        CasoReimpressao{"cancelada",
                        [](np::registro::RegistroNotas& r, std::int64_t id) {
                            r.cancelar(id, "Emitida com o valor errado");
                        },
                        "CANCELADA"},
        CasoReimpressao{"parcialmentePaga",
                        [](np::registro::RegistroNotas& r, std::int64_t id) {
                            // 40000 centavos, R$ 400,00 of 1.500,00: still open, so no word.
                            r.pagar(id, {2026, 5, 5}, 40000);
                        },
                        nullptr}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(JanelaRegistroTest, openInForm_fillsEveryValueAndOpensTheOptionalGroup) {
    // All optional values filled, so the group must open to show them.
    const Nota nota = com_opcionais(nota_exemplo());
    registrar(nota);
    // The form is emptied and the optional group closed, so the test sees both restored.
    preencher(Nota{});
    botao_adicionais()->setChecked(false);

    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);
    // Loads the selected entry's note into the form without any box.
    janela->botao_abrir->click();
    EXPECT_EQ(app->nota(), nota);
    EXPECT_TRUE(botao_adicionais()->isChecked());
    EXPECT_TRUE(dialogos.caixas.empty());
}

// ---- Finding -----------------------------------------------------------------------

class ComVariasNotas : public JanelaRegistroTest {
  protected:
    ComVariasNotas() {
        Nota a = nota_exemplo();
        // Overdue: due 09/05/2026, a day before HOJE.
        a.numero = "001";
        a.devedor = "João Álvares";
        a.valor = "900,00";
        a.vencimento = "09/05/2026"; // overdue
        Nota b = nota_exemplo();
        b.numero = "002";
        b.devedor = "Maria Souza";
        b.valor = "10.000,00";
        // Due on HOJE itself: still open.
        b.vencimento = "10/05/2026"; // due today
        Nota c = nota_exemplo();
        c.numero = "003";
        c.devedor = "JOAO PEDRO";
        c.valor = "1.500,00";
        c.vencimento = "11/05/2026";
        // Recorded in the order 001, 002, 003 through separate connections; total 900 + 10.000 +
        // 1.500 = 12.400,00.
        for (const Nota& n : {a, b, c})
            registrar(n);
    }

    // The visible rows' numbers, in the model's order.
    QStringList numeros(np::JanelaRegistro* janela) {
        QStringList n;
        for (int i = 0; i < janela->modelo->rowCount(); ++i)
            n << celula(janela, i, 0);
        return n;
    }
};

TEST_F(ComVariasNotas, overdue_inRed_againstTheFixedToday) {
    np::JanelaRegistro* janela = abrir_janela();
    // The default order puts the most recently issued first.
    ASSERT_EQ(numeros(janela), (QStringList{"003", "002", "001"})) << "newest first";
    EXPECT_EQ(celula(janela, 2, 5), QStringLiteral("Vencida"));
    // The overdue status is drawn in red.
    EXPECT_EQ(janela->modelo->index(2, 5).data(Qt::ForegroundRole).value<QColor>(),
              QColor(0xc0, 0x39, 0x2b));
    EXPECT_EQ(celula(janela, 1, 5), QStringLiteral("Em aberto")) << "due today";
    // No colour for a note due today.
    EXPECT_FALSE(janela->modelo->index(1, 5).data(Qt::ForegroundRole).isValid());
    // Only the status column is coloured, not the debtor of an overdue row.
    EXPECT_FALSE(janela->modelo->index(2, 1).data(Qt::ForegroundRole).isValid());

    // A day later the note due today is overdue too.
    app->registro().acesso().hoje = [] { return Data{2026, 5, 11}; };
    delete app->registro().janela();
    janela = abrir_janela();
    EXPECT_EQ(celula(janela, 1, 5), QStringLiteral("Vencida"));
}

TEST_F(ComVariasNotas, searchSituationAndSort_withTheCountAndSumOfTheShownNotes) {
    np::JanelaRegistro* janela = abrir_janela();
    EXPECT_EQ(janela->resumo->text(),
              QStringLiteral("3 notas · Total: R$ 12.400,00 · Em aberto: R$ 12.400,00"));

    // "JOAO" finds "João Álvares" and "JOAO PEDRO": 900,00 + 1.500,00 = 2.400,00.
    QTest::keyClicks(janela->busca, QStringLiteral("JOAO"));
    EXPECT_EQ(numeros(janela), (QStringList{"003", "001"})) << "accents and case ignored";
    EXPECT_EQ(janela->resumo->text(),
              QStringLiteral("2 notas · Total: R$ 2.400,00 · Em aberto: R$ 2.400,00"));

    // Amounts sort as numbers: 900 < 1.500.
    janela->tabela->horizontalHeader()->setSortIndicator(3, Qt::AscendingOrder);
    // 001 (900,00) before 003 (1.500,00): amounts compared as numbers, not as text.
    EXPECT_EQ(numeros(janela), (QStringList{"001", "003"}));

    janela->busca->clear();
    // With the search cleared, the amount order keeps: 900, 1.500, 10.000.
    EXPECT_EQ(numeros(janela), (QStringList{"001", "003", "002"}));
    janela->tabela->horizontalHeader()->setSortIndicator(4, Qt::DescendingOrder);
    // Due dates compared as dates: 11/05 > 10/05 > 09/05.
    EXPECT_EQ(numeros(janela), (QStringList{"003", "002", "001"})) << "dates as dates";

    janela->situacao->setCurrentText(QStringLiteral("Vencidas"));
    // Only 001 is overdue.
    EXPECT_EQ(numeros(janela), (QStringList{"001"}));
    EXPECT_EQ(janela->resumo->text(),
              QStringLiteral("1 nota · Total: R$ 900,00 · Em aberto: R$ 900,00"));
    janela->situacao->setCurrentText(QStringLiteral("Em aberto"));
    // Open excludes the overdue one.
    EXPECT_EQ(numeros(janela), (QStringList{"003", "002"}));
    janela->situacao->setCurrentText(QStringLiteral("Pagas"));
    // No paid notes, so the summary is the empty-list text.
    EXPECT_EQ(janela->resumo->text(), QStringLiteral("Nenhuma nota"));
    EXPECT_TRUE(dialogos.caixas.empty());
}

// ---- Reading again --------------------------------------------------------------

// A note another copy of the program or the command line wrote, through a
// connection of its own, shows up at F5, at "Atualizar" and on coming back to
// the window; the search and the selected note stay.
struct CasoAtualizar {
    // Case name, printed by PrintTo.
    const char* nome;
    // How the window is told to read again.
    void (*atualizar)(np::JanelaRegistro* janela);
};

class Atualizar : public ComVariasNotas, public testing::WithParamInterface<CasoAtualizar> {};

// Sends the activation event directly to the window, as coming back to it would, without depending
// on the window manager.
void ativar(np::JanelaRegistro* janela) {
    QEvent ativacao(QEvent::WindowActivate);
    QApplication::sendEvent(janela, &ativacao);
}

TEST_P(Atualizar, showsWhatAnotherConnectionWrote_keepingTheSearchAndTheSelection) {
    np::JanelaRegistro* janela = abrir_janela();
    // Active first, so a later activation is a return to it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    QTest::keyClicks(janela->busca, QStringLiteral("JOAO"));
    ASSERT_EQ(numeros(janela), (QStringList{"003", "001"}));
    // Row 1 of the filtered list is 001.
    selecionar(janela, 1);
    const auto escolhida = janela->selecionada();
    ASSERT_TRUE(escolhida);

    // Two notes written through a separate connection: one the search finds and one it does not.
    Nota outra = nota_exemplo();
    outra.numero = "004";
    outra.devedor = "João Novo";
    registrar(outra);
    outra.numero = "005";
    outra.devedor = "Maria Nova"; // not found by the search
    registrar(outra);
    QApplication::processEvents();
    // The window does not notice outside writes on its own.
    ASSERT_EQ(numeros(janela), (QStringList{"003", "001"})) << "not read by itself yet";

    int leituras = 0;
    // Counts model resets to show each trigger reads the register exactly once.
    QObject::connect(janela->modelo, &QAbstractItemModel::modelReset, janela,
                     [&leituras] { ++leituras; });
    GetParam().atualizar(janela);
    QApplication::processEvents();
    // The new 004 shows on top while the search keeps 005 out.
    EXPECT_EQ(numeros(janela), (QStringList{"004", "003", "001"}));
    EXPECT_EQ(janela->busca->text(), QStringLiteral("JOAO"));
    // The same entry is still selected after the reread, as one selected row.
    EXPECT_EQ(janela->selecionada(), escolhida);
    EXPECT_EQ(janela->tabela->selectionModel()->selectedRows().size(), 1);
    // 004 and 003 at 1.500,00 each plus 001 at 900,00 = 3.900,00.
    EXPECT_EQ(janela->resumo->text(),
              QStringLiteral("3 notas · Total: R$ 3.900,00 · Em aberto: R$ 3.900,00"));
    EXPECT_EQ(leituras, 1);

    // Coming back to a register nobody changed reads nothing again.
    ativar(janela);
    QApplication::processEvents();
    EXPECT_EQ(leituras, 1);
    EXPECT_TRUE(dialogos.caixas.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Atualizar,
    testing::Values(
        CasoAtualizar{"F5",
                      [](np::JanelaRegistro* janela) {
                          // F5 given to the table.
                          QTest::keyClick(janela->tabela, Qt::Key_F5);
                      }},
        CasoAtualizar{"botaoAtualizar",
                      [](np::JanelaRegistro* janela) {
                          // The button's text and tooltip are checked before it is clicked.
                          EXPECT_EQ(janela->botao_atualizar->text(), QStringLiteral("Atualizar"));
                          EXPECT_EQ(janela->botao_atualizar->toolTip(),
                                    QStringLiteral("Atualizar a lista (F5)"));
                          janela->botao_atualizar->click();
                      }},
        CasoAtualizar{"janelaAtivada", [](np::JanelaRegistro* janela) { ativar(janela); }}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- Payments and cancellation -----------------------------------------------------

const Caixa ANOTACAO{Tipo::pergunta, "Anotação no verso",
                     "Salvar a anotação deste pagamento para imprimir no verso da nota original?"};

TEST_F(JanelaRegistroTest, partialThenWholePayment_eachOffersItsReceipt) {
    registrar(nota_exemplo());
    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);

    // R$ 400,00 of 1.500,00; the single "Sim" answers the receipt question.
    entradas->pagamentos.push_back({"05/05/2026", "400,00"});
    dialogos.respostas_perguntas = {true};
    const fs::path recibo = pasta / "recibo parcial.pdf";
    // The receipt's path; the back-annotation question that follows gets no answer, so it is
    // declined.
    dialogos.respostas_salvar.push_back(qs(recibo.string()));
    janela->botao_pagar->click();

    ASSERT_EQ(entradas->padroes.size(), 1u);
    // The form offers today's date and the whole balance.
    EXPECT_EQ(entradas->padroes[0], (std::pair<QString, QString>{"10/05/2026", "1.500,00"}));
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{
                  {Tipo::pergunta, "Salvar recibo",
                   "Pagamento parcial de R$ 400,00 registrado; restam R$ 1.100,00.\nSalvar "
                   "recibo?"},
                  {Tipo::informacao, "Sucesso", "Recibo salvo!"},
                  ANOTACAO}));
    np::teste::LeitorPdf leitor;
    std::string texto;
    // The receipt's strings joined in drawing order.
    for (const auto& t : leitor.ler(recibo).trechos)
        texto += t.texto;
    EXPECT_NE(texto.find("referente ao pagamento parcial da Nota Promissória nº 017"),
              std::string::npos)
        << texto;
    EXPECT_NE(texto.find("R$ 400,00 (quatrocentos reais)"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Curitiba, 05/05/2026."), std::string::npos) << texto;
    // 1.500,00 − 400,00 = 1.100,00 still owed.
    EXPECT_EQ(celula(janela, 0, 5), QStringLiteral("Em aberto (resta R$ 1.100,00)"));
    EXPECT_EQ(janela->resumo->text(),
              QStringLiteral("1 nota · Total: R$ 1.500,00 · Em aberto: R$ 1.100,00"));

    // The rest, as the dialog offers it; the receipt declined this time.
    dialogos.caixas.clear();
    selecionar(janela, 0);
    // Pays the rest offered; no answer queued, so the receipt is declined.
    entradas->pagamentos.push_back({"10/05/2026", "1.100,00"});
    janela->botao_pagar->click();
    // The second form's default amount is the remaining balance.
    EXPECT_EQ(entradas->padroes[1], (std::pair<QString, QString>{"10/05/2026", "1.100,00"}));
    // Paying in full asks about the receipt and nothing about an annotation.
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{{Tipo::pergunta, "Salvar recibo",
                                   "Nota nº 017 paga em 10/05/2026.\nSalvar recibo?"}}));
    EXPECT_EQ(celula(janela, 0, 5), QStringLiteral("Paga"));
    EXPECT_EQ(janela->resumo->text(),
              QStringLiteral("1 nota · Total: R$ 1.500,00 · Em aberto: R$ 0,00"));
    selecionar(janela, 0);
    // A paid note takes no payment and no cancellation, but a copy can still be saved.
    EXPECT_FALSE(janela->botao_pagar->isEnabled());
    EXPECT_FALSE(janela->botao_cancelar->isEnabled());
    EXPECT_TRUE(janela->botao_salvar->isEnabled());
}

struct CasoPagamentoRuim {
    // Case name, printed by PrintTo.
    const char* nome;
    QString data;
    QString valor;
    QString erro;
    // The entry the refusal must blame.
    np::EntradasRegistro::CampoPagamento culpado;
};

class PagamentoRuim : public JanelaRegistroTest,
                      public testing::WithParamInterface<CasoPagamentoRuim> {};

// Told over the form, which stays open on the entry at fault: the payment
// mended there is the one recorded.
TEST_P(PagamentoRuim, saysWhyAndRecordsNothing_untilMendedInTheSameForm) {
    registrar(nota_exemplo());
    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);
    entradas->pagamentos.push_back({GetParam().data, GetParam().valor});
    janela->botao_pagar->click();
    // One error box with the case's text and nothing recorded.
    EXPECT_EQ(dialogos.caixas, (std::vector<Caixa>{{Tipo::erro, "Erro", GetParam().erro}}));
    EXPECT_EQ(entradas->culpados, std::vector{GetParam().culpado});
    EXPECT_EQ(celula(janela, 0, 5), QStringLiteral("Em aberto"));

    dialogos.caixas.clear();
    entradas->culpados.clear();
    // The bad payment again, then a good one typed into the same form.
    entradas->pagamentos.push_back({GetParam().data, GetParam().valor});
    entradas->pagamentos.push_back({"10/05/2026", "10,00"});
    janela->botao_pagar->click();
    // One refusal, then the good payment used up the queue.
    EXPECT_TRUE(entradas->culpados.size() == 1u && entradas->pagamentos.empty());
    // One form per click, two clicks in all.
    EXPECT_EQ(entradas->padroes.size(), 2u) << "one form each time";
    // Only the mended 10,00 was recorded: 1.500,00 − 10,00 = 1.490,00.
    EXPECT_EQ(celula(janela, 0, 5), QStringLiteral("Em aberto (resta R$ 1.490,00)"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PagamentoRuim,
    testing::Values(
        CasoPagamentoRuim{"dataInexistente", "31/04/2026", "10,00",
                          "Data do pagamento inválida: 31/04/2026\nA data 31/04/2026 não existe",
                          np::EntradasRegistro::CampoPagamento::Data},
        CasoPagamentoRuim{"dataSemForma", "01122026", "10,00",
                          "Data do pagamento inválida: 01122026\nUse o formato DD/MM/AAAA",
                          np::EntradasRegistro::CampoPagamento::Data},
        CasoPagamentoRuim{"valorQueNaoEValor", "10/05/2026", "dez reais",
                          "Valor pago inválido: dez reais",
                          np::EntradasRegistro::CampoPagamento::Valor},
        CasoPagamentoRuim{"acimaDoSaldo", "10/05/2026", "1.500,01",
                          "Não foi possível registrar o pagamento: o valor pago (R$ 1.500,01) é "
                          "maior que o saldo da nota (R$ 1.500,00)",
                          np::EntradasRegistro::CampoPagamento::Valor},
        CasoPagamentoRuim{"antesDaEmissao", "01/01/1900", "10,00",
                          "Não foi possível registrar o pagamento: a data do pagamento "
                          "(01/01/1900) é anterior à emissão da nota (15/04/2026)",
                          np::EntradasRegistro::CampoPagamento::Data}),
    [](const auto& info) { return std::string(info.param.nome); });

// A payment dated after today is recorded only when the person says so.
TEST_F(JanelaRegistroTest, paymentAfterToday_asksFirst) {
    registrar(nota_exemplo());
    np::JanelaRegistro* janela = abrir_janela();
    // A date far after HOJE.
    const Caixa pergunta{Tipo::pergunta, "Data do pagamento",
                         "A data do pagamento (31/12/9999) é depois de hoje (10/05/2026).\n"
                         "Registrar o pagamento mesmo assim?"};
    selecionar(janela, 0);
    entradas->pagamentos.push_back({"31/12/9999", "100,00"});
    // "Não" to the date question: nothing recorded.
    dialogos.respostas_perguntas = {false};
    janela->botao_pagar->click();
    EXPECT_EQ(dialogos.caixas, std::vector<Caixa>{pergunta});
    EXPECT_EQ(celula(janela, 0, 5), QStringLiteral("Em aberto"));

    dialogos.caixas.clear();
    selecionar(janela, 0);
    entradas->pagamentos.push_back({"31/12/9999", "100,00"});
    // "Sim" to the date, "Não" to the receipt; the annotation question gets no answer.
    dialogos.respostas_perguntas = {true, false};
    janela->botao_pagar->click();
    // Date question, receipt question, annotation question.
    ASSERT_EQ(dialogos.caixas.size(), 3u) << "then the receipt and the back annotation";
    EXPECT_EQ(dialogos.caixas[0], pergunta);
    EXPECT_EQ(dialogos.caixas[2], ANOTACAO);
    // 1.500,00 − 100,00 = 1.400,00.
    EXPECT_EQ(celula(janela, 0, 5), QStringLiteral("Em aberto (resta R$ 1.400,00)"));
}

TEST_F(JanelaRegistroTest, cancel_asksTheReason_andTheNoteTakesNoPayment) {
    registrar(nota_exemplo());
    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);

    // A reason of only spaces is refused; with the queue then empty the form is given up.
    entradas->motivos.push_back("   ");
    janela->botao_cancelar->click();
    EXPECT_EQ(dialogos.caixas, (std::vector<Caixa>{{Tipo::erro, "Erro",
                                                    "Não foi possível cancelar a nota: informe o "
                                                    "motivo do cancelamento"}}));
    // An empty queue closes the form at once: no box and no change.
    janela->botao_cancelar->click(); // the dialog cancelled: nothing happens
    EXPECT_EQ(dialogos.caixas.size(), 1u);

    entradas->motivos.push_back("Emitida com o valor errado");
    janela->botao_cancelar->click();
    // The status now reads cancelled.
    EXPECT_EQ(celula(janela, 0, 5), QStringLiteral("Cancelada"));
    // A cancelled note adds nothing to the open balance.
    EXPECT_EQ(janela->resumo->text(),
              QStringLiteral("1 nota · Total: R$ 1.500,00 · Em aberto: R$ 0,00"));
    selecionar(janela, 0);
    EXPECT_FALSE(janela->botao_pagar->isEnabled());
    EXPECT_FALSE(janela->botao_cancelar->isEnabled());
    np::registro::RegistroNotas registro(pasta / "notas.db");
    // The reason is stored exactly as typed.
    EXPECT_EQ(registro.ler(*janela->selecionada()).motivo_cancelamento,
              "Emitida com o valor errado");
    // The "Canceladas" filter lists it.
    janela->situacao->setCurrentText(QStringLiteral("Canceladas"));
    EXPECT_EQ(janela->modelo->rowCount(), 1);
}

// A refused reason leaves the form open: what is typed next in it is tried.
struct CasoMotivoRecusado {
    // Case name, printed by PrintTo.
    const char* nome;
    // Done before the form is confirmed; the register's refusal follows.
    void (*antes)(const fs::path& banco, std::int64_t id);
    // The reason tried first; the register refuses it.
    const char* primeiro;
    // The error box shown over the form.
    const char* erro;
    // Whether the second reason cancels the note.
    bool cancelada; // the second reason taken
};

class MotivoRecusado : public JanelaRegistroTest,
                       public testing::WithParamInterface<CasoMotivoRecusado> {};

TEST_P(MotivoRecusado, saysWhyOverTheForm_andTakesTheNextReason) {
    const CasoMotivoRecusado& caso = GetParam();
    const std::int64_t id = registrar(nota_exemplo());
    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);
    // The case's change goes through a separate connection after the window has read the register.
    caso.antes(pasta / "notas.db", id);

    // The second reason is valid, so only the case decides whether it is taken.
    entradas->motivos = {qs(caso.primeiro), QStringLiteral("Emitida com o valor errado")};
    janela->botao_cancelar->click();
    ASSERT_FALSE(dialogos.caixas.empty());
    EXPECT_EQ(dialogos.caixas[0], (Caixa{Tipo::erro, "Erro", qs(caso.erro)}));
    // Both reasons were consumed: the form stayed open after the refusal.
    EXPECT_TRUE(entradas->motivos.empty()) << "the form stayed open for the second reason";
    np::registro::RegistroNotas registro(pasta / "notas.db");
    // An empty reason refused, then the valid one taken; a note paid in the meantime refuses both.
    EXPECT_EQ(registro.ler(id).motivo_cancelamento.has_value(), caso.cancelada);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MotivoRecusado,
    testing::Values(
        CasoMotivoRecusado{"vazio", [](const fs::path&, std::int64_t) {}, " \t ",
                           "Não foi possível cancelar a nota: informe o motivo do cancelamento",
                           true},
        // Paid from another copy of the program while the form was open:
        // every reason is refused, the person goes back.
        CasoMotivoRecusado{"pagaEntretanto",
                           [](const fs::path& banco, std::int64_t id) {
                               // Paid in full through another connection while the window still
                               // lists the note as open.
                               np::registro::RegistroNotas(banco).pagar(id, {2026, 5, 5}, 150000);
                           },
                           "Desistência", "Não foi possível cancelar a nota: a nota já está paga",
                           false}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- Receipts, as the payment form records them ----------------------------------------

using Entrada = np::EntradasRegistro::Pagamento;
using np::registro::Pagador;

// A payment as the form hands it over; by default paid by the debtor, with no fine and no
// interest.
Entrada entrada_de(QString data, QString valor, Pagador pagador = Pagador::Devedor,
                   QString multa = {}, QString juros = {}) {
    Entrada e;
    e.data = std::move(data);
    e.valor = std::move(valor);
    e.pagador = pagador;
    e.multa = std::move(multa);
    e.juros = std::move(juros);
    return e;
}

// A receipt read back: its title, its sentences run together, and each row of
// figures by its label.
struct ReciboLido {
    // The bold 14-point strings joined.
    std::string titulo;
    // The 12-point body strings joined, in drawing order.
    std::string texto;
    np::teste::PaginaLida pagina;

    // Finds the label's string, then the first other string on the same baseline (within 0.5) that
    // starts to the right of the label's end; empty when the label is missing or nothing follows
    // it, as for "Multa" with no fine.
    std::string valor(const std::string& rotulo) const {
        const auto* r = pagina.achar(rotulo);
        if (!r)
            return {};
        for (const auto& t : pagina.trechos)
            if (&t != r && std::abs(t.y - r->y) < 0.5 && t.x > r->fim)
                return t.texto;
        return {};
    }
};

// Every string of a page, in the order drawn.
std::string texto_de(const fs::path& arquivo) {
    np::teste::LeitorPdf leitor;
    std::string texto;
    for (const auto& t : leitor.ler(arquivo).trechos)
        texto += t.texto;
    return texto;
}

// Splits the strings by font: bold 14-point goes to the title, regular 12-point to the body;
// strings in any other font or size are left out of both.
ReciboLido ler_recibo(const fs::path& arquivo) {
    np::teste::LeitorPdf leitor;
    ReciboLido r;
    r.pagina = leitor.ler(arquivo);
    for (const auto& t : r.pagina.trechos) {
        if (t.fonte == "Helvetica-Bold" && t.tamanho == 14)
            r.titulo += t.texto;
        if (t.fonte == "Helvetica" && t.tamanho == 12)
            r.texto += t.texto;
    }
    return r;
}

struct CasoRecibo {
    const char* nome;
    // In centavos, each recorded on 01/05/2026 before the form is used.
    std::vector<Centavos> antes; // the debtor's earlier payments
    Entrada entrada;
    // The expected title.
    std::string titulo;
    // Fragments the body must contain.
    std::vector<std::string> frases;
    // Expected text right of each label; empty when the row has no figure.
    std::vector<std::pair<std::string, std::string>> linhas; // label, amount
};

class ReciboDoFormulario : public JanelaRegistroTest,
                           public testing::WithParamInterface<CasoRecibo> {};

TEST_P(ReciboDoFormulario, saysWhatWasPaidByWhomAndWhatRemains) {
    // An overdue note with optional values and an amount of 350,00, so fines and interest are
    // allowed.
    Nota n = com_opcionais(vencida());
    n.valor = "350,00";
    n.extenso = "Trezentos e cinquenta reais";
    const auto id = registrar(n);
    {
        np::registro::RegistroNotas registro(pasta / "notas.db");
        for (const Centavos valor : GetParam().antes)
            registro.pagar(id, {2026, 5, 1}, valor);
    }
    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);
    entradas->pagamentos.push_back(GetParam().entrada);
    // "Sim" to the receipt question.
    dialogos.respostas_perguntas = {true};
    const fs::path arquivo = pasta / "recibo.pdf";
    dialogos.respostas_salvar.push_back(qs(arquivo.string()));
    janela->botao_pagar->click();
    ASSERT_EQ(entradas->formularios.size(), 1u);
    // The form's defaults carry the place of payment and the guarantor from the stored note.
    EXPECT_EQ(entradas->formularios[0].local, QStringLiteral("São José dos Pinhais"));
    EXPECT_EQ(entradas->formularios[0].avalista, QStringLiteral("Maria Garante"));
    // On failure, prints the boxes that did appear.
    ASSERT_TRUE(fs::exists(arquivo)) << testing::PrintToString(dialogos.caixas);

    const ReciboLido recibo = ler_recibo(arquivo);
    EXPECT_EQ(recibo.titulo, GetParam().titulo);
    for (const std::string& frase : GetParam().frases)
        EXPECT_NE(recibo.texto.find(frase), std::string::npos) << frase << "\n" << recibo.texto;
    for (const auto& [rotulo, valor] : GetParam().linhas)
        EXPECT_EQ(recibo.valor(rotulo), valor) << rotulo;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ReciboDoFormulario,
    testing::Values(
        CasoRecibo{"parcial",
                   {},
                   entrada_de("05/05/2026", "100,00"),
                   "RECIBO DE PAGAMENTO PARCIAL",
                   {"Recebi de João da Silva, CPF/CNPJ 529.982.247-25, a importância de R$ 100,00 "
                    "(cem reais), referente ao pagamento parcial da Nota Promissória nº 017",
                    "no valor de R$ 350,00 (trezentos e cinquenta reais)",
                    "resta a pagar R$ 250,00 (duzentos e cinquenta reais).",
                    "São José dos Pinhais, 05/05/2026."},
                   {{"Valor da nota", "R$ 350,00"},
                    {"Principal pago nesta data", "R$ 100,00"},
                    {"Total pago da nota até esta data", "R$ 100,00"},
                    {"Resta a pagar", "R$ 250,00"},
                    {"Multa", ""}}},
        CasoRecibo{"quitacao",
                   {10000},
                   entrada_de("05/05/2026", "250,00"),
                   "RECIBO DE QUITAÇÃO",
                   {"a importância de R$ 250,00 (duzentos e cinquenta reais), referente à "
                    "quitação da Nota Promissória nº 017",
                    "a nota está paga: R$ 350,00 (trezentos e cinquenta reais) em 2 pagamentos.",
                    "A via original desta nota é devolvida a João da Silva."},
                   {{"Total pago da nota até esta data", "R$ 350,00"},
                    {"Saldo", "R$ 0,00"},
                    {"01/05/2026, pago por João da Silva", "R$ 100,00"},
                    {"05/05/2026, pago por João da Silva", "R$ 250,00"}}},
        CasoRecibo{"peloAvalista",
                   {},
                   entrada_de("05/05/2026", "350,00", Pagador::Avalista),
                   "RECIBO DE QUITAÇÃO",
                   {"Recebi de Maria Garante, CPF/CNPJ 111.444.777-35, avalista de João da Silva, "
                    "CPF/CNPJ 529.982.247-25, a importância de R$ 350,00",
                    "A via original desta nota é devolvida a Maria Garante."},
                   {}},
        CasoRecibo{"viaNaoDevolvidaComReservaDeJuros",
                   {},
                   [] {
                       // Built by a lambda called at once, to set the two flags entrada_de does
                       // not take.
                       Entrada e = entrada_de("05/05/2026", "350,00");
                       e.via_devolvida = false;
                       e.ressalva_juros = true;
                       return e;
                   }(),
                   "RECIBO DE QUITAÇÃO",
                   {"A via original não foi devolvida; o credor a declara sem efeito.",
                    "Esta quitação é dada com reserva dos juros e da correção monetária, que "
                    "continuam devidos."},
                   {}},
        CasoRecibo{"comMultaEJuros",
                   {},
                   entrada_de("05/05/2026", "100,00", Pagador::Devedor, "7,00", "3,50"),
                   "RECIBO DE PAGAMENTO PARCIAL",
                   {"a importância de R$ 110,50 (cento e dez reais e cinquenta centavos), sendo R$ "
                    "100,00 de principal, R$ 7,00 de multa e R$ 3,50 de juros"},
                   {{"Principal pago nesta data", "R$ 100,00"},
                    {"Multa", "R$ 7,00"},
                    {"Juros", "R$ 3,50"},
                    {"Total recebido nesta data", "R$ 110,50"},
                    {"Resta a pagar", "R$ 250,00"}}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Installment 3 of a book of 12 with earlier ones open says which (art. 322).
TEST_F(JanelaRegistroTest, installmentReceipt_namesTheEarlierOnesStillOpen) {
    std::vector<Nota> carne;
    // Twelve installments of 100,00 numbered C-1 to C-12.
    for (int k = 1; k <= 12; ++k) {
        Nota n = nota_exemplo();
        n.numero = "C-" + std::to_string(k);
        n.valor = "100,00";
        n.extenso = "Cem reais";
        carne.push_back(n);
    }
    std::vector<std::int64_t> ids;
    {
        np::registro::RegistroNotas registro(pasta / "notas.db");
        // Recorded as one book; the returned ids follow the installments' order.
        ids = registro.registrar_conjunto(np::registro::TipoConjunto::Carne, carne, {},
                                          {np::registro::TipoEnvio::Salva, "/x.pdf"});
    }
    np::JanelaRegistro* janela = abrir_janela();
    // Finds the installment's row in the window's current order, since the list is not in
    // installment order.
    const auto pagar_parcela = [&](int k, const std::string& valor) {
        const auto& lista = janela->modelo->resultado().ids;
        const auto linha = std::find(lista.begin(), lista.end(), ids[k - 1]) - lista.begin();
        selecionar(janela, static_cast<int>(linha));
        entradas->pagamentos.push_back(entrada_de("05/05/2026", qs(valor)));
        // "Sim" to the receipt question, saved under a name for that installment.
        dialogos.respostas_perguntas = {true};
        const fs::path arquivo = pasta / ("parcela" + std::to_string(k) + ".pdf");
        dialogos.respostas_salvar.push_back(qs(arquivo.string()));
        janela->botao_pagar->click();
        return ler_recibo(arquivo);
    };

    // Part of 3 paid while 1 and 2 are open: both named.
    ReciboLido recibo = pagar_parcela(3, "40,00");
    EXPECT_NE(recibo.texto.find("Nota Promissória nº C-3, parcela 3 de 12,"), std::string::npos)
        << recibo.texto;
    EXPECT_NE(recibo.texto.find("As parcelas 1 e 2 deste carnê continuam em aberto; este recibo "
                                "não lhes dá quitação."),
              std::string::npos)
        << recibo.texto;

    // Installment 2 paid, then the rest of 3 (40,00 + 60,00 = 100,00): only 1 is still open.
    pagar_parcela(2, "100,00");
    recibo = pagar_parcela(3, "60,00");
    EXPECT_NE(recibo.texto.find("A parcela 1 deste carnê continua em aberto; este recibo não lhe "
                                "dá quitação."),
              std::string::npos)
        << recibo.texto;
    // Paying 1 leaves none of the earlier ones open, so no such sentence.
    recibo = pagar_parcela(1, "100,00");
    EXPECT_EQ(recibo.texto.find("em aberto"), std::string::npos) << recibo.texto;
}

// Declining the receipt loses nothing: the payment shows in the panel, and
// its receipt issued from there is the one the payment offered, byte for byte.
TEST_F(JanelaRegistroTest, receiptDeclined_issuedLaterFromThePanel_sameAsTheFirstTime) {
    registrar(vencida());
    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);
    // Before any payment the panel is empty and no receipt can be issued.
    EXPECT_EQ(janela->pagamentos->rowCount(), 0);
    EXPECT_FALSE(janela->botao_recibo->isEnabled());

    // The first payment: no receipt, the annotation for the back saved.
    entradas->pagamentos.push_back(entrada_de("05/05/2026", "400,00", Pagador::Devedor, "", "2,00"));
    // "Não" to the receipt, "Sim" to the annotation for the back.
    dialogos.respostas_perguntas = {false, true};
    const fs::path verso = pasta / "verso.pdf";
    dialogos.respostas_salvar.push_back(qs(verso.string()));
    janela->botao_pagar->click();
    EXPECT_EQ(dialogos.caixas.back(), (Caixa{Tipo::informacao, "Sucesso", "Anotação salva!"}));
    // The annotation states the amount, place, date and the 1.100,00 left.
    EXPECT_EQ(texto_de(verso), "Recebi de João da Silva, por conta desta nota, R$ 400,00 "
                               "(quatrocentos reais) em Curitiba, 05/05/2026. Saldo: R$ "
                               "1.100,00 (mil e cem reais). Loja Modelo");

    // The second: its receipt saved as it is recorded.
    selecionar(janela, 0);
    // A second payment with its receipt saved.
    entradas->pagamentos.push_back(entrada_de("08/05/2026", "100,00"));
    dialogos.respostas_perguntas = {true};
    const fs::path primeira = pasta / "primeira.pdf";
    dialogos.respostas_salvar.push_back(qs(primeira.string()));
    janela->botao_pagar->click();

    selecionar(janela, 0);
    ASSERT_EQ(janela->pagamentos->rowCount(), 2);
    const auto linha = [&](int i) {
        QStringList celulas;
        for (int c = 0; c < janela->pagamentos->columnCount(); ++c)
            celulas << janela->pagamentos->item(i, c)->text();
        return celulas;
    };
    // Columns: date, amount, fine (empty here), interest, payer, place.
    EXPECT_EQ(linha(0), (QStringList{"05/05/2026", "R$ 400,00", "", "R$ 2,00", "João da Silva",
                                     "Curitiba"}));
    EXPECT_EQ(linha(1).at(1), QStringLiteral("R$ 100,00"));

    // Selects payment `i` in the panel and issues its receipt again, returning the file's bytes.
    const auto reemitir = [&](int i, const std::string& nome) {
        janela->pagamentos->selectRow(i);
        EXPECT_TRUE(janela->botao_recibo->isEnabled());
        const fs::path arquivo = pasta / nome;
        dialogos.respostas_salvar.push_back(qs(arquivo.string()));
        janela->botao_recibo->click();
        return np::teste::ler_arquivo(arquivo);
    };
    // Byte for byte the receipt offered when that payment was recorded.
    EXPECT_EQ(reemitir(1, "segunda vez.pdf"), np::teste::ler_arquivo(primeira));
    const std::string declinado = reemitir(0, "declinado.pdf");
    // Issued twice, the same bytes.
    EXPECT_EQ(reemitir(0, "de novo.pdf"), declinado);
    // The PDF creation date is set; the message ties it to the stored payment rather than the time
    // of issue.
    EXPECT_NE(declinado.find("/CreationDate (D:20"), std::string::npos)
        << "dated from the stored payment";
    // Still a partial receipt: 400,00 left a balance, whatever later payments did.
    EXPECT_EQ(ler_recibo(pasta / "declinado.pdf").titulo, "RECIBO DE PAGAMENTO PARCIAL")
        << "what that payment left, whatever was paid after it";

    // Its back annotation too, as "Recibo" issues the receipt.
    janela->pagamentos->selectRow(0);
    ASSERT_TRUE(janela->botao_anotacao->isEnabled());
    const fs::path de_novo = pasta / "verso de novo.pdf";
    dialogos.respostas_salvar.push_back(qs(de_novo.string()));
    janela->botao_anotacao->click();
    EXPECT_EQ(np::teste::ler_arquivo(de_novo), np::teste::ler_arquivo(verso));
}

// Each document saved from the register proposes a name from its note, made
// safe for file names as the form's note is.
TEST_F(JanelaRegistroTest, saveDialogs_proposeTheDocumentNumberAndDebtor) {
    Nota nota = nota_exemplo();
    // A number with a slash, which the proposed file names replace by a hyphen.
    nota.numero = "017/2026";
    registrar(nota);
    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);

    // No path is queued, so the save only records the name it proposed.
    janela->botao_salvar->click();
    // A partial payment offers its receipt, then the annotation for the back.
    entradas->pagamentos.push_back(entrada_de("10/05/2026", "500,00"));
    // "Sim" to the receipt and to the annotation; only their proposed names are kept.
    dialogos.respostas_perguntas = {true, true};
    janela->botao_pagar->click();
    std::vector<QString> propostos;
    for (const auto& pedido : dialogos.pedidos_salvar)
        propostos.push_back(pedido.nome);
    EXPECT_EQ(propostos, (std::vector<QString>{"Nota 017-2026 - João da Silva.pdf",
                                               "Recibo 017-2026 - João da Silva.pdf",
                                               "Anotação 017-2026 - João da Silva.pdf"}));

    // The receipt issued again from the panel proposes the same.
    selecionar(janela, 0);
    // The first payment in the panel.
    janela->pagamentos->selectRow(0);
    janela->botao_recibo->click();
    ASSERT_EQ(dialogos.pedidos_salvar.size(), 4u);
    EXPECT_EQ(dialogos.pedidos_salvar[3].nome, QStringLiteral("Recibo 017-2026 - João da Silva.pdf"));
}

TEST_F(JanelaRegistroTest, panel_showsTheCancellationReason) {
    registrar(nota_exemplo());
    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);
    // Before any payment or cancellation the panel shows this text.
    EXPECT_EQ(janela->cancelamento->text(), QStringLiteral("Nenhum pagamento registrado."));
    entradas->motivos.push_back("Emitida com o valor errado");
    janela->botao_cancelar->click();
    selecionar(janela, 0);
    // After cancelling, it shows the reason instead.
    EXPECT_EQ(janela->cancelamento->text(),
              QStringLiteral("Cancelada. Motivo: Emitida com o valor errado"));
}

struct CasoFormulario {
    // Case name, printed by PrintTo.
    const char* nome;
    Entrada entrada;
    // Answers to the yes/no questions, in order.
    std::deque<bool> respostas;
    // Compared as a prefix: boxes shown after these are not checked.
    std::vector<Caixa> caixas; // before any receipt is offered
    // Whether a payment ends up recorded.
    bool registrado;
};

class FormularioDePagamento : public JanelaRegistroTest,
                              public testing::WithParamInterface<CasoFormulario> {};

TEST_P(FormularioDePagamento, refusesOrAsksBeforeRecording) {
    // Overdue since 30/04/2026, so fines and interest can apply.
    const auto id = registrar(vencida());
    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);
    entradas->pagamentos.push_back(GetParam().entrada);
    dialogos.respostas_perguntas = GetParam().respostas;
    janela->botao_pagar->click();
    // Only the first n boxes are compared; if fewer appeared than expected, the shorter vector
    // differs from the expected one and the check fails.
    const std::size_t n = std::min(dialogos.caixas.size(), GetParam().caixas.size());
    EXPECT_EQ(std::vector<Caixa>(dialogos.caixas.begin(), dialogos.caixas.begin() + n),
              GetParam().caixas);
    np::registro::RegistroNotas registro(pasta / "notas.db");
    // One payment recorded or none.
    EXPECT_EQ(registro.ler(id).pagamentos.size(), GetParam().registrado ? 1u : 0u);
}

// A payment by someone other than the debtor or guarantor, with name and document given.
Entrada por_outro(QString nome, QString cadastro) {
    Entrada e = entrada_de("05/05/2026", "100,00", Pagador::Outro);
    e.nome = std::move(nome);
    e.cadastro = std::move(cadastro);
    return e;
}

// 2% of the installment's 1.500,00 is 30,00; a fine of 30,01 passes that and is asked about.
const Caixa MULTA{Tipo::pergunta, "Multa",
                  "A multa de R$ 30,01 passa de 2% do valor da parcela (R$ 1.500,00), o limite do "
                  "Código de Defesa do Consumidor (art. 52, § 1º).\nRegistrar o pagamento mesmo "
                  "assim?"};
// A CPF whose check digits fail is asked about before recording.
const Caixa CPF_INVALIDO{Tipo::pergunta, "Registrar pagamento",
                         "O CPF/CNPJ de quem pagou (529.982.247-24) não é válido.\nRegistrar o "
                         "pagamento mesmo assim?"};

INSTANTIATE_TEST_SUITE_P(
    Casos, FormularioDePagamento,
    testing::Values(
        CasoFormulario{"multaInvalida",
                       entrada_de("05/05/2026", "100,00", Pagador::Devedor, "dez"),
                       {},
                       {{Tipo::erro, "Erro", "Multa inválida: dez"}},
                       false},
        CasoFormulario{"jurosInvalidos",
                       entrada_de("05/05/2026", "100,00", Pagador::Devedor, "", "-1,00"),
                       {},
                       {{Tipo::erro, "Erro", "Juros inválidos: -1,00"}},
                       false},
        CasoFormulario{"outroSemNome",
                       por_outro(" ", "529.982.247-25"),
                       {},
                       {{Tipo::erro, "Erro", "Informe o nome de quem pagou."}},
                       false},
        CasoFormulario{"outroSemCadastro",
                       por_outro("Pedro", ""),
                       {},
                       {{Tipo::erro, "Erro", "Informe o CPF/CNPJ de quem pagou."}},
                       false},
        CasoFormulario{"outroComCpfInvalido_recusado",
                       por_outro("Pedro", "529.982.247-24"),
                       {false},
                       {CPF_INVALIDO},
                       false},
        CasoFormulario{"outroComCpfInvalido_aceito",
                       por_outro("Pedro", "529.982.247-24"),
                       {true},
                       {CPF_INVALIDO},
                       true},
        CasoFormulario{"outroComDocumentoEstrangeiro",
                       por_outro("Pedro", "X-123"),
                       {},
                       {{Tipo::pergunta, "Salvar recibo",
                         "Pagamento parcial de R$ 100,00 registrado; restam R$ 1.400,00.\nSalvar "
                         "recibo?"}},
                       true},
        CasoFormulario{"multaAteDoisPorCento",
                       entrada_de("05/05/2026", "100,00", Pagador::Devedor, "30,00"),
                       {},
                       {{Tipo::pergunta, "Salvar recibo",
                         "Pagamento parcial de R$ 100,00 registrado; restam R$ 1.400,00.\nSalvar "
                         "recibo?"}},
                       true},
        CasoFormulario{"multaAcimaDeDoisPorCento_recusada",
                       entrada_de("05/05/2026", "100,00", Pagador::Devedor, "30,01"),
                       {false},
                       {MULTA},
                       false},
        CasoFormulario{"multaAcimaDeDoisPorCento_aceita",
                       entrada_de("05/05/2026", "100,00", Pagador::Devedor, "30,01"),
                       {true},
                       {MULTA},
                       true},
        // Late charges only when late: the note fell due on 30/04/2026.
        CasoFormulario{"multaAntesDoVencimento",
                       entrada_de("20/04/2026", "100,00", Pagador::Devedor, "30,01"),
                       {},
                       {{Tipo::erro, "Erro",
                         "Não foi possível registrar o pagamento: a multa só cabe num pagamento "
                         "feito depois do vencimento (30/04/2026); este pagamento é de "
                         "20/04/2026"}},
                       false},
        CasoFormulario{"jurosNoDiaDoVencimento",
                       entrada_de("30/04/2026", "100,00", Pagador::Devedor, "", "1,00"),
                       {},
                       {{Tipo::erro, "Erro",
                         "Não foi possível registrar o pagamento: os juros só cabem num "
                         "pagamento feito depois do vencimento (30/04/2026); este pagamento é de "
                         "30/04/2026"}},
                       false},
        CasoFormulario{"jurosNoDiaSeguinte",
                       entrada_de("01/05/2026", "100,00", Pagador::Devedor, "", "1,00"),
                       {},
                       {{Tipo::pergunta, "Salvar recibo",
                         "Pagamento parcial de R$ 100,00 registrado; restam R$ 1.400,00.\nSalvar "
                         "recibo?"}},
                       true}),
    [](const auto& info) { return std::string(info.param.nome); });

// The 2 % limit holds over every fine of the installment, however many
// payments it was split over.
struct CasoMultaAcumulada {
    const char* nome;
    // In centavos, recorded with a payment of 100,00 on 02/05/2026.
    Centavos anterior; // the fine of an earlier payment
    // Typed into the form; empty for none.
    QString multa;     // this payment's
    // Compared as a prefix, as in FormularioDePagamento.
    std::vector<Caixa> caixas;
};

class MultaAcumulada : public JanelaRegistroTest,
                       public testing::WithParamInterface<CasoMultaAcumulada> {};

TEST_P(MultaAcumulada, askedOverAllFinesOfTheInstallment) {
    // Overdue note of 1.500,00, so fines are allowed.
    const auto id = registrar(vencida());
    {
        np::registro::RegistroNotas registro(pasta / "notas.db");
        np::registro::NovoPagamento antes;
        antes.data = {2026, 5, 2};
        antes.valor = 10000;
        antes.multa = GetParam().anterior;
        registro.pagar(id, antes);
    }
    np::JanelaRegistro* janela = abrir_janela();
    selecionar(janela, 0);
    entradas->pagamentos.push_back(
        entrada_de("05/05/2026", "100,00", Pagador::Devedor, GetParam().multa));
    // "Não" to whatever comes first; the expected boxes show whether that was the fine question or
    // the receipt.
    dialogos.respostas_perguntas = {false};
    janela->botao_pagar->click();
    const std::size_t n = std::min(dialogos.caixas.size(), GetParam().caixas.size());
    EXPECT_EQ(std::vector<Caixa>(dialogos.caixas.begin(), dialogos.caixas.begin() + n),
              GetParam().caixas);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MultaAcumulada,
    testing::Values(
        CasoMultaAcumulada{"duasQueSomamDoisPorCento",
                           1500,
                           "15,00",
                           {{Tipo::pergunta, "Salvar recibo",
                             "Pagamento parcial de R$ 100,00 registrado; restam R$ 1.300,00.\n"
                             "Salvar recibo?"}}},
        CasoMultaAcumulada{"duasQuePassamDeDoisPorCento",
                           2000,
                           "10,01",
                           {{Tipo::pergunta, "Multa",
                             "A multa de R$ 10,01, somada às já recebidas desta parcela (R$ "
                             "20,00), dá R$ 30,01 e passa de 2% do valor da parcela (R$ "
                             "1.500,00), o limite do Código de Defesa do Consumidor (art. 52, § "
                             "1º).\nRegistrar o pagamento mesmo assim?"}}},
        CasoMultaAcumulada{"semMultaDepoisDeUmaQuePassou",
                           4000,
                           "",
                           {{Tipo::pergunta, "Salvar recibo",
                             "Pagamento parcial de R$ 100,00 registrado; restam R$ 1.300,00.\n"
                             "Salvar recibo?"}}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The annotations of a note printed on the lower half of a sheet of two go
// behind it there; past the back's last slot the window says so and offers
// the receipt instead, right after the payment and from the panel.
TEST_F(JanelaRegistroTest, annotations_behindTheNotesHalf_thenTheReceiptWhenTheBackIsFull) {
    // A two-note book; the second note is the one paid below.
    std::vector<Nota> carne = {nota_exemplo(), nota_exemplo()};
    carne[1].numero = "018";
    std::int64_t id = 0;
    {
        np::registro::RegistroNotas registro(pasta / "notas.db");
        // The id of the second note, which this test treats as printed on the lower half of the
        // sheet.
        id = registro.registrar_conjunto(np::registro::TipoConjunto::Carne, carne, {},
                                         {np::registro::TipoEnvio::Salva, "/x.pdf"}, 2)[1];
        // Fills every annotation slot with R$ 10,00 payments; the expected text says 4, and
        // 1.500,00 − 4 × 10,00 − 10,00 = 1.450,00 matches the balance asked about below.
        for (int i = 0; i < np::documento::ANOTACOES_NO_VERSO; ++i)
            registro.pagar(id, {2026, 5, 1}, 1000);
    }
    np::JanelaRegistro* janela = abrir_janela();
    const auto& lista = janela->modelo->resultado().ids;
    // Its row is found by id, since the window orders by issue.
    const int linha = static_cast<int>(std::find(lista.begin(), lista.end(), id) - lista.begin());
    selecionar(janela, linha);

    // The first annotation, from the panel: on the lower half of the back.
    janela->pagamentos->selectRow(0);
    const fs::path primeira = pasta / "primeira.pdf";
    dialogos.respostas_salvar.push_back(qs(primeira.string()));
    janela->botao_anotacao->click();
    np::teste::LeitorPdf leitor;
    const auto pagina = leitor.ler(primeira);
    ASSERT_FALSE(pagina.trechos.empty());
    // Half of a 29.7 cm height in points is 14.85 × 72 / 2.54 ≈ 420.9; the first string must lie
    // beyond it, on the lower half as the reader measures y.
    EXPECT_GT(pagina.trechos.front().y, 29.7 / 2 * 72 / 2.54);

    // One more payment: its receipt question says the back is full, and no
    // annotation is offered.
    const std::string cheio = "O verso da nota original já tem 4 anotações e não cabe outra: dê "
                              "o recibo deste pagamento.";
    dialogos.caixas.clear();
    entradas->pagamentos.push_back(entrada_de("05/05/2026", "10,00"));
    // "Não" to the receipt: the box must still say the back is full and offer no annotation.
    dialogos.respostas_perguntas = {false};
    janela->botao_pagar->click();
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{{Tipo::pergunta, "Salvar recibo",
                                   qs("Pagamento parcial de R$ 10,00 registrado; restam R$ "
                                      "1.450,00.\n" +
                                      cheio + "\nSalvar recibo?")}}));

    // From the panel: said again, and the receipt saved instead.
    selecionar(janela, linha);
    // The payment just added, at the index past the last slot.
    janela->pagamentos->selectRow(np::documento::ANOTACOES_NO_VERSO);
    dialogos.caixas.clear();
    // "Sim" to saving the receipt instead of an annotation.
    dialogos.respostas_perguntas = {true};
    const fs::path recibo = pasta / "recibo.pdf";
    dialogos.respostas_salvar.push_back(qs(recibo.string()));
    janela->botao_anotacao->click();
    ASSERT_FALSE(dialogos.caixas.empty());
    EXPECT_EQ(dialogos.caixas[0],
              (Caixa{Tipo::pergunta, "Anotação no verso", qs(cheio + "\nSalvar recibo?")}));
    EXPECT_EQ(ler_recibo(recibo).titulo, "RECIBO DE PAGAMENTO PARCIAL");

    // The payment that pays the note has no annotation: its receipt
    // discharges it.
    selecionar(janela, linha);
    // The rest, paying the note.
    entradas->pagamentos.push_back(entrada_de("06/05/2026", "1.450,00"));
    dialogos.respostas_perguntas = {false};
    janela->botao_pagar->click();
    selecionar(janela, linha);
    // The paying payment's row, one after the one added above.
    janela->pagamentos->selectRow(np::documento::ANOTACOES_NO_VERSO + 1);
    EXPECT_TRUE(janela->botao_recibo->isEnabled());
    // The paying payment offers a receipt but no annotation.
    EXPECT_FALSE(janela->botao_anotacao->isEnabled());
}

// ---- Export ----------------------------------------------------------------------

TEST_F(JanelaRegistroTest, csv_ofTheShownRows_semicolonsUtf8WithByteOrderMark) {
    // Issued at 12:00 UTC, shown at the local time of UTC-3.
    struct Fuso {
        // A POSIX zone string three hours behind UTC; tzset makes the C library pick it up, so
        // 12:00Z shows as 09:00.
        Fuso() {
            qputenv("TZ", "<-03>3");
            tzset();
        }
        // Restores the environment's zone when the test ends, even on failure.
        ~Fuso() {
            qunsetenv("TZ");
            tzset();
        }
    } fuso;
    // Every entry is issued at a fixed instant, 10/05/2026 12:00 UTC.
    np::registro::Opcoes meio_dia{.agora = [] { return std::string("2026-05-10T12:00:00Z"); }};
    {
        np::registro::RegistroNotas registro(pasta / "notas.db", meio_dia);
        Nota a = nota_exemplo();
        // A name with a semicolon and quotes, and a number starting with "=", both special in CSV
        // and spreadsheets.
        a.devedor = "Ana; \"Aninha\" Ávila";
        a.numero = "=1+1";
        registro.registrar(a, {}, {np::registro::TipoEnvio::Salva, "/a.pdf"});
        Nota b = nota_exemplo();
        b.numero = "018";
        // Written with one decimal; it is exported as 250,50.
        b.valor = "250,5";
        b.vencimento = "01/05/2026";
        registro.registrar(b, {}, {np::registro::TipoEnvio::Salva, "/b.pdf"});
        Nota c = nota_exemplo();
        c.numero = "019";
        // A different CPF, so the search below leaves this note out.
        c.cpf_devedor = "111.444.777-35";
        registro.registrar(c, {}, {np::registro::TipoEnvio::Salva, "/c.pdf"});
    }
    np::JanelaRegistro* janela = abrir_janela();
    // Only the rows the window shows, in its order.
    janela->busca->setText(QStringLiteral("529.982"));
    janela->tabela->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    ASSERT_EQ(janela->modelo->rowCount(), 2);

    const fs::path csv = pasta / "notas.csv";
    dialogos.respostas_salvar.push_back(qs(csv.string()));
    janela->botao_exportar->click();
    // The file dialog is asked for a .csv with a proposed name.
    EXPECT_EQ(dialogos.pedidos_salvar.back(),
              (DialogosFalsos::PedidoArquivo{"csv", "CSV (*.csv)", "Notas emitidas.csv"}));
    EXPECT_EQ(dialogos.caixas, (std::vector<Caixa>{{Tipo::informacao, "Sucesso",
                                                    "Notas exportadas em " + qs(csv.string())}}));
    // Starts with the UTF-8 byte order mark and ends lines with CR LF; numbers and CPFs are
    // written as ="…" formulas, which spreadsheets read as text, a value starting with "=" gets an
    // apostrophe, and a field with ";" or quotes is quoted with doubled quotes; 12:00 UTC shows as
    // 09:00.
    EXPECT_EQ(np::teste::ler_arquivo(csv),
              "\xEF\xBB\xBF"
              "Nº;Devedor;CPF/CNPJ;Valor (R$);Vencimento;Situação;Emitida em;Pago (R$);"
              "Restante (R$);Motivo do cancelamento\r\n"
              "\"=\"\"018\"\"\";João da Silva;\"=\"\"529.982.247-25\"\"\";250,50;01/05/2026;"
              "Vencida;10/05/2026 09:00;0,00;250,50;\r\n"
              "'=1+1;\"Ana; \"\"Aninha\"\" Ávila\";\"=\"\"529.982.247-25\"\"\";1.500,00;"
              "10/06/2026;Em aberto;"
              "10/05/2026 09:00;0,00;1.500,00;\r\n");
}

// ---- A register that can't be used -------------------------------------------------

struct CasoRegistroRuim {
    // Case name, printed by PrintTo.
    const char* nome;
    // Damages or locks the register file before the program opens it.
    void (*estragar)(const fs::path&);
    // The reason text expected in every box.
    std::string motivo;
};

// Holds the register's write lock, as another program in the middle of a
// change would, for as long as the test runs.
std::unique_ptr<np::registro::BancoDados> trava;

class RegistroRuim : public JanelaRegistroTest,
                     public testing::WithParamInterface<CasoRegistroRuim> {
  protected:
    // Releases any lock a case took, once each test ends, so the next test finds the file free.
    ~RegistroRuim() override { trava.reset(); }
};

TEST_P(RegistroRuim, notesStillSaveAndPrint_theWindowSaysWhy_andTheFileIsKept) {
    const fs::path arquivo = pasta / "notas.db";
    // Ruined before the program touches it; the copy in `antes` proves below that the file is
    // never replaced.
    GetParam().estragar(arquivo);
    const std::string antes = np::teste::ler_arquivo(arquivo);
    preencher(nota_exemplo());

    // The note is still saved and the form's data stored, though nothing can be recorded.
    const fs::path nota = salvar();
    EXPECT_TRUE(fs::exists(nota));
    EXPECT_TRUE(fs::exists(pasta / "dados_salvos.json"));
    imprimir();
    EXPECT_EQ(impressoras.impressos.size(), 1u);
    const QString motivo = qs(GetParam().motivo);
    // Each emission says it went out but was not recorded, with the same reason.
    EXPECT_EQ(
        dialogos.caixas,
        (std::vector<Caixa>{
            {Tipo::aviso, "Aviso", "A nota foi salva, mas não pôde ser registrada: " + motivo},
            {Tipo::aviso, "Aviso",
             "A nota foi impressa, mas não pôde ser registrada: " + motivo}}));

    // An installment book as well: saved and printed, its boxes truthful.
    dialogos.caixas.clear();
    // A two-installment book goes through the same path and warnings.
    np::DialogoCarne* dialogo = abrir_carne(2);
    ASSERT_NE(dialogo, nullptr);
    dialogos.respostas_salvar.push_back(qs((pasta / "carne.pdf").string()));
    dialogo->botao_salvar->click();
    dialogo->botao_imprimir->click();
    EXPECT_TRUE(fs::exists(pasta / "carne.pdf"));
    EXPECT_EQ(impressoras.impressos.size(), 2u);
    EXPECT_EQ(
        dialogos.caixas,
        (std::vector<Caixa>{
            {Tipo::aviso, "Aviso",
             "O carnê foi salvo, mas suas notas não puderam ser registradas: " + motivo},
            {Tipo::aviso, "Aviso",
             "O carnê foi impresso, mas suas notas não puderam ser registradas: " + motivo}}));
    dialogo->close();

    dialogos.caixas.clear();
    // The window still opens, reports the reason and lists nothing.
    np::JanelaRegistro* janela = abrir_janela();
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>{
                  {Tipo::erro, "Erro", "Não foi possível abrir o registro de notas: " + motivo}}));
    EXPECT_EQ(janela->modelo->rowCount(), 0);
    // Nothing to export from an unreadable register.
    EXPECT_FALSE(janela->botao_exportar->isEnabled());

    // The lock is released so the file can be read for the comparison.
    trava.reset();
    EXPECT_EQ(np::teste::ler_arquivo(arquivo), antes);
}

void registro_com_nota(const fs::path& arquivo) {
    // A valid register file with one note in it.
    np::registro::RegistroNotas registro(arquivo);
    registro.registrar(nota_exemplo(), {}, {np::registro::TipoEnvio::Salva, "/x.pdf"});
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RegistroRuim,
    testing::Values(
        CasoRegistroRuim{"naoEBanco",
                         [](const fs::path& a) {
                             // Plain text in place of an SQLite database.
                             np::teste::escrever_arquivo(a, "planilha de notas, não um banco\n");
                         },
                         "o arquivo notas.db não é um registro de notas (código SQLite 26)"},
        CasoRegistroRuim{"danificado",
                         [](const fs::path& a) {
                             // A real register first, then its bytes from offset 100 up to 4096
                             // overwritten with one fixed byte value.
                             registro_com_nota(a);
                             std::string conteudo = np::teste::ler_arquivo(a);
                             std::fill(conteudo.begin() + 100, conteudo.begin() + 4096, '\x5A');
                             np::teste::escrever_arquivo(a, conteudo);
                         },
                         "o arquivo notas.db está danificado (código SQLite 11)"},
        CasoRegistroRuim{"travado",
                         [](const fs::path& a) {
                             registro_com_nota(a);
                             // A connection held in `trava` for the rest of the test.
                             trava = std::make_unique<np::registro::BancoDados>(a, 0);
                             // Exclusive locking mode plus an exclusive transaction that writes a
                             // no-op update keeps every other connection out until `trava` is
                             // reset.
                             trava->executar("PRAGMA locking_mode = EXCLUSIVE");
                             trava->executar("BEGIN EXCLUSIVE");
                             trava->executar("UPDATE notas SET numero = numero");
                         },
                         "o arquivo notas.db está em uso por outro programa (código SQLite 5)"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(JanelaRegistroTest, registerMovedAwayWhileOpen_notesStandAndNothingGoesAstray) {
    // A first note is recorded normally.
    preencher(nota_exemplo());
    salvar();
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    // The register file is renamed while the program holds it open.
    fs::rename(pasta / "notas.db", pasta / "notas-copia.db");

    // A new number, so no repeated-number or already-issued question comes first.
    entrada(np::CHAVE_NUMERO)->setText("018");
    const fs::path segunda = salvar("segunda.pdf");
    EXPECT_TRUE(fs::exists(segunda));
    EXPECT_EQ(dialogos.caixas.back(),
              (Caixa{Tipo::aviso, "Aviso",
                     "A nota foi salva, mas não pôde ser registrada: o arquivo notas.db foi "
                     "movido ou apagado depois de aberto; nada mais é registrado nele; feche e "
                     "abra o programa para voltar a registrar"}));
    // No second register beside the moved one's journal.
    EXPECT_FALSE(fs::exists(pasta / "notas.db"));

    // Once the program closes, the moved file holds its note, whole.
    app.reset();
    np::registro::RegistroNotas movido(pasta / "notas-copia.db");
    // The moved file holds the one note recorded before the move.
    EXPECT_EQ(movido.filtrar({}).ids.size(), 1u);
    // SQLite's integrity check must report "ok".
    np::registro::Comando integridade(movido.banco(), "PRAGMA integrity_check");
    integridade.passo();
    EXPECT_EQ(integridade.texto(0), "ok");
}

// ---- The dialogs themselves -----------------------------------------------------------

// The payment form's values as confirmed, taken at once; nullopt when given up.
std::optional<np::EntradasRegistro::Pagamento>
pedir(np::EntradasRegistro& entradas, const np::EntradasRegistro::PadroesPagamento& padroes) {
    // Takes the first confirmed payment and accepts it by returning no entry at fault.
    std::optional<np::EntradasRegistro::Pagamento> tomado;
    entradas.pedir_pagamento(padroes, [&tomado](const np::EntradasRegistro::Pagamento& p) {
        tomado = p;
        return std::optional<np::EntradasRegistro::CampoPagamento>();
    });
    return tomado;
}

TEST(EntradasQt, paymentDialog_startsWithTheDefaults_andGivesBackWhatWasTyped) {
    // A parent widget for the real Qt dialogs, with fake message boxes.
    QWidget dono;
    DialogosFalsos dialogos;
    auto entradas = np::criar_entradas_qt(&dono, dialogos);
    // Runs inside the modal dialog's event loop once pedir_pagamento opens it.
    QTimer::singleShot(0, [] {
        QWidget* dialogo = QApplication::activeModalWidget();
        ASSERT_NE(dialogo, nullptr);
        EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Registrar pagamento"));
        auto* data = dialogo->findChild<QLineEdit*>("data");
        auto* valor = dialogo->findChild<QLineEdit*>("valor");
        ASSERT_TRUE(data && valor);
        // The defaults passed in appear in the entries.
        EXPECT_EQ(data->text(), QStringLiteral("10/05/2026"));
        EXPECT_EQ(valor->text(), QStringLiteral("1.500,00"));
        valor->setText(QStringLiteral("700,00"));
        for (auto* b : dialogo->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Confirmar"))
                b->click();
    });
    // Date, amount, place and an empty guarantor.
    const auto pagamento = pedir(*entradas, {"10/05/2026", "1.500,00", "Curitiba", ""});
    ASSERT_TRUE(pagamento);
    EXPECT_EQ(pagamento->data, QStringLiteral("10/05/2026"));
    EXPECT_EQ(pagamento->valor, QStringLiteral("700,00"));

    QTimer::singleShot(0, [] {
        QWidget* dialogo = QApplication::activeModalWidget();
        ASSERT_NE(dialogo, nullptr);
        auto* pagador = dialogo->findChild<QComboBox*>("pagador");
        ASSERT_NE(pagador, nullptr);
        // With no guarantor, only the debtor and "Outro" are payers.
        EXPECT_EQ(pagador->count(), 2) << "no guarantor: Devedor and Outro";
        // The name entry is enabled only for another payer.
        EXPECT_FALSE(dialogo->findChild<QLineEdit*>("nome")->isEnabled());
        pagador->setCurrentText(QStringLiteral("Outro"));
        EXPECT_TRUE(dialogo->findChild<QLineEdit*>("nome")->isEnabled());
        dialogo->findChild<QLineEdit*>("nome")->setText(QStringLiteral("Pedro"));
        for (auto* b : dialogo->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Confirmar"))
                b->click();
    });
    const auto outro = pedir(*entradas, {"10/05/2026", "1.500,00", "Curitiba", ""});
    ASSERT_TRUE(outro);
    EXPECT_EQ(outro->pagador, np::registro::Pagador::Outro);
    EXPECT_EQ(outro->nome, QStringLiteral("Pedro"));
    // The place default passes through unchanged.
    EXPECT_EQ(outro->local, QStringLiteral("Curitiba"));

    QTimer::singleShot(0, [] {
        QWidget* dialogo = QApplication::activeModalWidget();
        ASSERT_NE(dialogo, nullptr);
        // "Voltar" closes the cancel form without calling the callback, so pedir_motivo returns
        // false.
        EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Cancelar nota"));
        for (auto* b : dialogo->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Voltar"))
                b->click();
    });
    EXPECT_FALSE(entradas->pedir_motivo([](const QString&) { return true; }));
}

// Finds a button by its text in the dialog; records a failure and returns null when none matches.
QPushButton* botao(QWidget* dialogo, const QString& texto) {
    for (auto* b : dialogo->findChildren<QPushButton*>())
        if (b->text() == texto)
            return b;
    ADD_FAILURE() << "no button " << texto.toStdString();
    return nullptr;
}

// The reason has the cursor; the buttons say what they do to the note; a
// reason refused keeps the form open with what was typed.
TEST(EntradasQt, cancelForm_reasonFocused_refusalKeepsWhatWasTyped) {
    QWidget dono;
    DialogosFalsos dialogos;
    auto entradas = np::criar_entradas_qt(&dono, dialogos);
    std::vector<QString> tentados;
    // Runs inside the cancel form's event loop.
    QTimer::singleShot(0, [&tentados] {
        QWidget* dialogo = QApplication::activeModalWidget();
        ASSERT_NE(dialogo, nullptr);
        auto* motivo = dialogo->findChild<QLineEdit*>("motivo");
        ASSERT_NE(motivo, nullptr);
        // The reason entry has the focus when the form opens.
        EXPECT_EQ(dialogo->focusWidget(), motivo);
        QStringList textos;
        for (auto* b : dialogo->findChildren<QPushButton*>())
            textos << b->text();
        EXPECT_EQ(textos, (QStringList{"Cancelar a nota", "Voltar"}));
        // "Cancelar a nota" is the default button, so Return triggers it.
        EXPECT_TRUE(botao(dialogo, QStringLiteral("Cancelar a nota"))->isDefault());

        QTest::keyClicks(motivo, QStringLiteral("Valor errado"));
        // The callback refuses the first reason, so the form stays open with the text.
        botao(dialogo, QStringLiteral("Cancelar a nota"))->click();
        EXPECT_TRUE(dialogo->isVisible()) << "refused: the form stays";
        EXPECT_EQ(motivo->text(), QStringLiteral("Valor errado"));
        motivo->insert(QStringLiteral(" no carnê"));
        // Return confirms the edited reason through the default button.
        QTest::keyClick(motivo, Qt::Key_Return);
    });
    EXPECT_TRUE(entradas->pedir_motivo([&tentados](const QString& motivo) {
        tentados.push_back(motivo);
        // Refuses the first reason and takes the second.
        return tentados.size() > 1;
    }));
    EXPECT_EQ(tentados, (std::vector<QString>{"Valor errado", "Valor errado no carnê"}));
    EXPECT_TRUE(dialogos.caixas.empty());
}

// Escape and "Voltar" leave at once what is untouched, and ask before losing
// what was typed.
TEST(EntradasQt, cancelForm_escapeAndVoltar_askBeforeLosingWhatWasTyped) {
    QWidget dono;
    DialogosFalsos dialogos;
    auto entradas = np::criar_entradas_qt(&dono, dialogos);
    const auto nunca = [](const QString&) {
        ADD_FAILURE() << "nothing is cancelled";
        return true;
    };
    QTimer::singleShot(0, [] {
        QWidget* dialogo = QApplication::activeModalWidget();
        ASSERT_NE(dialogo, nullptr);
        // Escape with nothing typed closes the form at once, without a question.
        QTest::keyClick(dialogo->findChild<QLineEdit*>("motivo"), Qt::Key_Escape);
    });
    EXPECT_FALSE(entradas->pedir_motivo(nunca));
    EXPECT_TRUE(dialogos.caixas.empty()) << "nothing typed, nothing asked";

    // "Não" to the first discard question, "Sim" to the second.
    dialogos.respostas_perguntas = {false, true};
    QTimer::singleShot(0, [&dialogos] {
        QWidget* dialogo = QApplication::activeModalWidget();
        ASSERT_NE(dialogo, nullptr);
        auto* motivo = dialogo->findChild<QLineEdit*>("motivo");
        QTest::keyClicks(motivo, QStringLiteral("Duplicada"));
        // Escape after typing asks first; "Não" keeps the form.
        QTest::keyClick(motivo, Qt::Key_Escape);
        EXPECT_TRUE(dialogo->isVisible()) << "kept: the person said no";
        EXPECT_EQ(motivo->text(), QStringLiteral("Duplicada"));
        EXPECT_EQ(dialogos.caixas.size(), 1u);
        // "Voltar" asks again and "Sim" discards.
        botao(dialogo, QStringLiteral("Voltar"))->click();
    });
    EXPECT_FALSE(entradas->pedir_motivo(nunca));
    // Two identical discard questions: one for Escape, one for "Voltar".
    EXPECT_EQ(dialogos.caixas, (std::vector<Caixa>(2, {Tipo::pergunta, "Cancelar nota",
                                                      "Descartar o que foi digitado?"})));
}

// Every entry is named by its label; Escape leaves at once what is untouched,
// and asks before losing what was typed.
TEST(EntradasQt, paymentForm_labelsAreBuddies_escapeAsksBeforeLosingWhatWasTyped) {
    QWidget dono;
    DialogosFalsos dialogos;
    auto entradas = np::criar_entradas_qt(&dono, dialogos);
    QTimer::singleShot(0, [] {
        QWidget* dialogo = QApplication::activeModalWidget();
        ASSERT_NE(dialogo, nullptr);
        const auto rotulos = dialogo->findChildren<QLabel*>();
        // Every named field must be the buddy of some label, so each label names its entry.
        for (const char* nome : {"data", "valor", "pagador", "nome", "cadastro", "local", "multa",
                                 "juros", "via", "ressalva"}) {
            auto* campo = dialogo->findChild<QWidget*>(nome);
            ASSERT_NE(campo, nullptr) << nome;
            EXPECT_TRUE(std::any_of(rotulos.begin(), rotulos.end(),
                                    [&](QLabel* l) { return l->buddy() == campo; }))
                << nome;
        }
        // With a guarantor in the defaults, the second payer choice is "Avalista".
        EXPECT_EQ(dialogo->findChild<QComboBox*>("pagador")->itemText(1),
                  QStringLiteral("Avalista"));
        // Untouched, Escape closes at once.
        QTest::keyClick(dialogo, Qt::Key_Escape);
    });
    EXPECT_EQ(pedir(*entradas, {"10/05/2026", "1.500,00", "Curitiba", "Maria"}), std::nullopt);
    EXPECT_TRUE(dialogos.caixas.empty()) << "nothing typed, nothing asked";

    // "Não" then "Sim" to the discard questions.
    dialogos.respostas_perguntas = {false, true};
    QTimer::singleShot(0, [&dialogos] {
        QWidget* dialogo = QApplication::activeModalWidget();
        ASSERT_NE(dialogo, nullptr);
        // Typing a fine counts as something to lose.
        dialogo->findChild<QLineEdit*>("multa")->setText(QStringLiteral("5,00"));
        QTest::keyClick(dialogo, Qt::Key_Escape);
        EXPECT_TRUE(dialogo->isVisible()) << "kept: the person said no";
        EXPECT_EQ(dialogos.caixas.size(), 1u);
        // The second Escape is answered "Sim" and the form closes.
        QTest::keyClick(dialogo, Qt::Key_Escape);
    });
    EXPECT_EQ(pedir(*entradas, {"10/05/2026", "1.500,00", "Curitiba", "Maria"}), std::nullopt);
    EXPECT_EQ(dialogos.caixas,
              (std::vector<Caixa>(2, {Tipo::pergunta, "Registrar pagamento",
                                      "Descartar o que foi digitado?"})));
}

// A refusal leaves the form open with all it holds and the cursor in the
// entry at fault; the date and amounts take the shapes people write.
TEST(EntradasQt, paymentForm_refusalKeepsEveryValue_cursorOnTheEntryAtFault) {
    QWidget dono;
    DialogosFalsos dialogos;
    auto entradas = np::criar_entradas_qt(&dono, dialogos);
    using Campo = np::EntradasRegistro::CampoPagamento;
    // The refusal order and the entry each one must put the cursor in.
    const std::vector<std::pair<Campo, const char*>> culpados = {
        {Campo::Data, "data"},   {Campo::Valor, "valor"}, {Campo::Cadastro, "cadastro"},
        {Campo::Multa, "multa"}, {Campo::Juros, "juros"}, {Campo::Nome, "nome"},
    };
    std::vector<np::EntradasRegistro::Pagamento> tentados;
    QTimer::singleShot(0, [&] {
        QWidget* dialogo = QApplication::activeModalWidget();
        ASSERT_NE(dialogo, nullptr);
        const auto entrada = [dialogo](const char* nome) {
            return dialogo->findChild<QLineEdit*>(nome);
        };
        // The date is retyped in a short form.
        entrada("data")->clear();
        QTest::keyClicks(entrada("data"), QStringLiteral("1/12/26"));
        entrada("valor")->selectAll();
        QTest::keyClicks(entrada("valor"), QStringLiteral("734,5"));
        dialogo->findChild<QComboBox*>("pagador")->setCurrentText(QStringLiteral("Outro"));
        QTest::keyClicks(entrada("nome"), QStringLiteral("Pedro"));
        QTest::keyClicks(entrada("cadastro"), QStringLiteral("111.111.111-12"));
        QTest::keyClicks(entrada("multa"), QStringLiteral("1.500"));
        QTest::keyClicks(entrada("juros"), QStringLiteral("250"));
        for (const auto& [campo, nome] : culpados) {
            SCOPED_TRACE(nome);
            // Return in the place entry confirms the form, and each refusal must leave the form
            // open.
            QTest::keyClick(entrada("local"), Qt::Key_Return);
            ASSERT_TRUE(dialogo->isVisible()) << "refused: the form stays";
            // After each refusal the cursor is in the blamed entry.
            EXPECT_EQ(dialogo->focusWidget(), entrada(nome));
        }
        // The last Return is accepted.
        QTest::keyClick(entrada("local"), Qt::Key_Return);
    });
    EXPECT_TRUE(entradas->pedir_pagamento(
        {"10/05/2026", "1.500,00", "Curitiba", ""},
        [&](const np::EntradasRegistro::Pagamento& p) -> std::optional<Campo> {
            tentados.push_back(p);
            // The first six attempts are refused in turn; the seventh is accepted.
            if (tentados.size() <= culpados.size())
                return culpados[tentados.size() - 1].first;
            return std::nullopt;
        }));
    // Six refusals plus the accepted attempt.
    ASSERT_EQ(tentados.size(), culpados.size() + 1);
    for (const auto& p : tentados) {
        // Each attempt carries the values as reformatted: "1/12/26" → "01/12/2026", "734,5" →
        // "734,50", "1.500" → "1.500,00", and "250" → "2,50" as the assertions require.
        EXPECT_EQ(p.data, QStringLiteral("01/12/2026"));
        EXPECT_EQ(p.valor, QStringLiteral("734,50"));
        EXPECT_EQ(p.pagador, np::registro::Pagador::Outro);
        EXPECT_EQ(p.nome, QStringLiteral("Pedro"));
        EXPECT_EQ(p.cadastro, QStringLiteral("111.111.111-12"));
        EXPECT_EQ(p.local, QStringLiteral("Curitiba"));
        EXPECT_EQ(p.multa, QStringLiteral("1.500,00"));
        EXPECT_EQ(p.juros, QStringLiteral("2,50"));
    }
    // Refusals come from the callback, not from message boxes.
    EXPECT_TRUE(dialogos.caixas.empty());
}

} // namespace
