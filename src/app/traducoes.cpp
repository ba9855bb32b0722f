/*
 * Loads Qt's own Brazilian Portuguese texts from Qt's translations folder and installs them with
 * Brazil as the default locale.
 */
#include "app/traducoes.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace np {

QTranslator* instalar_traducoes_qt(QCoreApplication& aplicacao) {
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    auto* traducao = new QTranslator(&aplicacao);
    if (!traducao->load(QStringLiteral("qtbase_pt_BR"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // After a failed load nothing is installed and the locale stays as it was.
        delete traducao;
        return nullptr;
    }
    QCoreApplication::installTranslator(traducao);
    QLocale::setDefault(brasil);
    return traducao;
}

} // namespace np
