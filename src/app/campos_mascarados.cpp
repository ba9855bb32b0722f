#include "app/campos_mascarados.h"

#include "app/texto_qt.h"
#include "regras/mascaras.h"

#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QScopeGuard>

#include <algorithm>
#include <string>
#include <utility>

namespace np {

namespace {

const QString NOME_ACOMPANHANTE = QStringLiteral("np_acompanhante_de_edicoes");

// The field's cursor as a byte offset into its UTF-8 text, as the rules count.
std::size_t cursor_em_bytes(const QLineEdit* campo) {
    return static_cast<std::size_t>(campo->text().left(campo->cursorPosition()).toUtf8().size());
}

// Lives inside the field: remembers its text between the person's edits.
class Acompanhante : public QObject {
  public:
    explicit Acompanhante(QLineEdit* campo) : QObject(campo), anterior_(campo->text()) {
        setObjectName(NOME_ACOMPANHANTE);
        // A change by the program (a prefill, a mask's own rewrite) is the
        // starting point of the next edit.
        connect(campo, &QLineEdit::textChanged, this, [this, campo] {
            if (!em_edicao_) {
                anterior_ = campo->text();
                escrito = false;
            }
        });
        // Qt tells the cursor's move after the edit itself, so `inicio_`
        // still holds where the edit began while it is handled.
        const auto lembrar_inicio = [this, campo] {
            if (!em_edicao_)
                inicio_ =
                    campo->hasSelectedText() ? campo->selectionStart() : campo->cursorPosition();
        };
        connect(campo, &QLineEdit::cursorPositionChanged, this, lembrar_inicio);
        connect(campo, &QLineEdit::selectionChanged, this, lembrar_inicio);
        lembrar_inicio();
    }

    // Qt announces an edit before the change itself, so `anterior_` still
    // holds the text from before it while `ao_editar` runs.
    void editado(QLineEdit* campo, const std::function<void(QLineEdit*)>& ao_editar) {
        em_edicao_ = true;
        const auto fim = qScopeGuard([&] {
            em_edicao_ = false;
            anterior_ = campo->text();
            inicio_ = campo->hasSelectedText() ? campo->selectionStart() : campo->cursorPosition();
        });
        ao_editar(campo);
    }

    const QString& anterior() const { return anterior_; }
    int inicio() const { return inicio_; }

    // The last edit left an amount as the person wrote it.
    bool escrito = false;

  private:
    QString anterior_;
    int inicio_ = 0;
    bool em_edicao_ = false;
};

Acompanhante* acompanhante_de(const QLineEdit* campo) {
    return dynamic_cast<Acompanhante*>(
        campo->findChild<QObject*>(NOME_ACOMPANHANTE, Qt::FindDirectChildrenOnly));
}

void aplicar(QLineEdit* campo, const TextoComCursor& resultado) {
    const QString texto =
        QString::fromUtf8(resultado.texto.data(), static_cast<qsizetype>(resultado.texto.size()));
    const auto cursor = static_cast<int>(
        QString::fromUtf8(resultado.texto.data(), static_cast<qsizetype>(resultado.cursor)).size());
    if (campo->text() != texto)
        campo->setText(texto);
    if (campo->cursorPosition() != cursor || campo->hasSelectedText())
        campo->setCursorPosition(cursor);
}

} // namespace

void acompanhar_edicoes(QLineEdit* campo, QObject* contexto,
                        std::function<void(QLineEdit*)> ao_editar) {
    auto* acompanhante = new Acompanhante(campo);
    QObject::connect(campo, &QLineEdit::textEdited, contexto,
                     [campo, acompanhante, ao_editar = std::move(ao_editar)] {
                         acompanhante->editado(campo, ao_editar);
                     });
}

QString texto_antes_da_edicao(const QLineEdit* campo) {
    const Acompanhante* acompanhante = acompanhante_de(campo);
    return acompanhante ? acompanhante->anterior() : campo->text();
}

void remascarar_data(QLineEdit* campo) {
    const QString texto = campo->text();
    const bool cresceu = texto.size() > texto_antes_da_edicao(campo).size();
    aplicar(campo, editar_data(utf8(texto), cursor_em_bytes(campo), cresceu));
}

EdicaoMoeda remascarar_moeda(QLineEdit* campo) {
    Acompanhante* acompanhante = acompanhante_de(campo);
    const QString antes = texto_antes_da_edicao(campo);
    const int inicio = acompanhante ? std::min<int>(acompanhante->inicio(), antes.size()) : 0;
    const auto resultado = editar_moeda(
        utf8(antes), static_cast<std::size_t>(antes.left(inicio).toUtf8().size()),
        acompanhante && acompanhante->escrito, utf8(campo->text()), cursor_em_bytes(campo));
    if (!resultado)
        return {};
    EdicaoMoeda edicao;
    edicao.tem_digito = true;
    edicao.valor_mudou =
        digitos_dos_centavos(utf8(antes)) != digitos_dos_centavos(resultado->campo.texto);
    aplicar(campo, resultado->campo);
    if (acompanhante)
        acompanhante->escrito = resultado->escrito;
    return edicao;
}

void completar_data(QLineEdit* campo) {
    if (const auto completa = np::completar_data(utf8(campo->text())))
        campo->setText(qs(*completa));
}

void completar_moeda(QLineEdit* campo) {
    const auto completa = np::completar_moeda(utf8(campo->text()));
    if (completa && qs(*completa) != campo->text())
        campo->setText(qs(*completa));
}

namespace {

// Gives a field its full shape when the person leaves it.
class CompletarAoSair : public QObject {
  public:
    CompletarAoSair(QLineEdit* campo, void (*completar)(QLineEdit*))
        : QObject(campo), campo_(campo), completar_(completar) {
        campo->installEventFilter(this);
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == campo_ && evento->type() == QEvent::FocusOut)
            completar_(campo_);
        return false;
    }

  private:
    QLineEdit* campo_;
    void (*completar_)(QLineEdit*);
};

} // namespace

void mascarar_data(QLineEdit* campo, QObject* contexto) {
    acompanhar_edicoes(campo, contexto, remascarar_data);
    new CompletarAoSair(campo, completar_data);
}

void mascarar_moeda(QLineEdit* campo, QObject* contexto) {
    acompanhar_edicoes(campo, contexto, [](QLineEdit* c) { remascarar_moeda(c); });
    new CompletarAoSair(campo, completar_moeda);
}

void escrever_do_inicio(QLineEdit* campo, const QString& texto) {
    campo->setText(texto);
    campo->setCursorPosition(0);
}

} // namespace np
