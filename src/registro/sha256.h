#pragma once

#include <string>
#include <string_view>

namespace np::registro {

// The SHA-256 of `bytes` as 64 lower-case hexadecimal digits: the name under
// which the register keeps a picture, once however many notes carry it.
std::string sha256_hex(std::string_view bytes);

} // namespace np::registro
