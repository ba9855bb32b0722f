#pragma once

// The receipt a creditor gives when a note is paid, whole or in part: one A4
// page in the note's fonts.

#include "regras/data.h"
#include "regras/dinheiro.h"

#include <string>

namespace np::documento {

struct Recibo {
    std::string devedor;
    std::string cpf_devedor;
    Centavos valor_pago = 0;
    std::string numero;
    std::string vencimento; // as on the note
    std::string cidade;
    Data data_pagamento;
    std::string credor;
    std::string cpf_credor;
    // A payment that leaves part of the note open.
    bool parcial = false;
};

// "Recebi de {devedor}, CPF/CNPJ {…}, a importância de R$ {valor} ({por
// extenso}), referente à quitação da Nota Promissória nº {número}, com
// vencimento em {vencimento}." A partial payment is "referente ao pagamento
// parcial da Nota Promissória nº …". A taxpayer number or due date the note
// doesn't have leaves its words out.
std::string montar_frase_recibo(const Recibo& recibo);

// "{Cidade}, {data do pagamento}."
std::string montar_local_e_data(const Recibo& recibo);

// The receipt written whole to `caminho` (UTF-8). Throws ErroComposicao or
// plataforma::ErroArquivo, and then leaves `caminho` as it was.
void construir_recibo(const std::string& caminho, const Recibo& recibo);

} // namespace np::documento
