#pragma once

// Spreadsheet files as spreadsheet programs save them: RFC 4180 records, a
// semicolon or a comma between values, UTF-8 or the Windows-1252 of older
// programs.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace np::lote {

struct ErroCodificacao : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file's text as UTF-8. A file is one encoding as a whole: UTF-8 as it is
// (a byte-order mark dropped), else Windows-1252. Throws ErroCodificacao,
// the reason in Portuguese, for a file in UTF-16 or UTF-32 (named so), and
// for one that is neither (a NUL, a byte Windows-1252 has no character for)
// or mixes the two: "linha N: texto em codificação desconhecida", N the file
// line of the first byte that can't be read. The text is `bytes` themselves
// when they are UTF-8 (a file of hundreds of megabytes is not copied), else
// the converted text, kept in `convertido`.
std::string_view decodificar_planilha(std::string_view bytes, std::string& convertido);

// The most values a record keeps: as many columns as a spreadsheet program
// has. A line of millions of separators costs no more than this.
inline constexpr std::size_t VALORES_MAXIMOS = 16'384;

// The most bytes one record holds: a spreadsheet row of notes takes a few
// hundred. Past it the record's values are not kept (the reading goes on to
// its end without copying), so that a file of one endless line costs a scan.
inline constexpr std::size_t BYTES_POR_REGISTRO_MAXIMOS = std::size_t{1} << 20;

struct RegistroCsv {
    int linha = 0;                   // the file line where the record starts, counting from 1
    std::vector<std::string> campos; // at most VALORES_MAXIMOS
    // Set when the file ended inside the quotes this value opened.
    std::optional<std::size_t> aspas_abertas;
    // Set when the record had more values than VALORES_MAXIMOS; the first
    // ones are kept, and the record is never taken for a blank one.
    bool valores_demais = false;
    // Set when the record is longer than BYTES_POR_REGISTRO_MAXIMOS: the
    // index of the value being read when it got there; the values before it
    // are kept.
    std::optional<std::size_t> longo_demais;
};

// Reads the records of a UTF-8 text one at a time.
class LeitorCsv {
  public:
    // The separator is told from the first record: the one of ';' and ','
    // that it holds more of outside quotes; ';' when it holds neither more.
    explicit LeitorCsv(std::string_view texto);

    char separador() const { return separador_; }

    // The next record; false at the end. Blank lines are skipped, and so is a
    // record whose values are all empty (a spreadsheet's empty row). Line
    // breaks inside a quoted value come out as "\n".
    bool proximo(RegistroCsv& registro);

  private:
    std::string_view texto_;
    std::size_t pos_ = 0;
    int linha_ = 1;
    char separador_ = ';';

    void pular_fim_de_linha();
};

} // namespace np::lote
