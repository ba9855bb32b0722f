#pragma once

#include "platform/dialogos.h"

#include <memory>

class QWidget;

namespace np::plataforma {

// Real modal boxes and dialogs, owned by `dono` (may be null).
std::unique_ptr<Dialogos> criar_dialogos_qt(QWidget* dono);

} // namespace np::plataforma
