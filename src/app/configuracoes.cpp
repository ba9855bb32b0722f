#include "app/nota_promissoria_app.h"

namespace np {

// Placeholder until the settings dialog is written.
void NotaPromissoriaApp::abrir_configuracoes() {}

} // namespace np
