#include "app/nota_promissoria_app.h"

#include <QObject>

namespace np {

NotaPromissoriaApp::NotaPromissoriaApp(QMainWindow* r, plataforma::Impressoras& impressoras,
                                       plataforma::Dialogos& dialogos)
    : root(r), impressoras_(impressoras), dialogos_(dialogos) {}

NotaPromissoriaApp::~NotaPromissoriaApp() = default;

} // namespace np
