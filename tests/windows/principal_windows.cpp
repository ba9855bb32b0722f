// Built only by compilar_windows.sh with the MinGW cross compiler, so the Win32
// backend keeps compiling and linking although the tests run on Linux. Run on
// Windows it lists the printers and writes one small file.

#include "platform/arquivo.h"
#include "platform/impressoras.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    using namespace np::plataforma;
    try {
        auto impressoras = criar_impressoras_do_sistema();
        for (const std::string& nome : impressoras->listar())
            std::printf("impressora: %s\n", nome.c_str());
        if (auto padrao = impressoras->padrao())
            std::printf("padrão: %s\n", padrao->c_str());
        gravar_arquivo_inteiro("teste_windows.txt", "Nota Promissória\n");
        if (argc == 3)
            impressoras->imprimir(argv[1], argv[2]);
        std::printf("parâmetros: %s\n", parametros_printto("Microsoft Print to PDF").c_str());
    } catch (const std::exception& erro) {
        std::fprintf(stderr, "erro: %s\n", erro.what());
        return 1;
    }
    return 0;
}
