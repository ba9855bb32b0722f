/*
 * Reads a typed Pix key into the form the payload carries, reduces names and cities to ASCII,
 * derives a transaction id from a note's number, and builds, reads and checks the BR Code payload.
 * ler_chave sorts a key by its shape and hands it to the check for its kind, and
 * conferir_recebedor runs it over the settings before they are kept. payload_da_nota joins
 * ler_valor, id_da_transacao and montar_payload, which writes each field as id, two-digit length
 * and value and ends with a CRC over everything before it.
 */
#include "regras/pix.h"

#include "regras/cpf_cnpj.h"
#include "regras/dinheiro.h"
#include "regras/extenso.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>

namespace np::pix {

namespace {

bool digito(char c) {
    return c >= '0' && c <= '9';
}

bool hexadecimal(char c) {
    return digito(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char minuscula(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Trims only blanks, tabs, carriage returns and line feeds; a text of nothing else yields an empty
// string, which callers take as nothing given.
std::string aparado(std::string_view texto) {
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string_view::npos)
        return {};
    const auto fim = texto.find_last_not_of(" \t\r\n");
    return std::string(texto.substr(inicio, fim - inicio + 1));
}

// The DICT keeps e-mail keys in lower case, at most 77 characters: the name
// part of the usual characters, then a domain of dotted labels.
constexpr std::size_t EMAIL_MAXIMO = 77;

bool email_valido(const std::string& e) {
    const auto arroba = e.find('@');
    if (arroba == std::string::npos || arroba == 0 || e.find('@', arroba + 1) != std::string::npos)
        return false;
    const std::string_view local(e.data(), arroba);
    const std::string_view dominio = std::string_view(e).substr(arroba + 1);
    static constexpr std::string_view ESPECIAIS = ".!#$&'*+/=?^_`{|}~-";
    for (char c : local)
        if (!digito(c) && !(c >= 'a' && c <= 'z') && ESPECIAIS.find(c) == std::string_view::npos)
            return false;
    // At least two labels, each of letters, digits and inner hyphens.
    if (dominio.find('.') == std::string_view::npos)
        return false;
    std::size_t inicio = 0;
    while (inicio <= dominio.size()) {
        auto fim = dominio.find('.', inicio);
        if (fim == std::string_view::npos)
            fim = dominio.size();
        const std::string_view rotulo = dominio.substr(inicio, fim - inicio);
        if (rotulo.empty() || rotulo.size() > 63 || rotulo.front() == '-' || rotulo.back() == '-')
            return false;
        for (char c : rotulo)
            if (!digito(c) && !(c >= 'a' && c <= 'z') && c != '-')
                return false;
        inicio = fim + 1;
    }
    return true;
}

// 8-4-4-4-12 hexadecimal digits.
bool forma_de_uuid(std::string_view t) {
    if (t.size() != 36)
        return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool hifen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hifen ? t[i] != '-' : !hexadecimal(t[i]))
            return false;
    }
    return true;
}

const std::string EXEMPLO_TELEFONE = "como +5541999998888";

ChaveLida erro(TipoChave tipo, std::string motivo) {
    return {{}, tipo, std::move(motivo)};
}

// Called only from ler_chave on a trimmed, non-empty text, so front() has a character. '+55 (41)
// 99999-8888' gives '5541999998888', loses its '55' and comes out as '+5541999998888'; '(41)
// 3333-4444' gives ten digits and '+554133334444'.
ChaveLida ler_telefone(const std::string& t) {
    std::string digitos;
    const bool com_pais = t.front() == '+';
    for (char c : t.substr(com_pais ? 1 : 0)) {
        if (digito(c))
            digitos += c;
        else if (c != ' ' && c != '(' && c != ')' && c != '-' && c != '.')
            return erro(TipoChave::Telefone,
                        "A chave Pix parece um telefone, mas tem caracteres que um telefone não "
                        "tem: escreva +55, o DDD e o número, " +
                            EXEMPLO_TELEFONE + ".");
    }
    // The country code is stripped only after a '+': without it the digits are taken as area code
    // and number, so '55 41 99999-8888' has 12 digits and fails the length check.
    if (com_pais) {
        if (digitos.rfind("55", 0) != 0)
            return erro(TipoChave::Telefone,
                        "A chave Pix é um telefone de fora do Brasil: o Pix aceita só "
                        "telefones com +55, " +
                            EXEMPLO_TELEFONE + ".");
        digitos.erase(0, 2);
    }
    // The area code (two digits, no zero) and a number of 8 digits, or of 9
    // beginning with 9 for a mobile.
    const bool tamanho = digitos.size() == 10 || (digitos.size() == 11 && digitos[2] == '9');
    // Ten digits is a landline and eleven a mobile whose third digit is 9; the zero test on the
    // first two digits runs only once the length holds, so the indexing stays in range.
    if (!tamanho || digitos[0] == '0' || digitos[1] == '0')
        return erro(TipoChave::Telefone,
                    "A chave Pix parece um telefone, mas não tem o DDD e os 8 ou 9 dígitos do "
                    "número: escreva +55, o DDD e o número, " +
                        EXEMPLO_TELEFONE + ".");
    return {"+55" + digitos, TipoChave::Telefone, {}};
}

bool parece_telefone(const std::string& t) {
    if (t.front() == '+' || t.front() == '(')
        return true;
    // A blank between digits: "41 99999-8888"; a CPF or CNPJ has none.
    for (std::size_t i = 1; i + 1 < t.size(); ++i)
        if (t[i] == ' ' && digito(t[i - 1]))
            return true;
    return false;
}

// One payload field: the two-character id, the value's length as two decimal digits and the value,
// so '00' with '01' is '000201'. montar_payload keeps every value under 100 characters, which the
// two digits need.
std::string campo(std::string_view id, std::string_view valor) {
    char tamanho[3];
    std::snprintf(tamanho, sizeof tamanho, "%02zu", valor.size());
    return std::string(id) + tamanho + std::string(valor);
}

} // namespace

// The first check that matches decides the kind: an '@' anywhere makes the text an e-mail even if
// it also holds digits or a '+', and the UUID shape is taken before the phone and CPF/CNPJ
// readings.
ChaveLida ler_chave(std::string_view texto) {
    const std::string t = aparado(texto);
    if (t.empty())
        return erro(TipoChave::Cpf, "Informe a chave Pix.");
    if (t.find('@') != std::string::npos) {
        std::string e;
        std::transform(t.begin(), t.end(), std::back_inserter(e), minuscula);
        if (e.size() > EMAIL_MAXIMO)
            return erro(TipoChave::Email, "A chave Pix é um e-mail de mais de 77 caracteres, "
                                          "mais do que o Pix aceita.");
        if (!email_valido(e))
            return erro(TipoChave::Email, "A chave Pix parece um e-mail, mas não está na forma "
                                          "nome@provedor.com.br.");
        return {e, TipoChave::Email, {}};
    }
    if (forma_de_uuid(t)) {
        std::string u;
        std::transform(t.begin(), t.end(), std::back_inserter(u), minuscula);
        return {u, TipoChave::Aleatoria, {}};
    }
    if (parece_telefone(t))
        return ler_telefone(t);

    // Left to analisar_cadastro: its kind and check-digit result choose between the key in its
    // 'caracteres' form and the matching error.
    const Cadastro cadastro = analisar_cadastro(t);
    if (cadastro.tipo == TipoCadastro::Cpf)
        return cadastro.valido
                   ? ChaveLida{cadastro.caracteres, TipoChave::Cpf, {}}
                   : erro(TipoChave::Cpf,
                          "A chave Pix parece um CPF, mas os dígitos verificadores não conferem "
                          "(um telefone vai com +55 e o DDD, " +
                              EXEMPLO_TELEFONE + ").");
    if (cadastro.tipo == TipoCadastro::Cnpj)
        return cadastro.valido ? ChaveLida{cadastro.caracteres, TipoChave::Cnpj, {}}
                               : erro(TipoChave::Cnpj, "A chave Pix parece um CNPJ, mas os dígitos "
                                                       "verificadores não conferem.");
    return erro(TipoChave::Aleatoria,
                "A chave Pix não é um CPF, um CNPJ, um e-mail, um telefone com +55 e DDD nem "
                "uma chave aleatória (como 123e4567-e89b-12d3-a456-426614174000).");
}

// NFD splits an accented letter into its base letter and a combining mark, and the mark, outside
// 0x20 to 0x7E, is dropped: 'São José' becomes 'Sao Jose'. If ICU fails, the text is filtered as
// it is, so accented letters are lost whole.
std::string em_ascii(std::string_view texto, std::size_t maximo) {
    UErrorCode estado = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(estado);
    icu::UnicodeString decomposto;
    const icu::UnicodeString origem = icu::UnicodeString::fromUTF8(
        icu::StringPiece(texto.data(), static_cast<int32_t>(texto.size())));
    if (U_SUCCESS(estado))
        decomposto = nfd->normalize(origem, estado);
    if (U_FAILURE(estado))
        decomposto = origem;
    // What is left of a letter once its accent is a mark of its own, and
    // printable ASCII as it is; anything else has no place in the code.
    std::string ascii;
    for (int32_t i = 0; i < decomposto.length(); ++i) {
        const char16_t c = decomposto.charAt(i);
        if (c >= 0x20 && c <= 0x7E)
            ascii += static_cast<char>(c);
    }
    ascii = aparado(ascii);
    // The cut counts bytes, which are characters here since only ASCII is left, and the second
    // trim keeps a blank at the cut from ending the text; maximo as npos never cuts.
    if (ascii.size() > maximo)
        ascii = aparado(ascii.substr(0, maximo));
    return ascii;
}

namespace {

// FNV-1a over the number's bytes, as 8 base-36 characters: no two numbers a
// shop would issue share them but by a chance of one in trillions.
std::string resumo_curto(std::string_view texto) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : texto) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    static constexpr char ALGARISMOS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string resumo(8, '0');
    // Fills the eight characters from the right with base-36 digits of the hash, so the result is
    // h modulo 36 to the 8th, leading zeros kept.
    for (std::size_t i = resumo.size(); i-- > 0;) {
        resumo[i] = ALGARISMOS[h % 36];
        h /= 36;
    }
    return resumo;
}

