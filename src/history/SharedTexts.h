#pragma once

#include <QSet>
#include <QString>

namespace lirwen {

// Makes `text` a copy of the equal one already in `pool`, or adds it there: equal texts then
// share one buffer in memory.
inline void shareText(QSet<QString> &pool, QString &text)
{
    const auto known = pool.constFind(text);
    if (known != pool.constEnd())
        text = *known;
    else
        pool.insert(text);
}

} // namespace lirwen
