#pragma once

// How the command line tells what happened, shared by the single note and the
// batch: each message one line on standard error, after the program's name.

#include "lote/console.h"
#include "lote/opcoes.h"
#include "regras/falhas.h"

#include <optional>
#include <string>
#include <vector>

namespace np::lote {

inline constexpr const char* PROGRAMA = "nota-promissoria";

// "nota-promissoria: `mensagem`" on the error stream.
void falhar(Ambiente& ambiente, const std::string& mensagem);

// "não foi possível gravar "`pdf`": `falha`", unless `falha` already names
// the file (the file writer's own messages do): said once.
std::string falha_ao_gravar(const std::string& pdf, const std::string& falha);

// Only a regular file is replaced by the PDF (or a new one made): a folder, a
// FIFO, a device or a socket is refused before any work. True when it may go on.
bool destino_substituivel(const Opcoes& opcoes, Ambiente& ambiente);

// Tells a failure to keep the notes in the register, which changes nothing
// else, the exit status included. True when there was none.
bool avisar_registro(Ambiente& ambiente, const std::string& o_que_houve,
                     const std::optional<std::string>& falha);

// The notes stand whatever becomes of their record. True when kept.
template <class Passo>
bool registrar(Ambiente& ambiente, const std::string& o_que_houve, Passo&& passo) {
    if (!ambiente.registro)
        return false;
    return avisar_registro(ambiente, o_que_houve, falha_ao([&] { passo(*ambiente.registro); }));
}

// What holds the writing back, each on its line in order, then `resumo`; or,
// when nothing does, each finding --aceitar-avisos accepted as a warning line.
// True when the notes may be written.
bool relatar_conferencia(const std::vector<std::string>& impedem,
                         const std::vector<std::string>& aceitos, const std::string& resumo,
                         Ambiente& ambiente);

} // namespace np::lote
