/*
 * Replaces a file whole on POSIX. The new bytes go to a uniquely named hidden file in the target's
 * folder, which is then renamed over the target, so readers see either the old bytes or the new
 * ones. Each failure closes and unlinks the temporary file, then throws ErroArquivo naming the
 * step, the path and strerror's text.
 */
#include "platform/arquivo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace np::plataforma {

namespace {

// Builds the message as the step, then the quoted path, then the system's text for the error
// number; callers save errno before any other call can change it.
std::string descrever(const std::string& o_que, const std::filesystem::path& caminho, int erro) {
    return o_que + " \"" + caminho.string() + "\": " + std::strerror(erro);
}

} // namespace

void gravar_arquivo_inteiro(const std::filesystem::path& destino, std::string_view conteudo,
                            Durabilidade durabilidade) {
    std::filesystem::path pasta = destino.parent_path();
    if (pasta.empty())
        pasta = ".";
    // The temporary file sits in the target's own folder so that rename stays on one filesystem,
    // and the leading dot hides it. For "notas.txt" in "docs" the template is
    // "docs/.notas.txt.XXXXXX", and mkstemp replaces the X's.
    std::string modelo = (pasta / ("." + destino.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(modelo.data());
    if (fd < 0)
        throw ErroArquivo(
            descrever("não foi possível criar o arquivo temporário em", pasta, errno));
    const std::filesystem::path temporario = modelo;

    auto desistir = [&](const std::string& o_que, int erro) {
        ::close(fd);
        ::unlink(temporario.c_str());
        throw ErroArquivo(descrever(o_que, destino, erro));
    };

    // mkstemp creates 0600; a document the user saves should get the usual mode.
    mode_t mascara = ::umask(0);
    ::umask(mascara);
    // umask can only be read by setting it, so the line above sets it to 0 and restores it at
    // once. 0666 minus that mask is the mode open() would give a new file.
    if (::fchmod(fd, 0666 & ~mascara) != 0)
        desistir("não foi possível ajustar as permissões de", errno);

    const char* dados = conteudo.data();
    std::size_t resta = conteudo.size();
    // write may store fewer bytes than asked, so the loop advances by what each call took; EINTR
    // retries the same bytes.
    while (resta > 0) {
        ssize_t n = ::write(fd, dados, resta);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            desistir("não foi possível gravar", errno);
        }
        dados += n;
        resta -= static_cast<std::size_t>(n);
    }
    if (durabilidade == Durabilidade::Duravel && ::fsync(fd) != 0)
        desistir("não foi possível gravar no disco", errno);
    // close can report a delayed write error, so a failure here also discards the file; desistir
    // is not used because the descriptor is already released.
    if (::close(fd) != 0) {
        int erro = errno;
        ::unlink(temporario.c_str());
        throw ErroArquivo(descrever("não foi possível fechar", destino, erro));
    }
    // rename swaps the target in one step; when it fails, the target keeps its old contents.
    if (::rename(temporario.c_str(), destino.c_str()) != 0) {
        int erro = errno;
        ::unlink(temporario.c_str());
        throw ErroArquivo(descrever("não foi possível substituir", destino, erro));
    }
}

} // namespace np::plataforma
