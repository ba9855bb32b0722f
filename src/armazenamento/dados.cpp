#include "armazenamento/dados.h"

#include "plataforma/arquivo.h"
#include "plataforma/leitura.h"

#include <algorithm>

#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace np::armazenamento {

namespace {

// The program's own file holds twelve short texts; anything this large was not
// written by it, and reading it whole would only cost memory at start-up.
constexpr std::uintmax_t TAMANHO_MAXIMO = 16u * 1024u * 1024u;

// The whole file, or nothing when it is not a readable regular file of a sane size.
std::optional<std::string> ler_limitado(const std::filesystem::path& caminho) {
    std::error_code erro;
    // Only a regular file: a directory "opens" but can't be read, and a FIFO or a
    // device would block or never end.
    if (!std::filesystem::is_regular_file(caminho, erro) || erro)
        return std::nullopt;
    const auto tamanho = std::filesystem::file_size(caminho, erro);
    if (erro || tamanho > TAMANHO_MAXIMO)
        return std::nullopt;

    std::ifstream entrada(caminho, std::ios::binary);
    if (!entrada)
        return std::nullopt;
    // The file may grow after it was measured: read in pieces and give up one
    // piece past the limit instead of trusting the size.
    std::string conteudo;
    conteudo.reserve(static_cast<std::size_t>(tamanho));
    char pedaco[64 * 1024];
    while (entrada.read(pedaco, sizeof pedaco) || entrada.gcount() > 0) {
        conteudo.append(pedaco, static_cast<std::size_t>(entrada.gcount()));
        if (conteudo.size() > TAMANHO_MAXIMO)
            return std::nullopt;
    }
    if (entrada.bad())
        return std::nullopt;
    return conteudo;
}

// The program writes no nesting at all: every value is a string. A file edited
// by hand may hold an array or an object as a value; anything nested deeper than
// this is no saved-data file, and building it would cost seconds and gigabytes
// (a 16 MiB file of brackets) only to be thrown away.
constexpr int PROFUNDIDADE_MAXIMA = 8;

struct AninhadoDemais {};

// Stops the parser at the first array or object that opens too deep, before
// anything below it is built.
bool limitar_profundidade(int profundidade, Dados::parse_event_t evento, Dados&) {
    if ((evento == Dados::parse_event_t::object_start ||
         evento == Dados::parse_event_t::array_start) &&
        profundidade >= PROFUNDIDADE_MAXIMA)
        throw AninhadoDemais{};
    return true;
}

Nota nota_com_adicionais(const Dados& dados, const Dados& adicionais);

} // namespace

Dados carregar_dados(const std::filesystem::path& caminho) noexcept {
    try {
        auto conteudo = ler_limitado(caminho);
        if (!conteudo)
            return Dados::object();
        // The parser checks the UTF-8 of every string and skips a leading byte-order
        // mark (Notepad writes one). On a repeated key the last value wins and the
        // member keeps the place where the key first stood.
        Dados lido =
            Dados::parse(*conteudo, limitar_profundidade, /*allow_exceptions=*/false);
        if (lido.is_discarded() || !lido.is_object())
            return Dados::object();
        return lido;
    } catch (const AninhadoDemais&) {
        return Dados::object();
    } catch (...) {
        // Out of memory on a hostile file, or anything else: the form starts empty.
        return Dados::object();
    }
}

namespace {

// Where byte `indice` of `texto` stands, as an editor shows it: line and column
// from 1, the column counted in characters.
std::string linha_e_coluna(std::string_view texto, std::size_t indice) {
    indice = std::min(indice, texto.size());
    std::size_t linha = 1;
    std::size_t coluna = 1;
    for (std::size_t i = 0; i < indice; ++i) {
        if (texto[i] == '\n') {
            ++linha;
            coluna = 1;
        } else if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80)
            ++coluna;
    }
    return "linha " + std::to_string(linha) + ", coluna " + std::to_string(coluna);
}

} // namespace

