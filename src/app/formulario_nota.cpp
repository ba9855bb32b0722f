#include "app/formulario_nota.h"

#include "app/campos_mascarados.h"
#include "app/texto_qt.h"
#include "saida/falhas.h"
#include "plataforma/impressoras.h"
#include "regras/cpf_cnpj.h"
#include "regras/extenso.h"
#include "regras/mascaras.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QKeySequence>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <limits>

namespace np {

namespace {

constexpr int MARGEM = 25;

// A valid CPF or CNPJ typed as bare characters takes its standard shape, as
// the command line gives it; any other text stays as typed.
void formatar_cadastro_digitado(QLineEdit* campo) {
    const std::string texto = utf8(campo->text());
    const std::string forma = cadastro_na_forma(texto);
    if (forma != texto)
        campo->setText(qs(forma));
}

// A field left (or about to be read) in its full shape: a written date or
// amount completed, a bare CPF or CNPJ punctuated.
void completar_campo(QLineEdit* campo, TipoCampo tipo) {
    if (tipo == TipoCampo::Data)
        completar_data(campo);
    else if (tipo == TipoCampo::Dinheiro)
        completar_moeda(campo);
    else if (tipo == TipoCampo::Cadastro)
        formatar_cadastro_digitado(campo);
}

void definir_cor_fundo(QWidget* widget, QPalette::ColorRole papel, const char* cor) {
    QPalette paleta = widget->palette();
    paleta.setColor(papel, QColor(cor));
    widget->setPalette(paleta);
}

// A click anywhere on the selector opens its list as a click on its arrow
// does: through the selector's own press, which keeps the list open when the
// button comes up. A list opened straight away would take that release for a
// pick and close again.
void abrir_lista(QComboBox* combo, const QMouseEvent& clique) {
    QStyleOptionComboBox opcao;
    opcao.initFrom(combo);
    opcao.editable = combo->isEditable();
    opcao.subControls = QStyle::SC_All;
    const QPoint seta =
        combo->style()
            ->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxArrow, combo)
            .center();
    QMouseEvent aperto(QEvent::MouseButtonPress, seta, combo->mapToGlobal(seta), Qt::LeftButton,
                       clique.buttons(), clique.modifiers());
    QCoreApplication::sendEvent(combo, &aperto);
}

QLineEdit* procurar(const std::vector<std::pair<std::string, QLineEdit*>>& entradas,
                    std::string_view chave) {
    for (const auto& [nome, campo] : entradas) {
        if (nome == chave)
            return campo;
    }
    return nullptr;
}

} // namespace

FormularioNota::FormularioNota(QWidget* pai, const Nota& salva,
                               plataforma::Impressoras& impressoras, Acoes acoes)
    : QWidget(pai), acoes_(std::move(acoes)) {
    setObjectName(QStringLiteral("painel_formulario"));
    rolagem_ = new QScrollArea(this);
    rolagem_->setObjectName(QStringLiteral("rolagem_formulario"));
    rolagem_->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own in the Tab cycle: it shows nothing to act on.
    rolagem_->setFocusPolicy(Qt::NoFocus);
    // A pane too narrow for the buttons' texts scrolls sideways rather than
    // hiding the form's right side under the vertical bar.
    rolagem_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    rolagem_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    conteudo_ = new QWidget();
    conteudo_->setObjectName(QStringLiteral("conteudo_formulario"));
    // Resizable: the form's rows follow the viewport's width; their height is
    // their own, and the scroll range follows it.
    rolagem_->setWidgetResizable(true);
    rolagem_->setWidget(conteudo_);
    auto* disposicao_painel = new QVBoxLayout(this);
    disposicao_painel->setContentsMargins(0, 0, 0, 0);
    disposicao_painel->setSpacing(0);
    disposicao_painel->addWidget(rolagem_, 1);

    auto* disposicao = new QVBoxLayout(conteudo_);
    disposicao->setContentsMargins(MARGEM, 0, MARGEM, 0);
    // Every gap is explicit: the spaces of neighbouring rows add up.
    disposicao->setSpacing(0);
    criar_campos(disposicao, salva);
    criar_grupo_adicionais(disposicao, salva);
    // The form ends 12 pixels under its last row.
    disposicao->addSpacing(12);
    // A form shorter than the pane stays at the top.
    disposicao->addStretch(1);

    // The printer and the actions stand in a bar under the scrolling form,
    // in sight on a 768-pixel screen however long the form grows.
    barra_ = new QWidget(this);
    barra_->setObjectName(QStringLiteral("barra_acoes"));
    auto* disposicao_barra = new QVBoxLayout(barra_);
    disposicao_barra->setContentsMargins(MARGEM, 0, MARGEM, 12);
    disposicao_barra->setSpacing(0);
    auto* divisa = new QFrame(barra_);
    divisa->setFrameShape(QFrame::HLine);
    divisa->setFrameShadow(QFrame::Sunken);
    disposicao_barra->addWidget(divisa);
    criar_seletor_e_botoes(disposicao_barra, impressoras);
    disposicao_painel->addWidget(barra_);

    // The person can type the note's number at once.
    entrada(CHAVE_NUMERO)->setFocus();
}

