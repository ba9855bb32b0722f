#include "plataforma/windows/texto.h"

namespace np::plataforma {

std::string para_utf8(const wchar_t* texto) {
    if (texto == nullptr || *texto == L'\0')
        return {};
    int tamanho = ::WideCharToMultiByte(CP_UTF8, 0, texto, -1, nullptr, 0, nullptr, nullptr);
    if (tamanho <= 1)
        return {};
    std::string estreito(static_cast<std::size_t>(tamanho), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, texto, -1, estreito.data(), tamanho, nullptr, nullptr);
    estreito.resize(static_cast<std::size_t>(tamanho) - 1); // the terminating NUL
    return estreito;
}

namespace {

// The failures a person can act on, in Portuguese whatever the language of the
// system (the same texts as for the errno values).
const char* em_portugues(DWORD codigo) {
    switch (codigo) {
    case ERROR_ACCESS_DENIED:
        return "permissão negada";
    case ERROR_WRITE_PROTECT:
        return "o disco ou a pasta é somente para leitura";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "não há espaço livre no disco";
    case 1295: // ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack
        return "a cota de disco do usuário foi excedida";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "arquivo ou pasta não encontrado";
    case ERROR_FILENAME_EXCED_RANGE:
        return "nome de arquivo longo demais";
    case ERROR_IO_DEVICE:
        return "erro de leitura ou gravação no disco";
    default:
        return nullptr;
    }
}

// The system's text in the user's language when the system has it, else in
// whatever language it has.
std::string texto_do_sistema(DWORD codigo) {
    for (DWORD idioma : {static_cast<DWORD>(::GetUserDefaultUILanguage()), DWORD{0}}) {
        wchar_t* texto = nullptr;
        DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, codigo, idioma, reinterpret_cast<wchar_t*>(&texto), 0,
                                   nullptr);
        std::string mensagem;
        if (n > 0 && texto != nullptr) {
            mensagem = para_utf8(texto);
            while (!mensagem.empty() && (mensagem.back() == '\n' || mensagem.back() == '\r' ||
                                         mensagem.back() == ' ' || mensagem.back() == '.'))
                mensagem.pop_back();
        }
        if (texto != nullptr)
            ::LocalFree(texto);
        if (!mensagem.empty())
            return mensagem;
    }
    return "erro do sistema";
}

} // namespace

std::string mensagem_do_sistema(DWORD codigo) {
    const char* traduzido = em_portugues(codigo);
    return (traduzido ? std::string(traduzido) : texto_do_sistema(codigo)) + " (código " +
           std::to_string(codigo) + ")";
}

} // namespace np::plataforma
