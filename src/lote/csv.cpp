#include "lote/csv.h"

#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace np::lote {

namespace {

bool utf8_valido(std::string_view texto) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(texto.data());
    const auto n = static_cast<std::int32_t>(texto.size());
    for (std::int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0)
            return false;
    }
    return true;
}

bool eh_fim_de_linha(char c) {
    return c == '\n' || c == '\r';
}

} // namespace

std::string decodificar_planilha(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        throw ErroCodificacao("o arquivo está em UTF-16; salve a planilha como CSV (UTF-8 ou "
                              "separado por ponto e vírgula)");
    if (utf8_valido(bytes))
        return std::string(bytes);
    const icu::UnicodeString texto(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                   "windows-1252");
    std::string utf8;
    texto.toUTF8String(utf8);
    return utf8;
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
        std::string campo;
        bool entre_aspas = false;
        bool citado = false;
        while (pos_ < texto_.size()) {
            const char c = texto_[pos_];
            if (entre_aspas) {
                if (c == '"') {
                    if (pos_ + 1 < texto_.size() && texto_[pos_ + 1] == '"') {
                        campo += '"';
                        pos_ += 2;
                    } else {
                        entre_aspas = false;
                        ++pos_;
                    }
                } else if (eh_fim_de_linha(c)) {
                    campo += '\n';
                    pular_fim_de_linha();
                } else {
                    campo += c;
                    ++pos_;
                }
            } else if (c == separador_) {
                registro.campos.push_back(std::move(campo));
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
                campo += c;
                ++pos_;
            }
        }
        if (entre_aspas)
            registro.aspas_abertas = registro.campos.size();
        registro.campos.push_back(std::move(campo));
        const bool vazio =
            std::all_of(registro.campos.begin(), registro.campos.end(), [](const std::string& v) {
                return v.find_first_not_of(" \t") == std::string::npos;
            });
        if (!vazio || registro.aspas_abertas)
            return true;
    }
    return false;
}

} // namespace np::lote
