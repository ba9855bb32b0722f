#include "app/fontes_qt.h"

#include <QDir>
#include <QFontDatabase>

namespace np {

QStringList carregar_fontes(const QString& pasta) {
    // Qt tries the substitutes only after the family itself: a system that
    // has Arial keeps it.
    QFont::insertSubstitution(QStringLiteral("Arial"), FAMILIA_COMO_ARIAL);
    QStringList recusadas;
    const QDir dir(pasta);
    const auto arquivos = dir.entryInfoList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                                            QDir::Files, QDir::Name);
    for (const auto& arquivo : arquivos)
        if (QFontDatabase::addApplicationFont(arquivo.absoluteFilePath()) < 0)
            recusadas << arquivo.fileName();
    return recusadas;
}

} // namespace np