FormularioNota::~FormularioNota() = default;

void FormularioNota::criar_campos(QVBoxLayout* disposicao, const Nota& salva) {
    for (std::string_view chave_vista : CHAVES_CAMPOS) {
        const std::string chave(chave_vista);
        QLineEdit* campo = criar_linha(disposicao, conteudo_, chave);

        // Prefilled before any handler listens, so the stored text shows as stored.
        campo->setText(qs(salva.*campo_de_rotulo(chave)->membro));

        // Every change the person makes runs the mask of the field's kind,
        // typed or pasted.
        const TipoCampo tipo = campo_de_rotulo(chave)->tipo;
        if (tipo == TipoCampo::Data)
            acompanhar_edicoes(campo, this, [](QLineEdit* c) {
                saida::rodar_protegido("Erro ao formatar a data: ", [&] { remascarar_data(c); });
            });
        if (tipo == TipoCampo::Dinheiro)
            acompanhar_edicoes(campo, this, [this](QLineEdit* c) {
                saida::rodar_protegido("Erro ao formatar o valor: ", [&] { formatar_moeda(c); });
            });
        campo->installEventFilter(this);
        entradas_.emplace_back(chave, campo);
    }
}

QLineEdit* FormularioNota::criar_linha(QVBoxLayout* disposicao, QWidget* pai,
                                       const std::string& chave) {
    auto* rotulo = new QLabel(qs(chave), pai);
    rotulo->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    disposicao->addSpacing(12);
    disposicao->addWidget(rotulo, 0, Qt::AlignLeft);

    auto* campo = new QLineEdit(pai);
    // Known by its key, which is also its label, and named by it to a
    // screen reader.
    campo->setObjectName(qs(chave));
    rotulo->setBuddy(campo);
    campo->setFont(QFont(QStringLiteral("Arial"), 12));
    // A field holds whatever its file holds: Qt's default limit of 32 767
    // characters would cut a stored value, or a paste, silently.
    campo->setMaxLength(std::numeric_limits<int>::max());
    definir_cor_fundo(campo, QPalette::Base, "#f9f9f9");
    disposicao->addSpacing(2);
    disposicao->addWidget(campo);
    disposicao->addSpacing(2);
    return campo;
}

