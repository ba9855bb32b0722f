/*
 * Checks that gravar_arquivo_inteiro replaces a file's whole content by writing a temporary file
 * and renaming it over the target. It must keep the target's mode, owner and symbolic links,
 * refuse non-regular targets, unwritable files and link loops, and leave neither a temporary nor a
 * damaged target when a write fails. Each test works in a PastaTemporaria and counts or lists its
 * entries to prove nothing was left behind. A GravadorFalho held by the fixtures reports which
 * targets were flushed and can refuse nameless temporaries or make the disk fill or the flush
 * fail. The last test checks the user-facing text descrever_erro_do_sistema gives for common errno
 * values.
 */
#include "plataforma/arquivo.h"
#include "plataforma/erros.h"
#include "support/especiais.h"
#include "support/gravador_falho.h"
#include "support/support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using np::plataforma::ErroArquivo;
using np::plataforma::gravar_arquivo_inteiro;
using np::teste::ler_arquivo;
using np::teste::PastaTemporaria;

namespace {

// Counts every entry directly under pasta, hidden names and subfolders included but not their
// contents, so a temporary left beside the target raises the count.
std::size_t arquivos_em(const fs::path& pasta) {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(pasta))
        ++n;
    return n;
}

} // namespace

TEST(GravarArquivoInteiro, createsNewFileWithExactBytes) {
    PastaTemporaria pasta;
    // The explicit length 6 keeps the bytes after the embedded NUL; without it the string would
    // stop at "a".
    std::string bytes("a\0b\xc3\xa3\n", 6);
    gravar_arquivo_inteiro(pasta / "novo.bin", bytes);
    EXPECT_EQ(ler_arquivo(pasta / "novo.bin"), bytes);
    // Exactly one entry means the temporary used on the way was renamed or removed, not left next
    // to the target.
    EXPECT_EQ(arquivos_em(pasta.caminho()), 1u);
}

TEST(GravarArquivoInteiro, replacesExistingFileWhole) {
    PastaTemporaria pasta;
    // The old content is 10000 bytes and the new one 5, so a write into the old file without
    // truncating would leave 9995 'v' bytes after "curto"; only a whole replacement reads back as
    // exactly "curto".
    np::teste::escrever_arquivo(pasta / "x.txt", std::string(10000, 'v'));
    gravar_arquivo_inteiro(pasta / "x.txt", "curto");
    EXPECT_EQ(ler_arquivo(pasta / "x.txt"), "curto");
    EXPECT_EQ(arquivos_em(pasta.caminho()), 1u);
}

TEST(GravarArquivoInteiro, missingDirectory_throwsAndCreatesNothing) {
    PastaTemporaria pasta;
    EXPECT_THROW(gravar_arquivo_inteiro(pasta / "nao" / "existe.txt", "x"), ErroArquivo);
    // Zero entries: the failed write created no temporary in the existing parent either.
    EXPECT_EQ(arquivos_em(pasta.caminho()), 0u);
}

