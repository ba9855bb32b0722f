/*
 * Lays out an installment book for one note number. The count, first due date, interval, amount
 * and how that amount is split form a plan, and parcelas::montar_tabela turns the plan into rows.
 * The table shows those rows, and only due dates can be changed by hand, plus amounts when the
 * inputs could share them out. Any change to an input rebuilds every row through recalcular, which
 * drops hand edits. An edited cell goes through celula_editada, which refreshes that row's words,
 * its red marks and the totals. preenchendo_ keeps the dialog's own filling of cells from counting
 * as edits. plano, tabela and por_folha hand out the inputs and the rows as they stand, with the
 * errors of the last rebuild.
 */
#include "app/dialogo_carne.h"

#include "app/fontes_qt.h"
#include "app/campos_mascarados.h"
#include "app/texto_qt.h"

#include "regras/data.h"
#include "regras/dinheiro.h"
#include "regras/mascaras.h"

#include <QBoxLayout>
#include <QBrush>
#include <QButtonGroup>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <utility>

namespace np {

namespace {

// The editors of the table's due dates and amounts carry the same masks as
// the fields above it, which are the form's.
class DelegadoComMascara : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only line-edit editors get a mask. The editor is passed as both arguments, where the
    // dialog's own fields pass the dialog as the second one.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& opcao,
                          const QModelIndex& indice) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(pai, opcao, indice);
        auto* campo = qobject_cast<QLineEdit*>(editor);
        if (campo == nullptr)
            return editor;
        if (indice.column() == DialogoCarne::ColVencimento)
            mascarar_data(campo, campo);
        else if (indice.column() == DialogoCarne::ColValor)
            mascarar_moeda(campo, campo);
        return editor;
    }

    // The cell takes the date or amount in its full shape, as leaving a
    // field gives it: the view commits before the field hears it was left.
    void setModelData(QWidget* editor, QAbstractItemModel* modelo,
                      const QModelIndex& indice) const override {
        if (auto* campo = qobject_cast<QLineEdit*>(editor)) {
            if (indice.column() == DialogoCarne::ColVencimento)
                completar_data(campo);
            else if (indice.column() == DialogoCarne::ColValor)
                completar_moeda(campo);
        }
        // The base class then writes the completed text into the cell, which emits cellChanged and
        // so reaches celula_editada.
        QStyledItemDelegate::setModelData(editor, modelo, indice);
    }
};

// A label that names `campo` to a screen reader, as its buddy.
QLabel* rotulo(const QString& texto, QWidget* pai, QWidget* campo = nullptr) {
    auto* label = new QLabel(texto, pai);
    if (campo)
        label->setBuddy(campo);
    label->setFont(arial(10, true));
    return label;
}

// Neither default nor auto-default, so Enter in a field or a cell never saves or prints. The
// height is two line spacings plus 8 px: a 17 px spacing gives 42 px.
QPushButton* botao_colorido(const QString& texto, const char* cor, QWidget* pai) {
    auto* botao = new QPushButton(texto, pai);
    botao->setAutoDefault(false);
    botao->setDefault(false);
    botao->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; "
                                        "border: none; padding: 4px; }")
                             .arg(QLatin1String(cor)));
    const QFont fonte = arial(11, true);
    botao->setFont(fonte);
    botao->setFixedHeight(2 * QFontMetrics(fonte).lineSpacing() + 8);
    botao->setCursor(Qt::PointingHandCursor);
    return botao;
}

// The same red as rotulo_diferenca's style sheet.
const QBrush TINTA_ERRO{QColor(QStringLiteral("#c0392b"))};

} // namespace

