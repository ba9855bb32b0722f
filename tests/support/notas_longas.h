/*
 * Builds notes for layout checks. nota_curta gives a short note with the main fields set.
 * casos_longos derives named variants from it, each replacing a few fields with the long strings
 * declared here. The long strings are shared so that several cases combine the same values, and
 * curta_com lets each case state only the fields it changes.
 */
#pragma once

// Notes with the long values real users type: company names as registered
// (in capitals too), addresses with complement and CEP, amounts in the
// hundreds of millions in words, long numbers and places.

#include "regras/nota.h"

#include <string>
#include <vector>

namespace np::teste {

// The company name in mixed case; EMPRESA_MAIUSCULAS is the same text in capitals, so cases using
// one or the other differ only in letter case.
inline const std::string EMPRESA =
    "Comércio de Materiais de Construção Irmãos Albuquerque Cavalcanti Ltda";
inline const std::string EMPRESA_MAIUSCULAS =
    "COMÉRCIO DE MATERIAIS DE CONSTRUÇÃO IRMÃOS ALBUQUERQUE CAVALCANTI LTDA";
// These words spell out 999.999.999,99, and most cases that use them set valor to that figure too;
// semAvalistaSemCpfDoCredor keeps the short note's 1.500,00, so its words and amount disagree.
inline const std::string EXTENSO_GRANDE =
    "Novecentos e noventa e nove milhões novecentos e noventa e nove mil novecentos e noventa e "
    "nove reais e noventa e nove centavos";
inline const std::string ENDERECO =
    "Rua das Acácias, 123, apto 45, Jardim Satélite, São José dos Campos - SP, CEP 12230-000";
// Longer than ENDERECO; enderecosDevedorEAvalista and tudoJunto give the short one to the debtor
// and this one to the guarantor, side by side.
inline const std::string ENDERECO_LONGO =
    "Avenida Presidente Juscelino Kubitschek de Oliveira, 1909, Torre Sul, 25º andar, Vila Nova "
    "Conceição, São Paulo - SP, CEP 04543-907";
inline const std::string LOCAL_LONGO =
    "Agência Central do Banco do Brasil, Praça da Sé, São Paulo - SP";

// A short note whose values fit the page's places as they always have.
inline Nota nota_curta() {
    Nota nota;
    nota.numero = "017";
    nota.vencimento = "10/05/2026";
    nota.valor = "1.500,00";
    nota.extenso = "Mil e quinhentos reais";
    nota.credor = "Loja Modelo";
    nota.cpf_credor = "000.000.000-00";
    nota.cidade = "Curitiba";
    nota.emissao = "15/04/2026";
    nota.devedor = "Cliente Exemplo";
    nota.cpf_devedor = "123.456.789-09";
    return nota;
}

// The same note with taxpayer numbers whose check digits hold, for pages
// that must go out without a question.
inline Nota nota_curta_valida() {
    // Starts from nota_curta, so every other field matches it; only the two taxpayer numbers
    // change, the creditor's to a number in CNPJ form.
    Nota nota = nota_curta();
    nota.cpf_credor = "12.345.678/0001-95";
    nota.cpf_devedor = "529.982.247-25";
    return nota;
}

// One named row of casos_longos; nome labels the case and nota is the note it checks.
struct CasoLongo {
    const char* nome;
    Nota nota;
};

// Takes a plain function pointer, which the captureless lambdas in casos_longos convert to; the
// adjustment always works on a fresh copy of nota_curta.
inline Nota curta_com(void (*ajuste)(Nota&)) {
    Nota nota = nota_curta();
    ajuste(nota);
    return nota;
}

// Every case but the last starts from nota_curta and overrides only the fields its body sets;
// tudoVazio is a default-constructed Nota instead, with no field filled from the short note.
inline std::vector<CasoLongo> casos_longos() {
    return {
        {"empresaNoCorpo", curta_com([](Nota& n) {
             n.credor = EMPRESA;
             n.extenso = EXTENSO_GRANDE;
             n.valor = "999.999.999,99";
             n.local_pagamento = LOCAL_LONGO;
         })},
        {"empresaEmMaiusculas", curta_com([](Nota& n) {
             n.credor = EMPRESA_MAIUSCULAS;
             n.cpf_credor = "12.345.678/0001-95";
         })},
        {"enderecosDevedorEAvalista", curta_com([](Nota& n) {
             n.endereco_devedor = ENDERECO;
             n.avalista = "José Roberto Fernandes da Silva Pereira Nascimento Júnior";
             n.cpf_avalista = "111.444.777-35";
             n.endereco_avalista = ENDERECO_LONGO;
         })},
        {"nomesLongosLadoALado", curta_com([](Nota& n) {
             n.devedor = "Maria Aparecida dos Santos Oliveira de Albuquerque Cavalcanti";
             n.avalista = "JOSÉ ROBERTO FERNANDES DA SILVA PEREIRA NASCIMENTO JÚNIOR";
         })},
        {"numeroLongo", curta_com([](Nota& n) { n.numero = "2026/000123-ABCDEF"; })},
        {"numeroMuitoLongo", curta_com([](Nota& n) {
             n.numero = "CONTRATO-2026/000123-ABCDEF-PARCELA-0001-DE-0120-LOJA-CENTRO";
         })},
        {"cidadeLonga", curta_com([](Nota& n) {
             n.cidade = "São José dos Campos, Estado de São Paulo, República Federativa do Brasil";
         })},
        {"semAvalistaSemCpfDoCredor", curta_com([](Nota& n) {
             n.credor = EMPRESA;
             n.cpf_credor = "";
             n.extenso = EXTENSO_GRANDE;
         })},
        {"tudoJunto", curta_com([](Nota& n) {
             n.numero = "2026/000123-ABCDEF";
             n.credor = EMPRESA_MAIUSCULAS;
             n.cpf_credor = "12.345.678/0001-95";
             n.extenso = EXTENSO_GRANDE;
             n.valor = "999.999.999,99";
             n.local_pagamento = LOCAL_LONGO;
             n.cidade = "São José dos Campos";
             n.devedor = "Maria Aparecida dos Santos Oliveira de Albuquerque Cavalcanti";
             n.endereco_devedor = ENDERECO;
             n.avalista = "José Roberto Fernandes da Silva Pereira Nascimento Júnior";
             n.cpf_avalista = "111.444.777-35";
             n.endereco_avalista = ENDERECO_LONGO;
         })},
        {"palavrasSemEspacos", curta_com([](Nota& n) {
             // Single words of 120 and 90 letters, with no space anywhere to break a line at.
             n.credor = std::string(120, 'W');
             n.devedor = std::string(90, 'M');
         })},
        {"tudoVazio", Nota{}},
    };
}

} // namespace np::teste
