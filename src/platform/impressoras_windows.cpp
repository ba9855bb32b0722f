/*
 * Lists printers, reports the default printer and prints on Windows. The spooler enumerates the
 * local printers and answers the default, and printing hands the file to the shell's "printto"
 * verb with the quoted printer name. Whatever program is registered for that verb then does the
 * printing. Text is converted between UTF-8 and UTF-16 at each system call, and each failure
 * becomes an ErroImpressao carrying Portuguese text or the system's description with its code.
 */
#include "platform/impressoras.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: these two need its types.
#include <shellapi.h>
#include <winspool.h>

#include "platform/texto_windows.h"

#include <string>
#include <vector>

namespace np::plataforma {

namespace {

// Empty input returns at once, since a zero length would make the sizing call fail.
// MB_ERR_INVALID_CHARS makes malformed UTF-8 fail instead of being silently altered. The explicit
// length means no NUL is counted, so the result needs no trimming.
std::wstring para_utf16(const std::string& texto) {
    if (texto.empty())
        return {};
    int tamanho = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, texto.data(),
                                        static_cast<int>(texto.size()), nullptr, 0);
    if (tamanho <= 0)
        throw ErroImpressao("texto em UTF-8 inválido: " + texto);
    std::wstring largo(static_cast<std::size_t>(tamanho), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, texto.data(),
                          static_cast<int>(texto.size()), largo.data(), tamanho);
    return largo;
}

// ShellExecute answers a value of 32 or less on failure; most of them are
// the old SE_ERR_* codes, which FormatMessage does not know.
std::string descrever_falha_shell(INT_PTR codigo) {
    const char* texto = nullptr;
    // Codes listed here get fixed Portuguese text, and any other value goes to
    // mensagem_do_sistema. Both paths append the code: 2 gives "o arquivo não foi encontrado
    // (código 2)".
    switch (codigo) {
    case 0:
        texto = "o sistema está sem memória ou recursos";
        break;
    case ERROR_FILE_NOT_FOUND: // == SE_ERR_FNF
        texto = "o arquivo não foi encontrado";
        break;
    case ERROR_PATH_NOT_FOUND: // == SE_ERR_PNF
        texto = "a pasta do arquivo não foi encontrada";
        break;
    case ERROR_BAD_FORMAT:
        texto = "o programa associado não é um executável válido";
        break;
    case SE_ERR_ACCESSDENIED:
        texto = "acesso negado";
        break;
    case SE_ERR_OOM:
        texto = "memória insuficiente";
        break;
    case SE_ERR_SHARE:
        texto = "o arquivo está em uso por outro programa";
        break;
    case SE_ERR_ASSOCINCOMPLETE:
        texto = "a associação de arquivos PDF está incompleta ou inválida";
        break;
    case SE_ERR_DDETIMEOUT:
        texto = "o programa associado demorou demais para responder";
        break;
    case SE_ERR_DDEFAIL:
        texto = "a comunicação com o programa associado falhou";
        break;
    case SE_ERR_DDEBUSY:
        texto = "o programa associado está ocupado";
        break;
    case SE_ERR_NOASSOC:
        texto = "nenhum programa registrado para imprimir arquivos PDF (operação \"printto\")";
        break;
    case SE_ERR_DLLNOTFOUND:
        texto = "uma biblioteca necessária não foi encontrada";
        break;
    default:
        return mensagem_do_sistema(static_cast<DWORD>(codigo));
    }
    return std::string(texto) + " (código " + std::to_string(static_cast<long long>(codigo)) + ")";
}

class ImpressorasWindows : public Impressoras {
  public:
    // Level-1 records are enough for the names. The first pass sends no buffer, so the spooler
    // reports the size it needs in necessario. The buffer is then resized and the call repeated,
    // up to five passes in all.
    std::vector<std::string> listar() override {
        const DWORD nivel = 1;
        DWORD necessario = 0;
        DWORD quantidade = 0;
        std::vector<BYTE> dados;
        // The list may grow between the call that sizes it and the one that
        // fills it; ask again with the new size a few times.
        for (int tentativa = 0; tentativa < 5; ++tentativa) {
            BYTE* destino = dados.empty() ? nullptr : dados.data();
            if (::EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, nivel, destino,
                                static_cast<DWORD>(dados.size()), &necessario, &quantidade)) {
                std::vector<std::string> nomes;
                // pName points into dados, so each name is converted to UTF-8 before dados goes
                // out of scope.
                const auto* registros = reinterpret_cast<const PRINTER_INFO_1W*>(destino);
                for (DWORD i = 0; i < quantidade; ++i)
                    nomes.push_back(para_utf8(registros[i].pName));
                return nomes;
            }
            DWORD erro = ::GetLastError();
            if (erro != ERROR_INSUFFICIENT_BUFFER)
                throw ErroImpressao("não foi possível listar as impressoras: " +
                                    mensagem_do_sistema(erro));
            // If the list grew since the size was reported, the next call fails again with
            // ERROR_INSUFFICIENT_BUFFER and a larger size.
            dados.assign(necessario, 0);
        }
        throw ErroImpressao("não foi possível listar as impressoras: a lista mudou durante a "
                            "consulta");
    }