DialogoCarne::DialogoCarne(QWidget* pai, std::string numero, const std::string& vencimento,
                           const std::string& valor)
    : DialogoSemTeclas(pai), numero_(std::move(numero)) {
    // The dialog deletes itself when closed; no pointer to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Carnê de Notas Promissórias"));
    // Application modal: the form can't be used while the book is being laid out.
    setWindowModality(Qt::ApplicationModal);
    resize(900, 640);

    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(20, 15, 20, 20);
    coluna->setSpacing(10);

    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(6);
    coluna->addLayout(grade);
    const QFont fonte_entrada = arial(11, false);

    campo_quantidade = new QSpinBox(this);
    campo_quantidade->setRange(parcelas::QUANTIDADE_MINIMA, parcelas::QUANTIDADE_MAXIMA);
    // Starts at 12 installments, inside the range parcelas allows.
    campo_quantidade->setValue(12);
    campo_quantidade->setFont(fonte_entrada);
    grade->addWidget(rotulo(QStringLiteral("Número de parcelas:"), this, campo_quantidade), 0, 0);
    grade->addWidget(campo_quantidade, 0, 1, Qt::AlignLeft);

    campo_primeiro_vencimento = new QLineEdit(this);
    campo_primeiro_vencimento->setFont(fonte_entrada);
    // The form's due date appears only when it reads as a date, reformatted; otherwise the field
    // starts empty.
    if (const auto data = ler_data(vencimento))
        campo_primeiro_vencimento->setText(qs(formatar_data(*data)));
    grade->addWidget(rotulo(QStringLiteral("Primeiro vencimento (DD/MM/AAAA):"), this, campo_primeiro_vencimento), 1, 0);
    grade->addWidget(campo_primeiro_vencimento, 1, 1);

    seletor_intervalo = new QComboBox(this);
    seletor_intervalo->setFont(fonte_entrada);
    // In the order of parcelas::Intervalo.
    seletor_intervalo->addItems(
        {QStringLiteral("Mensal"), QStringLiteral("Quinzenal"), QStringLiteral("Semanal")});
    grade->addWidget(rotulo(QStringLiteral("Intervalo:"), this, seletor_intervalo), 2, 0);
    grade->addWidget(seletor_intervalo, 2, 1, Qt::AlignLeft);

    campo_valor = new QLineEdit(this);
    campo_valor->setFont(fonte_entrada);
    // As the form's own mask would show it at the next key.
    if (const auto texto = mascara_moeda(valor))
        campo_valor->setText(qs(*texto));
    grade->addWidget(rotulo(QStringLiteral("Valor (R$):"), this, campo_valor), 3, 0);
    grade->addWidget(campo_valor, 3, 1);

    opcao_total = new QRadioButton(QStringLiteral("Valor total, dividido entre as parcelas"), this);
    opcao_cada = new QRadioButton(QStringLiteral("Valor de cada parcela"), this);
    // Both options sit in one exclusive group, with the total as the default.
    opcao_total->setChecked(true);
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(opcao_total);
    grupo->addButton(opcao_cada);
    grade->addWidget(opcao_total, 4, 1);
    grade->addWidget(opcao_cada, 5, 1);

    seletor_por_folha = new QComboBox(this);
    seletor_por_folha->setFont(fonte_entrada);
    seletor_por_folha->addItems({QStringLiteral("1"), QStringLiteral("2")});
    // Index 1 is "2"; por_folha adds one to the index.
    seletor_por_folha->setCurrentIndex(1);
    grade->addWidget(rotulo(QStringLiteral("Notas por folha:"), this, seletor_por_folha), 6, 0);
    grade->addWidget(seletor_por_folha, 6, 1, Qt::AlignLeft);
    grade->setColumnStretch(1, 1);

    tabela_parcelas = new QTableWidget(0, NumColunas, this);
    tabela_parcelas->setHorizontalHeaderLabels(
        {QStringLiteral("Parcela"), QStringLiteral("Número"), QStringLiteral("Vencimento"),
         QStringLiteral("Valor (R$)"), QStringLiteral("Valor por extenso")});
    tabela_parcelas->verticalHeader()->setVisible(false);
    // The words column is last and takes the width that is left, which is why ajustar_coluna never
    // resizes it.
    tabela_parcelas->horizontalHeader()->setStretchLastSection(true);
    // The delegate is parented to the table and goes with it.
    tabela_parcelas->setItemDelegate(new DelegadoComMascara(tabela_parcelas));
    tabela_parcelas->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the buttons instead of walking its cells.
    tabela_parcelas->setTabKeyNavigation(false);
    coluna->addWidget(tabela_parcelas, 1);

    auto* linha_total = new QHBoxLayout;
    linha_total->setSpacing(20);
    rotulo_total = new QLabel(this);
    rotulo_total->setFont(arial(11, true));
    linha_total->addWidget(rotulo_total);
    rotulo_diferenca = new QLabel(this);
    rotulo_diferenca->setFont(arial(11, true));
    rotulo_diferenca->setStyleSheet(QStringLiteral("color: #c0392b;"));
    rotulo_diferenca->hide();
    linha_total->addWidget(rotulo_diferenca);
    linha_total->addStretch(1);
    coluna->addLayout(linha_total);

    auto* botoes = new QHBoxLayout;
    botoes->setSpacing(15);
    botao_salvar =
        botao_colorido(QStringLiteral("\U0001F4BE Salvar carnê em PDF"), "#3498db", this);
    botao_imprimir =
        botao_colorido(QStringLiteral("\U0001F5A8\uFE0F Imprimir carnê"), "#27ae60", this);
    botoes->addWidget(botao_salvar);
    botoes->addWidget(botao_imprimir);
    coluna->addLayout(botoes);

    // Tab walks the inputs in the order they are laid out, enters the table once, then reaches the
    // buttons.
    setTabOrder(campo_quantidade, campo_primeiro_vencimento);
    setTabOrder(campo_primeiro_vencimento, seletor_intervalo);
    setTabOrder(seletor_intervalo, campo_valor);
    setTabOrder(campo_valor, opcao_total);
    setTabOrder(opcao_total, opcao_cada);
    setTabOrder(opcao_cada, seletor_por_folha);
    setTabOrder(seletor_por_folha, tabela_parcelas);
    setTabOrder(tabela_parcelas, botao_salvar);
    setTabOrder(botao_salvar, botao_imprimir);

    // Names for code that holds only the dialog.
    setObjectName(QStringLiteral("dialogo_carne"));
    campo_quantidade->setObjectName(QStringLiteral("campo_quantidade"));
    campo_primeiro_vencimento->setObjectName(QStringLiteral("campo_primeiro_vencimento"));
    seletor_intervalo->setObjectName(QStringLiteral("seletor_intervalo"));
    campo_valor->setObjectName(QStringLiteral("campo_valor"));
    opcao_total->setObjectName(QStringLiteral("opcao_total"));
    opcao_cada->setObjectName(QStringLiteral("opcao_cada"));
    seletor_por_folha->setObjectName(QStringLiteral("seletor_por_folha"));
    tabela_parcelas->setObjectName(QStringLiteral("tabela_parcelas"));
    rotulo_total->setObjectName(QStringLiteral("rotulo_total"));
    rotulo_diferenca->setObjectName(QStringLiteral("rotulo_diferenca"));
    botao_salvar->setObjectName(QStringLiteral("botao_salvar"));
    botao_imprimir->setObjectName(QStringLiteral("botao_imprimir"));

    // Every input change rebuilds the whole table, which drops due dates and amounts changed by
    // hand.
    QObject::connect(campo_quantidade, &QSpinBox::valueChanged, this, [this] { recalcular(); });
    mascarar_data(campo_primeiro_vencimento, this);
    QObject::connect(campo_primeiro_vencimento, &QLineEdit::textChanged, this,
                     [this] { recalcular(); });
    QObject::connect(seletor_intervalo, &QComboBox::currentIndexChanged, this,
                     [this] { recalcular(); });
    mascarar_moeda(campo_valor, this);
    QObject::connect(campo_valor, &QLineEdit::textChanged, this, [this] { recalcular(); });
    // Only opcao_total is connected: in the exclusive group, checking either option toggles this
    // one on or off.
    QObject::connect(opcao_total, &QRadioButton::toggled, this, [this] { recalcular(); });
    // Cells filled by the dialog emit this signal too; celula_editada ignores them through
    // preenchendo_.
    QObject::connect(tabela_parcelas, &QTableWidget::cellChanged, this,
                     [this](int linha, int col) { celula_editada(linha, col); });

    // The first build, from the values brought from the form.
    recalcular();
}

