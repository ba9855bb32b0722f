/*
 * Checks a composed note before it is saved or printed and turns what it finds into questions for
 * the user. conferir_nota gathers findings (Achado) for blank required fields, a guarantor without
 * a taxpayer number, CPF/CNPJ numbers that fail validation, words that state another amount than
 * the figure, and a due date before the issue date. perguntas_antes_de_emitir then merges every
 * missing-field finding into one question and asks one more question per other finding, each
 * ending with the save-or-print question. recusar_valor and datas_ilegiveis are separate checks
 * that report a bad amount or an unreadable date instead of asking about it.
 */
#include "regras/conferencia.h"

#include "regras/cpf_cnpj.h"
#include "regras/data.h"
#include "regras/dinheiro.h"
#include "regras/extenso.h"
#include "regras/mascaras.h"
#include "regras/texto.h"

#include <optional>

namespace np {

std::string pergunta_final(Emissao emissao) {
    return emissao == Emissao::Salvar ? "Salvar mesmo assim?" : "Imprimir mesmo assim?";
}

namespace {

// Finds the field through its member pointer in CAMPOS_NOTA; an unknown key yields a
// function-static empty string, so the reference stays valid after return and the field counts as
// blank.
const std::string& valor_de(const Nota& nota, std::string_view chave) {
    for (const CampoNota& campo : CAMPOS_NOTA) {
        if (campo.chave == chave)
            return nota.*campo.membro;
    }
    static const std::string vazio;
    return vazio;
}

// The amount as the speller takes it. An amount as people write it is read as
// such ("1234" is a thousand reais); what that reading refuses counts its
// digits as centavos, as the form's mask does.
std::string digitos_do_valor(std::string_view valor) {
    if (const auto centavos = ler_valor(valor))
        return digitos_de(*centavos);
    return so_digitos(valor);
}

void conferir_cadastros(const Nota& nota, std::vector<Achado>& achados) {
    struct Papel {
        const char* nome;
        std::string_view chave;
        const std::string* valor;
    };
    // Each role pairs the key its finding points the form at with the value checked; a blank value
    // is skipped, as it is not wrong but missing.
    const Papel papeis[] = {{"credor", CHAVE_CPF_CREDOR, &nota.cpf_credor},
                            {"devedor", CHAVE_CPF_DEVEDOR, &nota.cpf_devedor},
                            {"avalista", CHAVES_ADICIONAIS[3], &nota.cpf_avalista}};
    for (const Papel& papel : papeis) {
        if (papel.valor->empty())
            continue;
        const Cadastro cadastro = analisar_cadastro(*papel.valor);
        // Anything not shaped like a CPF or CNPJ is another document's number,
        // taken as typed.
        if (cadastro.tipo == TipoCadastro::Nenhum || cadastro.valido)
            continue;
        achados.push_back(
            {TipoAchado::Cadastro, papel.chave,
             entre_aspas(*papel.valor) + " não é um CPF/CNPJ válido",
             std::string("O CPF/CNPJ do ") + papel.nome + " (" + *papel.valor + ") não é válido."});
    }
}

// No finding when the words are blank, the amount has no digits, or the amount can't be spelled:
// only a mismatch against a known spelling is reported.
void conferir_extenso(const Nota& nota, std::vector<Achado>& achados) {
    if (!preenchido(nota.extenso))
        return;
    const std::string digitos = digitos_do_valor(nota.valor);
    if (digitos.empty())
        return;
    const std::optional<std::string> palavras = valor_por_extenso(digitos);
    if (!palavras)
        return;
    // The amount the words state is what binds, however it is spelled.
    const std::size_t significativo = digitos.find_first_not_of('0');
    // Leading zeros are stripped so the digits compare as the words' amount renders them: "000150"
    // becomes "150", and all zeros becomes "0".
    const std::string valor =
        significativo == std::string::npos ? "0" : digitos.substr(significativo);
    // Compares amounts, not spellings: words in another valid wording of the same amount pass, and
    // only an unreadable or different amount reaches the finding.
    if (const std::optional<Centavos> dito = ler_extenso(nota.extenso);
        dito && digitos_de(*dito) == valor)
        return;
    achados.push_back(
        {TipoAchado::Extenso, CHAVE_EXTENSO,
         entre_aspas(nota.extenso) + " não corresponde a R$ " + nota.valor + ", que se escreve " +
             entre_aspas(*palavras),
         "O valor por extenso não corresponde a R$ " + nota.valor + ":\n" + *palavras});
}

} // namespace

// Lists the due and issue dates that have text but don't parse; a blank date is not listed here.
std::vector<std::string_view> datas_ilegiveis(const Nota& nota) {
    std::vector<std::string_view> ilegiveis;
    for (const IdCampo id : {IdCampo::Vencimento, IdCampo::Emissao}) {
        const CampoNota& campo = campo_nota(id);
        const std::string& texto = nota.*campo.membro;
        if (!texto.empty() && !ler_data(texto))
            ilegiveis.push_back(campo.chave);
    }
    return ilegiveis;
}

namespace {

void conferir_vencimento(const Nota& nota, std::vector<Achado>& achados) {
    const std::optional<Data> vencimento = ler_data(nota.vencimento);
    const std::optional<Data> emissao = ler_data(nota.emissao);
    // A date that doesn't parse gives no finding here, and equal dates pass: only a due date
    // strictly earlier than the issue date counts.
    if (!vencimento || !emissao || !(*vencimento < *emissao))
        return;
    achados.push_back({TipoAchado::VenceAntes, CHAVE_VENCIMENTO,
                       entre_aspas(nota.vencimento) + " é anterior à data de emissão " +
                           entre_aspas(nota.emissao),
                       "O vencimento (" + nota.vencimento + ") é anterior à data de emissão (" +
                           nota.emissao + ")."});
}

std::string texto_faltando(const std::vector<std::string_view>& faltando, Emissao emissao,
                           bool conjunto) {
    std::string texto = conjunto ? "Faltam dados obrigatórios das notas:\n"
                                 : "Faltam dados obrigatórios da nota:\n";
    for (std::string_view chave : faltando)
        texto += "• " + std::string(nome_do_campo(chave)) + "\n";
    texto += conjunto ? "\nSem eles, as notas podem não ter validade como notas promissórias.\n"
                      : "\nSem eles, a nota pode não ter validade como nota promissória.\n";
    return texto + pergunta_final(emissao);
}

} // namespace

// Text made only of whitespace counts as not filled.
bool preenchido(std::string_view texto) {
    return texto.find_first_not_of(" \t\r\n\v\f") != std::string_view::npos;
}

// A blank amount is not refused here; an amount is refused when ler_valor can't read it or it
// reads as zero centavos, with both a short and a dialog message.
std::optional<ValorRecusado> recusar_valor(std::string_view valor) {
    if (!preenchido(valor))
        return std::nullopt;
    const std::optional<Centavos> centavos = ler_valor(valor);
    if (!centavos)
        return ValorRecusado{
            "valor inválido " + entre_aspas(valor) + " (use 1.234,56, 1234,56 ou 1234)",
            "Valor inválido: " + std::string(CHAVE_VALOR) + "\nUse o formato 1.234,56"};
    if (*centavos == 0)
        return ValorRecusado{"valor zero " + entre_aspas(valor) +
                                 " (informe um valor de pelo menos R$ 0,01)",
                             "Valor inválido: " + std::string(CHAVE_VALOR) +
                                 "\nInforme um valor de pelo menos R$ 0,01"};
    return std::nullopt;
}

// A note with no due date is payable on sight, and whitespace alone counts as no due date.
bool pagavel_a_vista(const Nota& nota) {
    return !preenchido(nota.vencimento);
}

void cadastros_na_forma(Nota& nota) {
    for (std::string Nota::*membro : {&Nota::cpf_credor, &Nota::cpf_devedor, &Nota::cpf_avalista})
        nota.*membro = cadastro_na_forma(nota.*membro);
}

// Turns a field key into its display name by dropping the trailing colon: "Número:" becomes
// "Número".
std::string_view nome_do_campo(std::string_view chave) {
    if (chave.ends_with(':'))
        chave.remove_suffix(1);
    return chave;
}

std::vector<Achado> conferir_nota(const Nota& nota) {
    std::vector<Achado> achados;
    // Each required field that is blank or whitespace gives a Faltando finding with no message of
    // its own; the question text is built later from all of them.
    for (std::string_view chave : CHAVES_OBRIGATORIAS) {
        if (!preenchido(valor_de(nota, chave)))
            achados.push_back({TipoAchado::Faltando, chave, "obrigatório", ""});
    }
    // A guarantor is bound by the signature, but the holder must be able to
    // tell who signed: an aval without an identification is as weak as a
    // maker without one.
    if (nota.tem_avalista() && !preenchido(nota.cpf_avalista))
        achados.push_back(
            {TipoAchado::Faltando, campo_nota(IdCampo::CpfAvalista).chave, "obrigatório", ""});
    conferir_cadastros(nota, achados);
    conferir_extenso(nota, achados);
    conferir_vencimento(nota, achados);
    return achados;
}

std::vector<Pergunta> perguntas_antes_de_emitir(const std::vector<Achado>& achados, Emissao emissao,
                                                bool conjunto) {
    std::vector<Pergunta> perguntas;
    std::vector<std::string_view> faltando;
    for (const Achado& achado : achados) {
        if (achado.tipo == TipoAchado::Faltando)
            faltando.push_back(achado.campo);
    }
    // All missing fields go into one question, which points at the first of them; the other
    // findings follow, one question each, in the order conferir_nota found them.
    if (!faltando.empty())
        perguntas.push_back({texto_faltando(faltando, emissao, conjunto), faltando.front()});
    for (const Achado& achado : achados) {
        if (achado.tipo != TipoAchado::Faltando)
            perguntas.push_back({achado.aviso + "\n" + pergunta_final(emissao), achado.campo});
    }
    return perguntas;
}

// Runs the checks and asks about them in one step, with the set flag left at its default.
std::vector<Pergunta> perguntas_antes_de_emitir(const Nota& nota, Emissao emissao) {
    return perguntas_antes_de_emitir(conferir_nota(nota), emissao);
}

} // namespace np
