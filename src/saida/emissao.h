#pragma once

// The steps every document the window writes goes through once its checks
// passed, for a single note and for an installment book alike: composed and
// written, recorded, the form's data kept, and one last box that says what
// became of each. Only the words and the steps themselves differ.

#include "regras/conferencia.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace np::comum {
class Dialogos;
} // namespace np::comum

namespace np::plataforma {
class Impressoras;
} // namespace np::plataforma

namespace np::saida {

struct Emissor {
    // Words. Each "…foi…" begins a sentence the flow completes.
    std::string erro_ao_salvar;   // "Erro ao salvar a nota: "
    std::string erro_ao_imprimir; // "Erro ao processar impressão: "
    std::string foi_salva;        // "A nota foi salva"
    std::string foi_impressa;     // "A nota foi impressa"
    std::string foi_enviada;      // "A nota foi enviada"
    std::string sem_registro;     // ", mas não pôde ser registrada: "
    std::string salva_em;         // "Nota Promissória salva em " (the path follows)
    QString enviada_para;         // "Documento enviado para: "

    // Steps; each throws on failure.
    std::function<void(const std::string& caminho)> compor;
    std::function<void(Emissao, const std::string& destino)> registrar;
    std::function<void()> salvar_dados;
    // Where a print is composed before it is sent.
    std::function<std::filesystem::path()> caminho_do_trabalho;
};

// Absolute path of `nome` in the working directory of this moment, where a
// print is composed before it is sent. Throws plataforma::ErroArquivo when the
// working directory was removed under the program.
std::filesystem::path caminho_na_pasta_de_trabalho(std::string_view nome);

// After the save dialog gave `caminho`: the document written whole there,
// then recorded, then the form's data, which is written only once the document
// stands.
void salvar_em(const Emissor& emissor, const std::string& caminho, comum::Dialogos& dialogos);

// Whether `impressora`, the selector's choice, can be printed to: an empty
// choice gets the "Aviso" asking for one, and a name the Windows backend would
// refuse its "Erro" (`erro_ao_imprimir` first) on every system, before
// anything is written. With `impressoras`, an empty choice where there is
// nothing to choose says why (no print service, no printer installed) and,
// given `salvar`, offers to save the PDF instead, which it then does.
bool impressora_aceita(const std::string& impressora, const std::string& erro_ao_imprimir,
                       comum::Dialogos& dialogos, plataforma::Impressoras* impressoras = nullptr,
                       const std::function<void()>& salvar = {});

// The form's data first, so it is kept even when composing or printing fails;
// its failure does not hold the print back. Then composed, sent to
// `impressora` (already checked) and recorded.
void imprimir_em(const Emissor& emissor, const std::string& impressora,
                 comum::Dialogos& dialogos, plataforma::Impressoras& impressoras);

} // namespace np::saida
