/*
 * Defines the printer interface's virtual destructor out of line.
 */
#include "plataforma/impressoras.h"

namespace np::plataforma {

Impressoras::~Impressoras() = default;

} // namespace np::plataforma
