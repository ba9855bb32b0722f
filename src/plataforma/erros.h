#pragma once

#include <string>
#include <system_error>

namespace np::plataforma {

// What the user reads when the system refuses something: Portuguese for the
// failures a person can act on (permission, read-only disk, full disk, quota,
// a folder where a file was expected, a missing file, a name too long, a
// failing disk), the system's own text for the rest.
std::string descrever_erro_do_sistema(int numero_errno);

// The same for an error the standard library reports (std::filesystem): an
// errno value, or on Windows a code of GetLastError.
std::string descrever_erro_do_sistema(const std::error_code& erro);

} // namespace np::plataforma
