// A second program recording into the same register: gravar_notas ARQUIVO
// PREFIXO N records N notes numbered "PREFIXO-i", opening the register anew for
// each one, as the program does at each save or print.
#include "registro/registro.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "uso: gravar_notas ARQUIVO PREFIXO N\n";
        return 2;
    }
    const std::string prefixo = argv[2];
    const int quantidade = std::atoi(argv[3]);
    const auto logo = std::make_shared<const std::string>("logo comum");
    try {
        for (int i = 0; i < quantidade; ++i) {
            np::registro::RegistroNotas registro(argv[1], {.espera_ms = 20000});
            np::Nota nota;
            nota.numero = prefixo + "-" + std::to_string(i);
            nota.devedor = prefixo;
            nota.valor = "10,00";
            registro.registrar(nota, {logo, nullptr},
                               {np::registro::TipoEnvio::Salva, "/tmp/nota.pdf"});
        }
    } catch (const std::exception& e) {
        std::cerr << prefixo << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