void FormularioNota::criar_grupo_adicionais(QVBoxLayout* disposicao, const Nota& salva) {
    botao_adicionais_ = new QToolButton(conteudo_);
    botao_adicionais_->setObjectName(QStringLiteral("botao_adicionais"));
    botao_adicionais_->setText(QStringLiteral("Mais dados (opcional)"));
    botao_adicionais_->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    botao_adicionais_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    botao_adicionais_->setAutoRaise(true);
    botao_adicionais_->setCheckable(true);
    botao_adicionais_->setCursor(Qt::PointingHandCursor);
    disposicao->addSpacing(12);
    disposicao->addWidget(botao_adicionais_, 0, Qt::AlignLeft);

    grupo_adicionais_ = new QWidget(conteudo_);
    grupo_adicionais_->setObjectName(QStringLiteral("grupo_adicionais"));
    auto* linhas = new QVBoxLayout(grupo_adicionais_);
    linhas->setContentsMargins(0, 0, 0, 0);
    linhas->setSpacing(0);
    bool algum = false;
    for (std::string_view chave_vista : CHAVES_ADICIONAIS) {
        const std::string chave(chave_vista);
        QLineEdit* campo = criar_linha(linhas, grupo_adicionais_, chave);
        campo->setText(qs(salva.*campo_de_rotulo(chave)->membro));
        algum |= !campo->text().isEmpty();
        campo->installEventFilter(this);
        entradas_adicionais_.emplace_back(chave, campo);
    }
    disposicao->addWidget(grupo_adicionais_);

    QObject::connect(botao_adicionais_, &QToolButton::toggled, this,
                     [this](bool aberto) { mostrar_adicionais(aberto); });
    // Closed unless it holds something: a value the page prints is never hidden.
    botao_adicionais_->setChecked(algum);
    mostrar_adicionais(algum);
}

