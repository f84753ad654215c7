#pragma once

#include "history/AppDisplayNameProvider.h"
#include "history/DictationItem.h"
#include "support/ScopedTimeZone.h"

#include <QHash>
#include <QMutex>

namespace lirwen::test {

// Installed applications by identifier, as the workspace would name them.
class FakeAppDisplayNames final : public AppDisplayNameProvider {
public:
    FakeAppDisplayNames(std::initializer_list<std::pair<QString, QString>> names)
        : m_names(names)
    {
    }
    std::optional<QString> appDisplayName(const QString &bundleIdentifier) const override
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_names.constFind(bundleIdentifier);
        return it == m_names.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_names;
};

inline DictationItem makeItem(const QString &text, const QDateTime &timestamp,
    DictationProcessingStatus status = DictationProcessingStatus::Completed)
{
    DictationItem item;
    item.id = QUuid::createUuid();
    item.originalText = text;
    item.enhancedText = text;
    item.timestamp = timestamp;
    item.processingStatus = status;
    return item;
}

// n words "w w w ...".
inline QString words(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QStringLiteral("w");
    return list.join(QLatin1Char(' '));
}

} // namespace lirwen::test
