#include "app/VersionNumber.h"

#include "platform/UnicodeText.h"

namespace lirwen {

namespace {

qint64 componentValue(QStringView piece)
{
    // A character counts as numeric by its first code point's Unicode numeric type.
    const QList<qsizetype> boundaries = UnicodeText::graphemeBoundaries(piece);
    qsizetype runEnd = 0;
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
        if (!UnicodeText::isNumber(piece.sliced(boundaries[i], boundaries[i + 1] - boundaries[i])))
            break;
        runEnd = boundaries[i + 1];
    }
    const QStringView run = piece.left(runEnd);
    if (run.isEmpty())
        return 0;
    for (QChar c : run)
        if (c < u'0' || c > u'9')
            return 0;
    bool ok = false;
    const qint64 value = run.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

QList<qint64> versionComponents(const QString &version)
{
    constexpr qsizetype maxComponents = 8;
    const QList<QStringView> pieces = QStringView(version).split(u'.', Qt::KeepEmptyParts);
    QList<qint64> components;
    for (qsizetype i = 0; i < pieces.size() && i < maxComponents; ++i)
        components.append(componentValue(pieces[i]));
    return components;
}

bool isVersionLowerThan(const QString &version, const QString &other)
{
    const QList<qint64> a = versionComponents(version);
    const QList<qint64> b = versionComponents(other);
    const qsizetype positions = std::max<qsizetype>({ 3, a.size(), b.size() });
    for (qsizetype i = 0; i < positions; ++i) {
        const qint64 x = a.value(i, 0);
        const qint64 y = b.value(i, 0);
        if (x != y)
            return x < y;
    }
    return false;
}

} // namespace lirwen
