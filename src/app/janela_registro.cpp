/*
 * Shows the notes register as a list that can be filtered by search text and situation, with the
 * selected note's payments and cancellation reason below it. The constructor opens the register
 * once through AcessoRegistro; a failure is kept and reported when mostrar first shows the window.
 * atualizar reloads ModeloNotas with the screen's filter and reselects the same note. The model's
 * reset and selection changes then refresh the buttons and the payment panel. Every action reads
 * the selected note again from the register by id, so it works on what is stored rather than on
 * the row. Failures reach the person through the window's dialogs.
 */
#include "app/janela_registro.h"

#include "app/entradas_registro.h"
#include "app/texto_qt.h"
#include "saida/copia.h"
#include "documento/nota_pdf.h"
#include "app/recibos.h"
#include "documento/recibo.h"
#include "saida/acoes.h"
#include "saida/falhas.h"
#include "plataforma/arquivo.h"
#include "comum/dialogos.h"
#include "plataforma/impressoras.h"
#include "registro/banco.h"
#include "registro/colunas.h"
#include "regras/cpf_cnpj.h"
#include "regras/texto.h"

#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <ostream>
#include <stdexcept>
#include <tuple>

namespace np {

namespace {

// Where a payment's row keeps whether it left part of the note open.
constexpr int PAPEL_PARCIAL = Qt::UserRole + 1;

// Said instead of offering an annotation the back of the note has no room for.
std::string verso_cheio() {
    // The limit in this message comes from the same constant that cabe_no_verso compares against,
    // so the text and the check always agree.
    return "O verso da nota original já tem " + std::to_string(documento::ANOTACOES_NO_VERSO) +
           " anotações e não cabe outra: dê o recibo deste pagamento.";
}

// The situations of the list, in its order.
constexpr std::pair<const char*, registro::FiltroSituacao> SITUACOES[] = {
    {"Todas", registro::FiltroSituacao::Todas},
    {"Em aberto", registro::FiltroSituacao::EmAberto},
    {"Vencidas", registro::FiltroSituacao::Vencidas},
    {"Pagas", registro::FiltroSituacao::Pagas},
    {"Canceladas", registro::FiltroSituacao::Canceladas},
};

// A null pointer, meaning the stored note has no such picture, becomes FonteImagem::arquivo with
// no path; otherwise the stored bytes are passed under `nome`, which names the picture.
documento::FonteImagem fonte_de(const std::shared_ptr<const std::string>& bytes, const char* nome) {
    if (!bytes)
        return documento::FonteImagem::arquivo("");
    return {nome, bytes};
}

// Open means neither cancelled nor paid off; only an open note can take a payment or a
// cancellation, as atualizar_botoes enforces.
bool aberta(const registro::Linha& linha) {
    return !linha.cancelada_em && !linha.quitada_em;
}

} // namespace



// A `hoje` callback, when one is set, replaces the clock; otherwise the date is today's local date
// from QDate.
Data AcessoRegistro::data_de_hoje() const {
    if (hoje)
        return hoje();
    const QDate data = QDate::currentDate();
    return {data.year(), data.month(), data.day()};
}

// Opens the register once and hands every later caller the same shared instance. If the
// constructor throws, aberto_ stays empty and the exception reaches the caller, so the next call
// tries again.
std::shared_ptr<registro::RegistroNotas> AcessoRegistro::abrir() {
    if (!aberto_)
        aberto_ = std::make_shared<registro::RegistroNotas>(arquivo, opcoes);
    return aberto_;
}

// Salvar maps to Salva and every other emission to Impressa; the destination is kept as given.
registro::Envio envio_de(Emissao emissao, const std::string& destino) {
    return {emissao == Emissao::Salvar ? registro::TipoEnvio::Salva : registro::TipoEnvio::Impressa,
            destino};
}

AcoesJanelaRegistro::~AcoesJanelaRegistro() = default;

JanelaRegistro::JanelaRegistro(QWidget* pai, AcessoRegistro& acesso, AcoesJanelaRegistro& acoes,
                               EntradasRegistro& entradas, comum::Dialogos& dialogos,
                               plataforma::Impressoras& impressoras, std::ostream& diagnosticos)
    : QWidget(pai, Qt::Window), acesso_(acesso), acoes_(acoes), entradas_(entradas),
      dialogos_(dialogos), impressoras_(impressoras), diagnosticos_(diagnosticos) {
    setWindowTitle(QStringLiteral("Notas Emitidas"));
    // Closing the window destroys it, together with every child widget created below.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1040, 560);

    auto* disposicao = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    busca = new QLineEdit(this);
    busca->setPlaceholderText(QStringLiteral("Buscar por número, devedor, credor ou CPF/CNPJ"));
    busca->setClearButtonEnabled(true);
    situacao = new QComboBox(this);
    for (const auto& [nome, filtro] : SITUACOES)
        situacao->addItem(qs(nome));
    filtros->addWidget(busca, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Situação:"), this));
    filtros->addWidget(situacao);
    disposicao->addLayout(filtros);

    modelo = new ModeloNotas(this);
    // The lambda runs after ao_falhar has returned, so `motivo` is captured by value. The flag is
    // cleared before the box opens, so a failure met after that point queues one more message.
    modelo->ao_falhar = [this](const std::string& motivo) {
        // Told after the paint that met it, and once until then.
        if (erro_pendente_)
            return;
        erro_pendente_ = true;
        QTimer::singleShot(0, this, [this, motivo] {
            erro_pendente_ = false;
            erro("Não foi possível ler o registro de notas: " + motivo);
        });
    };
    tabela = new QTableView(this);
    tabela->setModel(modelo);
    tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabela->setSelectionMode(QAbstractItemView::SingleSelection);
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela->verticalHeader()->setVisible(false);
    // Rows of one height need no measuring: the view never asks for rows it
    // doesn't show.
    tabela->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabela->horizontalHeader()->setStretchLastSection(true);
    // The list starts sorted descending on column 6. Once sorting is enabled, each header click is
    // handed to the model's sort.
    tabela->horizontalHeader()->setSortIndicator(6, Qt::DescendingOrder);
    tabela->setSortingEnabled(true);
    tabela->setWordWrap(false);
    // Only the first six columns get fixed widths; the last section stretches to fill the rest.
    const int larguras[] = {90, 220, 140, 110, 100, 210};
    for (int coluna = 0; coluna < 6; ++coluna)
        tabela->setColumnWidth(coluna, larguras[coluna]);
    disposicao->addWidget(tabela, 1);

    resumo = new QLabel(this);
    disposicao->addWidget(resumo);
    // Each working folder has its own register: the window says which one.
    std::error_code sem_caminho;
    // The error_code overload of absolute never throws. If it fails, the path stored in acesso_ is
    // shown as given.
    const std::filesystem::path arquivo = std::filesystem::absolute(acesso_.arquivo, sem_caminho);
    auto* origem = new QLabel(
        QStringLiteral("Registro: ") + QDir::toNativeSeparators(qs(em_utf8(
                                           sem_caminho ? acesso_.arquivo : arquivo))),
        this);
    origem->setObjectName(QStringLiteral("arquivo_registro"));
    origem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    disposicao->addWidget(origem);

    // The selected note's payments, each with its receipt, and why it was
    // cancelled.
    auto* detalhes = new QGroupBox(QStringLiteral("Pagamentos da nota selecionada"), this);
    auto* disposicao_detalhes = new QVBoxLayout(detalhes);
    // There are six columns but only five widths below: the sixth, Local, stretches as the last
    // section.
    pagamentos = new QTableWidget(0, 6, detalhes);
    pagamentos->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Valor"),
                                           QStringLiteral("Multa"), QStringLiteral("Juros"),
                                           QStringLiteral("Pago por"), QStringLiteral("Local")});
    pagamentos->setAccessibleName(QStringLiteral("Pagamentos da nota selecionada"));
    pagamentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    pagamentos->setSelectionMode(QAbstractItemView::SingleSelection);
    pagamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pagamentos->verticalHeader()->setVisible(false);
    pagamentos->horizontalHeader()->setStretchLastSection(true);
    pagamentos->setMaximumHeight(130);
    const int larguras_pagamentos[] = {90, 110, 90, 90, 260};
    for (int coluna = 0; coluna < 5; ++coluna)
        pagamentos->setColumnWidth(coluna, larguras_pagamentos[coluna]);
    disposicao_detalhes->addWidget(pagamentos);
    auto* linha_detalhes = new QHBoxLayout;
    cancelamento = new QLabel(detalhes);
    cancelamento->setWordWrap(true);
    cancelamento->setTextInteractionFlags(Qt::TextSelectableByMouse);
    linha_detalhes->addWidget(cancelamento, 1);
    botao_recibo = new QPushButton(QStringLiteral("Recibo"), detalhes);
    botao_recibo->setToolTip(QStringLiteral("Emite de novo o recibo do pagamento selecionado"));
    linha_detalhes->addWidget(botao_recibo);
    botao_anotacao = new QPushButton(QStringLiteral("Anotação"), detalhes);
    botao_anotacao->setToolTip(QStringLiteral(
        "Emite de novo a anotação do pagamento selecionado, para o verso da nota original"));
    linha_detalhes->addWidget(botao_anotacao);
    disposicao_detalhes->addLayout(linha_detalhes);
    disposicao->addWidget(detalhes);