// Built fresh on each call; the date and the amount go as the fields' text, not parsed here.
parcelas::Plano DialogoCarne::plano() const {
    parcelas::Plano plano;
    plano.numero = numero_;
    plano.primeiro_vencimento = utf8(campo_primeiro_vencimento->text());
    // The combo's index is cast straight to the enum, so its items must stay in Intervalo's order.
    plano.intervalo = static_cast<parcelas::Intervalo>(seletor_intervalo->currentIndex());
    plano.quantidade = campo_quantidade->value();
    plano.valor = utf8(campo_valor->text());
    plano.modo = opcao_cada->isChecked() ? parcelas::ModoValor::ValorDeCadaParcela
                                         : parcelas::ModoValor::TotalDividido;
    return plano;
}

parcelas::Tabela DialogoCarne::tabela() const {
    parcelas::Tabela tabela;
    // The errors are those of the last recalcular, while the rows are read from the table as
    // shown, hand edits included.
    tabela.erro_valor = erro_valor_;
    tabela.erro_vencimento = erro_vencimento_;
    auto texto = [this](int linha, int col) {
        const QTableWidgetItem* item = tabela_parcelas->item(linha, col);
        // A missing cell reads as an empty string.
        return item ? utf8(item->text()) : std::string{};
    };
    for (int linha = 0; linha < tabela_parcelas->rowCount(); ++linha) {
        parcelas::Parcela parcela;
        // Installments count from 1: row 0 is installment 1.
        parcela.indice = linha + 1;
        parcela.numero = texto(linha, ColNumero);
        parcela.vencimento = texto(linha, ColVencimento);
        parcela.valor = texto(linha, ColValor);
        parcela.extenso = texto(linha, ColExtenso);
        tabela.parcelas.push_back(std::move(parcela));
    }
    return tabela;
}

int DialogoCarne::por_folha() const {
    // Gives 1 or 2, from the combo's only two items.
    return seletor_por_folha->currentIndex() + 1;
}

