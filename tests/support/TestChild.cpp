#include "support/TestChild.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QThread>

namespace lirwen::test {

std::unique_ptr<QProcess> startTestChild(
    const QString &testName, const QProcessEnvironment &environment, const std::function<void()> &inChild)
{
    auto child = std::make_unique<QProcess>();
    child->setProcessEnvironment(environment);
    if (inChild)
        child->setChildProcessModifier(inChild);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + testName });
    return child;
}

QProcessEnvironment childEnvironment(const char *variable, const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), folder);
    environment.insert(QStringLiteral("TMPDIR"), folder);
    return environment;
}

testing::AssertionResult runTestChildOnDisplay(
    const QString &testName, const char *variable, const QString &folder, const QString &display)
{
    QProcessEnvironment environment = childEnvironment(variable, folder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("PELKO_TEST_DISPLAY"), display);
    const std::unique_ptr<QProcess> child = startTestChild(testName, environment);
    if (!child->waitForFinished(180000)) {
        child->kill();
        child->waitForFinished(5000);
        return testing::AssertionFailure() << "the child did not end in time";
    }
    const QString output = QString::fromUtf8(child->readAll());
    if (child->exitCode() != 0 || !output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        return testing::AssertionFailure() << output.toStdString();
    return testing::AssertionSuccess();
}

testing::AssertionResult killTestChildMidWrite(const QString &testName, const QProcessEnvironment &environment,
    std::chrono::milliseconds runFor, const std::function<bool()> &ready)
{
    const std::unique_ptr<QProcess> child = startTestChild(testName, environment);
    if (!child->waitForStarted())
        return testing::AssertionFailure() << "the child did not start: " << child->errorString().toStdString();
    // Generous: the child starts a whole test program on a machine that may be loaded.
    if (ready && !waitUntil(ready, 20000)) {
        child->kill();
        child->waitForFinished();
        return testing::AssertionFailure() << "the child never got ready: " << child->readAll().toStdString();
    }
    QThread::msleep(runFor.count());
    if (child->state() != QProcess::Running)
        return testing::AssertionFailure()
            << "the child ended before it was killed: " << child->readAll().toStdString();
    child->kill(); // SIGKILL
    child->waitForFinished();
    return testing::AssertionSuccess();
}

} // namespace lirwen::test