    auto* botoes = new QHBoxLayout;
    const auto botao = [&](const char* texto) {
        auto* b = new QPushButton(qs(texto), this);
        botoes->addWidget(b);
        return b;
    };
    botao_abrir = botao("Abrir no formulário");
    botao_salvar = botao("Salvar PDF");
    botao_imprimir = botao("Imprimir");
    botao_pagar = botao("Registrar pagamento");
    botao_cancelar = botao("Cancelar nota");
    botoes->addStretch(1);
    botao_exportar = botao("Exportar CSV");
    botao_atualizar = botao("Atualizar");
    botao_atualizar->setToolTip(QStringLiteral("Atualizar a lista (F5)"));
    disposicao->addLayout(botoes);
    // With a window context, F5 works wherever the focus is inside this window.
    auto* tecla_atualizar = new QShortcut(QKeySequence(Qt::Key_F5), this);
    tecla_atualizar->setContext(Qt::WindowShortcut);
    connect(tecla_atualizar, &QShortcut::activated, this, [this] { atualizar(); });

    // Every handler ends here: Qt can't carry an exception through its loop.
    const auto ligar = [this](QPushButton* b, void (JanelaRegistro::*acao)()) {
        connect(b, &QPushButton::clicked, this, [this, acao] {
            saida::rodar_protegido(
                "", [this, acao] { (this->*acao)(); }, &dialogos_);
        });
    };
    ligar(botao_abrir, &JanelaRegistro::abrir_no_formulario);
    ligar(botao_salvar, &JanelaRegistro::salvar_pdf);
    ligar(botao_imprimir, &JanelaRegistro::imprimir);
    ligar(botao_pagar, &JanelaRegistro::registrar_pagamento);
    ligar(botao_recibo, &JanelaRegistro::emitir_recibo);
    ligar(botao_anotacao, &JanelaRegistro::emitir_anotacao);
    ligar(botao_cancelar, &JanelaRegistro::cancelar_nota);
    ligar(botao_exportar, &JanelaRegistro::exportar_csv);
    ligar(botao_atualizar, &JanelaRegistro::atualizar);
    // Each keystroke in the search box and each change of situation reloads the list at once;
    // atualizar catches its own read failures.
    connect(busca, &QLineEdit::textChanged, this, [this] { atualizar(); });
    connect(situacao, &QComboBox::currentIndexChanged, this, [this] { atualizar(); });
    // Changing the selected note changes which actions apply and which payments are shown.
    connect(tabela->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        atualizar_botoes();
        mostrar_detalhes();
    });
    // Every cell of a payment's row carries the same PAPEL_PARCIAL flag, set in mostrar_detalhes,
    // so reading the first selected item is enough.
    connect(pagamentos, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem*> itens = pagamentos->selectedItems();
        botao_recibo->setEnabled(!itens.isEmpty());
        // The payment that paid the note is discharged by its receipt, not
        // annotated on a note that is handed back or voided.
        botao_anotacao->setEnabled(!itens.isEmpty() && itens.front()->data(PAPEL_PARCIAL).toBool());
    });
    // A model reset clears the view's selection without emitting selectionChanged, so the summary,
    // buttons and panel are refreshed here. atualizar then reselects the previous note, which does
    // emit it.
    connect(modelo, &QAbstractItemModel::modelReset, this, [this] {
        resumo->setText(texto_resumo(modelo->resultado()));
        atualizar_botoes();
        mostrar_detalhes();
    });

    // A register that can't be opened doesn't stop the window from opening. The reason is kept for
    // mostrar, and registro_ stays null; ler_selecionada, mostrar_detalhes, exportar_csv and the
    // button states check for that before using it.
    try {
        registro_ = acesso_.abrir();
    } catch (const std::exception& e) {
        erro_abertura_ = e.what();
    }
    atualizar();
}

