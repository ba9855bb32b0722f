#include "app/nota_promissoria_app.h"

#include "app/campos_mascarados.h"
#include "app/texto_qt.h"
#include "document/nota_pdf.h"
#include "output/acoes.h"
#include "output/falhas.h"
#include "platform/dialogos.h"
#include "platform/impressoras.h"
#include "preview/preview.h"
#include "regras/cpf_cnpj.h"
#include "regras/extenso.h"
#include "regras/mascaras.h"
#include "storage/pix.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QObject>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <system_error>

namespace np {

namespace {

constexpr int MARGEM = 25;
const char* const ARQUIVO_PREVIEW = "preview_cache.pdf";

// A failure that nothing handles ends the handler here: Qt cannot carry an
// exception through its event loop, and the program must go on. One line each.
void relatar(std::string_view onde, std::string_view descricao) {
    saida::escrever_linha(std::string(onde) + ": " + std::string(descricao));
}

template <class Acao> void protegido(std::string_view onde, Acao&& acao) noexcept {
    try {
        acao();
    } catch (const std::exception& e) {
        relatar(onde, e.what());
    } catch (...) {
        relatar(onde, "falha desconhecida");
    }
}

// A valid CPF or CNPJ typed as bare characters takes its standard shape, as
// the command line gives it; any other text stays as typed.
void formatar_cadastro_digitado(QLineEdit* campo) {
    const std::string texto = utf8(campo->text());
    const std::string forma = cadastro_na_forma(texto);
    if (forma != texto)
        campo->setText(qs(forma));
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

} // namespace

// What the save and print actions see of this form.
class NotaPromissoriaApp::Contexto : public saida::ContextoNota {
  public:
    explicit Contexto(NotaPromissoriaApp& app) : app_(app) {}
    bool validar_datas() override { return app_.validar_datas(); }
    void construir_pdf(const std::string& caminho) override { app_.construir_pdf(caminho); }
    void salvar_dados() override { app_.salvar_dados(); }
    std::string impressora_escolhida() override { return utf8(app_.combo_printers->currentText()); }
    Nota nota() override { return app_.nota(); }
    void registrar(Emissao emissao, const std::string& destino) override {
        app_.registrar_nota(emissao, destino);
    }
    void focar(std::string_view chave) override { app_.focar_campo(chave); }

  private:
    NotaPromissoriaApp& app_;
};

// One filter serves every widget event the application listens to.
class NotaPromissoriaApp::Filtro : public QObject {
  public:
    explicit Filtro(NotaPromissoriaApp& app) : app_(app) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        switch (evento->type()) {
        case QEvent::Resize:
            if (objeto == app_.centro_)
                app_.posicionar_paineis();
            break;
        case QEvent::Wheel:
            // The form moves through its scroll bars only.
            if (app_.canvas_form &&
                (objeto == app_.canvas_form->viewport() || objeto == app_.scrollbar ||
                 objeto == app_.canvas_form->horizontalScrollBar()))
                return true;
            break;
        case QEvent::MouseButtonPress:
            // The selector's text box can't be typed into; a click opens the list.
            if (app_.combo_printers && objeto == app_.combo_printers->lineEdit() &&
                static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
                abrir_lista(app_.combo_printers, *static_cast<QMouseEvent*>(evento));
                return true;
            }
            break;
        case QEvent::FocusOut:
            if (auto* entrada = campo(objeto)) {
                if (app_.eh_campo_cadastro(entrada))
                    formatar_cadastro_digitado(entrada);
                protegido("Erro ao atualizar a pré-visualização",
                          [&] { app_.atualizar_preview(); });
            }
            break;
        default:
            break;
        }
        return false;
    }

  private:
    QLineEdit* campo(QObject* objeto) const {
        for (const auto* lista : {&app_.entries, &app_.entries_adicionais}) {
            for (const auto& [chave, entrada] : *lista) {
                if (entrada == objeto)
                    return entrada;
            }
        }
        return nullptr;
    }

