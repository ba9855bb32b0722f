#include "lote/csv.h"

#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace np::lote {

namespace {

bool eh_fim_de_linha(char c) {
    return c == '\n' || c == '\r';
}

// The file line (from 1) that holds the byte at `posicao`, counting line
// breaks as the reader does: "\r\n", "\n" and a lone "\r" are one each.
int linha_de(std::string_view texto, std::size_t posicao) {
    int linha = 1;
    for (std::size_t i = 0; i < posicao; ++i)
        if (texto[i] == '\n' ||
            (texto[i] == '\r' && (i + 1 >= texto.size() || texto[i + 1] != '\n')))
            ++linha;
    return linha;
}

[[noreturn]] void recusar_linha(std::string_view texto, std::size_t posicao) {
    throw ErroCodificacao("linha " + std::to_string(linha_de(texto, posicao)) +
                          ": texto em codificação desconhecida");
}

[[noreturn]] void recusar_unicode(const char* nome) {
    throw ErroCodificacao(std::string("o arquivo está em ") + nome +
                          "; salve a planilha como CSV (UTF-8 ou separado por ponto e vírgula)");
}

// UTF-16 and UTF-32 by their byte-order mark, or without one by the zero bytes
// that text of the Latin alphabet has in them (a header starts with a letter).
void recusar_utf16_ou_32(std::string_view bytes) {
    const auto zero = [&](std::size_t i) { return i < bytes.size() && bytes[i] == '\0'; };
    const auto letra = [&](std::size_t i) { return i < bytes.size() && bytes[i] != '\0'; };
    // UTF-32 first: its little-endian mark starts with UTF-16's.
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
        bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)) ||
        (letra(0) && zero(1) && zero(2) && zero(3)) || (zero(0) && zero(1) && zero(2) && letra(3)))
        recusar_unicode("UTF-32");
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") || (letra(0) && zero(1)) ||
        (zero(0) && letra(1)))
        recusar_unicode("UTF-16");
}

// The five bytes that Windows-1252 leaves without a character.
bool fora_do_windows_1252(unsigned char byte) {
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

} // namespace

std::string_view decodificar_planilha(std::string_view bytes, std::string& convertido) {
    recusar_utf16_ou_32(bytes);
    // The mark says UTF-8 as well as any character would.
    const bool marca_utf8 = bytes.starts_with("\xEF\xBB\xBF");
    if (marca_utf8)
        bytes.remove_prefix(3);

    // One reading for the whole file. A byte that is no UTF-8 in a file that
    // holds UTF-8 characters as well is a file of two encodings (a row pasted
    // from elsewhere): read either way, some of its text would come out wrong.
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto n = static_cast<std::int32_t>(bytes.size());
    std::optional<std::size_t> primeiro_invalido;
    std::optional<std::size_t> primeiro_fora_do_1252;
    bool tem_utf8 = false;
    for (std::int32_t i = 0; i < n;) {
        const std::int32_t inicio = i;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        // No spreadsheet program writes a NUL in text: this is no text file.
        if (c == 0)
            recusar_linha(bytes, static_cast<std::size_t>(inicio));
        if (c < 0) {
            if (!primeiro_invalido)
                primeiro_invalido = static_cast<std::size_t>(inicio);
            // Read as Windows-1252, the file goes on from the next byte.
            i = inicio + 1;
            if (!primeiro_fora_do_1252 && fora_do_windows_1252(p[inicio]))
                primeiro_fora_do_1252 = static_cast<std::size_t>(inicio);
        } else if (c >= 0x80) {
            tem_utf8 = true;
        }
    }
    if (!primeiro_invalido)
        return bytes;
    if (tem_utf8 || marca_utf8)
        recusar_linha(bytes, *primeiro_invalido);
    if (primeiro_fora_do_1252)
        recusar_linha(bytes, *primeiro_fora_do_1252);
    const icu::UnicodeString texto(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                   "windows-1252");
    convertido.clear();
    texto.toUTF8String(convertido);
    return convertido;
}

LeitorCsv::LeitorCsv(std::string_view texto) : texto_(texto) {
    std::size_t i = 0;
    // The first record is the first line that holds something.
    while (i < texto_.size() && eh_fim_de_linha(texto_[i]))
        ++i;
    std::size_t ponto_e_virgula = 0;
    std::size_t virgulas = 0;
    bool entre_aspas = false;
    for (; i < texto_.size(); ++i) {
        const char c = texto_[i];
        if (c == '"')
            entre_aspas = !entre_aspas;
        else if (!entre_aspas && eh_fim_de_linha(c))
            break;
        else if (!entre_aspas && c == ';')
            ++ponto_e_virgula;
        else if (!entre_aspas && c == ',')
            ++virgulas;
    }
    separador_ = virgulas > ponto_e_virgula ? ',' : ';';
}

void LeitorCsv::pular_fim_de_linha() {
    if (texto_[pos_] == '\r' && pos_ + 1 < texto_.size() && texto_[pos_ + 1] == '\n')
        ++pos_;
    ++pos_;
    ++linha_;
}

bool LeitorCsv::proximo(RegistroCsv& registro) {
    while (pos_ < texto_.size()) {
        registro.linha = linha_;
        registro.campos.clear();
        registro.aspas_abertas.reset();
        registro.valores_demais = false;
        registro.longo_demais.reset();
        const std::size_t inicio = pos_;
        std::string campo;
        const auto guardar = [&] {
            if (registro.longo_demais)
                return;
            if (registro.campos.size() < VALORES_MAXIMOS)
                registro.campos.push_back(std::move(campo));
            else
                registro.valores_demais = true;
        };
        bool entre_aspas = false;
        bool citado = false;
        while (pos_ < texto_.size()) {
            const char c = texto_[pos_];
            if (!registro.longo_demais && pos_ - inicio > BYTES_POR_REGISTRO_MAXIMOS) {
                registro.longo_demais = registro.campos.size();
                campo = std::string();
            }
            if (registro.longo_demais && c != '"' && c != separador_ && !eh_fim_de_linha(c)) {
                // Only where the record ends matters now.
                ++pos_;
                continue;
            }
            if (entre_aspas) {
                if (c == '"') {
                    if (pos_ + 1 < texto_.size() && texto_[pos_ + 1] == '"') {
                        if (!registro.longo_demais)
                            campo += '"';
                        pos_ += 2;
                    } else {
                        entre_aspas = false;
                        ++pos_;
                    }
                } else if (eh_fim_de_linha(c)) {
                    if (!registro.longo_demais)
                        campo += '\n';
                    pular_fim_de_linha();
                } else {
                    campo += c;
                    ++pos_;
                }
            } else if (c == separador_) {
                guardar();
                campo.clear();
                citado = false;
                ++pos_;
            } else if (eh_fim_de_linha(c)) {
                pular_fim_de_linha();
                break;
            } else if (c == '"' && campo.empty() && !citado) {
                // Only a quote that opens a value quotes it; one further in is
                // taken as it stands, as spreadsheet programs read it.
                entre_aspas = citado = true;
                ++pos_;
            } else {
                if (!registro.longo_demais)
                    campo += c;
                ++pos_;
            }
        }
        if (entre_aspas)
            registro.aspas_abertas = registro.campos.size();
        guardar();
        const bool vazio =
            std::all_of(registro.campos.begin(), registro.campos.end(), [](const std::string& v) {
                return v.find_first_not_of(" \t") == std::string::npos;
            });
        if (!vazio || registro.aspas_abertas || registro.valores_demais || registro.longo_demais)
            return true;
    }
    return false;
}

} // namespace np::lote
