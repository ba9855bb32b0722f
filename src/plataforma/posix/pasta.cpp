#include "plataforma/pasta.h"

namespace np::plataforma {

std::string entrar_na_pasta_de_trabalho() {
    return {};
}

} // namespace np::plataforma
