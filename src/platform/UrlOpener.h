#pragma once

#include <QUrl>

namespace lirwen {

// Hands an address to the desktop's default handler (the web browser for https).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when no handler took it; callers that only ask may ignore the answer.
    virtual bool openUrl(const QUrl &url) = 0;
};

} // namespace lirwen
