// The failures a Linux machine without a network really gives, as Qt words them, end in the
// offline text. A lookup and an unreachable network are made without leaving the machine: in
// a network namespace of their own, which has no interface at all.
#include "backend/APIClientError.h"
#include "dictation/RecordingService.h"
#include "platform/PlatformError.h"
#include "support/FakeBackend.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace lirwen {
namespace {

const char *const offline = "Can't connect right now. Check your internet connection and try again.";
const char *const namespaceChildVariable = "PELKO_TEST_NO_NETWORK_CHILD";

struct OfflineCase {
    const char *name;
    QString url; // empty: a closed port of the loopback interface
    bool needsEmptyNetwork;
    QNetworkReply::NetworkError qtError;
};

class OfflineFailureTest : public ::testing::TestWithParam<OfflineCase> { };

TEST_P(OfflineFailureTest, QtsOwnFailureIsOfflineAndReadsTheOfflineText)
{
    const OfflineCase &c = GetParam();
    if (c.needsEmptyNetwork && !qEnvironmentVariableIsSet(namespaceChildVariable)) {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            GTEST_SKIP() << "needs unshare(1) for a network namespace";
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(namespaceChildVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(unshare,
            { QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--net"),
                QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + test::currentTestName() });
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAll());
        if (output.contains(QStringLiteral("unshare failed")))
            GTEST_SKIP() << "this machine refuses a network namespace: " << output.toStdString();
        EXPECT_TRUE(child.exitCode() == 0 && output.contains(QStringLiteral("[  PASSED  ] 1 test")))
            << output.toStdString();
        return;
    }

    QNetworkAccessManager session;
    const QString url
        = c.url.isEmpty() ? QStringLiteral("http://127.0.0.1:%1/process").arg(test::closedLoopbackPort()) : c.url;
    QNetworkRequest request { QUrl(url) };
    request.setTransferTimeout(10000);
    std::unique_ptr<QNetworkReply> reply(session.get(request));
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }, 15000));
    ASSERT_EQ(reply->error(), c.qtError) << reply->errorString().toStdString();

    const PlatformError error = PlatformError::fromNetworkError(reply->error(), reply->errorString());
    EXPECT_TRUE(error.isOffline()) << error.code << " " << reply->errorString().toStdString();
    EXPECT_EQ(RecordingService::friendlyNetworkMessage(error.localizedDescription), QString::fromUtf8(offline))
        << error.localizedDescription.toStdString();
    // The path a failed upload takes to the panel.
    const RecordingServiceError shown
        = RecordingService::recordingServiceError(APIClientError::networkError(error.localizedDescription, error));
    EXPECT_EQ(shown.message(), QString::fromUtf8(offline));
    // What Qt said stays with the error, for the log.
    EXPECT_EQ(error.userInfo.value(QStringLiteral("qt_error_string")).toString(), reply->errorString());
}

INSTANTIATE_TEST_SUITE_P(Failures, OfflineFailureTest,
    ::testing::Values(OfflineCase { "connectionRefused", {}, false, QNetworkReply::ConnectionRefusedError },
        // ".invalid" never resolves anywhere; with no network the resolver is not even reached.
        OfflineCase {
            "nameLookup", QStringLiteral("http://pelko-test.invalid/process"), true, QNetworkReply::HostNotFoundError },
        // A documentation address: with no interface there is no route to it.
        OfflineCase { "networkUnreachable", QStringLiteral("http://192.0.2.1/process"), true,
            QNetworkReply::UnknownNetworkError }),
    test::CaseName());

} // namespace
} // namespace lirwen
