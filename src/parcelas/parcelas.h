#pragma once

// An installment book ("carnê"): one complete note per installment, each with
// its own number, due date, amount and words. Everything here is arithmetic on
// texts, dates and whole centavos, so the window, the command line and the
// register compute a set the same way.

#include "regras/conferencia.h"
#include "regras/data.h"
#include "regras/dinheiro.h"
#include "regras/nota.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace np::parcelas {

inline constexpr int QUANTIDADE_MINIMA = 1;
inline constexpr int QUANTIDADE_MAXIMA = 120;

enum class Intervalo { Mensal, Quinzenal, Semanal };

enum class ModoValor {
    TotalDividido,     // the amount is the whole debt, split among the installments
    ValorDeCadaParcela // the amount is what each installment is worth
};

// Due date of installment `k` (1 = the first). Monthly dates are counted from
// the first date, never from the previous installment, so 31/01 gives 28/02
// and then 31/03 again.
Data vencimento_da_parcela(const Data& primeiro, Intervalo intervalo, int k);
std::vector<Data> calcular_vencimentos(const Data& primeiro, Intervalo intervalo, int quantidade);

// `total` in `quantidade` installments: each gets the total divided by the count
// rounded down to the centavo, the last one also what is left over. nullopt
// when an installment would be below one centavo.
std::optional<std::vector<Centavos>> dividir_total(Centavos total, int quantidade);

// "{numero}-{k}/{quantidade}" with k and the count written with at least two
// digits and as many as the count has; "{k}/{quantidade}" for an empty number.
std::string numerar_parcela(std::string_view numero, int k, int quantidade);

// What the user asked for, as typed.
struct Plano {
    std::string numero;
    std::string primeiro_vencimento; // "DD/MM/AAAA"
    Intervalo intervalo = Intervalo::Mensal;
    int quantidade = 12;
    std::string valor; // "1.234,56"; empty counts as zero
    ModoValor modo = ModoValor::TotalDividido;
};

// One row of the book, as texts the user may still edit.
struct Parcela {
    int indice = 0; // k, from 1
    std::string numero;
    std::string vencimento; // empty when the first due date is not a date
    std::string valor;      // empty when the amount can't be shared out
    std::string extenso;
};

struct Tabela {
    std::vector<Parcela> parcelas;
    // Why the amounts can't be filled in, in words for the user; unset when
    // they are.
    std::optional<std::string> erro_valor;
    // Why the rows have no due dates when the first one is a date that does
    // not exist ("31/02/2027"), in words for the user; unset otherwise (an
    // empty or unfinished first date is told as any row without a date).
    std::optional<std::string> erro_vencimento;
};

// The rows for a plan: one per installment, even when the first date or the
// amount can't be used yet (those cells stay empty). The count is clamped to
// QUANTIDADE_MINIMA..QUANTIDADE_MAXIMA.
Tabela montar_tabela(const Plano& plano);

// The amount in words for a cell: empty for a text that is not an amount or
// one the speller can't spell.
std::string extenso_de(std::string_view valor);

// The line under the table: "Total: R$ 1.234,56", or what keeps the sum from
// being made.
std::string texto_total(const Tabela& tabela);

// What the plan's rows add up to before any edit: the amount typed, or that
// amount once for each installment; nullopt when it can't be shared out.
std::optional<Centavos> total_do_plano(const Plano& plano);

// The sum of the rows as edited; nullopt when a row holds no amount or the
// sum passes the largest amount.
std::optional<Centavos> soma_das_parcelas(const Tabela& tabela);

// Beside the total, when an edited row made the rows add up to other than
// the plan: "Diferença: R$ 10,00 a mais" (or "a menos"). Empty when they
// agree or either sum can't be made.
std::string texto_diferenca(const Tabela& tabela, const Plano& plano);

// The question before such a set leaves, naming both sums and the
// difference and ending as every question before writing does; unset when
// the sums agree or either can't be made.
std::optional<std::string> pergunta_diferenca(const Tabela& tabela, const Plano& plano,
                                              Emissao emissao);

// The outcome of checking a table before anything is written.
struct Conferencia {
    // The text of the "Erro" box that stops the writing; unset when none.
    std::optional<std::string> erro;
    // The first installment due before the issue date, which the user is
    // asked about; unset when none is (or there is no issue date).
    std::optional<int> vence_antes_da_emissao;
};

// In order: an amount that can't be shared out; the issue date, which may be
// empty as on a single note; each due date, which may not, since an
// installment without one would be payable on sight (a row left without one
// by a first date that does not exist is told as that date); each amount, at least
// R$ 0,01; then the first installment due before the issue date.
Conferencia conferir(const Tabela& tabela, std::string_view emissao);

// "A parcela {k} vence antes da data de emissão.\nContinuar mesmo assim?"
std::string pergunta_vence_antes(int k);

// One note per row: the form's note with the row's number, due date, amount
// and words; everything else as the form holds it.
std::vector<Nota> notas_do_carne(const Nota& base, const std::vector<Parcela>& parcelas);

} // namespace np::parcelas
