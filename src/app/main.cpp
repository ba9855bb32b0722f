#include "app/nota_promissoria_app.h"
#include "app/dialogos_qt.h"
#include "platform/impressoras.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication aplicacao(argc, argv);
    QMainWindow root;
    auto impressoras = np::plataforma::criar_impressoras_do_sistema();
    auto dialogos = np::plataforma::criar_dialogos_qt(&root);
    np::NotaPromissoriaApp app(&root, *impressoras, *dialogos);
    root.show();
    return aplicacao.exec();
}
