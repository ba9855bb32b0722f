#include "app/nota_promissoria_app.h"

#include "app/controlador_carne.h"
#include "app/controlador_configuracoes.h"
#include "app/controlador_emissao.h"
#include "app/controlador_registro.h"
#include "app/formulario_nota.h"
#include "app/painel_preview.h"
#include "app/texto_qt.h"
#include "documento/nota_pdf.h"
#include "saida/falhas.h"
#include "plataforma/arquivo.h"
#include "comum/dialogos.h"
#include "plataforma/impressoras.h"
#include "preview/preview.h"
#include "armazenamento/pix.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QObject>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace np {

namespace {

const char* const ARQUIVO_PREVIEW = armazenamento::ARQUIVO_PREVIEW;

} // namespace

// The panes are placed by hand, not by a layout, so that they split the
// window in halves whatever their contents ask for.
class NotaPromissoriaApp::Filtro : public QObject {
  public:
    explicit Filtro(NotaPromissoriaApp& app) : app_(app) {}
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Resize && objeto == app_.centro_)
            app_.posicionar_paineis();
        return false;
    }

  private:
    NotaPromissoriaApp& app_;
};

JanelaNota::~JanelaNota() = default;

NotaPromissoriaApp::NotaPromissoriaApp(QMainWindow* raiz, plataforma::Impressoras& impressoras,
                                       comum::Dialogos& dialogos, std::ostream& diagnosticos)
    : raiz_(raiz), diagnosticos_(diagnosticos) {
    raiz_->setWindowTitle(QStringLiteral("Nota Promissória"));
    configuracoes_ = armazenamento::carregar_dados(armazenamento::CONFIG_FILE);
    recebedor_pix_ = armazenamento::carregar_pix(armazenamento::ARQUIVO_PIX);
    // Restoring from maximized (or a desktop that ignores the request) gets a
    // usable size, not the few pixels a window with hand-placed panes asks for.
    if (const QScreen* tela = raiz_->screen()) {
        const QRect area = tela->availableGeometry();
        raiz_->resize(std::max(640, area.width() * 3 / 4), std::max(480, area.height() * 3 / 4));
    }
    raiz_->setWindowState(Qt::WindowMaximized);
    // Where the notes, the register and the saved form are: a start from
    // another folder shows another register, and the person can tell.
    auto* pasta = new QLabel(QStringLiteral("Pasta de trabalho: ") +
                                 QDir::toNativeSeparators(QDir::currentPath()),
                             raiz_);
    pasta->setObjectName(QStringLiteral("pasta_de_trabalho"));
    pasta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    raiz_->statusBar()->addWidget(pasta, 1);

    registro_ =
        std::make_unique<ControladorRegistro>(raiz_, *this, dialogos, impressoras, diagnosticos_);
    emissao_ = std::make_unique<ControladorEmissao>(*this, configuracoes_, recebedor_pix_,
                                                    diagnosticos_,
                                                    *registro_, dialogos, impressoras);
    carne_ = std::make_unique<ControladorCarne>(raiz_, *this, configuracoes_, recebedor_pix_, diagnosticos_,
                                                *registro_, dialogos, impressoras);
    configuracoes_dialogo_ =
        std::make_unique<ControladorConfiguracoes>(raiz_, *this, configuracoes_,
                                                   recebedor_pix_, dialogos);

    centro_ = new QWidget(raiz_);
    raiz_->setCentralWidget(centro_);
    FormularioNota::Acoes acoes{
        .atualizar_preview = [this] { atualizar_preview(); },
        .imprimir = [this] { emissao_->imprimir(); },
        .salvar = [this] { emissao_->salvar(); },
        .configuracoes = [this] { configuracoes_dialogo_->abrir(); },
        .carne = [this] { carne_->abrir(); },
        .notas_emitidas = [this] { registro_->abrir(); },
    };
    formulario_ = new FormularioNota(
        centro_, armazenamento::nota_dos_dados(configuracoes_, armazenamento::CONFIG_FILE),
        impressoras, std::move(acoes));
    painel_ = new PainelPreview(centro_);
    filtro_ = std::make_unique<Filtro>(*this);
    centro_->installEventFilter(filtro_.get());
    posicionar_paineis();

    saida::rodar_protegido("Erro ao gerar a pré-visualização: ", [this] { atualizar_preview(); });
    avisar_arquivos_estragados(dialogos);
    // Once the window is up: a batch interrupted while it was being recorded.
    // Tied to the central widget, which goes with this object.
    QTimer::singleShot(0, centro_.data(), [this] { registro_->avisar_interrompidos(); });
}

