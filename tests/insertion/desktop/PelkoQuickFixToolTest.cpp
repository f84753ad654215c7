// tools/pelko-quickfix on the GTK fields of the test desktop, with the fake backend's key
// endpoint and the loopback chat service.
#include "support/FakeBackend.h"
#include "support/FakeRoutingService.h"
#include "support/TestDesktop.h"
#include "support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

QString fieldText(GtkFields &fields, const char *name)
{
    return fields.dump().value(QLatin1String(name)).toObject().value("text").toString();
}

} // namespace

TEST(PelkoQuickFixToolTest, WithoutSelectionTheWholeFieldIsRewrittenAndTheRunReported)
{
    std::optional<DesktopLock> lock;
    PELKO_TAKE_TEST_DESKTOP(lock, AccessibilityBus);
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command(QStringLiteral("set first teh cat sat")), u"ok");
    ASSERT_EQ(fields.command(QStringLiteral("focus first")), u"ok");
    ASSERT_EQ(fields.command(QStringLiteral("caret first 4")), u"ok");
    ASSERT_TRUE(TestDesktop::waitFor([] { return TestDesktop::atspiFocus().value("name").toString() == u"first"; }));

    FakeBackend backend;
    FakeRoutingService routing { &backend };
    routing.setReply(FakeRoutingService::completion(QStringLiteral("The cat sat.")));
    QProcessEnvironment env = TestDesktop::environment();
    env.insert(QStringLiteral("API_BASE_URL"), backend.baseURL());
    env.insert(QStringLiteral("PELKO_ACCESS_TOKEN"), QStringLiteral("token-1"));
    const ToolRun run = runToolServing(QStringLiteral(PELKO_QUICKFIX_TOOL),
        { QStringLiteral("--chat-endpoint"), routing.endpoint().toString(), QStringLiteral("--key"),
            QStringLiteral("sk-tool") },
        env);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject finished = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(finished.value("result").toString(), "succeeded") << run.out.toStdString();
    EXPECT_TRUE(TestDesktop::waitFor([&] { return fieldText(fields, "first") == "The cat sat."; }, 10000))
        << fieldText(fields, "first").toStdString();
    ASSERT_EQ(routing.requests().size(), 1);
    const QJsonObject body = routing.requests().value(0).json();
    EXPECT_EQ(body.value("model").toString(), "openai/gpt-oss-120b");
    EXPECT_EQ(body.value("messages").toArray().size(), 2);
    EXPECT_EQ(routing.requests().value(0).header("Authorization"), "Bearer sk-tool");
}
