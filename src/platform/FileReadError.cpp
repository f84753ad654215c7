#include "platform/FileReadError.h"

#include <QFile>

namespace lirwen {

FileReadError::FileReadError(const QString &systemText)
    : ComponentError(QStringLiteral("lirwen.FileReadError"), 1, systemText)
{
}

QByteArray FileReadError::readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileReadError(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileReadError(file.errorString());
    return bytes;
}

} // namespace lirwen
