#pragma once

// What a careful clerk checks before a note leaves, the same for the window,
// the installment book, the register's reprint and the command line: the
// values the law requires for a promissory note (Decreto 57.663/1966, arts.
// 75-76; Lei 6.268/1975, art. 3), taxpayer numbers whose check digits fail,
// words that disagree with the figures (in Brazilian law the words prevail)
// and a due date before the issue date. Never a refusal by itself: the window
// asks, the command line stops unless told to accept.

#include "regras/campos.h"
#include "regras/nota.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace np {

enum class Emissao { Salvar, Imprimir };

// The values without which a note may not be a promissory note, in form
// order: the amount with its words, the payee, the place and date of issue,
// the maker and the maker's identification (a CPF/CNPJ or any other official
// number, such as an RG). The due date is not among them: without it the note
// is payable at sight.
inline constexpr std::array<std::string_view, 7> CHAVES_OBRIGATORIAS = {
    CHAVE_VALOR,   CHAVE_EXTENSO, CHAVE_CREDOR,      CHAVE_CIDADE,
    CHAVE_EMISSAO, CHAVE_DEVEDOR, CHAVE_CPF_DEVEDOR,
};

enum class TipoAchado {
    Faltando,   // a required value is empty
    Cadastro,   // a CPF/CNPJ whose check digits fail
    Extenso,    // words that disagree with the figures
    VenceAntes, // a due date before the issue date
    ChavePix,   // a Pix key that is a CPF/CNPJ other than the creditor's
    SemPix,     // a note that goes out without the Pix code a key was set for
};

struct Achado {
    TipoAchado tipo;
    // The field concerned, as its label (a key of CAMPOS_NOTA: "Credor:").
    std::string_view campo;
    // In the command line's words, after the field's name: "obrigatório",
    // "\"529.982.247-24\" não é um CPF/CNPJ válido".
    std::string motivo;
    // The window's sentence, to which the closing question is added; empty
    // for a missing value, since those are listed together in one box.
    std::string aviso;
    bool operator==(const Achado&) const = default;
};

// The last line of a question about what a note or a set holds, before it
// leaves: "Salvar mesmo assim?" or "Imprimir mesmo assim?".
std::string pergunta_final(Emissao emissao);

// A text that holds more than blanks.
bool preenchido(std::string_view texto);

// An amount no note may carry, refused outright rather than asked about: text
// that is no amount, or zero (a note promises to pay a sum). `motivo` is in
// the command line's words after the field's name, `aviso` the window's "Erro"
// box. Unset for an empty amount (a missing value, asked about) and for one of
// at least R$ 0,01.
struct ValorRecusado {
    std::string motivo;
    std::string aviso;
};
std::optional<ValorRecusado> recusar_valor(std::string_view valor);

// An empty due date makes the note payable at sight (art. 76): not a fault.
bool pagavel_a_vista(const Nota& nota);

// The creditor's, debtor's and guarantor's numbers as the window keeps them
// (see cadastro_na_forma): a valid CPF/CNPJ typed bare takes its shape.
void cadastros_na_forma(Nota& nota);

// A label as a name in a sentence or a list: without its closing colon
// ("Data Emissão (DD/MM/AAAA)").
std::string_view nome_do_campo(std::string_view chave);

// The note's dates that hold text but no date that exists (see ler_data), as
// their labels: the due date, then the issue date. An empty date is none of
// them: without a due date the note is payable at sight.
std::vector<std::string_view> datas_ilegiveis(const Nota& nota);

// Every finding about a note, in the order they are asked: the missing
// required values in form order (the guarantor's identification among them
// when the note has a guarantor), then the CPF/CNPJ of the creditor, the debtor
// and the guarantor whose check digits fail, the words that disagree with the
// amount, and a due date before the issue date. A date that can't be read is
// not compared (the date check reports it). None for a complete, correct note.
std::vector<Achado> conferir_nota(const Nota& nota);

// One box of the window before a note leaves: its text, and the field that
// takes the focus when the answer is "Não".
struct Pergunta {
    std::string texto;
    std::string_view campo;
    bool operator==(const Pergunta&) const = default;
};

// The window's boxes for `achados`: every missing value in one box (the first
// of them takes the focus), then one box per other finding, in order. Each ends
// with "Salvar mesmo assim?" or "Imprimir mesmo assim?". `conjunto`: the
// values are those of a set of notes (an installment book), asked about once.
std::vector<Pergunta> perguntas_antes_de_emitir(const std::vector<Achado>& achados, Emissao emissao,
                                                bool conjunto = false);

// conferir_nota and perguntas_antes_de_emitir together, for one note.
std::vector<Pergunta> perguntas_antes_de_emitir(const Nota& nota, Emissao emissao);

} // namespace np