void FormularioNota::criar_seletor_e_botoes(QVBoxLayout* disposicao,
                                            plataforma::Impressoras& impressoras) {
    auto* rotulo_impressora = new QLabel(QStringLiteral("Selecione a Impressora:"), barra_);
    rotulo_impressora->setFont(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
    disposicao->addSpacing(10);
    disposicao->addWidget(rotulo_impressora, 0, Qt::AlignLeft);

    seletor_impressoras_ = new QComboBox(barra_);
    seletor_impressoras_->setObjectName(QStringLiteral("seletor_impressoras"));
    seletor_impressoras_->setFont(QFont(QStringLiteral("Arial"), 12));
    // Editable only so that it can show a default printer missing from the
    // list; its text box refuses typing.
    seletor_impressoras_->setEditable(true);
    seletor_impressoras_->setInsertPolicy(QComboBox::NoInsert);
    seletor_impressoras_->lineEdit()->setReadOnly(true);
    // A long printer name is cut in the box rather than widening the form.
    seletor_impressoras_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    seletor_impressoras_->setMinimumContentsLength(8);
    seletor_impressoras_->installEventFilter(this);
    seletor_impressoras_->lineEdit()->installEventFilter(this);
    preencher_impressoras(impressoras);
    rotulo_impressora->setBuddy(seletor_impressoras_);
    disposicao->addSpacing(5);
    disposicao->addWidget(seletor_impressoras_);
    disposicao->addSpacing(5);

    QPushButton* imprimir = criar_botao(
        QStringLiteral("\U0001F5A8\uFE0F Imprimir na impressora selecionada"), "#27ae60");
    imprimir->setCursor(Qt::PointingHandCursor);
    disposicao->addWidget(imprimir);

    QPushButton* salvar = criar_botao(QStringLiteral("\U0001F4BE Salvar em PDF"), "#3498db");
    salvar->setCursor(Qt::PointingHandCursor);
    disposicao->addSpacing(15);
    disposicao->addWidget(salvar);
    disposicao->addSpacing(15);

    QPushButton* configuracoes =
        criar_botao(QStringLiteral("\u2699\uFE0F Configurações"), "#e67e22");
    disposicao->addWidget(configuracoes);

    QPushButton* carne = criar_botao(QStringLiteral("\U0001F4D1 Carnê de parcelas"), "#8e44ad");
    carne->setCursor(Qt::PointingHandCursor);
    disposicao->addSpacing(15);
    disposicao->addWidget(carne);

    QPushButton* notas_emitidas =
        criar_botao(QStringLiteral("\U0001F4CB Notas emitidas"), "#34495e");
    notas_emitidas->setCursor(Qt::PointingHandCursor);
    disposicao->addSpacing(15);
    disposicao->addWidget(notas_emitidas);

    const auto ligar = [this](QPushButton* botao, const char* prefixo,
                              const std::function<void()>& acao) {
        QObject::connect(botao, &QPushButton::clicked, this, [this, prefixo, acao] {
            // A shortcut acts without leaving the field being typed in: its
            // date or amount takes its full shape first, as leaving it gives.
            for (const Entradas* lista : {&entradas_, &entradas_adicionais_})
                for (const auto& [chave, campo] : *lista)
                    completar_campo(campo, campo_de_rotulo(chave)->tipo);
            if (acao)
                saida::rodar_protegido(prefixo, acao);
        });
    };
    ligar(imprimir, "Erro ao imprimir: ", acoes_.imprimir);
    ligar(salvar, "Erro ao salvar: ", acoes_.salvar);
    ligar(configuracoes, "Erro nas configurações: ", acoes_.configuracoes);
    ligar(carne, "Erro no carnê: ", acoes_.carne);
    ligar(notas_emitidas, "Erro nas notas emitidas: ", acoes_.notas_emitidas);

    // The keys every desktop program saves and prints with, anywhere in the
    // window: the same path as the buttons.
    const auto atalho = [this](QPushButton* botao, const QKeySequence& teclas) {
        auto* tecla = new QShortcut(teclas, this);
        tecla->setContext(Qt::WindowShortcut);
        QObject::connect(tecla, &QShortcut::activated, botao, &QPushButton::click);
        botao->setToolTip(QStringLiteral("Atalho: ") + teclas.toString(QKeySequence::NativeText));
    };
    atalho(imprimir, QKeySequence(Qt::CTRL | Qt::Key_P));
    atalho(salvar, QKeySequence(Qt::CTRL | Qt::Key_S));
}

void FormularioNota::mostrar_adicionais(bool aberto) {
    botao_adicionais_->setArrowType(aberto ? Qt::DownArrow : Qt::RightArrow);
    grupo_adicionais_->setVisible(aberto);
}

void FormularioNota::preencher_impressoras(plataforma::Impressoras& impressoras) {
    std::vector<std::string> nomes;
    try {
        nomes = impressoras.listar();
    } catch (const std::exception& e) {
        // The form still works without a list; a default printer may yet be known.
        saida::relatar_falha_final("Erro ao listar as impressoras: ", e.what());
    }
    for (const auto& nome : nomes)
        seletor_impressoras_->addItem(qs(nome));

    seletor_impressoras_->setCurrentIndex(-1);
    seletor_impressoras_->clearEditText();
    try {
        if (const auto padrao = impressoras.padrao()) {
            const QString nome = qs(*padrao);
            seletor_impressoras_->setCurrentIndex(
                seletor_impressoras_->findText(nome, Qt::MatchExactly));
            seletor_impressoras_->setEditText(nome);
        }
    } catch (...) {
        // No default printer known: no selection, as if none were set.
        seletor_impressoras_->setCurrentIndex(-1);
        seletor_impressoras_->clearEditText();
    }
}

QPushButton* FormularioNota::criar_botao(const QString& texto, const char* cor_fundo) {
    auto* botao = new QPushButton(texto, barra_);
    // The style sheet takes away the platform's focus frame: the focused
    // button gets a thick black one, which stands out on each of the colours
    // and on the form around them.
    botao->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; "
                                        "border: none; padding: 4px; }"
                                        "QPushButton:focus { border: 3px solid black; "
                                        "padding: 1px; outline: none; }")
                             .arg(QLatin1String(cor_fundo)));
    const QFont fonte(QStringLiteral("Arial"), 11, QFont::Bold);
    botao->setFont(fonte);
    // Two text lines high, plus the padding around the text.
    botao->setFixedHeight(2 * QFontMetrics(fonte).lineSpacing() + 8);
    // Never narrower than its text: a pane too narrow cuts the bar instead.
    botao->setMinimumWidth(botao->sizeHint().width());
    return botao;
}

void FormularioNota::formatar_moeda(QLineEdit* campo) {
    const EdicaoMoeda edicao = remascarar_moeda(campo);
    if (!edicao.tem_digito)
        return;

    // The words are a convenience: an amount that can't be spelled leaves the
    // words field as the user has it, without a word about it. Words the user
    // wrote stay until the amount itself changes.
    if (edicao.valor_mudou) {
        try {
            const auto centavos = digitos_dos_centavos(utf8(campo->text()));
            if (const auto palavras = centavos ? valor_por_extenso(*centavos) : std::nullopt) {
                if (QLineEdit* extenso = entrada(CHAVE_EXTENSO))
                    escrever_do_inicio(extenso, qs(*palavras));
            }
        } catch (...) {
        }
    }

    acoes_.atualizar_preview();
}

