#include "registro/sha256.h"

#include "registro/banco.h"

#include <openssl/evp.h>

namespace np::registro {

std::string sha256_hex(std::string_view bytes) {
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), resumo, &tamanho, EVP_sha256(), nullptr) != 1)
        throw ErroRegistro("não foi possível calcular o SHA-256 de uma imagem");
    static constexpr char DIGITOS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * tamanho);
    for (unsigned int i = 0; i < tamanho; ++i) {
        hex += DIGITOS[resumo[i] >> 4];
        hex += DIGITOS[resumo[i] & 0xf];
    }
    return hex;
}

} // namespace np::registro