JanelaRegistro::~JanelaRegistro() = default;

// Brings the window forward and reports an opening failure only once: the stored reason is reset
// after its box.
void JanelaRegistro::mostrar() {
    // A minimized window shown again stays minimized: the button would seem
    // to do nothing.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    if (erro_abertura_) {
        erro("Não foi possível abrir o registro de notas: " + *erro_abertura_);
        erro_abertura_.reset();
    }
}

// Starts from the model's current filter, so settings the screen doesn't control are kept, then
// overwrites the search, situation and today. max(0, …) turns the -1 of an empty combo into index
// 0, Todas.
registro::Filtro JanelaRegistro::filtro_da_tela() const {
    registro::Filtro filtro = modelo->filtro();
    filtro.busca = utf8(busca->text());
    const int indice = std::max(0, situacao->currentIndex());
    filtro.situacao = SITUACOES[indice].second;
    filtro.hoje = acesso_.data_de_hoje();
    return filtro;
}

// Remembers the selected note's id before the reload, because sorting and filtering can move or
// drop its row.
void JanelaRegistro::atualizar() {
    const auto antes = selecionada();
    try {
        // Read before the list: a change landing in between is read again
        // next time rather than missed.
        if (registro_)
            versao_lida_ = registro_->versao_dos_dados();
        modelo->recarregar(registro_.get(), filtro_da_tela());
    } catch (const std::exception& e) {
        erro(std::string("Não foi possível ler o registro de notas: ") + e.what());
    }
    // The same note stays selected, wherever the new reading puts it.
    if (!antes)
        return;
    // Example: note id 42 was row 3 and a new note now sorts above it. ids then holds 42 at index
    // 4, so row 4 is selected and scrolled to. A note the new filter hides is left unselected.
    const auto& ids = modelo->resultado().ids;
    const auto achada = std::find(ids.begin(), ids.end(), *antes);
    if (achada == ids.end())
        return;
    const int linha = static_cast<int>(achada - ids.begin());
    tabela->selectRow(linha);
    tabela->scrollTo(modelo->index(linha, 0));
}