Dados carregar_dados_exigidos(const std::filesystem::path& caminho) {
    const std::string nome = "\"" + caminho.string() + "\"";
    std::string conteudo;
    try {
        conteudo = plataforma::ler_arquivo_regular(caminho, TAMANHO_MAXIMO);
    } catch (const plataforma::ErroLeitura& erro) {
        const std::string motivo = plataforma::motivo_da_leitura(erro, TAMANHO_MAXIMO);
        throw plataforma::ErroArquivo(motivo == "não existe"
                                          ? nome + " não existe"
                                          : "não foi possível ler " + nome + ": " + motivo);
    }
    Dados lido;
    try {
        lido = Dados::parse(conteudo, limitar_profundidade);
    } catch (const AninhadoDemais&) {
        throw ErroDadosInvalidos(nome + " tem listas ou objetos aninhados em mais de " +
                                 std::to_string(PROFUNDIDADE_MAXIMA) +
                                 " níveis, o limite de um arquivo de dados");
    } catch (const Dados::parse_error& erro) {
        // The parser's byte is the 1-based position of the character it stopped at.
        std::size_t indice = erro.byte > 0 ? erro.byte - 1 : 0;
        const bool utf8 = std::string_view(erro.what()).find("UTF-8") != std::string_view::npos;
        // It stops at the byte that ends a sequence as bad; the person looks
        // for the letter that began it ("João" in Windows-1252: the "ã").
        if (utf8)
            while (indice > 0 && indice <= conteudo.size() &&
                   static_cast<unsigned char>(conteudo[indice - 1]) >= 0x80)
                --indice;
        throw ErroDadosInvalidos(nome + " não é um arquivo JSON válido: " +
                                 (utf8 ? "texto que não está em UTF-8 na " : "erro na ") +
                                 linha_e_coluna(conteudo, indice));
    }
    if (!lido.is_object())
        throw ErroSemObjeto(nome + " não tem um objeto JSON com os campos da nota");
    return lido;
}

std::optional<Dados> carregar_dados_opcionais(const std::filesystem::path& caminho) {
    std::error_code erro;
    const auto estado = std::filesystem::symlink_status(caminho, erro);
    if (estado.type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    return carregar_dados_exigidos(caminho);
}

std::optional<std::string> defeito_dos_dados(const std::filesystem::path& caminho) noexcept {
    try {
        (void)carregar_dados_opcionais(caminho);
        return std::nullopt;
    } catch (const std::exception& erro) {
        return std::string(erro.what());
    } catch (...) {
        return std::string("não foi possível ler \"" + caminho.string() + "\"");
    }
}

std::string serializar(const Dados& dados) {
    // dump(4) puts "{" and "}" on lines of their own and each member of a flat
    // object on one line indented by four blanks; ensure_ascii=false keeps accents
    // as UTF-8. A value that is not valid UTF-8 (it can't come from the form, but a
    // caller might build one) gets U+FFFD for the bad bytes instead of throwing and
    // losing the whole save.
    std::string texto =
        dados.dump(4, ' ', /*ensure_ascii=*/false, Dados::error_handler_t::replace);
    texto += '\n';
    return texto;
}

void salvar_dados(const std::filesystem::path& caminho, const Dados& dados) {
    plataforma::gravar_arquivo_inteiro(caminho, serializar(dados));
}

std::string texto_de(const Dados& dados, std::string_view chave) {
    if (!dados.is_object())
        return {};
    const auto membro = dados.find(std::string(chave));
    if (membro == dados.end())
        return {};
    if (membro->is_string())
        return membro->get<std::string>();
    if (membro->is_number() || membro->is_boolean())
        return membro->dump();
    return {};
}

namespace {

Nota nota_com_adicionais(const Dados& dados, const Dados& adicionais) {
    Nota nota;
    for (std::size_t i = 0; i < CHAVES_CAMPOS.size(); ++i)
        nota.*CAMPOS_NOTA[i].membro = texto_de(dados, CAMPOS_NOTA[i].chave);
    for (std::size_t i = CHAVES_CAMPOS.size(); i < CAMPOS_NOTA.size(); ++i)
        nota.*CAMPOS_NOTA[i].membro = texto_de(adicionais, CAMPOS_NOTA[i].chave);
    return nota;
}

} // namespace

Nota nota_dos_dados(const Dados& dados, const std::filesystem::path& caminho_dados) {
    return nota_com_adicionais(dados,
                               carregar_dados(caminho_dados.parent_path() / ARQUIVO_ADICIONAIS));
}

Nota nota_dos_dados_exigidos(const Dados& dados, const std::filesystem::path& caminho_dados) {
    return nota_com_adicionais(
        dados, carregar_dados_opcionais(caminho_dados.parent_path() / ARQUIVO_ADICIONAIS)
                   .value_or(Dados::object()));
}

} // namespace np::armazenamento
