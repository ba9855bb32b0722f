/*
 * Turns system errors and read failures into text for the user. Errno values with a Portuguese
 * text are mapped by em_portugues, and other values fall back to the standard library's category
 * message. On Windows, system-category codes go to mensagem_do_sistema instead. motivo_da_leitura
 * chooses a text per MotivoLeitura and uses tamanho_legivel to state the size bound.
 */
#include "plataforma/erros.h"

#include "plataforma/leitura.h"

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
        // nullptr tells the caller to use the library's own text.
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
    // On Windows, system-category values are GetLastError codes, not errno values, so they must
    // not reach em_portugues.
    if (erro.category() == std::system_category())
        return mensagem_do_sistema(static_cast<DWORD>(erro.value()));
#endif
    if (erro.category() == std::generic_category() || erro.category() == std::system_category())
        return descrever_erro_do_sistema(erro.value());
    return erro.message();
}

std::string tamanho_legivel(std::uint64_t bytes) {
    constexpr std::uint64_t KIB = 1024;
    // Tries the largest unit first and uses it only when it divides exactly. 16777216 gives "16
    // MiB", 1536 gives "1536 bytes", and 0 gives "0 bytes".
    for (const auto& [unidade, nome] :
         {std::pair{KIB * KIB * KIB, " GiB"}, std::pair{KIB * KIB, " MiB"}, std::pair{KIB, " KiB"}})
        if (bytes >= unidade && bytes % unidade == 0)
            return std::to_string(bytes / unidade) + nome;
    return std::to_string(bytes) + " bytes";
}

std::string motivo_da_leitura(const ErroLeitura& erro, std::uint64_t limite) {
    switch (erro.motivo) {
    case MotivoLeitura::Pasta:
        return "é uma pasta, não um arquivo";
    case MotivoLeitura::NaoRegular:
        return "é um FIFO, um dispositivo ou um socket, não um arquivo comum";
    case MotivoLeitura::GrandeDemais:
        return "tem mais de " + tamanho_legivel(limite) + ", o limite deste arquivo";
    case MotivoLeitura::NaoAbriu:
    case MotivoLeitura::FalhaDeLeitura:
        break;
    }
    // With no system code, the exception's own text is the reason.
    if (erro.codigo == 0)
        return erro.what();
    // The code is errno on POSIX and GetLastError() on Windows: the system's
    // category knows which.
    const std::error_code codigo(erro.codigo, std::system_category());
    // Checked before the general mapping so a missing file reads "não existe" after its name.
    if (codigo == std::errc::no_such_file_or_directory)
        return "não existe";
    return descrever_erro_do_sistema(codigo);
}

} // namespace np::plataforma