bool JanelaRegistro::event(QEvent* evento) {
    if (evento->type() == QEvent::WindowActivate && registro_) {
        // Only a register another connection changed is read again: coming
        // back to an unchanged list leaves it where it was scrolled. Read
        // after the activation is over, so that a failure's box doesn't open
        // within it.
        QTimer::singleShot(0, this, [this] {
            try {
                if (registro_->versao_dos_dados() == versao_lida_)
                    return;
            } catch (const std::exception&) {
                // F5 says why; coming back to the window asks nothing.
                return;
            }
            atualizar();
        });
    }
    // The event always goes on to QWidget, so activation itself behaves as usual; only the version
    // check is added.
    return QWidget::event(evento);
}

// Reading, saving and printing need only a selection. Paying and cancelling also need the note to
// be open, which is read from the model's row.
void JanelaRegistro::atualizar_botoes() {
    const auto id = selecionada();
    bool pode_mudar = false;
    if (id) {
        try {
            pode_mudar =
                aberta(modelo->linha(tabela->selectionModel()->selectedRows().front().row()));
        } catch (const std::exception&) {
            // The buttons stay off; the read's failure is told where it is met.
        }
    }
    for (QPushButton* b : {botao_abrir, botao_salvar, botao_imprimir})
        b->setEnabled(id.has_value());
    botao_pagar->setEnabled(pode_mudar);
    botao_cancelar->setEnabled(pode_mudar);
    // Export works on the whole listed result, so it depends only on the register being open.
    botao_exportar->setEnabled(registro_ != nullptr);
}

// Maps the selected view row to a note id through the model's current result. A row outside the
// ids gives no id, as if nothing were selected.
std::optional<std::int64_t> JanelaRegistro::selecionada() const {
    const QModelIndexList linhas = tabela->selectionModel()->selectedRows();
    if (linhas.isEmpty())
        return std::nullopt;
    const auto linha = static_cast<std::size_t>(linhas.front().row());
    const auto& ids = modelo->resultado().ids;
    if (linha >= ids.size())
        return std::nullopt;
    return ids[linha];
}

// Every failure in this window is reported through relatar_falha_final with the window's dialogs.
void JanelaRegistro::erro(const std::string& texto) {
    saida::relatar_falha_final("", texto, &dialogos_);
}

// Reads the note fresh by id, so an action sees the stored state even if the list is stale. A
// failed read is reported and gives nothing, the same as having no selection.
std::optional<registro::NotaRegistrada> JanelaRegistro::ler_selecionada() {
    const auto id = selecionada();
    if (!id || !registro_)
        return std::nullopt;
    try {
        return registro_->ler(*id);
    } catch (const std::exception& e) {
        erro(std::string("Não foi possível ler a nota do registro: ") + e.what());
        return std::nullopt;
    }
}

// compor captures `nota` by reference, so the emitter must not outlive the note it was made from.
// salvar_pdf and imprimir both keep the note alive for the whole emission.
saida::Emissor JanelaRegistro::emissor_da_guardada(const registro::NotaRegistrada& nota) {
    saida::Emissor emissor = saida::emissor_de_uma_copia();
    // A copy of the stored values and pictures, whatever the form and the
    // picture files hold now: whatever its state, a paper made again from the
    // register is never a second title.
    emissor.compor = [&nota, &diagnosticos = diagnosticos_](const std::string& caminho) {
        documento::compor_nota(caminho, nota.nota, fonte_de(nota.imagens.logo, "logo"),
                               fonte_de(nota.imagens.marca, "marca d'água"), diagnosticos, {},
                               saida::papel_de_copia(nota.linha));
    };
    // Each send is recorded as a copy under the note's id, and the actions are told that a copy
    // went out.
    emissor.registrar = [this, id = nota.linha.id](Emissao emissao, const std::string& destino) {
        registro::Envio envio = envio_de(emissao, destino);
        envio.copia = true;
        registro_->registrar_envio(id, envio);
        acoes_.copia_enviada();
    };
    // Issued again from the register: the form and its saved data are not
    // what went out.
    emissor.salvar_dados = [] {};
    return emissor;
}

void JanelaRegistro::abrir_no_formulario() {
    if (const auto nota = ler_selecionada())
        acoes_.abrir_no_formulario(nota->nota);
}

