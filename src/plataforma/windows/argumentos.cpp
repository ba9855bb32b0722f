#include "plataforma/argumentos.h"

#include <QCoreApplication>

namespace np::plataforma {

// Windows hands the command line over as UTF-16, which every name is.
QStringList argumentos_do_programa(int, char*[]) {
    return QCoreApplication::arguments();
}

std::string bytes_do_argumento(const QString& argumento) {
    return argumento.toStdString();
}

} // namespace np::plataforma
