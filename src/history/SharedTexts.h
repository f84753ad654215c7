#pragma once

#include <QHash>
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

// The same for many texts that are mostly shared already (by parts of the work done apart):
// a buffer met before tells its text without reading its characters. The first text met with
// each buffer is kept, so that no other text can take that buffer while the pool lives.
class TextPool {
public:
    explicit TextPool(QSet<QString> &texts)
        : m_texts(texts)
    {
    }

    void share(QString &text)
    {
        const auto known = m_byBuffer.constFind(text.constData());
        if (known != m_byBuffer.constEnd() && known->first.size() == text.size()) {
            text = known->shared;
            return;
        }
        Met met { text, {} };
        shareText(m_texts, text);
        met.shared = text;
        m_byBuffer.insert(met.first.constData(), std::move(met));
    }

private:
    struct Met {
        QString first; // holds the buffer
        QString shared;
    };
    QSet<QString> &m_texts;
    QHash<const QChar *, Met> m_byBuffer;
};

} // namespace lirwen
