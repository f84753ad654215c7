#include "dictionary/AsideCopy.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSaveFile>

namespace lirwen {

QString AsideCopy::suffix(const QByteArray &data)
{
    const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral(".unreadable-") + QString::fromLatin1(digest);
}

std::optional<QString> AsideCopy::keepFile(const QString &originalPath, const QByteArray &data)
{
    const QString path = originalPath + suffix(data);
    if (QFileInfo(path).isFile())
        return path;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return std::nullopt;
    return path;
}

} // namespace lirwen