    NotaPromissoriaApp& app_;
};

NotaPromissoriaApp::NotaPromissoriaApp(QMainWindow* r, plataforma::Impressoras& impressoras,
                                       plataforma::Dialogos& dialogos)
    : impressoras_(impressoras), dialogos_(dialogos) {
    filtro_eventos_ = std::make_unique<Filtro>(*this);
    contexto_ = std::make_unique<Contexto>(*this);

    root = r;
    root->setWindowTitle(QStringLiteral("Nota Promissória"));
    dados_config = carregar_dados();
    recebedor_pix = armazenamento::carregar_pix(armazenamento::ARQUIVO_PIX);
    // Restoring from maximized (or a desktop that ignores the request) gets a
    // usable size, not the few pixels a window with hand-placed panes asks for.
    if (const QScreen* tela = root->screen()) {
        const QRect area = tela->availableGeometry();
        root->resize(std::max(640, area.width() * 3 / 4), std::max(480, area.height() * 3 / 4));
    }
    root->setWindowState(Qt::WindowMaximized);

    // The panes are placed by hand, not by a layout, so that they split the
    // window in halves whatever their contents ask for.
    centro_ = new QWidget(root);
    root->setCentralWidget(centro_);
    left_frame = new QWidget(centro_);
    right_frame = new QWidget(centro_);
    right_frame->setAutoFillBackground(true);
    definir_cor_fundo(right_frame, QPalette::Window, "#404040");
    centro_->installEventFilter(filtro_eventos_.get());
    posicionar_paineis();

    canvas_form = new QScrollArea(left_frame);
    canvas_form->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own in the Tab cycle: it shows nothing to act on.
    canvas_form->setFocusPolicy(Qt::NoFocus);
    // A pane too narrow for the buttons' texts scrolls sideways rather than
    // hiding the form's right side under the vertical bar.
    canvas_form->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    canvas_form->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollbar = canvas_form->verticalScrollBar();
    scrollable_frame = new QWidget();
    // Resizable: the form frame follows the viewport's width; its height is
    // that of its rows, and the scroll range follows it.
    canvas_form->setWidgetResizable(true);
    canvas_form->setWidget(scrollable_frame);
    canvas_form->viewport()->installEventFilter(filtro_eventos_.get());
    scrollbar->installEventFilter(filtro_eventos_.get());
    canvas_form->horizontalScrollBar()->installEventFilter(filtro_eventos_.get());
    auto* disposicao_form = new QVBoxLayout(left_frame);
    disposicao_form->setContentsMargins(0, 0, 0, 0);
    disposicao_form->setSpacing(0);
    disposicao_form->addWidget(canvas_form);

    entries.clear();
    labels.assign(CHAVES_CAMPOS.begin(), CHAVES_CAMPOS.end());
    dados_anteriores = carregar_dados();
    dados_adicionais = armazenamento::carregar_dados(armazenamento::ARQUIVO_ADICIONAIS);
    criar_interface();
    // The person can type the note's number at once.
    entrada(CHAVE_NUMERO)->setFocus();

    try {
        atualizar_preview();
    } catch (const std::exception& e) {
        relatar("Erro ao gerar a pré-visualização", e.what());
    } catch (...) {
        relatar("Erro ao gerar a pré-visualização", "falha desconhecida");
    }
}

NotaPromissoriaApp::~NotaPromissoriaApp() = default;

void NotaPromissoriaApp::posicionar_paineis() {
    const int largura = centro_->width();
    const int altura = centro_->height();
    left_frame->setGeometry(0, 0, largura / 2, altura);
    right_frame->setGeometry(largura / 2, 0, largura - largura / 2, altura);
}

armazenamento::Registro NotaPromissoriaApp::carregar_dados() {
    return armazenamento::carregar_dados(armazenamento::CONFIG_FILE);
}

void NotaPromissoriaApp::salvar_dados() {
    armazenamento::Registro dados_atuais = armazenamento::Registro::object();
    for (const auto& chave : labels)
        dados_atuais[chave] = utf8(entrada(chave)->text());
    dados_atuais[armazenamento::CHAVE_LOGO] =
        armazenamento::texto_de(dados_config, armazenamento::CHAVE_LOGO);
    dados_atuais[armazenamento::CHAVE_MARCA] =
        armazenamento::texto_de(dados_config, armazenamento::CHAVE_MARCA);
    dados_config = dados_atuais;
    armazenamento::salvar_dados(armazenamento::CONFIG_FILE, dados_config);

    // The optional values follow. A user who never sets one gets no file of
    // them; once the file exists it is kept current, so clearing them sticks.
    armazenamento::Registro adicionais = armazenamento::Registro::object();
    bool algum = false;
    for (const auto& [chave, campo] : entries_adicionais) {
        adicionais[chave] = utf8(campo->text());
        algum |= !campo->text().isEmpty();
    }
    std::error_code erro;
    if (algum || std::filesystem::exists(armazenamento::ARQUIVO_ADICIONAIS, erro) || erro)
        armazenamento::salvar_dados(armazenamento::ARQUIVO_ADICIONAIS, adicionais);
}

bool NotaPromissoriaApp::validar_datas() {
    for (std::string_view chave : {CHAVE_VENCIMENTO, CHAVE_EMISSAO}) {
        const QString texto = entrada(chave)->text();
        if (texto.isEmpty())
            continue;
        if (!data_valida(utf8(texto))) {
            dialogos_.erro(QStringLiteral("Erro"),
                           QStringLiteral("Data inválida: ") + qs(chave) +
                               QStringLiteral("\nUse o formato DD/MM/AAAA"));
            return false;
        }
    }
    return true;
}

void NotaPromissoriaApp::formatar_data(QLineEdit* campo) {
    remascarar_data(campo);
}

void NotaPromissoriaApp::formatar_moeda(QLineEdit* campo) {
    const EdicaoMoeda edicao = remascarar_moeda(campo);
    if (!edicao.tem_digito)
        return;

    // The words are a convenience: an amount that can't be spelled leaves the
    // words field as the user has it, without a word about it. Words the user
    // wrote stay until the amount itself changes.
    if (edicao.valor_mudou) {
        try {
            if (const auto palavras = valor_por_extenso(so_digitos(utf8(campo->text())))) {
                if (QLineEdit* extenso = entrada(CHAVE_EXTENSO))
                    escrever_do_inicio(extenso, qs(*palavras));
            }
        } catch (...) {
        }
    }

    atualizar_preview();
}

void NotaPromissoriaApp::criar_interface() {
    auto* disposicao = new QVBoxLayout(scrollable_frame);
    disposicao->setContentsMargins(MARGEM, 0, MARGEM, 0);
    // Every gap is explicit: the spaces of neighbouring rows add up.
    disposicao->setSpacing(0);

    const QFont fonte_entrada(QStringLiteral("Arial"), 12);

    for (const std::string& chave : labels) {
        QLineEdit* campo = criar_linha(disposicao, scrollable_frame, chave);

        // Prefilled before any handler listens, so the stored text shows as stored.
        if (dados_anteriores.is_object() && dados_anteriores.contains(chave))
            campo->setText(qs(armazenamento::texto_de(dados_anteriores, chave)));

        // Every change the person makes runs the mask of the field's kind,
        // typed or pasted.
        const TipoCampo tipo = campo_de_rotulo(chave)->tipo;
        if (tipo == TipoCampo::Data)
            acompanhar_edicoes(campo, filtro_eventos_.get(), [this](QLineEdit* c) {
                protegido("Erro ao formatar a data", [&] { formatar_data(c); });
            });
        if (tipo == TipoCampo::Dinheiro)
            acompanhar_edicoes(campo, filtro_eventos_.get(), [this](QLineEdit* c) {
                protegido("Erro ao formatar o valor", [&] { formatar_moeda(c); });
            });
        campo->installEventFilter(filtro_eventos_.get());

        entries.emplace_back(chave, campo);
    }

    criar_grupo_adicionais(disposicao);

    auto* rotulo_impressora =
        new QLabel(QStringLiteral("Selecione a Impressora:"), scrollable_frame);
    rotulo_impressora->setFont(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
    disposicao->addSpacing(25);
    disposicao->addWidget(rotulo_impressora, 0, Qt::AlignLeft);

    combo_printers = new QComboBox(scrollable_frame);
    combo_printers->setFont(fonte_entrada);
    // Editable only so that it can show a default printer missing from the
    // list; its text box refuses typing.
    combo_printers->setEditable(true);
    combo_printers->setInsertPolicy(QComboBox::NoInsert);
    combo_printers->lineEdit()->setReadOnly(true);
    // A long printer name is cut in the box rather than widening the form.
    combo_printers->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_printers->setMinimumContentsLength(8);
    combo_printers->lineEdit()->installEventFilter(filtro_eventos_.get());
    preencher_impressoras();
    disposicao->addSpacing(5);
    disposicao->addWidget(combo_printers);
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

    // A form shorter than the pane stays at the top.
    disposicao->addStretch(1);

    QObject* contexto = filtro_eventos_.get();
    QObject::connect(imprimir, &QPushButton::clicked, contexto,
                     [this] { protegido("Erro ao imprimir", [this] { imprimir_direto(); }); });
    QObject::connect(salvar, &QPushButton::clicked, contexto,
                     [this] { protegido("Erro ao salvar", [this] { salvar_pdf_dialogo(); }); });
    QObject::connect(configuracoes, &QPushButton::clicked, contexto, [this] {
        protegido("Erro nas configurações", [this] { abrir_configuracoes(); });
    });
    QObject::connect(carne, &QPushButton::clicked, contexto,
                     [this] { protegido("Erro no carnê", [this] { abrir_carne(); }); });
    QObject::connect(notas_emitidas, &QPushButton::clicked, contexto, [this] {
        protegido("Erro nas notas emitidas", [this] { abrir_registro(); });
    });
}

QLineEdit* NotaPromissoriaApp::criar_linha(QVBoxLayout* disposicao, QWidget* pai,
                                           const std::string& chave) {
    auto* rotulo = new QLabel(qs(chave), pai);
    rotulo->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    disposicao->addSpacing(12);
    disposicao->addWidget(rotulo, 0, Qt::AlignLeft);

    auto* campo = new QLineEdit(pai);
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

void NotaPromissoriaApp::criar_grupo_adicionais(QVBoxLayout* disposicao) {
    botao_adicionais = new QToolButton(scrollable_frame);
    botao_adicionais->setText(QStringLiteral("Mais dados (opcional)"));
    botao_adicionais->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    botao_adicionais->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    botao_adicionais->setAutoRaise(true);
    botao_adicionais->setCheckable(true);
    botao_adicionais->setCursor(Qt::PointingHandCursor);
    disposicao->addSpacing(12);
    disposicao->addWidget(botao_adicionais, 0, Qt::AlignLeft);

    grupo_adicionais = new QWidget(scrollable_frame);
    auto* linhas = new QVBoxLayout(grupo_adicionais);
    linhas->setContentsMargins(0, 0, 0, 0);
    linhas->setSpacing(0);
    bool algum = false;
    for (std::string_view chave_vista : CHAVES_ADICIONAIS) {
        const std::string chave(chave_vista);
        QLineEdit* campo = criar_linha(linhas, grupo_adicionais, chave);
        campo->setText(qs(armazenamento::texto_de(dados_adicionais, chave)));
        algum |= !campo->text().isEmpty();
        campo->installEventFilter(filtro_eventos_.get());
        entries_adicionais.emplace_back(chave, campo);
    }
    disposicao->addWidget(grupo_adicionais);

    QObject::connect(botao_adicionais, &QToolButton::toggled, filtro_eventos_.get(),
                     [this](bool aberto) { mostrar_adicionais(aberto); });
    // Closed unless it holds something: a value the page prints is never hidden.
    botao_adicionais->setChecked(algum);
    mostrar_adicionais(algum);
}

void NotaPromissoriaApp::mostrar_adicionais(bool aberto) {
    botao_adicionais->setArrowType(aberto ? Qt::DownArrow : Qt::RightArrow);
    grupo_adicionais->setVisible(aberto);
}

void NotaPromissoriaApp::preencher_impressoras() {
    std::vector<std::string> nomes;
    try {
        nomes = impressoras_.listar();
    } catch (const std::exception& e) {
        // The form still works without a list; a default printer may yet be known.
        relatar("Erro ao listar as impressoras", e.what());
    }
    for (const auto& nome : nomes)
        combo_printers->addItem(qs(nome));

    combo_printers->setCurrentIndex(-1);
    combo_printers->clearEditText();
    try {
        if (const auto padrao = impressoras_.padrao()) {
            const QString nome = qs(*padrao);
            combo_printers->setCurrentIndex(combo_printers->findText(nome, Qt::MatchExactly));
            combo_printers->setEditText(nome);
        }
    } catch (...) {
        // No default printer known: no selection, as if none were set.
        combo_printers->setCurrentIndex(-1);
        combo_printers->clearEditText();
    }
}

QPushButton* NotaPromissoriaApp::criar_botao(const QString& texto, const char* cor_fundo) {
    auto* botao = new QPushButton(texto, scrollable_frame);
    botao->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; "
                                        "border: none; padding: 4px; }")
                             .arg(QLatin1String(cor_fundo)));
    const QFont fonte(QStringLiteral("Arial"), 11, QFont::Bold);
    botao->setFont(fonte);
    // Two text lines high, plus the padding around the text.
    botao->setFixedHeight(2 * QFontMetrics(fonte).lineSpacing() + 8);
    return botao;
}

namespace {

// The note as the form and the settings hold it now, composed into `caminho`.
void compor_nota(const NotaPromissoriaApp& app, const std::string& caminho,
                 const documento::OpcoesPdf& opcoes) {
    documento::construir_pdf(
        caminho, app.nota(), armazenamento::texto_de(app.dados_config, armazenamento::CHAVE_LOGO),
        armazenamento::texto_de(app.dados_config, armazenamento::CHAVE_MARCA), opcoes);
}

} // namespace

void NotaPromissoriaApp::construir_pdf(const std::string& caminho) {
    // The saved note and the print job are written durably. The register keeps
    // the note with the very picture bytes its page holds.
    nota_composta_.reset();
    Nota composta = nota();
    documento::ImagensDaNota imagens = documento::compor_nota(
        caminho, composta,
        documento::FonteImagem::arquivo(
            armazenamento::texto_de(dados_config, armazenamento::CHAVE_LOGO)),
        documento::FonteImagem::arquivo(
            armazenamento::texto_de(dados_config, armazenamento::CHAVE_MARCA)),
        std::cout);
    nota_composta_.emplace(std::move(composta), std::move(imagens));
}

void NotaPromissoriaApp::atualizar_preview() {
    // A note that can't be composed ends the refresh here and goes to the caller;
    // what goes wrong while showing it leaves the pane as it was. The preview
    // file is rebuilt at every refresh, so it skips the flush to disk that the
    // saved note gets: the same page, replaced whole, without the wait. Its
    // pictures keep only the pixels that the pane's rendering covers.
    compor_nota(*this, ARQUIVO_PREVIEW,
                {.durabilidade = plataforma::Durabilidade::SemSincronizar,
                 .pixels_por_ponto = preview::ZOOM_PREVIEW});
    preview::mostrar_no_painel(right_frame, ARQUIVO_PREVIEW);
}

void NotaPromissoriaApp::salvar_pdf_dialogo() {
    saida::salvar_pdf_dialogo(*contexto_, dialogos_);
}

void NotaPromissoriaApp::imprimir_direto() {
    saida::imprimir_direto(*contexto_, dialogos_, impressoras_);
}

QLineEdit* NotaPromissoriaApp::entrada(std::string_view chave) const {
    for (const auto& [nome, campo] : entries) {
        if (nome == chave)
            return campo;
    }
    return nullptr;
}

bool NotaPromissoriaApp::eh_campo_cadastro(const QLineEdit* campo) const {
    for (const auto* lista : {&entries, &entries_adicionais}) {
        for (const auto& [chave, entrada] : *lista) {
            if (entrada == campo)
                return campo_de_rotulo(chave)->tipo == TipoCampo::Cadastro;
        }
    }
    return false;
}

QLineEdit* NotaPromissoriaApp::entrada_adicional(std::string_view chave) const {
    for (const auto& [nome, campo] : entries_adicionais) {
        if (nome == chave)
            return campo;
    }
    return nullptr;
}

void NotaPromissoriaApp::focar_campo(std::string_view chave) {
    QLineEdit* campo = entrada(chave);
    if (campo == nullptr) {
        campo = entrada_adicional(chave);
        if (campo == nullptr)
            return;
        if (!botao_adicionais->isChecked())
            botao_adicionais->setChecked(true);
    }
    // The group may have just opened: its rows get their places first.
    scrollable_frame->layout()->activate();
    canvas_form->ensureWidgetVisible(campo);
    campo->setFocus(Qt::OtherFocusReason);
}

Nota NotaPromissoriaApp::nota() const {
    ValoresCampos valores = valores_campos();
    for (const auto& [chave, campo] : entries_adicionais)
        valores[chave] = utf8(campo->text());
    Nota nota = nota_de(valores);
    if (recebedor_pix)
        nota.pix = pix::payload_da_nota(*recebedor_pix, nota);
    return nota;
}

ValoresCampos NotaPromissoriaApp::valores_campos() const {
    ValoresCampos valores;
    for (const auto& [chave, campo] : entries)
        valores[chave] = utf8(campo->text());
    return valores;
}

} // namespace np
