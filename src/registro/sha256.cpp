#include "registro/sha256.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace np::registro {

std::string sha256_hex(std::string_view bytes) {
    // No copy of the picture: the hash reads the caller's bytes.
    const QByteArray vista =
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QCryptographicHash::hash(vista, QCryptographicHash::Sha256).toHex().toStdString();
}

} // namespace np::registro
