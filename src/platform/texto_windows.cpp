/*
 * Converts system UTF-16 text to UTF-8 and turns a Windows error code into the system's
 * description followed by the code.
 */
#include "platform/texto_windows.h"

namespace np::plataforma {

std::string para_utf8(const wchar_t* texto) {
    if (texto == nullptr || *texto == L'\0')
        return {};
    // With -1 the whole NUL-terminated string is measured, and the size returned counts the NUL; a
    // result of 1 would be the NUL alone.
    int tamanho = ::WideCharToMultiByte(CP_UTF8, 0, texto, -1, nullptr, 0, nullptr, nullptr);
    if (tamanho <= 1)
        return {};
    std::string estreito(static_cast<std::size_t>(tamanho), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, texto, -1, estreito.data(), tamanho, nullptr, nullptr);
    estreito.resize(static_cast<std::size_t>(tamanho) - 1); // the terminating NUL
    return estreito;
}

std::string mensagem_do_sistema(DWORD codigo) {
    wchar_t* texto = nullptr;
    // Language 0 lets the system choose. With FORMAT_MESSAGE_ALLOCATE_BUFFER the function
    // allocates the text itself, so the text must be released with LocalFree.
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, codigo, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    std::string mensagem;
    if (n > 0 && texto != nullptr) {
        mensagem = para_utf8(texto);
        // System texts end with a period and a line break, which are stripped so the code can
        // follow. On an English system, 5 gives "Access is denied (código 5)".
        while (!mensagem.empty() && (mensagem.back() == '\n' || mensagem.back() == '\r' ||
                                     mensagem.back() == ' ' || mensagem.back() == '.'))
            mensagem.pop_back();
    }
    if (texto != nullptr)
        ::LocalFree(texto);
    if (mensagem.empty())
        mensagem = "erro do sistema";
    return mensagem + " (código " + std::to_string(codigo) + ")";
}

} // namespace np::plataforma
