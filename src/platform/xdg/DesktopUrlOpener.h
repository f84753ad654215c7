#pragma once

#include "platform/UrlOpener.h"

namespace lirwen {

// The desktop's handler through QDesktopServices (xdg-open on X11 desktops).
class DesktopUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override;
};

} // namespace lirwen