TEST(GravarArquivoInteiro, targetIsDirectory_throwsKeepsItAndLeavesNoTemporary) {
    PastaTemporaria pasta;
    fs::create_directory(pasta / "alvo");
    np::teste::escrever_arquivo(pasta / "alvo" / "dentro.txt", "fica");
    try {
        gravar_arquivo_inteiro(pasta / "alvo", "x");
        FAIL() << "no error";
    } catch (const ErroArquivo& e) {
        // The message must name the target so the user knows which path failed.
        EXPECT_NE(std::string(e.what()).find("alvo"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ler_arquivo(pasta / "alvo" / "dentro.txt"), "fica");
    // Only "alvo" remains: the directory was neither replaced nor joined by a temporary.
    EXPECT_EQ(arquivos_em(pasta.caminho()), 1u);
}

// A FIFO, a socket or a device where the document should go is not replaced by
// a file (renamed over it, the socket's file would even keep its mode): the
// write is refused and the node stays, named directly or through a link.
TEST(GravarArquivoInteiro, targetThatIsNoRegularFile_isRefusedAndLeftAsItWas) {
    using np::teste::Especial;
    // Each kind gets its own PastaTemporaria, so every pass starts with just the node and its
    // link.
    for (const Especial tipo : {Especial::Fifo, Especial::Socket, Especial::Dispositivo}) {
        SCOPED_TRACE(np::teste::nome_de(tipo));
        PastaTemporaria pasta;
        NP_CRIAR_ESPECIAL(pasta / "alvo", tipo);
        // The link text is relative, so it resolves to the node inside the same folder.
        fs::create_symlink("alvo", pasta / "atalho.pdf");
        // Taken before both writes and compared after them, so replacing the node under the same
        // name would still be caught.
        const auto antes = np::teste::identidade(pasta / "alvo");
        for (const char* nome : {"alvo", "atalho.pdf"}) {
            try {
                gravar_arquivo_inteiro(pasta / nome, "%PDF-1.4");
                ADD_FAILURE() << nome << ": no error";
            } catch (const ErroArquivo& e) {
                // The message quotes the path as the caller gave it, so the link case names
                // "atalho.pdf", not the node it leads to.
                EXPECT_EQ(
                    std::string(e.what()),
                    "não foi possível substituir \"" + (pasta / nome).string() +
                        "\": não é um arquivo comum (é um dispositivo, um FIFO ou um socket)");
            }
        }
        EXPECT_EQ(np::teste::identidade(pasta / "alvo"), antes);
        EXPECT_TRUE(fs::is_symlink(pasta / "atalho.pdf"));
        // Two entries, the node and the link, so neither refusal left a temporary behind.
        EXPECT_EQ(arquivos_em(pasta.caminho()), 2u);
    }
}

// ---------------------------------------------------------------------------
// Durability, seen through the writer's seam: which targets were flushed.

namespace {

using np::plataforma::Durabilidade;

// Shared by the durability tests; gravador is the object they ask which targets were flushed.
class GravarSemSincronizar : public ::testing::Test {
  protected:
    PastaTemporaria pasta;
    np::teste::GravadorFalho gravador;
};

} // namespace

TEST_F(GravarSemSincronizar, durableByDefault_flushesBeforeTheRename) {
    gravar_arquivo_inteiro(pasta / "doc.pdf", "x");
    gravar_arquivo_inteiro(pasta / "nota.pdf", "y", Durabilidade::Duravel);
    // The default and an explicit Duravel both flush, and sincronizados() lists the flushed file
    // names in the order of the writes.
    EXPECT_THAT(gravador.sincronizados(), ::testing::ElementsAre("doc.pdf", "nota.pdf"));
}

TEST_F(GravarSemSincronizar, replacesWholeWithoutFlushAndLeavesNoTemporary) {
    np::teste::escrever_arquivo(pasta / "preview.pdf", std::string(10000, 'v'));
    // The explicit length keeps the bytes that follow the embedded NUL.
    std::string bytes("novo\0conteúdo", 14);
    gravar_arquivo_inteiro(pasta / "preview.pdf", bytes, Durabilidade::SemSincronizar);
    EXPECT_EQ(ler_arquivo(pasta / "preview.pdf"), bytes);
    EXPECT_EQ(arquivos_em(pasta.caminho()), 1u);
    // SemSincronizar still replaces the file whole but flushes nothing.
    EXPECT_THAT(gravador.sincronizados(), ::testing::IsEmpty());
}

TEST_F(GravarSemSincronizar, goesThroughATemporaryAndARename) {
    // A hard link to the old file keeps its bytes: the new content arrived
    // under another inode and took the name by rename, rather than being
    // written into the old file in place.
    np::teste::escrever_arquivo(pasta / "preview.pdf", "antigo");
    fs::create_hard_link(pasta / "preview.pdf", pasta / "elo");
    gravar_arquivo_inteiro(pasta / "preview.pdf", "novo", Durabilidade::SemSincronizar);
    EXPECT_EQ(ler_arquivo(pasta / "preview.pdf"), "novo");
    EXPECT_EQ(ler_arquivo(pasta / "elo"), "antigo");
    // Two names for two inodes: the new file under "preview.pdf", and the old one kept alive by
    // the hard link.
    EXPECT_EQ(arquivos_em(pasta.caminho()), 2u);
}

TEST_F(GravarSemSincronizar, failures_keepTheTargetAndLeaveNoTemporary) {
    EXPECT_THROW(
        gravar_arquivo_inteiro(pasta / "nao" / "existe.pdf", "x", Durabilidade::SemSincronizar),
        ErroArquivo);
    fs::create_directory(pasta / "alvo");
    np::teste::escrever_arquivo(pasta / "alvo" / "dentro.txt", "fica");
    EXPECT_THROW(gravar_arquivo_inteiro(pasta / "alvo", "x", Durabilidade::SemSincronizar),
                 ErroArquivo);
    EXPECT_EQ(ler_arquivo(pasta / "alvo" / "dentro.txt"), "fica");
    // Only "alvo" is left: the write into a missing folder created nothing here either.
    EXPECT_EQ(arquivos_em(pasta.caminho()), 1u);
}

// ---------------------------------------------------------------------------
// Where the file system has no nameless temporary files (O_TMPFILE), the writer
// falls back to a named one. The writer's seam refuses them for the "comNome"
// runs, so both roads run here.

namespace {

// One road for the writer's temporary file: nome names the instantiation, and tmpfile says whether
// nameless temporaries are allowed.
struct Caminho {
    const char* nome;
    bool tmpfile;
};

// Lets googletest print a parameter as its name instead of its raw bytes.
void PrintTo(const Caminho& caminho, std::ostream* saida) {
    *saida << caminho.nome;
}

// Each test of this fixture runs once with O_TMPFILE and once without.
class GravarPorCaminho : public ::testing::TestWithParam<Caminho> {
  protected:
    // SetUp runs before each test body, so every write in the test takes the road the parameter
    // chose.
    void SetUp() override { gravador.sem_nome = GetParam().tmpfile; }
    PastaTemporaria pasta;
    np::teste::GravadorFalho gravador;
};

// Sorts and joins the names with single spaces so comparisons ignore directory order and a failure
// shows what was left, e.g. entries "b" and "a" give "a b".
std::string nomes_em(const fs::path& pasta) {
    std::vector<std::string> nomes;
    for (auto& e : fs::directory_iterator(pasta))
        nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    std::string juntos;
    for (auto& n : nomes)
        juntos += (juntos.empty() ? "" : " ") + n;
    return juntos;
}

// stat follows links, so a link's path gives the target's mode. Masking with 07777 drops the
// file-type bits and keeps the permissions with setuid, setgid and sticky. If stat fails, the
// zeroed struct yields 0.
mode_t modo_de(const fs::path& caminho) {
    struct stat estado {};
    EXPECT_EQ(::stat(caminho.c_str(), &estado), 0) << caminho;
    return estado.st_mode & 07777;
}

void mudar_modo(const fs::path& caminho, mode_t modo) {
    // A failed chmod would make every mode check that follows meaningless, so it stops the test
    // here.
    ASSERT_EQ(::chmod(caminho.c_str(), modo), 0) << caminho;
}

// The umask of the test, for its duration.
class Umask {
  public:
    // umask returns the mask it replaces; it is kept so the destructor can put it back.
    explicit Umask(mode_t mascara) : anterior_(::umask(mascara)) {}
    ~Umask() { ::umask(anterior_); }

  private:
    mode_t anterior_;
};

} // namespace

// Existing files keep their own mode whatever the umask. New files get 0666 with the mask's bits
// cleared, e.g. 0666 & ~027 = 0640.
TEST_P(GravarPorCaminho, replacementKeepsTheModeAndANewFileFollowsTheUmask) {
    struct Caso {
        const char* nome;
        std::optional<mode_t> existente;
        mode_t mascara;
        mode_t esperado;
    };
    const Caso casos[] = {
        {"private note stays private", 0600, 022, 0600},
        {"group-readable stays so", 0640, 077, 0640},
        {"executable bits stay", 0755, 077, 0755},
        {"new file, usual umask", std::nullopt, 022, 0644},
        {"new file, strict umask", std::nullopt, 077, 0600},
        {"new file, group umask", std::nullopt, 027, 0640},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // One file per case, named after it, so cases can't disturb each other.
        const fs::path alvo = pasta / (std::string(caso.nome) + ".pdf");
        if (caso.existente) {
            np::teste::escrever_arquivo(alvo, "antigo");
            mudar_modo(alvo, *caso.existente);
        }
        {
            // Scoped to the write alone, so the next case creates its old file under the test's
            // usual umask.
            Umask mascara(caso.mascara);
            gravar_arquivo_inteiro(alvo, "novo");
        }
        EXPECT_EQ(ler_arquivo(alvo), "novo");
        EXPECT_EQ(modo_de(alvo), caso.esperado);
    }
    // One file per case and no leftover temporaries.
    EXPECT_EQ(arquivos_em(pasta.caminho()), std::size(casos)) << nomes_em(pasta.caminho());
}

// A user's file replaced by root (a note saved again through sudo, a batch
// run by a service) stays the user's, with its group and mode; a process
// that may not give files away keeps what it can and still writes.
TEST_P(GravarPorCaminho, replacementKeepsTheOwnerAndGroupWhereThisProcessMay) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    struct Caso {
        const char* nome;
        uid_t dono;
        gid_t grupo;
        mode_t modo;
    };
    const Caso casos[] = {
        {"another user's private note", 1234, 1234, 0600},
        {"another user's, root's group", 4321, 0, 0640},
        {"root's own", 0, 0, 0644},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const fs::path alvo = pasta / (std::string(caso.nome) + ".pdf");
        np::teste::escrever_arquivo(alvo, "antigo");
        // Only root may chown to another user, which is why the test is skipped otherwise.
        ASSERT_EQ(::chown(alvo.c_str(), caso.dono, caso.grupo), 0);
        mudar_modo(alvo, caso.modo);
        gravar_arquivo_inteiro(alvo, "novo");
        struct stat estado {};
        ASSERT_EQ(::stat(alvo.c_str(), &estado), 0);
        EXPECT_EQ(ler_arquivo(alvo), "novo");
        EXPECT_EQ(estado.st_uid, caso.dono);
        EXPECT_EQ(estado.st_gid, caso.grupo);
        EXPECT_EQ(estado.st_mode & 07777, caso.modo);
    }
}

TEST_P(GravarPorCaminho, symbolicLink_isWrittenThroughAndStaysALink) {
    fs::create_directory(pasta / "notas");
    struct Caso {
        const char* link;
        fs::path aponta_para; // as the link holds it
        fs::path arquivo;     // the file it finally names
        bool arquivo_existe;
    };
    // Cases cover an absolute link, a relative one, a link to a link, and a dangling link whose
    // file does not exist yet.
    const Caso casos[] = {
        {"absoluto.pdf", pasta / "notas" / "a.pdf", pasta / "notas" / "a.pdf", true},
        {"relativo.pdf", "notas/b.pdf", pasta / "notas" / "b.pdf", true},
        {"corrente.pdf", "absoluto.pdf", pasta / "notas" / "a.pdf", true},
        {"pendente.pdf", "notas/c.pdf", pasta / "notas" / "c.pdf", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.link);
        // exists follows links. "corrente.pdf" shares a.pdf with "absoluto.pdf", so a.pdf is
        // created and set to 0600 only once.
        if (caso.arquivo_existe && !fs::exists(caso.arquivo)) {
            np::teste::escrever_arquivo(caso.arquivo, "antigo");
            mudar_modo(caso.arquivo, 0600);
        }
        // The link stores aponta_para verbatim; relative texts resolve from pasta.
        fs::create_symlink(caso.aponta_para, pasta / caso.link);

        gravar_arquivo_inteiro(pasta / caso.link, std::string("novo ") + caso.link);

        ASSERT_TRUE(fs::is_symlink(pasta / caso.link));
        // The link keeps its exact text, so the write went through it instead of replacing it with
        // a file.
        EXPECT_EQ(fs::read_symlink(pasta / caso.link), caso.aponta_para);
        EXPECT_EQ(ler_arquivo(caso.arquivo), std::string("novo ") + caso.link);
        if (caso.arquivo_existe) {
            // The final file keeps 0600, which shows the mode is read through the link.
            EXPECT_EQ(modo_de(caso.arquivo), 0600u);
        }
    }
    // No temporaries are left in either folder, and c.pdf was created through the dangling link.
    EXPECT_EQ(nomes_em(pasta.caminho()),
              "absoluto.pdf corrente.pdf notas pendente.pdf relativo.pdf");
    EXPECT_EQ(nomes_em(pasta / "notas"), "a.pdf b.pdf c.pdf");
}

TEST_P(GravarPorCaminho, loopOfLinks_isRefusedAndChangesNothing) {
    fs::create_symlink("b", pasta / "a");
    fs::create_symlink("a", pasta / "b");
    // Resolution can't end, so the write fails and neither link is replaced by a file.
    EXPECT_THROW(gravar_arquivo_inteiro(pasta / "a", "x"), ErroArquivo);
    EXPECT_TRUE(fs::is_symlink(pasta / "a"));
    EXPECT_EQ(nomes_em(pasta.caminho()), "a b");
}

TEST_P(GravarPorCaminho, namesUpToTheLimit_areWrittenAndReplaced) {
    // 255 bytes is the usual name-length limit of Linux file systems; 252 stays just below it.
    for (std::size_t tamanho : {252u, 255u}) {
        // tamanho-4 'n' characters plus ".pdf" give exactly tamanho bytes, e.g. 251 + 4 = 255.
        const std::string nome = std::string(tamanho - 4, 'n') + ".pdf";
        gravar_arquivo_inteiro(pasta / nome, "primeira");
        gravar_arquivo_inteiro(pasta / nome, "segunda");
        EXPECT_EQ(ler_arquivo(pasta / nome), "segunda") << tamanho;
    }
    // Two files: each second write replaced the first without leaving a temporary.
    EXPECT_EQ(arquivos_em(pasta.caminho()), 2u) << nomes_em(pasta.caminho());
}

TEST_P(GravarPorCaminho, writeThatFailsHalfway_keepsTheTargetAndLeavesNoTemporary) {
    // A file-size limit makes write() fail part-way, whoever runs the test.
    np::teste::escrever_arquivo(pasta / "nota.pdf", "antigo");
    struct rlimit anterior {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &anterior), 0);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which would end the process. Ignoring it makes
    // write() fail with EFBIG instead.
    const auto sinal = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limite = anterior;
    limite.rlim_cur = 4096;
    // 4096 bytes is far below the 100000 written next, so the write fails part-way through.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    bool falhou = false;
    std::string descricao;
    try {
        gravar_arquivo_inteiro(pasta / "nota.pdf", std::string(100000, 'x'));
    } catch (const ErroArquivo& e) {
        falhou = true;
        descricao = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &anterior);
    ::signal(SIGXFSZ, sinal);

    EXPECT_TRUE(falhou);
    EXPECT_NE(descricao.find("nota.pdf"), std::string::npos) << descricao;
    EXPECT_EQ(ler_arquivo(pasta / "nota.pdf"), "antigo");
    // Only the old file remains, still "antigo": the partly written temporary was removed.
    EXPECT_EQ(nomes_em(pasta.caminho()), "nota.pdf");
}

