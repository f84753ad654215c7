#pragma once

#include "platform/UrlOpener.h"

#include <QList>

namespace lirwen::test {

// Keeps every address it is asked to open and opens none.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override
    {
        m_opened.append(url);
        return accepts;
    }
    const QList<QUrl> &opened() const { return m_opened; }

    bool accepts = true; // false: as if no handler took the address

private:
    QList<QUrl> m_opened;
};

} // namespace lirwen::test
