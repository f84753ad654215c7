#include "platform/secret/SecretServiceKeychain.h"

#include "support/RecordingSystemLog.h"
#include "support/TestCase.h"
#include "support/TestChild.h"
#include "support/TestEnvironment.h"

#include <QDirIterator>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

using namespace lirwen;
using Status = KeychainResult::Status;

namespace {

const QString service = QStringLiteral("app.lirwen.pelko.tests");

// Every file below HOME: a keychain must never leave its secrets in one.
QStringList filesBelowHome()
{
    QStringList out;
    QDirIterator it(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

} // namespace

TEST(SecretServiceKeychainTest, WritesReadsOverwritesAndRemovesItems)
{
    if (!qEnvironmentVariableIsSet("PELKO_TEST_SECRET_SERVICE"))
        GTEST_SKIP() << "needs the D-Bus session with a keyring of scripts/with-test-services.sh";
    SecretServiceKeychain keychain;
    const QString account = QStringLiteral("account-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray bytes("\x00\x01secret\xff", 10);

    EXPECT_EQ(test::runTask(keychain.read(service, account)).status, Status::NotFound);
    EXPECT_TRUE(test::runTask(keychain.write(service, account, bytes)).ok());
    auto read = test::runTask(keychain.read(service, account));
    ASSERT_TRUE(read.ok()) << read.errorMessage.toStdString();
    EXPECT_EQ(read.data, bytes);

    EXPECT_TRUE(test::runTask(keychain.write(service, account, "second")).ok());
    EXPECT_EQ(test::runTask(keychain.read(service, account)).data, QByteArray("second"));

    EXPECT_TRUE(test::runTask(keychain.remove(service, account)).ok());
    EXPECT_EQ(test::runTask(keychain.read(service, account)).status, Status::NotFound);
    EXPECT_EQ(test::runTask(keychain.remove(service, account)).status, Status::NotFound);
}

// Runs itself in a child process whose session bus does not exist, so the real bus of this
// process (if any) stays untouched.
TEST(SecretServiceKeychainTest, WithoutASecretServiceEveryOperationFailsAsAResult)
{
    if (qEnvironmentVariableIsSet("PELKO_KEYCHAIN_CHILD")) {
        test::RecordingSystemLog systemLog;
        const QStringList filesBefore = filesBelowHome();
        SecretServiceKeychain keychain(std::chrono::seconds(5));
        const auto write = test::runTask(keychain.write(service, QStringLiteral("a"), "secret-bytes"));
        const auto read = test::runTask(keychain.read(service, QStringLiteral("a")));
        const auto remove = test::runTask(keychain.remove(service, QStringLiteral("a")));
        for (const auto &result : { write, read, remove }) {
            EXPECT_EQ(result.status, Status::Failed);
            EXPECT_FALSE(result.errorMessage.isEmpty());
        }
        EXPECT_TRUE(systemLog.contains(QStringLiteral("Keychain operation")));
        EXPECT_FALSE(systemLog.contains(QStringLiteral("secret-bytes")));
        EXPECT_EQ(filesBelowHome(), filesBefore); // no plain-text fallback
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PELKO_KEYCHAIN_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/pelko-test-bus"));
    env.remove(QStringLiteral("DISPLAY")); // with a display, a missing bus may be autolaunched
    const auto child = test::startTestChild(test::currentTestName(), env);
    ASSERT_TRUE(child->waitForFinished(60'000));
    const QByteArray output = child->readAll();
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(child->exitCode(), 0) << output.constData();
}
