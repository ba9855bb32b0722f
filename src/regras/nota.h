#pragma once

#include "regras/campos.h"

#include <array>
#include <memory>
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

    // The Pix code that pays this note (its BR Code payload), printed as a QR
    // code beside the body; empty for a note without one. It is made when the
    // note is issued and kept with it, so a reprint pays what the note did.
    std::string pix;

    bool tem_avalista() const {
        return !avalista.empty() || !cpf_avalista.empty() || !endereco_avalista.empty();
    }
    bool operator==(const Nota&) const = default;
};

// The pictures a note was composed with, byte for byte as they went into the
// page; null where there was none (or a logo that could not be drawn). The
// register keeps them with the note, so that a reprint is the same page.
struct ImagensDaNota {
    std::shared_ptr<const std::string> logo;
    std::shared_ptr<const std::string> marca;
};

// Which half of its A4 sheet a note is printed on: the upper one alone, or
// either of a sheet of two. What is written on its back goes behind it.
enum class MetadeDaFolha { Superior, Inferior };

// Note `indice` (from 0) of notes printed `por_folha` (1 or 2) to a sheet:
// with two, every second one goes under the cut line.
inline MetadeDaFolha metade_da_folha(std::size_t indice, int por_folha) {
    return por_folha == 2 && indice % 2 == 1 ? MetadeDaFolha::Inferior : MetadeDaFolha::Superior;
}

// A value of a note, known by this id wherever the program handles it; its
// label is only what the person reads and the files' key.
enum class IdCampo {
    Numero,
    Vencimento,
    Valor,
    Extenso,
    Credor,
    CpfCredor,
    Cidade,
    Emissao,
    Devedor,
    CpfDevedor,
    LocalPagamento,
    EnderecoDevedor,
    Avalista,
    CpfAvalista,
    EnderecoAvalista,
};

// What a value is, which decides how it is typed and checked: a date takes
// the DD/MM/AAAA mask, an amount the money mask (and fills in its words), a
// taxpayer number is checked by its digits and shaped when left.
enum class TipoCampo { Texto, Data, Dinheiro, Cadastro };

// Each member under the label that names it in the form and in the files: the
// ten fields first, in form order, then the five optional values.
struct CampoNota {
    std::string_view chave;
    std::string Nota::*membro;
    IdCampo id;
    TipoCampo tipo;
};

// clang-format off
inline const std::array<CampoNota, 15> CAMPOS_NOTA = {{
    {CHAVES_CAMPOS[0], &Nota::numero, IdCampo::Numero, TipoCampo::Texto},
    {CHAVES_CAMPOS[1], &Nota::vencimento, IdCampo::Vencimento, TipoCampo::Data},
    {CHAVES_CAMPOS[2], &Nota::valor, IdCampo::Valor, TipoCampo::Dinheiro},
    {CHAVES_CAMPOS[3], &Nota::extenso, IdCampo::Extenso, TipoCampo::Texto},
    {CHAVES_CAMPOS[4], &Nota::credor, IdCampo::Credor, TipoCampo::Texto},
    {CHAVES_CAMPOS[5], &Nota::cpf_credor, IdCampo::CpfCredor, TipoCampo::Cadastro},
    {CHAVES_CAMPOS[6], &Nota::cidade, IdCampo::Cidade, TipoCampo::Texto},
    {CHAVES_CAMPOS[7], &Nota::emissao, IdCampo::Emissao, TipoCampo::Data},
    {CHAVES_CAMPOS[8], &Nota::devedor, IdCampo::Devedor, TipoCampo::Texto},
    {CHAVES_CAMPOS[9], &Nota::cpf_devedor, IdCampo::CpfDevedor, TipoCampo::Cadastro},
    {CHAVES_ADICIONAIS[0], &Nota::local_pagamento, IdCampo::LocalPagamento, TipoCampo::Texto},
    {CHAVES_ADICIONAIS[1], &Nota::endereco_devedor, IdCampo::EnderecoDevedor, TipoCampo::Texto},
    {CHAVES_ADICIONAIS[2], &Nota::avalista, IdCampo::Avalista, TipoCampo::Texto},
    {CHAVES_ADICIONAIS[3], &Nota::cpf_avalista, IdCampo::CpfAvalista, TipoCampo::Cadastro},
    {CHAVES_ADICIONAIS[4], &Nota::endereco_avalista, IdCampo::EnderecoAvalista, TipoCampo::Texto},
}};
// clang-format on

// The entry of the table for `id`; the table is in IdCampo's order.
inline const CampoNota& campo_nota(IdCampo id) {
    return CAMPOS_NOTA[static_cast<std::size_t>(id)];
}

// The entry whose label is `chave`; null for any other text.
inline const CampoNota* campo_de_rotulo(std::string_view chave) {
    for (const CampoNota& campo : CAMPOS_NOTA)
        if (campo.chave == chave)
            return &campo;
    return nullptr;
}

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
