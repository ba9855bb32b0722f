#pragma once

// Where the command line may write its PDF: never over a file it reads for
// this run or keeps in the working directory, and only over a regular file.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace np::lote {

// What the refusal says of an input named on the command line.
inline constexpr const char* ENTRADA = "um dos arquivos de entrada e seria apagado";

// A file the PDF must not replace, and what it is and would become, as the
// refusal says it ("o registro de notas e seria apagado"...).
struct ArquivoProtegido {
    std::filesystem::path caminho;
    std::string o_que;
};

// The files the program keeps in the working directory (its data files, the
// register with its journal files, the preview's and the printer's PDFs) and
// the pictures the saved data there names.
std::vector<ArquivoProtegido> arquivos_do_programa();

// The files one note is made from besides the data file itself: the
// additional data beside it and the pictures it names.
std::vector<ArquivoProtegido> entradas_dos_dados(const std::filesystem::path& dados);

// Why `pdf` may not be written: the refusal, as a usage error, when it is one
// of `protegidos`, compared after links are followed (a dangling one too) and
// hard links known as the same file. nullopt when it is none of them.
std::optional<std::string> destino_protegido(const std::string& pdf,
                                             const std::vector<ArquivoProtegido>& protegidos);

// Why the file at `pdf` can't be replaced by the document ("é uma pasta"...):
// a folder, a FIFO, a device or a socket (also through a link). nullopt for a
// regular file or nothing at all.
std::optional<std::string> destino_nao_substituivel(const std::string& pdf);

} // namespace np::lote
