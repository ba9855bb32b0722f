/*
 * Replaces a file's whole content by writing it to a new temporary file beside the target and then
 * renaming that file over the target. EscritaWindows adapts the temporary file's handle to the
 * Escrita interface that the current Gravador writes through. Temporario owns that handle and
 * path: it closes the handle and deletes the file on every way out, unless entregar records that
 * the rename took it. Durable writes flush the file before closing and ask the rename to write
 * through.
 */
#include "plataforma/arquivo.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "plataforma/erros.h"
#include "plataforma/windows/texto.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace np::plataforma {

namespace {

std::string descrever(const std::string& o_que, const std::filesystem::path& caminho, DWORD erro) {
    return o_que + " \"" + para_utf8(caminho.c_str()) + "\": " + mensagem_do_sistema(erro);
}

std::string descrever(const std::string& o_que, const std::filesystem::path& caminho,
                      const std::error_code& erro) {
    return o_que + " \"" + para_utf8(caminho.c_str()) + "\": " + descrever_erro_do_sistema(erro);
}

std::error_code erro_do_sistema(DWORD codigo) {
    return std::error_code(static_cast<int>(codigo), std::system_category());
}

// The temporary file's handle as the writer's seam sees it.
class EscritaWindows : public Escrita {
  public:
    explicit EscritaWindows(HANDLE arquivo) : arquivo_(arquivo) {}
    std::size_t escrever(std::string_view bytes, std::error_code& erro) override {
        // WriteFile takes a DWORD length, so each call writes at most 1 GiB. For example, a 3 GiB
        // view takes at least three calls, and the loop in gravar_arquivo_inteiro supplies the
        // rest.
        const DWORD pedaco =
            bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
        DWORD escritos = 0;
        if (!::WriteFile(arquivo_, bytes.data(), pedaco, &escritos, nullptr)) {
            erro = erro_do_sistema(::GetLastError());
            return 0;
        }
        // A call that succeeds but writes nothing is turned into a write fault, because the caller
        // throws when the count is zero instead of looping on it.
        if (escritos == 0)
            erro = erro_do_sistema(ERROR_WRITE_FAULT);
        return escritos;
    }
    std::error_code sincronizar() override {
        if (!::FlushFileBuffers(arquivo_))
            return erro_do_sistema(::GetLastError());
        return {};
    }

  private:
    HANDLE arquivo_;
};

// Closes the handle and removes the temporary file unless the rename took it.
class Temporario {
  public:
    Temporario(HANDLE arquivo, std::wstring caminho)
        : arquivo_(arquivo), caminho_(std::move(caminho)) {}
    ~Temporario() {
        fechar();
        if (!entregue_)
            ::DeleteFileW(caminho_.c_str());
    }
    Temporario(const Temporario&) = delete;
    Temporario& operator=(const Temporario&) = delete;

    HANDLE handle() const { return arquivo_; }
    const std::wstring& caminho() const { return caminho_; }
    // Calling this twice does no harm. It answers true once the handle is closed, so the
    // destructor never closes a handle that was already closed explicitly.
    bool fechar() {
        if (arquivo_ == INVALID_HANDLE_VALUE)
            return true;
        bool ok = ::CloseHandle(arquivo_) != 0;
        arquivo_ = INVALID_HANDLE_VALUE;
        return ok;
    }
    void entregar() { entregue_ = true; }

  private:
    HANDLE arquivo_;
    std::wstring caminho_;
    bool entregue_ = false;
};

} // namespace

void gravar_arquivo_inteiro(const std::filesystem::path& destino, std::string_view conteudo,
                            Durabilidade durabilidade) {
    std::filesystem::path pasta = destino.parent_path();
    // A bare name such as "nota.pdf" has no parent, so the temporary file goes in the current
    // folder.
    if (pasta.empty())
        pasta = L".";
    // A short name of our own beside the target, whatever the target's name
    // (one near the length limit still has room): CREATE_NEW fails rather than
    // reuse a file that happens to exist, and the next name is tried.
    const std::wstring base = (pasta / L".nota-promissoria-").wstring();
    HANDLE arquivo = INVALID_HANDLE_VALUE;
    std::wstring caminho_temporario;
    DWORD erro = ERROR_FILE_EXISTS;
    // Each name joins the process id, the tick count and the attempt number. Only "already exists"
    // errors try the next name. Any other error stops the loop and is the one reported.
    for (unsigned tentativa = 0; tentativa < 100 && arquivo == INVALID_HANDLE_VALUE; ++tentativa) {
        caminho_temporario = base + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                             std::to_wstring(::GetTickCount64()) + L"-" +
                             std::to_wstring(tentativa) + L".tmp";
        arquivo = ::CreateFileW(caminho_temporario.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (arquivo == INVALID_HANDLE_VALUE) {
            erro = ::GetLastError();
            if (erro != ERROR_FILE_EXISTS && erro != ERROR_ALREADY_EXISTS)
                break;
        }
    }
    if (arquivo == INVALID_HANDLE_VALUE)
        throw ErroArquivo(descrever("não foi possível criar o arquivo temporário em", pasta, erro));
    // From here on, any exception removes the temporary file.
    Temporario temporario(arquivo, caminho_temporario);

    Gravador& gravador = gravador_atual();
    EscritaWindows escrita(temporario.handle());
    for (std::string_view resta = conteudo; !resta.empty();) {
        std::error_code erro;
        const std::size_t n = gravador.escrever(destino, escrita, resta, erro);
        if (n == 0)
            throw ErroArquivo(descrever("não foi possível gravar", destino,
                                        erro ? erro : erro_do_sistema(ERROR_WRITE_FAULT)));
        // The count is capped at what remains, so a writer that reports more than it was given
        // cannot move past the end.
        resta.remove_prefix(std::min(n, resta.size()));
    }
    const bool duravel = durabilidade == Durabilidade::Duravel;
    if (duravel)
        if (const std::error_code erro = gravador.sincronizar(destino, escrita))
            throw ErroArquivo(descrever("não foi possível gravar no disco", destino, erro));
    // The handle must be closed before the rename. A failed close is reported through
    // GetLastError.
    if (!temporario.fechar())
        throw ErroArquivo(descrever("não foi possível fechar", destino, ::GetLastError()));
    // Windows refuses to replace a read-only file; Wine run by root would
    // replace it all the same. Checked here, the refusal is the same on both
    // and the temporary file is still removed.
    const DWORD atributos = ::GetFileAttributesW(destino.c_str());
    if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        (atributos & FILE_ATTRIBUTE_READONLY) != 0)
        throw ErroArquivo("não foi possível substituir \"" + para_utf8(destino.c_str()) +
                          "\": o arquivo é somente para leitura");
    if (!::MoveFileExW(temporario.caminho().c_str(), destino.c_str(),
                       MOVEFILE_REPLACE_EXISTING | (duravel ? MOVEFILE_WRITE_THROUGH : DWORD{0})))
        throw ErroArquivo(descrever("não foi possível substituir", destino, ::GetLastError()));
    // The temporary name no longer exists after the move, so the destructor must not delete
    // anything.
    temporario.entregar();
}

} // namespace np::plataforma
