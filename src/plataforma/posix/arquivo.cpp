#include "plataforma/arquivo.h"

#include "plataforma/erros.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace np::plataforma {

namespace {

namespace fs = std::filesystem;

// Every temporary file gets a short name of this program's own, whatever the
// target's name: a target near the 255-byte limit still has room, and a later
// write in the same folder knows a leftover of a writer that was killed.
constexpr std::string_view PREFIXO = ".nota-promissoria-";
constexpr std::string_view SUFIXO = ".tmp";
constexpr std::size_t LETRAS = 8;
constexpr std::string_view ALFABETO =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A leftover is removed only when no writer holds its lock and it is older
// than this: a writer takes the lock right after creating the file, and its
// bytes change the file's time while it writes.
constexpr auto IDADE_DE_SOBRA = std::chrono::minutes(1);

// A chain of symbolic links longer than this is a loop, as the kernel counts.
constexpr int MAXIMO_DE_LINKS = 40;

std::string descrever(const std::string& o_que, const fs::path& caminho, int erro) {
    return o_que + " \"" + caminho.string() + "\": " + descrever_erro_do_sistema(erro);
}

[[noreturn]] void falhar(const std::string& o_que, const fs::path& caminho, int erro) {
    throw ErroArquivo(descrever(o_que, caminho, erro));
}

[[noreturn]] void falhar(const std::string& o_que, const fs::path& caminho,
                         const std::error_code& erro) {
    throw ErroArquivo(o_que + " \"" + caminho.string() + "\": " + descrever_erro_do_sistema(erro));
}

bool nome_temporario(std::string_view nome) {
    if (nome.size() != PREFIXO.size() + LETRAS + SUFIXO.size() || !nome.starts_with(PREFIXO) ||
        !nome.ends_with(SUFIXO))
        return false;
    const std::string_view letras = nome.substr(PREFIXO.size(), LETRAS);
    return letras.find_first_not_of(ALFABETO) == std::string_view::npos;
}

std::string novo_nome_temporario() {
    thread_local std::mt19937_64 gerador{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letra(0, ALFABETO.size() - 1);
    std::string nome(PREFIXO);
    for (std::size_t i = 0; i < LETRAS; ++i)
        nome += ALFABETO[letra(gerador)];
    nome += SUFIXO;
    return nome;
}

// The file a path finally names: a symbolic link is written through, so the
// link stays a link and its file gets the new bytes.
fs::path seguir_links(const fs::path& destino) {
    fs::path caminho = destino;
    for (int i = 0; i < MAXIMO_DE_LINKS; ++i) {
        struct stat estado;
        if (::lstat(caminho.c_str(), &estado) != 0) {
            if (errno == ENOENT)
                return caminho; // a new file, or the file a dangling link names
            falhar("não foi possível abrir", destino, errno);
        }
        if (!S_ISLNK(estado.st_mode))
            return caminho;
        std::string alvo(static_cast<std::size_t>(estado.st_size > 0 ? estado.st_size : 255) + 1,
                         '\0');
        const ssize_t n = ::readlink(caminho.c_str(), alvo.data(), alvo.size());
        if (n < 0)
            falhar("não foi possível ler o link", destino, errno);
        if (static_cast<std::size_t>(n) >= alvo.size())
            continue; // the link changed under us; read it again
        alvo.resize(static_cast<std::size_t>(n));
        const fs::path seguinte(alvo);
        caminho = seguinte.is_absolute() ? seguinte : caminho.parent_path() / seguinte;
    }
    falhar("não foi possível abrir", destino, ELOOP);
}

class Descritor {
  public:
    explicit Descritor(int fd = -1) : fd_(fd) {}
    ~Descritor() { fechar(); }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int get() const { return fd_; }
    void tomar(int fd) {
        fechar();
        fd_ = fd;
    }
    // 0, or the errno of a close that failed (a write error reported late).
    int fechar() {
        if (fd_ < 0)
            return 0;
        const int erro = ::close(fd_) == 0 ? 0 : errno;
        fd_ = -1;
        return erro;
    }

  private:
    int fd_;
};

// Whether `pasta` was looked through for leftovers less than IDADE_DE_SOBRA
// ago. A leftover is only removed once that old, so a second look within it
// finds nothing new: the preview rewrites its file at every key, and a large
// folder (or one on a network drive) is read once a minute, not once a key.
bool visitada_ha_pouco(const fs::path& pasta) {
    static std::mutex trava;
    static std::map<fs::path, std::chrono::steady_clock::time_point> visitas;
    const auto agora = std::chrono::steady_clock::now();
    const std::lock_guard guarda(trava);
    const auto [visita, nova] = visitas.try_emplace(pasta, agora);
    if (!nova && agora - visita->second < IDADE_DE_SOBRA)
        return true;
    visita->second = agora;
    return false;
}

// Removes the temporary files that writers killed before their rename left in
// `pasta`. One that a live writer holds (its lock) or that is only moments old
// stays. Nothing here can fail the write that called it.
void remover_sobras(const fs::path& pasta) {
    if (visitada_ha_pouco(pasta))
        return;
    DIR* diretorio = ::opendir(pasta.c_str());
    if (diretorio == nullptr)
        return;
    const int dfd = ::dirfd(diretorio);
    const auto limite = std::chrono::system_clock::now() - IDADE_DE_SOBRA;
    while (const dirent* entrada = ::readdir(diretorio)) {
        if (!nome_temporario(entrada->d_name))
            continue;
        // Never follows a link and never waits on a FIFO that happens to have the name.
        const int modo_leitura = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = ::openat(dfd, entrada->d_name, modo_leitura);
        if (fd < 0 && errno == EACCES)
            fd = ::openat(dfd, entrada->d_name, (modo_leitura & ~O_RDONLY) | O_WRONLY);
        if (fd < 0)
            continue;
        Descritor sobra(fd);
        struct stat aberto;
        if (::fstat(fd, &aberto) != 0 || !S_ISREG(aberto.st_mode))
            continue;
        const auto modificado = std::chrono::system_clock::from_time_t(aberto.st_mtime);
        if (modificado > limite || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        // Still the same file under that name: not one a new writer just made.
        struct stat agora;
        if (::fstatat(dfd, entrada->d_name, &agora, AT_SYMLINK_NOFOLLOW) == 0 &&
            agora.st_dev == aberto.st_dev && agora.st_ino == aberto.st_ino)
            ::unlinkat(dfd, entrada->d_name, 0);
    }
    ::closedir(diretorio);
}

// The temporary file of one write: created without a name where the file
// system allows it, so a writer killed at any point leaves nothing behind;
// else under a short name of this program's own, which the next write in the
// folder removes if it is left behind.
class Temporario {
  public:
    Temporario(const fs::path& pasta, const fs::path& destino, bool sem_nome)
        : pasta_(pasta), destino_(destino) {
        // Mode 0666 as created: the kernel applies the umask (or the folder's
        // default ACL) as for any new file, and the process-wide umask is never
        // touched while other threads may be creating files.
#ifdef O_TMPFILE
        if (sem_nome) {
            const int fd = ::open(pasta.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (fd >= 0)
                fd_.tomar(fd);
            else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                falhar("não foi possível gravar", destino, errno);
        }
#else
        (void)sem_nome;
#endif
        if (fd_.get() < 0) {
            for (int tentativa = 0; fd_.get() < 0; ++tentativa) {
                fs::path candidato = pasta / novo_nome_temporario();
                const int fd =
                    ::open(candidato.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (fd >= 0) {
                    fd_.tomar(fd);
                    nome_ = std::move(candidato);
                } else if (errno != EEXIST || tentativa >= 100) {
                    falhar("não foi possível gravar", destino, errno);
                }
            }
        }
        // Marks the file as in use for remover_sobras; a file system without
        // locks only leaves the age to tell.
        (void)::flock(fd_.get(), LOCK_EX | LOCK_NB);
    }
    ~Temporario() {
        fd_.fechar();
        if (!nome_.empty() && !entregue_)
            ::unlink(nome_.c_str());
    }
    Temporario(const Temporario&) = delete;
    Temporario& operator=(const Temporario&) = delete;

    int fd() const {
        return fd_.get();
    }

    // Gives the bytes a name in the folder and renames them over `alvo`. The
    // lock is held until the rename is done, so that another writer's clean-up
    // never takes the file from under it; a close that reports a late write
    // error (only a network file system does, and only without the flush)
    // still fails the write, although the file is in place by then.
    void entregar(const fs::path& alvo) {
        if (nome_.empty())
            dar_nome();
        if (::rename(nome_.c_str(), alvo.c_str()) != 0)
            falhar("não foi possível substituir", destino_, errno);
        entregue_ = true;
        if (const int erro = fd_.fechar())
            falhar("não foi possível gravar", destino_, erro);
    }

  private:
    void dar_nome() {
        const std::string descritor = "/proc/self/fd/" + std::to_string(fd_.get());
        for (int tentativa = 0; nome_.empty(); ++tentativa) {
            fs::path candidato = pasta_ / novo_nome_temporario();
            int resultado = ::linkat(AT_FDCWD, descritor.c_str(), AT_FDCWD, candidato.c_str(),
                                     AT_SYMLINK_FOLLOW);
#ifdef AT_EMPTY_PATH
            // Without /proc: the direct form, which needs a privilege.
            if (resultado != 0 && errno == ENOENT)
                resultado = ::linkat(fd_.get(), "", AT_FDCWD, candidato.c_str(), AT_EMPTY_PATH);
#endif
            if (resultado == 0)
                nome_ = std::move(candidato);
            else if (errno != EEXIST || tentativa >= 100)
                falhar("não foi possível gravar", destino_, errno);
        }
    }

    fs::path pasta_;
    fs::path destino_;
    Descritor fd_;
    fs::path nome_; // empty while the file has no name
    bool entregue_ = false;
};

// The temporary file's descriptor as the writer's seam sees it.
class EscritaPosix : public Escrita {
  public:
    explicit EscritaPosix(int fd) : fd_(fd) {}
    std::size_t escrever(std::string_view bytes, std::error_code& erro) override {
        for (;;) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n >= 0)
                return static_cast<std::size_t>(n);
            if (errno != EINTR) {
                erro = std::error_code(errno, std::generic_category());
                return 0;
            }
        }
    }
    std::error_code sincronizar() override {
        if (::fsync(fd_) != 0)
            return std::error_code(errno, std::generic_category());
        return {};
    }

  private:
    int fd_;
};

} // namespace

void gravar_arquivo_inteiro(const std::filesystem::path& destino, std::string_view conteudo,
                            Durabilidade durabilidade) {
    const fs::path alvo = seguir_links(destino);
    fs::path pasta = alvo.parent_path();
    if (pasta.empty())
        pasta = ".";

    // A file the user may not write is not replaced behind their back, although
    // the folder would let the rename through.
    struct stat atual;
    const bool existe = ::stat(alvo.c_str(), &atual) == 0;
    if (!existe && errno != ENOENT)
        falhar("não foi possível abrir", destino, errno);
    if (existe && S_ISDIR(atual.st_mode))
        falhar("não foi possível substituir", destino, EISDIR);
    // A rename would put a file where the FIFO, the device or the socket was:
    // what the user named is not a document to replace.
    if (existe && !S_ISREG(atual.st_mode))
        throw ErroArquivo("não foi possível substituir \"" + destino.string() +
                          "\": não é um arquivo comum (é um dispositivo, um FIFO ou um socket)");
    if (existe && ::faccessat(AT_FDCWD, alvo.c_str(), W_OK, AT_EACCESS) != 0)
        falhar("não foi possível substituir", destino, errno);

    remover_sobras(pasta);

    Gravador& gravador = gravador_atual();
    Temporario temporario(pasta, destino, gravador.temporario_sem_nome());
    // The replacement keeps whose the old file was, as far as this process may
    // give a file away: all of it as root (a user's note replaced by root stays
    // the user's), else the group when it is one of ours. What can't be kept is
    // what any program writing there would leave, not a failure.
    if (existe && (atual.st_uid != ::geteuid() || atual.st_gid != ::getegid()))
        if (::fchown(temporario.fd(), atual.st_uid, atual.st_gid) != 0) {
            [[maybe_unused]] const int so_o_grupo =
                ::fchown(temporario.fd(), static_cast<uid_t>(-1), atual.st_gid);
        }
    // And who may read it: a 0600 note stays 0600. After the owner, whose
    // change may clear mode bits.
    if (existe && ::fchmod(temporario.fd(), atual.st_mode & 0777) != 0)
        falhar("não foi possível ajustar as permissões de", destino, errno);

    EscritaPosix escrita(temporario.fd());
    for (std::string_view resta = conteudo; !resta.empty();) {
        std::error_code erro;
        const std::size_t n = gravador.escrever(destino, escrita, resta, erro);
        if (n == 0)
            falhar("não foi possível gravar", destino,
                   erro ? erro : std::error_code(EIO, std::generic_category()));
        resta.remove_prefix(std::min(n, resta.size()));
    }
    if (durabilidade == Durabilidade::Duravel)
        if (const std::error_code erro = gravador.sincronizar(destino, escrita))
            falhar("não foi possível gravar no disco", destino, erro);
    temporario.entregar(alvo);
}

} // namespace np::plataforma
