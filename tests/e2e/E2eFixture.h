#pragma once

#include "platform/Clock.h"
#include "support/FakeAuthService.h"
#include "support/FakeBackend.h"
#include "support/PelkoLauncher.h"
#include "support/TestDesktop.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSize>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace lirwen::test {

// One end-to-end run: the test desktop held, the fake backend (answering the version policy)
// and the hosted-auth service on loopback, and the launcher pointed at them.
class E2eFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString reason = TestDesktop::unavailableReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        if (!qEnvironmentVariableIsSet("PELKO_TEST_SECRET_SERVICE"))
            GTEST_SKIP() << "needs the keyring of scripts/with-test-services.sh";
        lock = std::make_unique<DesktopLock>();
        backend.setReply(QStringLiteral("/app/version-policy"),
            FakeReply::json(QJsonObject { { QStringLiteral("minimum_version"), QStringLiteral("0.0.1") } }));
    }

    PelkoLauncher::Options options() const
    {
        return { QStringLiteral(PELKO_PATH), {}, QUrl(backend.baseURL()), auth.url(),
            QString::fromLatin1(FakeAuthService::publishableKey), {}, {} };
    }

    // The visible top-level windows named exactly "Pelko", with their sizes.
    static QList<QSize> visibleMainWindows()
    {
        QList<QSize> sizes;
        const QByteArray ids = TestDesktop::run(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                QStringLiteral("^Pelko$") });
        for (const QByteArray &id : ids.split('\n')) {
            if (id.trimmed().isEmpty())
                continue;
            const QString geometry = QString::fromUtf8(TestDesktop::run(
                QStringLiteral("xdotool"), { QStringLiteral("getwindowgeometry"), QString::fromUtf8(id.trimmed()) }));
            const QRegularExpressionMatch match
                = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(geometry);
            if (match.hasMatch())
                sizes << QSize(match.captured(1).toInt(), match.captured(2).toInt());
        }
        return sizes;
    }

    std::unique_ptr<DesktopLock> lock;
    FakeBackend backend;
    FakeAuthService auth { SystemClock::shared() };
};

} // namespace lirwen::test