// Confirm first, then ask for a file named after the note. A cancelled file dialog ends the action
// with nothing written or recorded.
void JanelaRegistro::salvar_pdf() {
    const auto nota = ler_selecionada();
    if (!nota)
        return;
    // A note issued again is asked about as when it first went out; its
    // values are what was stored, so no field of the form takes the focus.
    if (!saida::confirmar_nota(nota->nota, Emissao::Salvar, dialogos_))
        return;
    const QString escolhido =
        dialogos_.salvar_arquivo(QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"),
                                 saida::nome_de_arquivo_da_nota(nota->nota));
    if (escolhido.isEmpty())
        return;
    saida::salvar_em(emissor_da_guardada(*nota), utf8(escolhido), dialogos_);
}

// The printer is the main window's current choice. It is checked before the note is confirmed, so
// a refused printer never leads to questions about the note; salvar_pdf is passed along as the
// alternative.
void JanelaRegistro::imprimir() {
    const auto nota = ler_selecionada();
    if (!nota)
        return;
    const saida::Emissor emissor = emissor_da_guardada(*nota);
    const std::string impressora = acoes_.impressora_escolhida();
    if (!saida::impressora_aceita(impressora, emissor.erro_ao_imprimir, dialogos_, &impressoras_,
                                  [this] { salvar_pdf(); }))
        return;
    if (!saida::confirmar_nota(nota->nota, Emissao::Imprimir, dialogos_))
        return;
    saida::imprimir_em(emissor, impressora, dialogos_, impressoras_);
}

// The panel and both of its buttons are cleared first, so every early return leaves them empty and
// disabled.
void JanelaRegistro::mostrar_detalhes() {
    pagamentos->setRowCount(0);
    cancelamento->clear();
    botao_recibo->setEnabled(false);
    botao_anotacao->setEnabled(false);
    const auto id = selecionada();
    if (!id || !registro_)
        return;
    registro::NotaRegistrada nota;
    try {
        nota = registro_->ler(*id);
    } catch (const std::exception&) {
        // The panel stays empty; the read's failure is told where it is met.
        return;
    }
    // Every payment before the one that paid the note left part of it open.
    const auto parcial = [&nota](int i) {
        return static_cast<std::size_t>(i) + 1 < nota.pagamentos.size() || !nota.linha.quitada_em;
    };
    const auto celula = [this, &parcial](int linha, int coluna, const std::string& texto,
                                         std::int64_t pagamento) {
        auto* item = new QTableWidgetItem(qs(texto));
        // UserRole holds the payment's id; emitir_recibo and emitir_anotacao read it back from the
        // first selected cell.
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(pagamento));
        item->setData(PAPEL_PARCIAL, parcial(linha));
        if (coluna >= 1 && coluna <= 3)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pagamentos->setItem(linha, coluna, item);
    };
    // A zero or absent charge shows as an empty cell, while the paid value always shows, even when
    // it is zero.
    const auto quantia = [](Centavos valor) {
        return valor > 0 ? "R$ " + formatar_valor(valor) : std::string();
    };
    pagamentos->setRowCount(static_cast<int>(nota.pagamentos.size()));
    for (int i = 0; i < static_cast<int>(nota.pagamentos.size()); ++i) {
        const registro::Pagamento& p = nota.pagamentos[static_cast<std::size_t>(i)];
        std::string quem = p.nome_pagador;
        if (p.pagador == registro::Pagador::Avalista)
            quem += " (avalista)";
        celula(i, 0, formatar_data(p.data), p.id);
        celula(i, 1, "R$ " + formatar_valor(p.valor), p.id);
        celula(i, 2, quantia(p.multa), p.id);
        celula(i, 3, quantia(p.juros), p.id);
        celula(i, 4, quem, p.id);
        celula(i, 5, p.local, p.id);
    }
    // A cancelled note shows its reason even when it has payments; the line about no payments
    // appears only on a note that is not cancelled.
    if (nota.motivo_cancelamento)
        cancelamento->setText(qs("Cancelada. Motivo: " + *nota.motivo_cancelamento));
    else if (nota.pagamentos.empty())
        cancelamento->setText(QStringLiteral("Nenhum pagamento registrado."));
}

