#pragma once

#include <QList>
#include <QString>

namespace lirwen {

// At most 8 components: each dotted piece's leading run of numeric characters, 0 when that run
// is empty or not a 64-bit decimal number.
QList<qint64> versionComponents(const QString &version);
// Component-wise, missing components counting as 0; equal versions are not lower.
bool isVersionLowerThan(const QString &version, const QString &other);

} // namespace lirwen