void NotaPromissoriaApp::avisar_arquivos_estragados(comum::Dialogos& dialogos) {
    // A damaged file is read as none, so that the window opens; what it held
    // is not lost unsaid, and the file stays as it is until the next save
    // replaces it.
    struct Arquivo {
        const char* nome;
        const char* consequencia;
    };
    const Arquivo arquivos[] = {
        {armazenamento::CONFIG_FILE,
         "o formulário começa sem os valores dele, e o arquivo fica como está até a nota ser "
         "salva ou impressa"},
        {armazenamento::ARQUIVO_ADICIONAIS,
         "o formulário começa sem os dados opcionais, e o arquivo fica como está até a nota ser "
         "salva ou impressa"},
        {armazenamento::ARQUIVO_PIX,
         "as notas saem sem Pix, e o arquivo fica como está até as configurações serem salvas"},
    };
    std::string texto;
    for (const Arquivo& arquivo : arquivos)
        if (auto defeito = armazenamento::defeito_dos_dados(arquivo.nome)) {
            // Each a sentence of its own in the box.
            if (defeito->front() >= 'a' && defeito->front() <= 'z')
                defeito->front() = static_cast<char>(defeito->front() - 'a' + 'A');
            texto += (texto.empty() ? "" : "\n\n") + *defeito + ": " + arquivo.consequencia + ".";
        }
    if (!texto.empty())
        dialogos.aviso(QStringLiteral("Aviso"), QString::fromStdString(texto));
}

// The widgets call back into this object: they go first. The register's
// window goes with its controller.
NotaPromissoriaApp::~NotaPromissoriaApp() {
    delete centro_.data();
}

void NotaPromissoriaApp::posicionar_paineis() {
    const int largura = centro_->width();
    const int altura = centro_->height();
    formulario_->setGeometry(0, 0, largura / 2, altura);
    painel_->setGeometry(largura / 2, 0, largura - largura / 2, altura);
}

Nota NotaPromissoriaApp::nota() const {
    Nota nota = formulario_->nota();
    if (recebedor_pix_)
        nota.pix = pix::payload_da_nota(*recebedor_pix_, nota);
    return nota;
}

std::string NotaPromissoriaApp::impressora_escolhida() const {
    return formulario_->impressora_escolhida();
}

void NotaPromissoriaApp::focar(std::string_view chave) {
    formulario_->focar(chave);
}

void NotaPromissoriaApp::salvar_dados() {
    armazenamento::Dados dados_atuais = armazenamento::Dados::object();
    const ValoresCampos campos = formulario_->valores_campos();
    for (std::string_view chave : CHAVES_CAMPOS)
        dados_atuais[std::string(chave)] = campos.find(chave)->second;
    dados_atuais[armazenamento::CHAVE_LOGO] =
        armazenamento::texto_de(configuracoes_, armazenamento::CHAVE_LOGO);
    dados_atuais[armazenamento::CHAVE_MARCA] =
        armazenamento::texto_de(configuracoes_, armazenamento::CHAVE_MARCA);
    configuracoes_ = dados_atuais;
    armazenamento::salvar_dados(armazenamento::CONFIG_FILE, configuracoes_);

    // The optional values follow. A user who never sets one gets no file of
    // them; once the file exists it is kept current, so clearing them sticks.
    armazenamento::Dados adicionais = armazenamento::Dados::object();
    bool algum = false;
    for (const auto& [chave, texto] : formulario_->valores_adicionais()) {
        adicionais[chave] = utf8(texto);
        algum |= !texto.isEmpty();
    }
    std::error_code erro;
    if (algum || std::filesystem::exists(armazenamento::ARQUIVO_ADICIONAIS, erro) || erro)
        armazenamento::salvar_dados(armazenamento::ARQUIVO_ADICIONAIS, adicionais);
}

void NotaPromissoriaApp::atualizar_preview() {
    // A note that can't be composed ends the refresh here and goes to the caller;
    // what goes wrong while showing it leaves the pane as it was. The preview
    // file is rebuilt at every refresh, so it skips the flush to disk that the
    // saved note gets: the same page, replaced whole, without the wait. Its
    // pictures keep only the pixels that the pane's rendering covers.
    documento::construir_pdf(
        ARQUIVO_PREVIEW, nota(), armazenamento::texto_de(configuracoes_, armazenamento::CHAVE_LOGO),
        armazenamento::texto_de(configuracoes_, armazenamento::CHAVE_MARCA), diagnosticos_,
        {.durabilidade = plataforma::Durabilidade::SemSincronizar,
         .pixels_por_ponto = preview::ZOOM_PREVIEW,
         .leituras_recentes = &imagens_da_previa_});
    painel_->mostrar(ARQUIVO_PREVIEW);
}

void NotaPromissoriaApp::abrir_nota(const Nota& nota) {
    formulario_->preencher(nota);
    atualizar_preview();
    raiz_->raise();
    raiz_->activateWindow();
}

} // namespace np