// Checks the typed payment field by field and stops at the first problem, with `culpado` naming
// the entry at fault. The order is date, value, charges, the register's refusal of charges, payer,
// then questions the person may accept. culpado is set before each question, so a "Não" also
// points at the right entry.
std::optional<registro::NovoPagamento>
JanelaRegistro::pagamento_valido(const registro::NotaRegistrada& nota,
                                 const EntradasRegistro::Pagamento& entrada,
                                 EntradasRegistro::CampoPagamento& culpado) {
    using Campo = EntradasRegistro::CampoPagamento;
    const Data hoje = acesso_.data_de_hoje();
    registro::NovoPagamento novo;
    const std::string data_texto = utf8(entrada.data.trimmed());
    const auto data = ler_data(data_texto);
    if (!data) {
        culpado = Campo::Data;
        erro("Data do pagamento inválida: " + data_texto + "\n" + motivo_data_invalida(data_texto));
        return std::nullopt;
    }
    novo.data = *data;
    const std::string valor_texto = utf8(entrada.valor.trimmed());
    const auto valor = ler_valor(valor_texto);
    if (!valor) {
        culpado = Campo::Valor;
        erro("Valor pago inválido: " + valor_texto);
        return std::nullopt;
    }
    novo.valor = *valor;
    // Late charges are amounts, each its own; an empty one is none.
    for (const auto& [texto, destino, nome, campo] :
         {std::tuple{&entrada.multa, &novo.multa, "Multa inválida: ", Campo::Multa},
          std::tuple{&entrada.juros, &novo.juros, "Juros inválidos: ", Campo::Juros}}) {
        const std::string digitado = utf8(texto->trimmed());
        if (digitado.empty())
            continue;
        const auto quantia = ler_valor(digitado);
        if (!quantia) {
            culpado = campo;
            erro(nome + digitado);
            return std::nullopt;
        }
        *destino = *quantia;
    }
    // Charges on a payment that was not late are refused before anything
    // is asked.
    if (const auto recusado = registro::encargo_recusado(nota.linha, novo)) {
        culpado = recusado->encargo == registro::Encargo::Juros ? Campo::Juros : Campo::Multa;
        erro("Não foi possível registrar o pagamento: " + recusado->motivo);
        return std::nullopt;
    }
    novo.via_devolvida = entrada.via_devolvida;
    novo.ressalva_juros = entrada.ressalva_juros;
    novo.pagador = entrada.pagador;
    novo.local = utf8(entrada.local.trimmed());
    if (novo.pagador == registro::Pagador::Outro) {
        novo.nome_pagador = utf8(entrada.nome.trimmed());
        novo.cadastro_pagador = cadastro_na_forma(utf8(entrada.cadastro.trimmed()));
        if (novo.nome_pagador.empty()) {
            culpado = Campo::Nome;
            erro("Informe o nome de quem pagou.");
            return std::nullopt;
        }
        if (novo.cadastro_pagador.empty()) {
            culpado = Campo::Cadastro;
            erro("Informe o CPF/CNPJ de quem pagou.");
            return std::nullopt;
        }
        // Checked as the note's numbers are: a CPF/CNPJ whose check digits
        // fail is kept only when the person says so; another document's
        // number is not checked.
        const Cadastro cadastro = analisar_cadastro(novo.cadastro_pagador);
        // Set before the question, so declining it leaves the cursor on the CPF/CNPJ entry.
        culpado = Campo::Cadastro;
        if (cadastro.tipo != TipoCadastro::Nenhum && !cadastro.valido &&
            !dialogos_.perguntar(QStringLiteral("Registrar pagamento"),
                                 qs("O CPF/CNPJ de quem pagou (" + novo.cadastro_pagador +
                                    ") não é válido.\nRegistrar o pagamento mesmo assim?")))
            return std::nullopt;
    }
    // A payment still to come is recorded only when the person says so.
    culpado = Campo::Data;
    if (novo.data > hoje && !dialogos_.perguntar(QStringLiteral("Data do pagamento"),
                                                 qs("A data do pagamento (" +
                                                    formatar_data(novo.data) +
                                                    ") é depois de hoje (" + formatar_data(hoje) +
                                                    ").\nRegistrar o pagamento mesmo assim?")))
        return std::nullopt;
    culpado = Campo::Multa;
    // Fines above 2 % of the installment pass the consumer-credit limit (CDC
    // art. 52 § 1º), however many payments they were split over: recorded
    // only when the person says so. Over 2 %, in whole centavos: above
    // amount / 50.
    Centavos anteriores = 0;
    for (const registro::Pagamento& p : nota.pagamentos)
        anteriores += p.multa;
    // Example: for an installment of 50000 centavos the limit is 1000. A fine of 600 after 500
    // already received totals 1100, which is above the limit, so the person is asked.
    const Centavos multas = anteriores + novo.multa;
    // The check is skipped when the note has no stored value or a negative one, and when this
    // payment carries no fine, even if earlier fines already passed the limit.
    if (nota.linha.valor_centavos && *nota.linha.valor_centavos >= 0 && novo.multa > 0 &&
        multas > *nota.linha.valor_centavos / 50) {
        const std::string multa = anteriores > 0
                                      ? "A multa de R$ " + formatar_valor(novo.multa) +
                                            ", somada às já recebidas desta parcela (R$ " +
                                            formatar_valor(anteriores) + "), dá R$ " +
                                            formatar_valor(multas) + " e passa"
                                      : "A multa de R$ " + formatar_valor(novo.multa) + " passa";
        if (!dialogos_.perguntar(QStringLiteral("Multa"),
                                 qs(multa + " de 2% do valor da parcela (R$ " +
                                    formatar_valor(*nota.linha.valor_centavos) +
                                    "), o limite do Código de Defesa do Consumidor (art. 52, § "
                                    "1º).\nRegistrar o pagamento mesmo assim?")))
            return std::nullopt;
    }
    return novo;
}

