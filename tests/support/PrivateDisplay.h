#pragma once

#include "support/TestDesktop.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace lirwen::test {

// An X server of the test's own (Xvfb on a free display number) with the window manager it
// names running on it (none when the name is empty), both ended with the test: for what the
// test desktop must not see, or a window manager other than its own.
class PrivateDisplay {
public:
    PrivateDisplay(const QString &windowManager, const QStringList &windowManagerArguments = {});
    ~PrivateDisplay();

    // The server answers and the window manager has taken the screen.
    bool isReady() const { return m_ready; }
    const QString &display() const { return m_display; }

private:
    QString m_display;
    std::unique_ptr<DesktopProgram> m_server;
    std::unique_ptr<DesktopProgram> m_windowManager;
    bool m_ready = false;
};

} // namespace lirwen::test
