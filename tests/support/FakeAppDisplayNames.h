#pragma once

#include "history/AppDisplayNameProvider.h"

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

} // namespace lirwen::test