bool letra_ou_digito(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || digito(c);
}

} // namespace

// The raw number, not a trimmed one, is compared with its letters and digits, so a blank at either
// end also sends it to the hashed form.
std::string id_da_transacao(std::string_view numero) {
    if (aparado(numero).empty())
        return "***";
    std::string letras_e_digitos;
    for (char c : em_ascii(numero, std::string::npos))
        if (letra_ou_digito(c))
            letras_e_digitos += c;
    // Example: 'NP2026A' keeps itself; '017-01/12' loses its separators to '0170112' and becomes
    // that plus the 8-character hash of '017-01/12', at most 17 + 8 = 25 characters.
    if (letras_e_digitos == numero && numero.size() <= ID_MAXIMO)
        return letras_e_digitos;
    constexpr std::size_t RESUMO = 8;
    return letras_e_digitos.substr(0, ID_MAXIMO - RESUMO) + resumo_curto(numero);
}

// Each byte is XORed into the high half and shifted out most significant bit first, applying
// 0x1021 whenever a 1 leaves the top.
std::uint16_t crc16(std::string_view dados) {
    std::uint16_t crc = 0xFFFF;
    for (unsigned char byte : dados) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::optional<std::string> montar_payload(const Recebedor& recebedor,
                                          std::optional<std::int64_t> centavos,
                                          std::string_view id) {
    // Name and city are checked after reduction, so one that loses every character to em_ascii
    // makes no code. The key's limit: the 18 characters naming the Pix, 4 for the key's own id and
    // length, and 77 for the key make 99.
    const std::string nome = em_ascii(recebedor.nome, NOME_MAXIMO);
    const std::string cidade = em_ascii(recebedor.cidade, CIDADE_MAXIMA);
    // The key's template holds at most 99 characters: 18 of them name the Pix.
    if (recebedor.chave.empty() || recebedor.chave.size() > 77 || nome.empty() || cidade.empty() ||
        id.empty() || id.size() > ID_MAXIMO)
        return std::nullopt;

    std::string payload = campo("00", "01");
    payload += campo("26", campo("00", "br.gov.bcb.pix") + campo("01", recebedor.chave));
    payload += campo("52", "0000");
    payload += campo("53", "986");
    // A missing, zero or negative amount writes no '54' field. 150000 centavos print as '1500.00';
    // the largest that fits, 999999999999, prints as '9999999999.99', exactly 13 characters.
    if (centavos && *centavos > 0) {
        char valor[32];
        std::snprintf(valor, sizeof valor, "%lld.%02lld", static_cast<long long>(*centavos / 100),
                      static_cast<long long>(*centavos % 100));
        if (std::string_view(valor).size() > 13)
            return std::nullopt;
        payload += campo("54", valor);
    }
    payload += campo("58", "BR");
    payload += campo("59", nome);
    payload += campo("60", cidade);
    payload += campo("62", campo("05", id));
    // The CRC field's id and length go in before the CRC is computed, since the checksum covers
    // them too; its value is four upper-case hex digits.
    payload += "6304";
    char crc[5];
    std::snprintf(crc, sizeof crc, "%04X", static_cast<unsigned>(crc16(payload)));
    return payload + crc;
}

namespace {

// Words given that state an amount other than the figures', or none.
bool extenso_diz_outro_valor(const Nota& nota, Centavos valor) {
    if (!preenchido(nota.extenso))
        return false;
    const std::optional<Centavos> dito = ler_extenso(nota.extenso);
    return !dito || *dito != valor;
}

} // namespace

// A nullopt from montar_payload, such as a receiver without a key, also ends as an empty text.
std::string payload_da_nota(const Recebedor& recebedor, const Nota& nota) {
    const std::optional<Centavos> valor = ler_valor(nota.valor);
    // A note's code pays the note's amount: none for a note without one.
    if (!valor || *valor == 0 || extenso_diz_outro_valor(nota, *valor))
        return {};
    return montar_payload(recebedor, *valor, id_da_transacao(nota.numero)).value_or("");
}

std::optional<PayloadLido> ler_payload(std::string_view payload) {
    // Each field: a two-digit id, a two-digit length, the value.
    const auto campos = [](std::string_view texto) {
        std::vector<std::pair<std::string_view, std::string_view>> lidos;
        std::size_t i = 0;
        // A field needs its four header characters; a leftover of fewer than four, a non-digit
        // length or a length past the end makes the whole text unreadable and the lambda return no
        // fields.
        while (i + 4 <= texto.size()) {
            if (!digito(texto[i + 2]) || !digito(texto[i + 3]))
                return decltype(lidos){};
            const std::size_t tamanho =
                static_cast<std::size_t>((texto[i + 2] - '0') * 10 + (texto[i + 3] - '0'));
            if (i + 4 + tamanho > texto.size())
                return decltype(lidos){};
            lidos.emplace_back(texto.substr(i, 2), texto.substr(i + 4, tamanho));
            i += 4 + tamanho;
        }
        if (i != texto.size())
            return decltype(lidos){};
        return lidos;
    };
    PayloadLido lido;
    bool pix = false;
    // Fields are taken in order, so a repeated id keeps its last value; ids other than 26, 54, 59,
    // 60 and 62, the CRC's among them, are passed over.
    for (const auto& [id, valor] : campos(payload)) {
        if (id == "26") {
            for (const auto& [sub, conteudo] : campos(valor)) {
                if (sub == "00")
                    pix = conteudo == "br.gov.bcb.pix";
                else if (sub == "01")
                    lido.chave = conteudo;
            }
        } else if (id == "54") {
            lido.valor = valor;
        } else if (id == "59") {
            lido.nome = valor;
        } else if (id == "60") {
            lido.cidade = valor;
        } else if (id == "62") {
            for (const auto& [sub, conteudo] : campos(valor))
                if (sub == "05")
                    lido.id = conteudo;
        }
    }
    if (!pix || lido.chave.empty())
        return std::nullopt;
    return lido;
}

std::vector<Achado> conferir_pix(const Recebedor& recebedor, const Nota& nota) {
    std::vector<Achado> achados;
    // A note that carries a code is only checked against its creditor; the SemPix reasons below
    // concern notes that carry none.
    if (!nota.pix.empty()) {
        const ChaveLida chave = ler_chave(recebedor.chave);
        const bool cadastro =
            chave.valida() && (chave.tipo == TipoChave::Cpf || chave.tipo == TipoChave::Cnpj);
        // Both numbers go through analisar_cadastro, so the creditor's number and the key compare
        // in one form whatever dots and slashes the creditor's was typed with.
        if (cadastro && analisar_cadastro(nota.cpf_credor).caracteres !=
                            analisar_cadastro(chave.chave).caracteres) {
            const std::string tipo = chave.tipo == TipoChave::Cpf ? "CPF" : "CNPJ";
            const std::string numero = formatar_cadastro(chave.chave).value_or(chave.chave);
            achados.push_back(
                {TipoAchado::ChavePix, CHAVE_CPF_CREDOR,
                 "a chave Pix é o " + tipo + " " + numero + ", que não é o CPF/CNPJ do credor",
                 "A chave Pix é o " + tipo + " " + numero +
                     ", que não é o CPF/CNPJ do credor nesta nota: quem pagar pelo código paga a "
                     "esse " +
                     tipo + ", e quem tiver a nota pode não ser ele."});
        }
        return achados;
    }
    const std::optional<Centavos> valor = ler_valor(nota.valor);
    if (!valor || *valor == 0)
        return achados;
    const std::string em_reais = "R$ " + formatar_valor(*valor);
    // The words are checked before the limit, so a note failing both gets only the words' notice.
    if (extenso_diz_outro_valor(nota, *valor))
        achados.push_back(
            {TipoAchado::SemPix, CHAVE_EXTENSO,
             "o valor por extenso não diz " + em_reais + "; a nota sai sem o código Pix",
             "O valor por extenso não diz " + em_reais +
                 ", e é o extenso que vale: a nota sai sem o código Pix, que "
                 "cobraria " +
                 em_reais + "."});
    else if (*valor > CENTAVOS_MAXIMOS_NO_CODIGO)
        achados.push_back(
            {TipoAchado::SemPix, CHAVE_VALOR,
             em_reais + " passa do maior valor que um código Pix comporta (R$ " +
                 formatar_valor(CENTAVOS_MAXIMOS_NO_CODIGO) + "); a nota sai sem o código Pix",
             "O valor " + em_reais + " passa do maior que um código Pix comporta (R$ " +
                 formatar_valor(CENTAVOS_MAXIMOS_NO_CODIGO) + "): a nota sai sem o código Pix."});
    return achados;
}

RecebedorConferido conferir_recebedor(const Recebedor& digitado) {
    RecebedorConferido conferido;
    conferido.recebedor = {aparado(digitado.chave), aparado(digitado.nome),
                           aparado(digitado.cidade)};
    Recebedor& r = conferido.recebedor;
    if (r.chave.empty())
        return conferido;
    const ChaveLida chave = ler_chave(r.chave);
    if (!chave.valida()) {
        conferido.erro = chave.erro;
        return conferido;
    }
    // The key is replaced by its payload form only once valid; the checks below stop at the first
    // problem, so one error is reported at a time.
    r.chave = chave.chave;
    if (r.nome.empty())
        conferido.erro = "Informe o nome do recebedor do Pix.";
    else if (em_ascii(r.nome, NOME_MAXIMO).empty())
        conferido.erro = "O nome do recebedor do Pix não tem nenhuma letra ou número que o Pix "
                         "aceite (só letras sem acento, números e sinais comuns).";
    else if (r.cidade.empty())
        conferido.erro = "Informe a cidade do recebedor do Pix.";
    else if (em_ascii(r.cidade, CIDADE_MAXIMA).empty())
        conferido.erro = "A cidade do recebedor do Pix não tem nenhuma letra ou número que o "
                         "Pix aceite (só letras sem acento, números e sinais comuns).";
    return conferido;
}

} // namespace np::pix