// A disk that fills part-way through the bytes, or fails the flush: the write
// fails saying so, the old target stays whole and no temporary file is left.
TEST_P(GravarPorCaminho, diskThatFillsOrFailsToFlush_keepsTheTargetAndLeavesNoTemporary) {
    struct Caso {
        const char* nome;
        std::optional<std::size_t> falhar_apos;
        std::optional<std::error_code> erro_sincronizacao;
        const char* o_que; // before the path
        const char* causa; // after it
    };
    const Caso casos[] = {
        {"full before the first byte", 0, std::nullopt, "não foi possível gravar",
         "não há espaço livre no disco"},
        {"full part-way", 3000, std::nullopt, "não foi possível gravar",
         "não há espaço livre no disco"},
        {"flush fails", std::nullopt, std::error_code(EIO, std::generic_category()),
         "não foi possível gravar no disco", "erro de leitura ou gravação no disco"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        np::teste::escrever_arquivo(pasta / "nota.pdf", "antigo");
        // A fresh writer per case with the parameter's road, so one case's failure settings don't
        // carry into the next.
        np::teste::GravadorFalho falho;
        falho.sem_nome = GetParam().tmpfile;
        // falhar_apos of 0 and 3000 fill the disk before any and after part of the 10000 bytes.
        falho.falhar_apos = caso.falhar_apos;
        falho.erro_sincronizacao = caso.erro_sincronizacao;
        try {
            gravar_arquivo_inteiro(pasta / "nota.pdf", std::string(10000, 'x'));
            ADD_FAILURE() << "no error";
        } catch (const ErroArquivo& e) {
            // The message is o_que, the quoted path, ": " and causa, e.g. "não foi possível gravar
            // \"…/nota.pdf\": não há espaço livre no disco".
            EXPECT_EQ(std::string(e.what()), std::string(caso.o_que) + " \"" +
                                                 (pasta / "nota.pdf").string() + "\": " +
                                                 caso.causa);
        }
        EXPECT_EQ(ler_arquivo(pasta / "nota.pdf"), "antigo");
        EXPECT_EQ(nomes_em(pasta.caminho()), "nota.pdf");
        // Nothing counts as flushed, not even in the case whose flush fails.
        EXPECT_THAT(falho.sincronizados(), ::testing::IsEmpty());
    }
}

// The lambda names each run "semNome" or "comNome" after the parameter.
INSTANTIATE_TEST_SUITE_P(Arquivo, GravarPorCaminho,
                         testing::Values(Caminho{"semNome", true}, Caminho{"comNome", false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------
// Files the user may not write. Root may write any file, so the writes run in
// a child process that is "nobody" when the test runs as root.

namespace {

// The description of the ErroArquivo that `gravar` throws in a child without
// privileges; nullopt when it throws nothing.
std::optional<std::string> erro_sem_privilegios(const std::function<void()>& gravar) {
    // The child's error text comes back to the parent through this pipe.
    int tubo[2];
    if (::pipe(tubo) != 0) {
        ADD_FAILURE() << "pipe";
        return std::nullopt;
    }
    const pid_t filho = ::fork();
    // The child closes the pipe's read end and, when running as root, becomes nobody before
    // writing.
    if (filho == 0) {
        ::close(tubo[0]);
        if (::geteuid() == 0) {
            const passwd* ninguem = ::getpwnam("nobody");
            // The fixed ids are used only when the system has no "nobody" entry.
            const uid_t uid = ninguem ? ninguem->pw_uid : 65534;
            const gid_t gid = ninguem ? ninguem->pw_gid : 65534;
            // Supplementary groups and the group must be dropped first, because after setuid the
            // process may no longer change them.
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(3);
        }
        // The exit codes tell the parent what happened: 0 error text sent, 1 no error, 2 another
        // exception, 3 privileges not dropped, 4 pipe write failed. _exit skips the exit handlers
        // and stream flushes the child inherited from the test process.
        try {
            gravar();
            ::_exit(1);
        } catch (const ErroArquivo& e) {
            const std::string_view texto = e.what();
            if (::write(tubo[1], texto.data(), texto.size()) < 0)
                ::_exit(4);
            ::_exit(0);
        } catch (...) {
            ::_exit(2);
        }
    }
    ::close(tubo[1]);
    std::string texto;
    char pedaco[512];
    for (ssize_t n; (n = ::read(tubo[0], pedaco, sizeof pedaco)) > 0;)
        texto.append(pedaco, static_cast<std::size_t>(n));
    ::close(tubo[0]);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    // Code 1 means the write succeeded and yields nullopt. Any other non-zero exit or a signal
    // also fails the test.
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 1)
            << "child ended with status " << estado;
        return std::nullopt;
    }
    return texto;
}

} // namespace

TEST_P(GravarPorCaminho, fileOrFolderTheUserMayNotWrite_isRefusedAndLeftAsItWas) {
    struct Caso {
        const char* nome;
        mode_t modo_pasta;
        mode_t modo_arquivo;
        bool por_link;
    };
    const Caso casos[] = {
        {"read-only file in a writable folder", 0777, 0444, false},
        {"link to a read-only file", 0777, 0444, true},
        {"writable file in a read-only folder", 0555, 0666, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A fresh root per case; 0755 lets nobody reach the inner folder.
        PastaTemporaria raiz;
        mudar_modo(raiz.caminho(), 0755);
        const fs::path pasta_alvo = raiz / "pasta";
        fs::create_directory(pasta_alvo);
        np::teste::escrever_arquivo(pasta_alvo / "dados_salvos.json", "{}");
        mudar_modo(pasta_alvo / "dados_salvos.json", caso.modo_arquivo);
        fs::path escrito = pasta_alvo / "dados_salvos.json";
        if (caso.por_link) {
            fs::create_symlink(pasta_alvo / "dados_salvos.json", pasta_alvo / "atalho.json");
            escrito = pasta_alvo / "atalho.json";
        }
        // The folder's mode is set last, because 0555 would prevent creating the file and link
        // inside it.
        mudar_modo(pasta_alvo, caso.modo_pasta);

        const auto erro = erro_sem_privilegios([&] { gravar_arquivo_inteiro(escrito, "novo"); });

        ASSERT_TRUE(erro.has_value()) << "replaced without a word";
        // The message quotes the path as given, the link's name in the link case, followed by the
        // text for EACCES or EPERM.
        EXPECT_NE(erro->find("\"" + escrito.string() + "\": permissão negada"), std::string::npos)
            << *erro;
        mudar_modo(pasta_alvo, 0755);
        EXPECT_EQ(ler_arquivo(pasta_alvo / "dados_salvos.json"), "{}");
        // The file keeps its bytes and mode, so it was neither replaced nor chmodded.
        EXPECT_EQ(modo_de(pasta_alvo / "dados_salvos.json"), caso.modo_arquivo);
        EXPECT_EQ(nomes_em(pasta_alvo),
                  caso.por_link ? "atalho.json dados_salvos.json" : "dados_salvos.json");
    }
}

// ---------------------------------------------------------------------------
// Leftovers of a writer killed between creating its temporary file and the
// rename: the next write in the folder removes the ones that are this
// program's, old, and held by no live writer.

namespace {

// Backdates the modification time by idade, which makes a leftover look old.
void envelhecer(const fs::path& caminho, std::chrono::seconds idade) {
    fs::last_write_time(caminho, fs::file_time_type::clock::now() - idade);
}

} // namespace

TEST_P(GravarPorCaminho, nextWriteInTheFolder_removesOnlyDeadOldLeftoversOfItsOwn) {
    using namespace std::chrono_literals;
    struct Caso {
        const char* nome;
        std::chrono::seconds idade;
        bool travado; // a live writer holds it
        bool removido;
    };
    // The removed cases are all regular files named with a leading dot, "nota-promissoria-", eight
    // letters or digits and ".tmp", aged 120 s or more and unlocked. A missing dot, a
    // five-character middle, a hyphen in it, a trailing "~" or another pattern each keeps a file.
    const Caso casos[] = {
        {".nota-promissoria-Ab3dE6gH.tmp", 3600s, false, true},
        {".nota-promissoria-00000000.tmp", 120s, false, true},
        {".nota-promissoria-Jovem123.tmp", 0s, false, false},
        {".nota-promissoria-Travado1.tmp", 3600s, true, false},
        {".nota.pdf.Ab3dE6", 3600s, false, false},
        {".nota-promissoria-curto.tmp", 3600s, false, false},
        {"nota-promissoria-Ab3dE6gH.tmp", 3600s, false, false},
        {".nota-promissoria-Ab3dE6gH.tmp~", 3600s, false, false},
        {".nota-promissoria-Ab3-E6gH.tmp", 3600s, false, false},
    };
    std::vector<int> travas;
    for (const auto& caso : casos) {
        np::teste::escrever_arquivo(pasta / caso.nome, std::string(1000, 'x'));
        envelhecer(pasta / caso.nome, caso.idade);
        if (caso.travado) {
            // flock locks belong to the open file description, so the writer's own lock attempt on
            // this file fails while fd stays open, as with a live writer.
            const int fd = ::open((pasta / caso.nome).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            travas.push_back(fd);
        }
    }
    // Named like a leftover but not a regular file: a folder, a link to a file
    // and a FIFO (which must not block the writer) stay.
    fs::create_directory(pasta / ".nota-promissoria-Pasta123.tmp");
    np::teste::escrever_arquivo(pasta / "alheio.txt", "fica");
    envelhecer(pasta / "alheio.txt", 3600s);
    fs::create_symlink("alheio.txt", pasta / ".nota-promissoria-Link1234.tmp");
    // Opening this FIFO for reading would block with no writer on the other end.
    ASSERT_EQ(::mkfifo((pasta / ".nota-promissoria-Fifo1234.tmp").c_str(), 0600), 0);
    envelhecer(pasta / ".nota-promissoria-Fifo1234.tmp", 3600s);

    // A single write in the folder sweeps it.
    gravar_arquivo_inteiro(pasta / "nota.pdf", "nota");

    for (const auto& caso : casos)
        EXPECT_EQ(fs::exists(pasta / caso.nome), !caso.removido) << caso.nome;
    EXPECT_TRUE(fs::is_directory(pasta / ".nota-promissoria-Pasta123.tmp"));
    EXPECT_TRUE(fs::is_symlink(pasta / ".nota-promissoria-Link1234.tmp"));
    EXPECT_TRUE(fs::is_fifo(pasta / ".nota-promissoria-Fifo1234.tmp"));
    EXPECT_EQ(ler_arquivo(pasta / "alheio.txt"), "fica");
    EXPECT_EQ(ler_arquivo(pasta / "nota.pdf"), "nota");
    for (int fd : travas)
        ::close(fd);
}

// ---------------------------------------------------------------------------
// What the user reads of a system error.

TEST(DescreverErroDoSistema, commonFailuresInPortugueseOthersInTheSystemsWords) {
    using np::plataforma::descrever_erro_do_sistema;
    // EACCES and EPERM share one text; each other errno has its own.
    const std::pair<int, const char*> casos[] = {
        {EACCES, "permissão negada"},
        {EPERM, "permissão negada"},
        {EROFS, "o disco ou a pasta é somente para leitura"},
        {ENOSPC, "não há espaço livre no disco"},
        {EDQUOT, "a cota de disco do usuário foi excedida"},
        {EISDIR, "é uma pasta, não um arquivo"},
        {ENOENT, "arquivo ou pasta não encontrado"},
        {ENAMETOOLONG, "nome de arquivo longo demais"},
        {EIO, "erro de leitura ou gravação no disco"},
    };
    for (const auto& [numero, texto] : casos) {
        EXPECT_EQ(descrever_erro_do_sistema(numero), texto) << numero;
        // std::filesystem reports the same numbers in either category.
        EXPECT_EQ(descrever_erro_do_sistema(std::error_code(numero, std::generic_category())),
                  texto);
        EXPECT_EQ(descrever_erro_do_sistema(std::error_code(numero, std::system_category())),
                  texto);
    }
    // An errno outside the table gets the system's own wording: non-empty and unlike every
    // Portuguese text.
    const std::string raro = descrever_erro_do_sistema(ENOTTY);
    EXPECT_FALSE(raro.empty());
    for (const auto& [numero, texto] : casos)
        EXPECT_NE(raro, texto);
}
