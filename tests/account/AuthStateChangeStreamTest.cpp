#include "account/AuthStateChangeStream.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

// Announcements made back to back, before the waiting reader ran, are each read once, in order.
TEST(AuthStateChangeStreamTest, PushesBeforeTheReaderRunsAreReadInOrder)
{
    AuthStateChangeStream stream;
    QList<AuthChangeEvent> read;
    auto reader = [](AuthStateChangeStream &s, QList<AuthChangeEvent> &out) -> QCoro::Task<void> {
        while (const auto change = co_await s.next())
            out << change->event;
    }(stream, read);
    stream.push({ AuthChangeEvent::SignedOut, std::nullopt });
    stream.push({ AuthChangeEvent::SignedIn, std::nullopt });
    stream.push({ AuthChangeEvent::TokenRefreshed, std::nullopt });
    QCoreApplication::processEvents();
    stream.push({ AuthChangeEvent::UserUpdated, std::nullopt });
    stream.close();
    runTask(std::move(reader));
    EXPECT_EQ(read,
        (QList<AuthChangeEvent> { AuthChangeEvent::SignedOut, AuthChangeEvent::SignedIn,
            AuthChangeEvent::TokenRefreshed, AuthChangeEvent::UserUpdated }));
}