void JanelaRegistro::registrar_pagamento() {
    const auto nota = ler_selecionada();
    if (!nota)
        return;
    // The remaining amount fills the value entry. The place falls back to the note's city when its
    // payment place is blank or holds only spaces and tabs.
    const auto falta = registro::restante(nota->linha);
    EntradasRegistro::PadroesPagamento padroes;
    padroes.data = qs(formatar_data(acesso_.data_de_hoje()));
    padroes.valor = falta ? qs(formatar_valor(*falta)) : QString();
    padroes.local = qs(nota->nota.local_pagamento.find_first_not_of(" \t") != std::string::npos
                           ? nota->nota.local_pagamento
                           : nota->nota.cidade);
    if (nota->nota.tem_avalista())
        padroes.avalista = qs(nota->nota.avalista);
    // Every refusal is told over the form, which stays open with what was
    // typed and the cursor in the entry at fault.
    std::optional<registro::NovoPagamento> novo;
    registro::ResultadoPagamento resultado;
    // The callback runs on each confirmation of the form. Returning a field keeps the form open on
    // it; returning nullopt closes it with the payment recorded. novo and resultado are captured
    // by reference and read after the form closes.
    const bool registrado = entradas_.pedir_pagamento(
        padroes,
        [&](const EntradasRegistro::Pagamento& entrada)
            -> std::optional<EntradasRegistro::CampoPagamento> {
            EntradasRegistro::CampoPagamento culpado = EntradasRegistro::CampoPagamento::Nenhum;
            novo = pagamento_valido(*nota, entrada, culpado);
            if (!novo)
                return culpado;
            try {
                resultado = registro_->pagar(nota->linha.id, *novo);
            } catch (const std::exception& e) {
                erro(std::string("Não foi possível registrar o pagamento: ") + e.what());
                // The register refuses an amount beyond what remains and a
                // date before the note's issue: the cursor goes there.
                const auto falta = registro::restante(nota->linha);
                const auto emissao = ler_data(nota->nota.*campo_nota(IdCampo::Emissao).membro);
                // Picks the entry that matches one of the two refusals described above. If neither
                // matches, Nenhum is returned and the form stays open with the cursor where it
                // was.
                if (novo->valor <= 0 || (falta && novo->valor > *falta))
                    return EntradasRegistro::CampoPagamento::Valor;
                if (emissao && novo->data < *emissao)
                    return EntradasRegistro::CampoPagamento::Data;
                return EntradasRegistro::CampoPagamento::Nenhum;
            }
            return std::nullopt;
        });
    // No registered payment means there is nothing to reload or offer.
    if (!registrado || !novo)
        return;
    atualizar();

    // Declining keeps nothing from the person: the payment stays in the
    // register, and its receipt can be issued again from the panel.
    const bool cheio = !resultado.quitada && !cabe_no_verso(nota->linha.id, resultado.pagamento);
    std::string pergunta =
        resultado.quitada
            ? "Nota nº " + nota->nota.numero + " paga em " + formatar_data(novo->data) + "."
            : "Pagamento parcial de R$ " + formatar_valor(novo->valor) + " registrado; restam R$ " +
                  formatar_valor(resultado.restante.value_or(0)) + ".";
    if (cheio)
        pergunta += "\n" + verso_cheio();
    if (dialogos_.perguntar(QStringLiteral("Salvar recibo"), qs(pergunta + "\nSalvar recibo?")))
        salvar_recibo(nota->linha.id, resultado.pagamento);
    // The annotation is offered only for a partial payment that still fits, and it is asked
    // independently of the receipt answer.
    if (!resultado.quitada && !cheio &&
        dialogos_.perguntar(QStringLiteral("Anotação no verso"),
                            QStringLiteral("Salvar a anotação deste pagamento para imprimir no "
                                           "verso da nota original?")))
        salvar_anotacao(nota->linha.id, resultado.pagamento);
}

// A payment fits when its annotation's ordem is at most ANOTACOES_NO_VERSO. A payment with no
// annotation also counts as fitting, and salvar_anotacao then writes nothing for it.
bool JanelaRegistro::cabe_no_verso(std::int64_t id, std::int64_t pagamento) {
    try {
        const auto anotacao = anotacao_do_pagamento(registro_->ler(id), pagamento);
        return !anotacao || anotacao->ordem <= documento::ANOTACOES_NO_VERSO;
    } catch (const std::exception&) {
        // Saving it reads the note again and says why it can't.
        return true;
    }
}

// When the back is already full, the person is offered the receipt instead of the annotation.
void JanelaRegistro::emitir_anotacao() {
    const auto id = selecionada();
    const QList<QTableWidgetItem*> itens = pagamentos->selectedItems();
    if (!id || itens.isEmpty())
        return;
    const std::int64_t pagamento = itens.front()->data(Qt::UserRole).toLongLong();
    if (cabe_no_verso(*id, pagamento))
        salvar_anotacao(*id, pagamento);
    else if (dialogos_.perguntar(QStringLiteral("Anotação no verso"),
                                 qs(verso_cheio() + "\nSalvar recibo?")))
        salvar_recibo(*id, pagamento);
}

