#include "platform/glib/DefaultMainContext.h"

#include <QByteArray>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

// Sets a variable for the test's length and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
        , m_was(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_was)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_was;
    QByteArray m_old;
};

} // namespace

// GTK serves its display from GLib's default context on the GUI thread: with Qt's GTK theme the
// GUI thread keeps Qt's GLib dispatcher, and so the default context.
TEST(DefaultMainContextTest, QtsGtkThemeKeepsTheDefaultContextOnTheGuiThread)
{
    for (const char *theme : { "gtk3", "GTK3", "gtk2" }) {
        const ScopedEnv asked("QT_QPA_PLATFORMTHEME", theme);
        const bool wasSet = qEnvironmentVariableIsSet("QT_NO_GLIB");
        qunsetenv("QT_NO_GLIB");
        DefaultMainContext::leaveToOwnThread();
        EXPECT_FALSE(qEnvironmentVariableIsSet("QT_NO_GLIB")) << theme;
        if (wasSet)
            qputenv("QT_NO_GLIB", "1");
    }
}
