#pragma once

#include <stdexcept>

namespace np::documento {

// A document that can't be composed; the text says why, in Portuguese.
struct ErroComposicao : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace np::documento