void JanelaRegistro::emitir_recibo() {
    const auto id = selecionada();
    const QList<QTableWidgetItem*> itens = pagamentos->selectedItems();
    if (!id || itens.isEmpty())
        return;
    // The payment id is the one mostrar_detalhes stored under UserRole in the selected row.
    salvar_recibo(*id, itens.front()->data(Qt::UserRole).toLongLong());
}

// The lambda captures `pagamento` by reference, which is sound because salvar_pdf calls it before
// this function returns.
void JanelaRegistro::salvar_recibo(std::int64_t id, std::int64_t pagamento) {
    salvar_pdf(id, QStringLiteral("Recibo"),
               "Erro ao salvar o recibo: ", QStringLiteral("Recibo salvo!"),
               [&](const registro::NotaRegistrada& nota, const std::string& caminho) {
                   // Only what the register holds: the same payment, the same file.
                   documento::construir_recibo(caminho, recibo_do_pagamento(nota, pagamento),
                                               registrado_em(nota, pagamento));
                   return true;
               });
}

void JanelaRegistro::salvar_anotacao(std::int64_t id, std::int64_t pagamento) {
    salvar_pdf(id, QStringLiteral("Anotação"),
               "Erro ao salvar a anotação: ", QStringLiteral("Anotação salva!"),
               [&](const registro::NotaRegistrada& nota, const std::string& caminho) {
                   // With no annotation for this payment, returning false ends without either an
                   // error or the success box.
                   const auto anotacao = anotacao_do_pagamento(nota, pagamento);
                   if (!anotacao)
                       return false;
                   documento::construir_anotacao(caminho, *anotacao,
                                                 registrado_em(nota, pagamento));
                   return true;
               });
}

// Shared path for receipts and annotations: read the note again by id, ask for a file named after
// `tipo` and the note, write it through `escrever`, then confirm. Read and write failures are
// reported with erro_ao_salvar as the prefix. A cancelled dialog or a false from `escrever` ends
// silently.
void JanelaRegistro::salvar_pdf(
    std::int64_t id, const QString& tipo, const std::string& erro_ao_salvar, const QString& salvo,
    const std::function<bool(const registro::NotaRegistrada&, const std::string&)>& escrever) {
    registro::NotaRegistrada nota;
    try {
        nota = registro_->ler(id);
    } catch (const std::exception& e) {
        erro(erro_ao_salvar + e.what());
        return;
    }
    const QString escolhido =
        dialogos_.salvar_arquivo(QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"),
                                 saida::nome_de_arquivo(tipo, nota.nota));
    if (escolhido.isEmpty())
        return;
    try {
        if (!escrever(nota, utf8(escolhido)))
            return;
    } catch (const std::exception& e) {
        erro(erro_ao_salvar + e.what());
        return;
    }
    dialogos_.informacao(QStringLiteral("Sucesso"), salvo);
}

// The callback can run again after a refusal. true closes the form, and the list is then reloaded
// so the cancelled note shows its new situation and buttons.
void JanelaRegistro::cancelar_nota() {
    const auto id = selecionada();
    if (!id || !registro_)
        return;
    // A refusal is told over the form, which keeps what was typed.
    const bool cancelada = entradas_.pedir_motivo([this, id = *id](const QString& motivo) {
        try {
            registro_->cancelar(id, utf8(motivo.trimmed()));
            return true;
        } catch (const std::exception& e) {
            erro(std::string("Não foi possível cancelar a nota: ") + e.what());
            return false;
        }
    });
    if (cancelada)
        atualizar();
}

// Exports exactly the ids the list holds now, in their current order. It uses the filter's `hoje`
// from the last reload, so a note listed as overdue is exported the same way.
void JanelaRegistro::exportar_csv() {
    if (!registro_)
        return;
    const QString escolhido = dialogos_.salvar_arquivo(
        QStringLiteral("csv"), QStringLiteral("CSV (*.csv)"), QStringLiteral("Notas emitidas.csv"));
    if (escolhido.isEmpty())
        return;
    try {
        const std::string bytes =
            registro::gerar_csv(registro_->linhas(modelo->resultado().ids), modelo->filtro().hoje);
        const std::string caminho = utf8(escolhido);
        // Building the path from a u8string keeps the UTF-8 bytes from being read in the system's
        // narrow encoding.
        plataforma::gravar_arquivo_inteiro(
            std::filesystem::path(std::u8string(caminho.begin(), caminho.end())), bytes);
    } catch (const std::exception& e) {
        erro(std::string("Erro ao exportar as notas: ") + e.what());
        return;
    }
    // Said where, as a saved note is: the person finds the file at once.
    dialogos_.informacao(QStringLiteral("Sucesso"),
                         QStringLiteral("Notas exportadas em ") + QDir::toNativeSeparators(escolhido));
}

} // namespace np
