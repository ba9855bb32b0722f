#include "comum/dialogos.h"

namespace np::comum {

Dialogos::~Dialogos() = default;

} // namespace np::comum