bool FormularioNota::eventFilter(QObject* objeto, QEvent* evento) {
    switch (evento->type()) {
    case QEvent::Wheel:
        // Over the printer selector the wheel scrolls the form, as everywhere
        // else on it, instead of picking another printer unseen.
        if (objeto == seletor_impressoras_ || objeto == seletor_impressoras_->lineEdit()) {
            QCoreApplication::sendEvent(rolagem_->viewport(), evento);
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        // The selector's text box can't be typed into; a click opens the list.
        if (objeto == seletor_impressoras_->lineEdit() &&
            static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
            abrir_lista(seletor_impressoras_, *static_cast<QMouseEvent*>(evento));
            return true;
        }
        break;
    case QEvent::FocusOut:
        if (const std::string_view chave = chave_de(objeto); !chave.empty()) {
            auto* campo = static_cast<QLineEdit*>(objeto);
            completar_campo(campo, campo_de_rotulo(chave)->tipo);
            saida::rodar_protegido("Erro ao atualizar a pré-visualização: ",
                                   [this] { acoes_.atualizar_preview(); });
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(objeto, evento);
}

std::string_view FormularioNota::chave_de(const QObject* objeto) const {
    for (const Entradas* lista : {&entradas_, &entradas_adicionais_}) {
        for (const auto& [chave, campo] : *lista) {
            if (campo == objeto)
                return chave;
        }
    }
    return {};
}

QLineEdit* FormularioNota::entrada(std::string_view chave) const {
    return procurar(entradas_, chave);
}

QLineEdit* FormularioNota::entrada_adicional(std::string_view chave) const {
    return procurar(entradas_adicionais_, chave);
}

void FormularioNota::focar(std::string_view chave) {
    QLineEdit* campo = entrada(chave);
    if (campo == nullptr) {
        campo = entrada_adicional(chave);
        if (campo == nullptr)
            return;
        if (!botao_adicionais_->isChecked())
            botao_adicionais_->setChecked(true);
    }
    // The group may have just opened: its rows get their places first.
    conteudo_->layout()->activate();
    rolagem_->ensureWidgetVisible(campo);
    campo->setFocus(Qt::OtherFocusReason);
}

void FormularioNota::preencher(const Nota& nota) {
    bool algum_adicional = false;
    for (std::size_t i = 0; i < CAMPOS_NOTA.size(); ++i) {
        const CampoNota& campo = CAMPOS_NOTA[i];
        const bool adicional = i >= CHAVES_CAMPOS.size();
        QLineEdit* entrada_campo =
            adicional ? entrada_adicional(campo.chave) : entrada(campo.chave);
        if (!entrada_campo)
            continue;
        const std::string& texto = nota.*campo.membro;
        entrada_campo->setText(qs(texto));
        algum_adicional |= adicional && !texto.empty();
    }
    // A value the page prints is never hidden.
    if (algum_adicional)
        botao_adicionais_->setChecked(true);
}

Nota FormularioNota::nota() const {
    ValoresCampos valores = valores_campos();
    for (const auto& [chave, campo] : entradas_adicionais_)
        valores[chave] = utf8(campo->text());
    return nota_de(valores);
}

ValoresCampos FormularioNota::valores_campos() const {
    ValoresCampos valores;
    for (const auto& [chave, campo] : entradas_)
        valores[chave] = utf8(campo->text());
    return valores;
}

std::vector<std::pair<std::string, QString>> FormularioNota::valores_adicionais() const {
    std::vector<std::pair<std::string, QString>> valores;
    for (const auto& [chave, campo] : entradas_adicionais_)
        valores.emplace_back(chave, campo->text());
    return valores;
}

std::string FormularioNota::impressora_escolhida() const {
    return utf8(seletor_impressoras_->currentText());
}

} // namespace np
