#include "app/UnreadableFile.h"

#include <QFile>

namespace lirwen {

QString UnreadableFile::moveAside(const QString &path)
{
    QString aside = path + QStringLiteral(".unreadable");
    for (int n = 2; QFile::exists(aside); ++n)
        aside = path + QStringLiteral(".unreadable-%1").arg(n);
    return QFile::rename(path, aside) ? aside : QString();
}

} // namespace lirwen
