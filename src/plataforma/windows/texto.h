#pragma once

// Text helpers shared by the Windows backends.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace np::plataforma {

// UTF-16 from the system to UTF-8; empty for null.
std::string para_utf8(const wchar_t* texto);

// The description of an error code for the user (Portuguese for the common
// ones, see erros.h), with the code itself.
std::string mensagem_do_sistema(DWORD codigo);

} // namespace np::plataforma
