#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace lirwen {

class AppInfo;
class AuthenticationManager;
class NotificationCenter;

// The end of launching, the program's own URLs and the reopen request. GUI thread only.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    static inline const QString testHostVariable = QStringLiteral("XCTestConfigurationFilePath");
    static inline const QString missingCodeMessage = QStringLiteral("Missing authorization code. Please try again.");
    static constexpr qsizetype codePrefixLength = 10;
    static constexpr qsizetype loggedValueLimit = 200; // characters of a URL's part in a log line

    // The steps of the launch sequence that belong to other components; an empty one is skipped.
    struct LaunchSteps {
        std::function<void()> setLightAppearance;
        std::function<void()> ensureFileSink;
        std::function<void()> startVersionGate;
        std::function<void()> applyDockPolicy;
        std::function<void()> setUpAnalytics;
        std::function<void(const QString &event)> capture;
        // Shows the todo hint panel; called once the session is ready for a user with "todos".
        std::function<void()> showTodoHint;
    };

    // Made first of all; reaches the authentication manager through its shared instance.
    AppDelegate(const AppInfo &info, NotificationCenter &center, LaunchSteps steps, QObject *parent = nullptr);

    void applicationDidFinishLaunching();
    // The URLs handed to the program, as their raw texts.
    void openURLs(const QStringList &urls);
    QCoro::Task<void> handleAppURLCallback(QString url);
    // Posts "openMainWindow"; always true.
    bool applicationShouldHandleReopen();
    static bool applicationShouldTerminateAfterLastWindowClosed() { return false; }
    void showSidebarWhenSessionReady();

    // The parts of a URL's raw text: the scheme as written (QUrl lower-cases it, and case
    // counts here), the host as written, the path; none where the text has no such part.
    struct RawParts {
        std::optional<QString> scheme;
        std::optional<QString> host;
        QString path;
    };
    static RawParts rawParts(const QString &url);

private:
    void showHintIfFeatured();

    const AppInfo &m_info;
    NotificationCenter &m_center;
    LaunchSteps m_steps;
};

} // namespace lirwen
