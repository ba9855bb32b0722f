#pragma once

#include "regras/campos.h"

#include <array>
#include <string>
#include <string_view>

namespace np {

// One note as every page, file and table of the program sees it. The texts are
// what the user typed (UTF-8, untrimmed); the label-keyed records exist only
// where the saved-data files are read and written.
struct Nota {
    std::string numero;
    std::string vencimento;
    std::string valor;
    std::string extenso;
    std::string credor;
    std::string cpf_credor;
    std::string cidade;
    std::string emissao;
    std::string devedor;
    std::string cpf_devedor;

    // Optional; empty means the element is not on the page.
    std::string local_pagamento;
    std::string endereco_devedor;
    std::string avalista;
    std::string cpf_avalista;
    std::string endereco_avalista;

    bool tem_avalista() const {
        return !avalista.empty() || !cpf_avalista.empty() || !endereco_avalista.empty();
    }
    bool operator==(const Nota&) const = default;
};

// Each member under the label that names it in the form and in the files: the
// ten fields first, in form order, then the five optional values.
struct CampoNota {
    std::string_view chave;
    std::string Nota::*membro;
};

// clang-format off
inline const std::array<CampoNota, 15> CAMPOS_NOTA = {{
    {CHAVES_CAMPOS[0], &Nota::numero},
    {CHAVES_CAMPOS[1], &Nota::vencimento},
    {CHAVES_CAMPOS[2], &Nota::valor},
    {CHAVES_CAMPOS[3], &Nota::extenso},
    {CHAVES_CAMPOS[4], &Nota::credor},
    {CHAVES_CAMPOS[5], &Nota::cpf_credor},
    {CHAVES_CAMPOS[6], &Nota::cidade},
    {CHAVES_CAMPOS[7], &Nota::emissao},
    {CHAVES_CAMPOS[8], &Nota::devedor},
    {CHAVES_CAMPOS[9], &Nota::cpf_devedor},
    {CHAVES_ADICIONAIS[0], &Nota::local_pagamento},
    {CHAVES_ADICIONAIS[1], &Nota::endereco_devedor},
    {CHAVES_ADICIONAIS[2], &Nota::avalista},
    {CHAVES_ADICIONAIS[3], &Nota::cpf_avalista},
    {CHAVES_ADICIONAIS[4], &Nota::endereco_avalista},
}};
// clang-format on

// The note of a label-keyed snapshot; absent keys are empty values.
inline Nota nota_de(const ValoresCampos& valores) {
    Nota nota;
    for (const CampoNota& campo : CAMPOS_NOTA) {
        if (auto it = valores.find(campo.chave); it != valores.end())
            nota.*campo.membro = it->second;
    }
    return nota;
}

// The label-keyed snapshot of a note: the ten fields always, an optional value
// only when it is set.
inline ValoresCampos valores_de(const Nota& nota) {
    ValoresCampos valores;
    for (std::size_t i = 0; i < CAMPOS_NOTA.size(); ++i) {
        const std::string& texto = nota.*CAMPOS_NOTA[i].membro;
        if (i < CHAVES_CAMPOS.size() || !texto.empty())
            valores.emplace(std::string(CAMPOS_NOTA[i].chave), texto);
    }
    return valores;
}

} // namespace np