    std::optional<std::string> padrao() override {
        // The first call asks only for the length in characters, the NUL included, written into
        // tamanho.
        DWORD tamanho = 0;
        if (::GetDefaultPrinterW(nullptr, &tamanho))
            return std::nullopt;
        DWORD erro = ::GetLastError();
        // ERROR_FILE_NOT_FOUND is the spooler's answer when no default is set, and a zero length
        // is treated the same way.
        if (erro == ERROR_FILE_NOT_FOUND || tamanho == 0)
            return std::nullopt; // no default printer is set
        if (erro != ERROR_INSUFFICIENT_BUFFER)
            throw ErroImpressao("não foi possível consultar a impressora padrão: " +
                                mensagem_do_sistema(erro));
        // The buffer includes room for the NUL; c_str() stops at that NUL, so it is not carried
        // into the result.
        std::wstring nome(tamanho, L'\0');
        if (!::GetDefaultPrinterW(nome.data(), &tamanho)) {
            erro = ::GetLastError();
            if (erro == ERROR_FILE_NOT_FOUND)
                return std::nullopt;
            throw ErroImpressao("não foi possível consultar a impressora padrão: " +
                                mensagem_do_sistema(erro));
        }
        return para_utf8(nome.c_str());
    }

    void imprimir(const std::string& caminho_absoluto, const std::string& impressora) override {
        // Invalid UTF-8 in the path or name throws ErroImpressao from para_utf16. A name with
        // quotes is turned from invalid_argument into ErroImpressao, so callers catch a single
        // type.
        std::wstring arquivo = para_utf16(caminho_absoluto);
        std::wstring parametros;
        try {
            parametros = para_utf16(parametros_printto(impressora));
        } catch (const std::invalid_argument& erro) {
            throw ErroImpressao(erro.what());
        }
        // The working directory is "." and the window is hidden. ShellExecuteW returns once the
        // verb has been launched, not when the page is printed.
        HINSTANCE resultado = ::ShellExecuteW(nullptr, L"printto", arquivo.c_str(),
                                              parametros.c_str(), L".", SW_HIDE);
        INT_PTR codigo = reinterpret_cast<INT_PTR>(resultado);
        // The returned HINSTANCE is only a status number: values above 32 mean success, and the
        // rest are described by descrever_falha_shell.
        if (codigo <= 32)
            throw ErroImpressao("o Windows não conseguiu imprimir \"" + caminho_absoluto +
                                "\" em \"" + impressora + "\": " + descrever_falha_shell(codigo));
    }
};

} // namespace

// Each call returns a new backend; it keeps no state between calls.
std::unique_ptr<Impressoras> criar_impressoras_do_sistema() {
    return std::make_unique<ImpressorasWindows>();
}

} // namespace np::plataforma
