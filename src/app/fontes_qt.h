#pragma once

// The window's one typeface: the page uses Helvetica's metrics and the form
// mirrors them with Arial, at the sizes each widget asks for.

#include <QFont>
#include <QString>

namespace np {

inline QFont arial(int pontos, bool negrito = false) {
    QFont fonte(QStringLiteral("Arial"), pontos);
    fonte.setBold(negrito);
    return fonte;
}

} // namespace np
