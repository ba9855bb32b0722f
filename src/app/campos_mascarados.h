#pragma once
// How a masked field follows the person's edits: which changes count as edits,
// what the field held before each one, and how a mask's result goes back in.

#include <QString>

#include <functional>

class QLineEdit;
class QObject;

namespace np {

// Calls `ao_editar` after every change the person makes to `campo`'s text
// (typing, Backspace, Delete, cut, paste by keyboard, context menu or middle
// button, dropping, undo), never after a change the program makes. Keys that
// change no text (arrows, Home, End, Shift, Tab, Ctrl+A) call nothing, so the
// field's text, cursor and selection stay as they are. The calls stop when
// `contexto` goes.
void acompanhar_edicoes(QLineEdit* campo, QObject* contexto,
                        std::function<void(QLineEdit*)> ao_editar);

// The text `campo` held before the edit being handled; its current text when
// no edit of a followed field is being handled.
QString texto_antes_da_edicao(const QLineEdit* campo);

// Puts the person's edit of a date field in date shape, the cursor after the
// same digits.
void remascarar_data(QLineEdit* campo);

// A date written with a two-digit year or one-digit day or month ("1/2/27")
// given its full shape, "01/02/2027", as when the person leaves the field.
void completar_data(QLineEdit* campo);
// An amount as written ("1.234,5", "1.500") given the mask's shape
// ("1.234,50", "1.500,00"), as when the person leaves the field.
void completar_moeda(QLineEdit* campo);

// The date mask at every edit of `campo`, and the full shape when the person
// leaves it; the calls stop when `contexto` goes.
void mascarar_data(QLineEdit* campo, QObject* contexto);
// The money rule at every edit of `campo`, and the mask's shape when the
// person leaves it.
void mascarar_moeda(QLineEdit* campo, QObject* contexto);

struct EdicaoMoeda {
    bool tem_digito = false;  // the mask ran; without a digit the text stays as typed
    bool valor_mudou = false; // the digits stand for another amount than before the edit
};

// Puts the person's edit of an amount field in amount shape by the money rule,
// the cursor after the same digits.
EdicaoMoeda remascarar_moeda(QLineEdit* campo);

// Replaces the field's whole text and shows its beginning, not its end.
void escrever_do_inicio(QLineEdit* campo, const QString& texto);

} // namespace np
