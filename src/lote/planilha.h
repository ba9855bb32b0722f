#pragma once

// A spreadsheet of notes, one a row, read into typed notes; every bad value of
// every row is found, not only the first.

#include "regras/nota.h"
#include "regras/pix.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace np::lote {

// One bad value: "linha {linha}: {coluna}: {motivo}".
struct ErroLinha {
    int linha = 0;
    std::string coluna; // the column's name as the file writes it
    std::string motivo;
    bool operator==(const ErroLinha&) const = default;
};

std::string descrever(const ErroLinha& erro);

// Why a note is refused whose values no half sheet can hold, after the name
// of the value to shorten.
inline constexpr const char* MOTIVO_NAO_CABE = "a nota não cabe na folha; encurte este valor";

// The member of CAMPOS_NOTA that a column name stands for: a field's label
// without its closing colon ("Número", "CPF/CNPJ Credor", "Vencimento (DD/MM/AAAA)"),
// or without its format hint as well ("Vencimento", "Valor"), and the titles
// the register's export gives the number and the debtor's CPF/CNPJ ("Nº",
// "CPF/CNPJ"). Case, accents, blanks around and the colon itself don't count.
std::optional<std::size_t> campo_da_coluna(std::string_view nome);

// The errors a reading keeps, the first ones in the file; a file of millions
// of bad rows is counted, not held.
inline constexpr std::size_t ERROS_GUARDADOS = 100;

struct Planilha {
    std::vector<Nota> notas;
    // Empty when every row made a note. Otherwise the first ERROS_GUARDADOS
    // in file order, and the notes must not be used.
    std::vector<ErroLinha> erros;
    // What the window would ask about each note before it leaves (see
    // conferir_nota: a required value missing, a CPF/CNPJ whose check digits
    // fail, words that disagree with the amount, a due date before the issue
    // date), in file order. The notes stand; whether they may be written is
    // the caller's choice.
    std::vector<ErroLinha> avisos;
    // What is told about a note without holding it back (a note that goes
    // without its Pix code, and why), in file order, the first ERROS_GUARDADOS.
    std::vector<ErroLinha> observacoes;
    // How many more of each the file has past those (the first hundred of
    // each are kept).
    std::size_t erros_alem = 0;
    std::size_t avisos_alem = 0;
    // The file has more rows than the reading was allowed: it stopped there,
    // with neither notes nor errors.
    bool notas_demais = false;
    // The columns whose values no note takes, in file order: each column
    // whose name is no field's by its name, and each column without a name
    // that some row holds a value in as "coluna N (sem nome)". The first
    // ERROS_GUARDADOS of them, and how many more there are.
    std::vector<std::string> colunas_ignoradas;
    std::size_t colunas_ignoradas_alem = 0;
};

// Reads the file's bytes (see decodificar_planilha). The first record names
// the columns; a missing column leaves its value empty in every note, and a
// column of another name, or without one, is ignored (colunas_ignoradas). A
// field named twice, a value past the header's columns and a header that
// names no field are errors. A value written as ="017" is its text. Dates
// must be real dates and come out as DD/MM/AAAA; amounts ("1.234,56",
// "1234,56", "1234") come out as "1.234,56"; the words are spelled when the
// column is missing or empty. A valid CPF/CNPJ given as bare characters takes
// its standard shape. Values lose the blanks around them, and a line break
// inside one becomes a blank: every field of a note is one line. A row whose
// values are all empty is skipped. A note that no half sheet can hold is an
// error naming the value to shorten. A file of more than `maximo_notas` rows
// is not read further (notas_demais). With `recebedor`, each note carries the
// Pix code that pays it, laid out with it, and the code's findings (see
// pix::conferir_pix) are among the avisos or the observacoes.
Planilha ler_planilha(std::string_view bytes,
                      std::size_t maximo_notas = std::numeric_limits<std::size_t>::max(),
                      const std::optional<pix::Recebedor>& recebedor = std::nullopt);

} // namespace np::lote
