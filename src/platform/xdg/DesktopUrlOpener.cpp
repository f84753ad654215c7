#include "platform/xdg/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace lirwen {

bool DesktopUrlOpener::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace lirwen
