/*
 * Chooses the working folder at startup. The current folder is kept when it differs from the
 * executable's folder and a file can be created in it. Otherwise a "Nota Promissória" folder
 * inside the user's Documents folder is created and made current. An empty answer means success;
 * otherwise the answer is a message for the user.
 */
#include "plataforma/pasta.h"

#include "plataforma/windows/texto.h"

#include <shlobj.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace np::plataforma {

namespace {

fs::path pasta_do_executavel() {
    std::vector<wchar_t> nome(MAX_PATH);
    for (;;) {
        // If the answer equals the buffer size, the path was cut short, so the buffer doubles and
        // the call is repeated. Zero gives an empty path.
        const DWORD n = GetModuleFileNameW(nullptr, nome.data(), static_cast<DWORD>(nome.size()));
        if (n == 0)
            return {};
        if (n < nome.size())
            return fs::path(std::wstring(nome.data(), n)).parent_path();
        nome.resize(nome.size() * 2);
    }
}

// Whether a file can be made here: the test Windows itself would apply, with
// its redirections and permissions, rather than guessing from the path.
bool pode_escrever_em(const fs::path& pasta) {
    std::vector<wchar_t> nome(MAX_PATH + 1);
    if (GetTempFileNameW(pasta.c_str(), L"np", 0, nome.data()) == 0)
        return false;
    // Only the creation matters, so the probe file is removed at once.
    DeleteFileW(nome.data());
    return true;
}

bool mesma_pasta(const fs::path& a, const fs::path& b) {
    std::error_code erro;
    // When the comparison fails, the folders count as different.
    return fs::equivalent(a, b, erro);
}

} // namespace

std::string entrar_na_pasta_de_trabalho() {
    std::error_code erro;
    const fs::path atual = fs::current_path(erro);
    if (!erro && !mesma_pasta(atual, pasta_do_executavel()) && pode_escrever_em(atual))
        return {};

    PWSTR documentos = nullptr;
    const HRESULT resultado = SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &documentos);
    if (FAILED(resultado)) {
        // The buffer is freed even on failure.
        CoTaskMemFree(documentos);
        return "a pasta Documentos do usuário não foi encontrada (" +
               mensagem_do_sistema(static_cast<DWORD>(resultado)) + ")";
    }
    const fs::path pasta = fs::path(documentos) / L"Nota Promissória";
    CoTaskMemFree(documentos);
    fs::create_directories(pasta, erro);
    if (!erro)
        fs::current_path(pasta, erro);
    if (erro)
        return "não foi possível usar a pasta " + para_utf8(pasta.c_str()) + " (" +
               mensagem_do_sistema(static_cast<DWORD>(erro.value())) + ")";
    return {};
}

} // namespace np::plataforma
