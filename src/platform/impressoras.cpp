/*
 * Defines the out-of-line, defaulted virtual destructor of Impressoras.
 */
#include "platform/impressoras.h"

namespace np::plataforma {

Impressoras::~Impressoras() = default;

} // namespace np::plataforma
