#include "comum/dialogos.h"

namespace np::plataforma {

Dialogos::~Dialogos() = default;

} // namespace np::plataforma
