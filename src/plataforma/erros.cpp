#include "plataforma/erros.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include "plataforma/windows/texto.h"
#endif

namespace np::plataforma {

namespace {

const char* em_portugues(int numero) {
    switch (numero) {
    case EACCES:
    case EPERM:
        return "permissão negada";
    case EROFS:
        return "o disco ou a pasta é somente para leitura";
    case ENOSPC:
        return "não há espaço livre no disco";
#ifdef EDQUOT
    case EDQUOT:
        return "a cota de disco do usuário foi excedida";
#endif
    case EISDIR:
        return "é uma pasta, não um arquivo";
    case ENOENT:
        return "arquivo ou pasta não encontrado";
    case ENAMETOOLONG:
        return "nome de arquivo longo demais";
    case EIO:
        return "erro de leitura ou gravação no disco";
    default:
        return nullptr;
    }
}

} // namespace

std::string descrever_erro_do_sistema(int numero_errno) {
    if (const char* texto = em_portugues(numero_errno))
        return texto;
    // The category's text is the C library's, taken without strerror's shared
    // buffer: files are written from worker threads too.
    return std::generic_category().message(numero_errno);
}

std::string descrever_erro_do_sistema(const std::error_code& erro) {
#ifdef _WIN32
    if (erro.category() == std::system_category())
        return mensagem_do_sistema(static_cast<DWORD>(erro.value()));
#endif
    if (erro.category() == std::generic_category() || erro.category() == std::system_category())
        return descrever_erro_do_sistema(erro.value());
    return erro.message();
}

} // namespace np::plataforma
