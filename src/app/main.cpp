#include "app/dialogos_qt.h"
#include "app/fontes_qt.h"
#include "app/nota_promissoria_app.h"
#include "app/traducoes.h"
#include "lote/console.h"
#include "plataforma/impressoras.h"
#include "plataforma/pasta.h"
#include "plataforma/terminal.h"
#include "preview/impressao.h"
#include "versao.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMainWindow>

#include <iostream>

int main(int argc, char* argv[]) {
    // Any argument asks for the command-line face, which needs no display: no
    // QApplication is made for it.
    if (argc > 1)
        return np::lote::executar_console(argc, argv, np::preview::rasterizar_para_impressora);

    // Without a display Qt would abort with an English line: the person reads
    // what can be done instead.
    if (!np::plataforma::ha_tela_para_janelas()) {
        std::cerr << np::lote::SEM_TELA;
        return 1;
    }

    QApplication aplicacao(argc, argv);
    aplicacao.setApplicationVersion(QString::fromLatin1(np::VERSAO));
    if (!np::instalar_traducoes_qt(aplicacao))
        std::cerr << "Tradução do Qt (qtbase_pt_BR.qm) não encontrada em "
                  << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
                  << ": os diálogos do Qt ficam em inglês" << std::endl;
    const QString pasta_de_fontes =
        QDir(QCoreApplication::applicationDirPath()).filePath(np::PASTA_DE_FONTES);
    for (const QString& recusada : np::carregar_fontes(pasta_de_fontes))
        std::cerr << "Fonte não carregada: "
                  << QDir::toNativeSeparators(QDir(pasta_de_fontes).filePath(recusada)).toStdString()
                  << std::endl;
    QMainWindow root;
    // Where no program prints PDFs for the system, the backend prints the
    // pages drawn by the same renderer as the preview.
    auto impressoras =
        np::plataforma::criar_impressoras_do_sistema(np::preview::rasterizar_para_impressora);
    auto dialogos = np::comum::criar_dialogos_qt(&root);
    // Before anything is read: the saved form and the register live there.
    if (const std::string erro = np::plataforma::entrar_na_pasta_de_trabalho(); !erro.empty()) {
        dialogos->erro(QStringLiteral("Erro"),
                       QString::fromStdString("Não foi possível abrir a pasta de trabalho: " + erro));
        return 1;
    }
    // One stream for the program's diagnostic lines about the page (a logo
    // that can't be drawn), as the command line has them.
    np::NotaPromissoriaApp app(&root, *impressoras, *dialogos, std::cout);
    root.show();
    return aplicacao.exec();
}