void DialogoCarne::focar_vencimento(int k) {
    // k counts installments from 1, and anything outside 1 to rowCount is ignored. For example, k
    // = 3 selects row 2's due date, scrolls to it and gives the table focus.
    if (k < 1 || k > tabela_parcelas->rowCount())
        return;
    tabela_parcelas->setCurrentCell(k - 1, ColVencimento);
    tabela_parcelas->scrollToItem(tabela_parcelas->item(k - 1, ColVencimento));
    tabela_parcelas->setFocus(Qt::OtherFocusReason);
}

void DialogoCarne::recalcular() {
    // The rows come from the plan alone, so nothing typed into the cells survives this.
    const parcelas::Tabela tabela = parcelas::montar_tabela(plano());
    erro_valor_ = tabela.erro_valor;
    erro_vencimento_ = tabela.erro_vencimento;
    // Each setItem below emits cellChanged; with preenchendo_ set, celula_editada ignores them
    // until all rows are filled.
    preenchendo_ = true;
    // Setting the count drops surplus rows or adds empty ones, and every cell is then replaced.
    tabela_parcelas->setRowCount(static_cast<int>(tabela.parcelas.size()));
    for (int linha = 0; linha < tabela_parcelas->rowCount(); ++linha) {
        const parcelas::Parcela& parcela = tabela.parcelas[static_cast<std::size_t>(linha)];
        const std::pair<Coluna, std::string> celulas[] = {
            {ColParcela, std::to_string(parcela.indice)},
            {ColNumero, parcela.numero},
            {ColVencimento, parcela.vencimento},
            {ColValor, parcela.valor},
            {ColExtenso, parcela.extenso},
        };
        for (const auto& [col, texto] : celulas) {
            auto* item = new QTableWidgetItem(qs(texto));
            // Only a due date, and an amount that the inputs could share out,
            // can be changed by hand.
            const bool editavel =
                col == ColVencimento || (col == ColValor && !tabela.erro_valor.has_value());
            if (!editavel)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            tabela_parcelas->setItem(linha, col, item);
        }
        // Rows that come straight from montar_tabela get red marks too, not only cells edited by
        // hand.
        marcar(linha);
    }
    preenchendo_ = false;
    // A new count or amount can lengthen every number, date and amount; the
    // words stretch to the dialog's edge.
    for (const Coluna col : {ColParcela, ColNumero, ColVencimento, ColValor})
        ajustar_coluna(col);
    atualizar_total();
}

void DialogoCarne::celula_editada(int linha, int coluna) {
    // Changes the dialog makes itself, including the words written below, are ignored.
    if (preenchendo_)
        return;
    preenchendo_ = true;
    if (coluna == ColValor) {
        // An amount change rewrites only that row's words. The amount cell exists, since the edit
        // came from it.
        if (QTableWidgetItem* extenso = tabela_parcelas->item(linha, ColExtenso))
            extenso->setText(
                qs(parcelas::extenso_de(utf8(tabela_parcelas->item(linha, ColValor)->text()))));
    }
    // The flag is still set here, so the words' own cellChanged is ignored.
    marcar(linha);
    preenchendo_ = false;
    // Only the edited column is resized, and the totals are recomputed from the table as it now
    // stands.
    ajustar_coluna(coluna);
    atualizar_total();
}

void DialogoCarne::ajustar_coluna(int coluna) {
    // The words column is left to the header's stretch.
    if (coluna != ColExtenso)
        tabela_parcelas->resizeColumnToContents(coluna);
}

// A due date or an amount that would stop the writing shows in red.
void DialogoCarne::marcar(int linha) {
    if (QTableWidgetItem* item = tabela_parcelas->item(linha, ColVencimento)) {
        // An empty cell isn't marked; any other text that ler_data can't read is.
        const bool ruim = !item->text().isEmpty() && !ler_data(utf8(item->text()));
        item->setForeground(ruim ? TINTA_ERRO : QBrush());
    }
    if (QTableWidgetItem* item = tabela_parcelas->item(linha, ColValor)) {
        const auto valor = ler_valor(utf8(item->text()));
        // Amounts that ler_valor can't read, or that come out below 1, are marked.
        const bool ruim = !item->text().isEmpty() && (!valor || *valor < 1);
        item->setForeground(ruim ? TINTA_ERRO : QBrush());
    }
}

void DialogoCarne::atualizar_total() {
    // The total is taken from the table as shown, hand edits included. The difference compares
    // that table with the plan, and an empty difference text hides its label.
    const parcelas::Tabela atual = tabela();
    rotulo_total->setText(qs(parcelas::texto_total(atual)));
    const std::string diferenca = parcelas::texto_diferenca(atual, plano());
    rotulo_diferenca->setText(qs(diferenca));
    rotulo_diferenca->setVisible(!diferenca.empty());
}

} // namespace np
