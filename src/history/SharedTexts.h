#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <mutex>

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

// Texts shared across the parts of a work done on several threads: each part asks its own
// pool first, and this one, behind a lock, only for a text that part has not met yet.
class CommonTexts {
public:
    void share(QString &text, QSet<QString> &own)
    {
        if (const auto known = own.constFind(text); known != own.constEnd()) {
            text = *known;
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            shareText(m_texts, text);
        }
        own.insert(text);
    }

private:
    std::mutex m_mutex;
    QSet<QString> m_texts;
};

} // namespace lirwen
