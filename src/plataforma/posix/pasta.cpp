#include "plataforma/pasta.h"

#include "plataforma/erros.h"

#include <QStandardPaths>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace np::plataforma {

namespace {

bool mesma_pasta(const fs::path& a, const fs::path& b) {
    std::error_code erro;
    return fs::equivalent(a, b, erro);
}

fs::path de_qstring(const QString& texto) {
    const QByteArray bytes = texto.toUtf8();
    return fs::path(std::u8string(bytes.begin(), bytes.end()));
}

} // namespace

std::string entrar_na_pasta_de_trabalho() {
    // A menu entry starts the program in the home folder (some desktops in
    // "/"): the notes and the register would lie loose among the user's
    // own files, and a start from elsewhere would find none of them. A
    // folder a terminal was in is the user's choice, and is kept.
    std::error_code erro;
    const fs::path atual = fs::current_path(erro);
    const char* casa = std::getenv("HOME");
    const bool pasta_de_partida = erro || atual == fs::path("/") ||
                                  (casa != nullptr && *casa != '\0' && mesma_pasta(atual, casa));
    if (!pasta_de_partida)
        return {};

    // The XDG documents folder ("~/Documentos" on a Portuguese desktop), as
    // the user's files manager shows it.
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documentos.isEmpty())
        return "a pasta de documentos do usuário não foi encontrada";
    const fs::path pasta = de_qstring(documentos) / fs::path(u8"Nota Promissória");
    fs::create_directories(pasta, erro);
    if (erro)
        return "não foi possível criar " + pasta.string() + ": " + descrever_erro_do_sistema(erro);
    fs::current_path(pasta, erro);
    if (erro)
        return "não foi possível entrar em " + pasta.string() + ": " +
               descrever_erro_do_sistema(erro);
    return {};
}

} // namespace np::plataforma
