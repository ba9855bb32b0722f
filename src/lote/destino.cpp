#include "lote/destino.h"

#include "documento/documento_pdf.h"
#include "registro/registro.h"
#include "regras/texto.h"
#include "armazenamento/dados.h"

#include <system_error>

namespace np::lote {

namespace fs = std::filesystem;

namespace {

// A chain of symbolic links longer than this is a loop, as the kernel counts.
constexpr int MAXIMO_DE_LINKS = 40;

const char* const O_REGISTRO = "o registro de notas e seria apagado";
const char* const PARTE_DO_REGISTRO = "um arquivo do registro de notas e seria apagado";
const char* const DADOS_DO_PROGRAMA = "um arquivo de dados do programa e seria apagado";
const char* const TRABALHO_DO_PROGRAMA =
    "um arquivo de trabalho do programa, que o substitui a qualquer momento";
const char* const IMAGEM = "uma imagem das notas e seria apagada";

// The file a path finally names, whole: every link followed, the last one too
// when it names nothing yet (the write would create that file).
fs::path resolvido(const fs::path& caminho) {
    std::error_code erro;
    fs::path atual = fs::absolute(caminho, erro);
    if (erro)
        return caminho.lexically_normal();
    for (int i = 0; i < MAXIMO_DE_LINKS; ++i) {
        fs::path pasta = fs::weakly_canonical(atual.parent_path(), erro);
        if (erro)
            return atual.lexically_normal();
        atual = pasta / atual.filename();
        if (!fs::is_symlink(atual, erro))
            return atual.lexically_normal();
        const fs::path alvo = fs::read_symlink(atual, erro);
        if (erro)
            return atual.lexically_normal();
        atual = alvo.is_absolute() ? alvo : pasta / alvo;
    }
    return atual.lexically_normal();
}

bool mesmo_arquivo(const fs::path& a, const fs::path& b) {
    std::error_code erro;
    // Two names of one existing file (a hard link) resolve apart.
    return fs::equivalent(a, b, erro) || resolvido(a) == resolvido(b);
}

// The picture paths a data file names, as the note is composed with them.
void imagens_de(const fs::path& dados, std::vector<ArquivoProtegido>& protegidos,
                const std::string& o_que) {
    const armazenamento::Dados salvos = armazenamento::carregar_dados(dados);
    for (const char* chave : {armazenamento::CHAVE_LOGO, armazenamento::CHAVE_MARCA}) {
        const std::string caminho = armazenamento::texto_de(salvos, chave);
        if (!caminho.empty())
            protegidos.push_back({caminho_utf8(caminho), o_que});
    }
}

} // namespace

std::vector<ArquivoProtegido> arquivos_do_programa() {
    std::vector<ArquivoProtegido> protegidos;
    const fs::path registro = armazenamento::ARQUIVO_REGISTRO;
    protegidos.push_back({registro, O_REGISTRO});
    // SQLite keeps its journals beside the file the name finally leads to.
    for (const fs::path& base : {registro, resolvido(registro)})
        for (const char* sufixo : {"-wal", "-shm", "-journal"})
            protegidos.push_back({fs::path(base).concat(sufixo), PARTE_DO_REGISTRO});
    // The Pix settings are read beside the saved data as well.
    for (const char* dados : {armazenamento::CONFIG_FILE, armazenamento::ARQUIVO_ADICIONAIS,
                              armazenamento::ARQUIVO_PIX})
        protegidos.push_back({dados, DADOS_DO_PROGRAMA});
    // The window's preview and the files it hands to the printer, rewritten
    // at any time: a document there would soon be lost.
    for (const char* trabalho : {armazenamento::ARQUIVO_PREVIEW, armazenamento::ARQUIVO_IMPRESSAO,
                                 armazenamento::ARQUIVO_IMPRESSAO_CARNE})
        protegidos.push_back({trabalho, TRABALHO_DO_PROGRAMA});
    imagens_de(armazenamento::CONFIG_FILE, protegidos, IMAGEM);
    return protegidos;
}

std::vector<ArquivoProtegido> entradas_dos_dados(const fs::path& dados) {
    std::vector<ArquivoProtegido> protegidos;
    protegidos.push_back({dados.parent_path() / armazenamento::ARQUIVO_ADICIONAIS, ENTRADA});
    imagens_de(dados, protegidos, ENTRADA);
    return protegidos;
}

std::optional<std::string> destino_protegido(const std::string& pdf,
                                             const std::vector<ArquivoProtegido>& protegidos) {
    const fs::path destino = caminho_utf8(pdf);
    for (const ArquivoProtegido& protegido : protegidos)
        if (mesmo_arquivo(destino, protegido.caminho))
            return "--pdf \"" + pdf + "\" é " + protegido.o_que;
    return std::nullopt;
}

std::optional<std::string> destino_nao_substituivel(const std::string& pdf) {
    std::error_code erro;
    const fs::file_status estado = fs::status(caminho_utf8(pdf), erro);
    if (estado.type() == fs::file_type::not_found || fs::is_regular_file(estado))
        return std::nullopt;
    // Anything else that can't even be looked at is left to the write, which
    // says why.
    if (erro)
        return std::nullopt;
    if (fs::is_directory(estado))
        return "é uma pasta";
    return "não é um arquivo comum (é um dispositivo, um FIFO ou um socket)";
}

} // namespace np::lote
