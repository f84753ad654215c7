#pragma once

#include "backend/APIAccessTokenProviding.h"

#include <QObject>
#include <QPointer>

namespace lirwen {

// A token provider held without owning it. A provider that is also a QObject is followed
// weakly and reads as gone once destroyed.
class WeakTokenProvider {
public:
    WeakTokenProvider() = default;
    explicit WeakTokenProvider(APIAccessTokenProviding *provider)
        : m_provider(provider)
        , m_guard(dynamic_cast<QObject *>(provider))
        , m_tracked(!m_guard.isNull())
    {
    }

    APIAccessTokenProviding *get() const { return (m_tracked && !m_guard) ? nullptr : m_provider; }

private:
    APIAccessTokenProviding *m_provider = nullptr;
    QPointer<QObject> m_guard;
    bool m_tracked = false;
};

} // namespace lirwen
