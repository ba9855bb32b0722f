#pragma once

// The program's texts are UTF-8 std::strings; Qt's are QStrings.

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace np {

inline QString qs(std::string_view texto) {
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

inline std::string utf8(const QString& texto) {
    const QByteArray bytes = texto.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace np
