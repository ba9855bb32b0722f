#pragma once

class QCoreApplication;
class QTranslator;

namespace np {

// Qt's own texts (the save dialog, the fields' context menu, the message boxes'
// buttons) in Brazilian Portuguese, whatever the system's language, as every
// other text of the program is; dates and sizes in Qt's dialogs in Brazilian
// form too. Returns the installed translator, owned by `aplicacao`, or null
// when Qt's translation file isn't installed (Qt's texts then stay in English).
QTranslator* instalar_traducoes_qt(QCoreApplication& aplicacao);

} // namespace np
