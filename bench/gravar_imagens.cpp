// Writes the benchmarks' logo and watermark into a folder, for the scripts that
// time the program from outside: gravar_imagens PASTA.
#include "imagens_de_teste.h"

#include <QGuiApplication>

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "uso: gravar_imagens PASTA\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacao(argc, argv);
    try {
        const np::bench::ImagensDeTeste imagens = np::bench::gravar_imagens_de_teste(argv[1]);
        std::cout << imagens.logo.string() << '\n' << imagens.marca.string() << '\n';
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
