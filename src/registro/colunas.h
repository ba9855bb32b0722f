#pragma once

// The register's table as text: its columns' titles, each cell as the window
// shows it, and the shown rows as a CSV file a spreadsheet program opens with
// its accents right.

#include "registro/registro.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace np::registro {

// clang-format off
inline constexpr std::array<std::string_view, 7> TITULOS_COLUNAS = {
    "Nº", "Devedor", "CPF/CNPJ", "Valor (R$)", "Vencimento", "Situação", "Emitida em",
};
// clang-format on

// The column each title names, in the same order.
inline constexpr std::array<Coluna, 7> COLUNAS = {
    Coluna::Numero,     Coluna::Devedor,  Coluna::Cadastro,  Coluna::Valor,
    Coluna::Vencimento, Coluna::Situacao, Coluna::EmitidaEm,
};

// The CSV's columns after the table's: what was paid, what is still owed
// (em_aberto: nothing on a paid or cancelled note) and why a cancelled note
// was cancelled. After the table's, so that a sheet that reads those by their
// place keeps reading them.
// clang-format off
inline constexpr std::array<std::string_view, 3> TITULOS_CSV_PAGAMENTOS = {
    "Pago (R$)", "Restante (R$)", "Motivo do cancelamento",
};
// clang-format on

// "Em aberto", "Vencida", "Paga", "Cancelada".
std::string_view nome_situacao(Situacao situacao);

// The cell of `coluna`: the amount as "1.234,56" (as typed when it is not an
// amount), the situation with what is left when part was paid ("Vencida
// (resta R$ 600,00)"), the first issue as local "DD/MM/AAAA HH:MM", the rest as
// on the note.
std::string texto_celula(const Linha& linha, Coluna coluna, const Data& hoje);

// The rows under the titles (the table's, then TITULOS_CSV_PAGAMENTOS, the
// amounts as the table's "1.234,56", a rest unknown for a note whose amount is
// not an amount left empty), ";"-separated, each line ended by CR LF, in UTF-8
// after a byte-order mark. A cell with ";", a quote or a line break is quoted;
// a cell a spreadsheet would take for a formula (starting with "=", "+", "-",
// "@", a tab or CR) gets a leading apostrophe. A number or a CPF/CNPJ made of
// digits and "-", "/", "." only, which a spreadsheet would turn into a number
// or a date ("017" into 17), is written as the formula that gives that text:
// "=""017""".
std::string gerar_csv(const std::vector<Linha>& linhas, const Data& hoje);

// The text a cell written as gerar_csv writes a number holds: "017" for the
// cell ="017". Nothing for any other cell, whatever formula it holds.
std::optional<std::string_view> texto_da_formula(std::string_view celula);

} // namespace np::registro
