/*
 * Finds the main window's widgets the way the tests name them, all through Qt's findChild searches
 * from the window. Fields are found by a label that is also their object name, but only for labels
 * in the known key lists. Buttons are found by their exact text inside the action bar. Panes are
 * found by fixed object names. JanelaTeste builds the application over its own root window when
 * iniciar is called.
 */
#include "support/pagina_janela.h"

#include "regras/campos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <iostream>

namespace np::teste {

namespace {

QString de_pontos(std::u32string_view pontos) {
    return QString::fromUcs4(pontos.data(), static_cast<qsizetype>(pontos.size()));
}

// The explicit length lets a string_view that is not null-terminated convert whole.
QString qs(std::string_view texto) {
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

template <std::size_t N>
bool entre(const std::array<std::string_view, N>& rotulos, std::string_view rotulo) {
    return std::find(rotulos.begin(), rotulos.end(), rotulo) != rotulos.end();
}

} // namespace

// Built from code points so the source file's encoding cannot alter them; botao compares texts
// exactly, so each constant must hold every code point the button's text has.
const QString TEXTO_IMPRIMIR =
    de_pontos(U"\U0001F5A8\U0000FE0F Imprimir na impressora selecionada");
const QString TEXTO_SALVAR = de_pontos(U"\U0001F4BE Salvar em PDF");
const QString TEXTO_CONFIGURACOES =
    de_pontos(U"\U00002699\U0000FE0F Configura\U000000E7\U000000F5es");
const QString TEXTO_CARNE = de_pontos(U"\U0001F4D1 Carn\U000000EA de parcelas");
const QString TEXTO_NOTAS_EMITIDAS = de_pontos(U"\U0001F4CB Notas emitidas");

// findChild searches every descendant for that object name and returns null when no widget of type
// T carries it.
template <class T> T* PaginaJanela::parte(const char* nome) const {
    return janela_.findChild<T*>(QLatin1String(nome));
}

// Only labels listed in CHAVES_CAMPOS are looked up, so a key from CHAVES_ADICIONAIS gives null
// here and must go through entrada_adicional.
QLineEdit* PaginaJanela::entrada(std::string_view rotulo) const {
    return entre(CHAVES_CAMPOS, rotulo) ? janela_.findChild<QLineEdit*>(qs(rotulo)) : nullptr;
}

QLineEdit* PaginaJanela::entrada_adicional(std::string_view rotulo) const {
    return entre(CHAVES_ADICIONAIS, rotulo) ? janela_.findChild<QLineEdit*>(qs(rotulo)) : nullptr;
}

// One pair per key in CHAVES_CAMPOS order; a field that is not found stays in the list with a null
// pointer, so the list's length always equals the key count.
PaginaJanela::Entradas PaginaJanela::entradas() const {
    Entradas lista;
    for (std::string_view rotulo : CHAVES_CAMPOS)
        lista.emplace_back(std::string(rotulo), entrada(rotulo));
    return lista;
}

PaginaJanela::Entradas PaginaJanela::entradas_adicionais() const {
    Entradas lista;
    for (std::string_view rotulo : CHAVES_ADICIONAIS)
        lista.emplace_back(std::string(rotulo), entrada_adicional(rotulo));
    return lista;
}

// Looks only inside the action bar and returns the first button whose text matches exactly; a
// missing bar or button records a non-fatal test failure and returns null.
QPushButton* PaginaJanela::botao(const QString& texto) const {
    if (QWidget* formulario = barra()) {
        for (auto* b : formulario->findChildren<QPushButton*>()) {
            if (b->text() == texto)
                return b;
        }
    }
    ADD_FAILURE() << "no button " << texto.toStdString();
    return nullptr;
}

// With no button, botao has already recorded the failure, so the click is just skipped.
void PaginaJanela::salvar() const {
    if (QPushButton* b = botao(TEXTO_SALVAR))
        b->click();
}

void PaginaJanela::imprimir() const {
    if (QPushButton* b = botao(TEXTO_IMPRIMIR))
        b->click();
}

void PaginaJanela::abrir_configuracoes() const {
    if (QPushButton* b = botao(TEXTO_CONFIGURACOES))
        b->click();
}

void PaginaJanela::abrir_carne() const {
    if (QPushButton* b = botao(TEXTO_CARNE))
        b->click();
}

void PaginaJanela::abrir_registro() const {
    if (QPushButton* b = botao(TEXTO_NOTAS_EMITIDAS))
        b->click();
}

QWidget* PaginaJanela::painel_formulario() const {
    return parte<QWidget>("painel_formulario");
}

QScrollArea* PaginaJanela::rolagem() const {
    return parte<QScrollArea>("rolagem_formulario");
}

QScrollBar* PaginaJanela::barra_vertical() const {
    QScrollArea* area = rolagem();
    return area ? area->verticalScrollBar() : nullptr;
}

QWidget* PaginaJanela::conteudo() const {
    return parte<QWidget>("conteudo_formulario");
}

QWidget* PaginaJanela::barra() const {
    return parte<QWidget>("barra_acoes");
}

QComboBox* PaginaJanela::seletor_impressoras() const {
    return parte<QComboBox>("seletor_impressoras");
}

QToolButton* PaginaJanela::botao_adicionais() const {
    return parte<QToolButton>("botao_adicionais");
}

QWidget* PaginaJanela::grupo_adicionais() const {
    return parte<QWidget>("grupo_adicionais");
}

QWidget* PaginaJanela::painel_preview() const {
    return parte<QWidget>("painel_preview");
}

// Takes the first QLabel found under the preview pane; a missing pane or label gives a null
// QImage.
QImage PaginaJanela::imagem_preview() const {
    QWidget* painel = painel_preview();
    const auto* rotulo = painel ? painel->findChild<QLabel*>() : nullptr;
    return rotulo ? rotulo->pixmap().toImage() : QImage();
}

void JanelaTeste::iniciar() {
    iniciar(impressoras);
}

void JanelaTeste::iniciar(plataforma::Impressoras& outras) {
    iniciar(outras, dialogos);
}

void JanelaTeste::iniciar(plataforma::Impressoras& outras, comum::Dialogos& outros) {
    // The app gets the root window, the chosen printers and dialogs, and std::cout; calling
    // iniciar again builds a new app and destroys the previous one on assignment.
    app = std::make_unique<NotaPromissoriaApp>(&root, outras, outros, std::cout);
}

} // namespace np::teste
