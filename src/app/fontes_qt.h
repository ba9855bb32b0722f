#pragma once

// The window's one typeface: the page uses Helvetica's metrics and the form
// mirrors them with Arial, at the sizes each widget asks for.

#include <QFont>
#include <QString>
#include <QStringList>

namespace np {

inline QFont arial(int pontos, bool negrito = false) {
    QFont fonte(QStringLiteral("Arial"), pontos);
    fonte.setBold(negrito);
    return fonte;
}

// The folder beside the executable where the Windows installer puts
// Liberation Sans, a typeface drawn to Arial's metrics.
inline const QString PASTA_DE_FONTES = QStringLiteral("fontes");
inline const QString FAMILIA_COMO_ARIAL = QStringLiteral("Liberation Sans");

// Makes the fonts (.ttf, .otf) in `pasta` available to the window and has
// "Arial" answered by Liberation Sans where the system has no Arial (Wine,
// a Windows or Linux machine without it): otherwise Qt falls back to any
// face, often a serif one of other widths, and the form's labels no longer
// fit as laid out. Called once, after the application is made and before any
// widget. A missing folder is no error; returns the names of the files in it
// that Qt could not load.
QStringList carregar_fontes(const QString& pasta);

} // namespace np
