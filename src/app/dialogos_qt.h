#pragma once

#include "comum/dialogos.h"

#include <memory>

class QWidget;

namespace np::comum {

// Real modal boxes and dialogs, owned by `dono` (may be null).
std::unique_ptr<Dialogos> criar_dialogos_qt(QWidget* dono);

// The window a box asked for now goes over: the program's window the user is
// working in (the register's window, the installment book's dialog...), else
// `dono`. A box owned by the main window while another of ours is active would
// raise the main window over the one the user was in.
QWidget* dono_da_caixa(QWidget* dono);

} // namespace np::comum
