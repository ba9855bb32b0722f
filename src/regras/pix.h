#pragma once

// The static Pix code of a note: the Central Bank's BR Code (EMV "merchant
// presented" layout) that pays one note's amount to the creditor's key, with
// the note's number as the transaction id so the payment can be matched.
// Plain text in, plain text out: the page draws it, the register keeps it.

#include "regras/conferencia.h"
#include "regras/nota.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace np::pix {

enum class TipoChave { Cpf, Cnpj, Email, Telefone, Aleatoria };

// A key as typed, read by its kind: `chave` is the form the payload carries
// ("12345678909", "+5541999998888", a lower-case e-mail or UUID); when the
// text is no usable key, `erro` says why in Portuguese and `chave` is empty.
struct ChaveLida {
    std::string chave;
    TipoChave tipo = TipoChave::Cpf;
    std::string erro;

    bool valida() const { return erro.empty(); }
};

// How the kind is told from the text: an "@" makes it an e-mail; the 8-4-4-4-12
// hexadecimal shape a random key; a leading "+" or "(" or a blank between
// digits a phone (without "+55" the country is added); otherwise 11 digits are
// a CPF and 14 characters (letters allowed but in the last two) a CNPJ, dots,
// slashes and hyphens ignored. Each kind is then checked: CPF and CNPJ check
// digits, an e-mail's shape and length, a Brazilian phone's area code and
// length.
ChaveLida ler_chave(std::string_view texto);

// Who receives: the key as ler_chave gives it, the name and the city as typed.
struct Recebedor {
    std::string chave;
    std::string nome;
    std::string cidade;
};

// The longest name and city the payload takes, and the longest id.
inline constexpr std::size_t NOME_MAXIMO = 25;
inline constexpr std::size_t CIDADE_MAXIMA = 15;
inline constexpr std::size_t ID_MAXIMO = 25;

// A text as the payload carries a name or a city: accents taken off the
// letters, anything else outside printable ASCII dropped, blanks at the ends
// trimmed, then cut to `maximo` characters.
std::string em_ascii(std::string_view texto, std::size_t maximo);

// The transaction id of a note's number, unique to it so that a bank
// statement tells notes and installments apart: the number itself when it is
// made of ASCII letters and digits only and fits the 25 the id takes;
// otherwise the first 17 of its letters and digits (accents off) and 8
// characters of a hash of the whole number, since dropping its separators or
// cutting it could make two numbers one ("017-01/12" and "0170-1/12"). "***"
// (no id) for a number that holds nothing but blanks.
std::string id_da_transacao(std::string_view numero);

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial value 0xFFFF, no reflection,
// no final XOR), as the payload's last field checks the rest.
std::uint16_t crc16(std::string_view dados);

// The payload for `centavos` (none: no amount field, the payer types it; 0
// leaves it out too) and the transaction id `id` as id_da_transacao gives it.
// nullopt when the receiver can't make a valid code (an empty key, name or
// city once reduced, a key too long) or the amount is above the field's
// thirteen characters.
std::optional<std::string> montar_payload(const Recebedor& recebedor,
                                          std::optional<std::int64_t> centavos,
                                          std::string_view id);

// The largest amount the payload's thirteen characters carry.
inline constexpr std::int64_t CENTAVOS_MAXIMOS_NO_CODIGO = 999'999'999'999;

// The payload that pays `nota`: its amount and its number. Empty when the
// note's amount can't be read (still being typed), is zero or can't go in the
// code,
// and when the words state another amount: the words prevail, and a code
// charging the figures would charge what the note does not promise.
std::string payload_da_nota(const Recebedor& recebedor, const Nota& nota);

// What a payload carries, as a phone reads it: the key, the receiver's name
// and city, the amount as written there ("1500.00", empty without one) and
// the transaction id. nullopt for a text that is no Pix payload.
struct PayloadLido {
    std::string chave;
    std::string nome;
    std::string cidade;
    std::string valor;
    std::string id;
};
std::optional<PayloadLido> ler_payload(std::string_view payload);

// What is asked or told about a note's code before the note leaves, the note
// carrying the code payload_da_nota made for it (none when it made none):
// TipoAchado::ChavePix when the code pays a CPF or CNPJ other than the
// creditor's on the note, asked about since a debtor who pays someone other
// than the holder is not discharged; TipoAchado::SemPix when the note goes out
// without a code though a key is set (an amount the code can't carry, words
// that state another amount), told and never holding the note back.
std::vector<Achado> conferir_pix(const Recebedor& recebedor, const Nota& nota);

// The receiver as typed in the settings, made ready to keep: the key in the
// form the payload carries, the name and the city trimmed. An empty key is no
// Pix at all and comes back as it is, whatever the other two hold. Otherwise
// `erro` says in Portuguese what is wrong (the key by its kind, a name or a
// city missing or with nothing left once reduced to ASCII).
struct RecebedorConferido {
    Recebedor recebedor;
    std::string erro;

    bool valido() const { return erro.empty(); }
};
RecebedorConferido conferir_recebedor(const Recebedor& digitado);

} // namespace np::pix
