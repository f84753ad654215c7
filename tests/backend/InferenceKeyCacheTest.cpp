#include "backend/InferenceKeyCache.h"

#include "app/AppInfo.h"
#include "platform/Env.h"
#include "support/InMemoryKeychain.h"
#include "support/ManualClock.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

const QString service = QStringLiteral("app.lirwen.pelko");
const QString alice = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QString bob = QStringLiteral("0E984725-C51C-4BF4-9960-E1C80E27ABA0");

// Reads that take a second of the test's clock while slow, so other calls can run meanwhile.
class SlowReadKeychain final : public Keychain {
public:
    SlowReadKeychain(Keychain &inner, Clock &clock)
        : m_inner(inner)
        , m_clock(clock)
    {
    }
    QCoro::Task<KeychainResult> read(QString s, QString a) override
    {
        // The answer is taken first and arrives late, as a reply already on its way does.
        KeychainResult result = co_await m_inner.read(s, a);
        if (slow)
            co_await m_clock.sleep(1s);
        co_return result;
    }
    bool slow = true;
    QCoro::Task<KeychainResult> write(QString s, QString a, QByteArray d) override { return m_inner.write(s, a, d); }
    QCoro::Task<KeychainResult> remove(QString s, QString a) override { return m_inner.remove(s, a); }

private:
    Keychain &m_inner;
    Clock &m_clock;
};

class InferenceKeyCacheTest : public ::testing::Test {
protected:
    std::optional<QString> cached(InferenceKeyCache &c, const QString &account)
    {
        return runTask(c.cachedKey(account));
    }

    InMemoryKeychain keychain;
    InferenceKeyCache cache { keychain, service };
};

} // namespace

TEST(InferenceKeyCacheServiceTest, BundleIdentifierOrLirwen)
{
    MapEnv env;
    EXPECT_EQ(InferenceKeyCache::serviceName(AppInfo({ { "CFBundleIdentifier", "app.example.pelko" } }, env)),
        "app.example.pelko");
    EXPECT_EQ(InferenceKeyCache::serviceName(AppInfo({}, env)), "lirwen");
    EXPECT_EQ(InferenceKeyCache::serviceName(AppInfo({ { "CFBundleIdentifier", "" } }, env)), "lirwen");
}

TEST_F(InferenceKeyCacheTest, KeychainItemIsReadOnceThenServedFromMemory)
{
    keychain.setItem(service, alice, " sk-alice ");
    EXPECT_EQ(cached(cache, alice), " sk-alice ") << "returned as stored, not trimmed";
    const int reads = keychain.operationCount();
    EXPECT_EQ(reads, 1);
    keychain.setItem(service, alice, "sk-changed-behind-our-back");
    EXPECT_EQ(cached(cache, alice), " sk-alice ");
    EXPECT_EQ(keychain.operationCount(), reads) << "the memory table answers without the Keychain";
}

TEST_F(InferenceKeyCacheTest, UnusableItemsGiveNoKey)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> item;
        bool failing;
    };
    const Case cases[] = {
        { "NoItem", std::nullopt, false },
        { "Empty", QByteArray(), false },
        { "NotUTF8", QByteArray("\xff\xfe\xfd"), false },
        { "KeychainFails", QByteArray("sk-alice"), true },
    };
    for (const auto &c : cases) {
        InMemoryKeychain chain;
        if (c.item)
            chain.setItem(service, alice, *c.item);
        chain.setFailing(c.failing);
        InferenceKeyCache fresh(chain, service);
        EXPECT_EQ(cached(fresh, alice), std::nullopt) << c.name;
        chain.setFailing(false);
        EXPECT_EQ(chain.operationCount(), 1) << c.name;
        EXPECT_EQ(cached(fresh, alice),
            c.item && !c.item->isEmpty() && c.failing ? std::optional<QString>("sk-alice") : std::nullopt)
            << c.name << ": nothing unusable was kept in memory";
    }
}

TEST_F(InferenceKeyCacheTest, StoreAddsOrReplacesTheItemAndFillsMemory)
{
    runTask(cache.store(QStringLiteral("sk-first"), alice));
    EXPECT_EQ(keychain.item(service, alice), "sk-first");
    runTask(cache.store(QStringLiteral("sk-second"), alice));
    EXPECT_EQ(keychain.item(service, alice), "sk-second");
    const int before = keychain.operationCount();
    EXPECT_EQ(cached(cache, alice), "sk-second");
    EXPECT_EQ(keychain.operationCount(), before);

    InferenceKeyCache nextProcess(keychain, service);
    EXPECT_EQ(cached(nextProcess, alice), "sk-second");
}

TEST_F(InferenceKeyCacheTest, FailedWriteKeepsTheKeyInMemoryOnly)
{
    keychain.setFailing(true);
    runTask(cache.store(QStringLiteral("sk-memory"), alice));
    EXPECT_EQ(cached(cache, alice), "sk-memory");
    keychain.setFailing(false);
    EXPECT_FALSE(keychain.contains(service, alice));
    InferenceKeyCache nextProcess(keychain, service);
    EXPECT_EQ(cached(nextProcess, alice), std::nullopt);
}

TEST_F(InferenceKeyCacheTest, RemoveDropsEntryAndItemOfThatAccountOnly)
{
    runTask(cache.store(QStringLiteral("sk-alice"), alice));
    runTask(cache.store(QStringLiteral("sk-bob"), bob));
    EXPECT_EQ(keychain.item(service, bob), "sk-bob") << "two accounts, two items";

    runTask(cache.removeKey(alice));
    EXPECT_FALSE(keychain.contains(service, alice));
    EXPECT_EQ(cached(cache, alice), std::nullopt);
    EXPECT_EQ(cached(cache, bob), "sk-bob");

    runTask(cache.removeKey(QStringLiteral("00000000-0000-0000-0000-000000000000")));
    EXPECT_EQ(cached(cache, bob), "sk-bob") << "removing an unknown account changes nothing";
    keychain.setFailing(true);
    runTask(cache.removeKey(bob));
    keychain.setFailing(false);
    EXPECT_EQ(cached(cache, bob), "sk-bob") << "after a failed delete the old item stays";
}

TEST_F(InferenceKeyCacheTest, ReadThatEndsAfterAChangeDoesNotBringBackTheOldKey)
{
    for (const bool storeMeanwhile : { true, false }) {
        ManualClock clock;
        SlowReadKeychain slow(keychain, clock);
        InferenceKeyCache slowCache(slow, service);
        keychain.setItem(service, alice, "sk-old");

        std::optional<std::optional<QString>> read;
        auto reading = [](InferenceKeyCache &c, auto &out) -> QCoro::Task<void> { out = co_await c.cachedKey(alice); };
        auto task = reading(slowCache, read);
        if (storeMeanwhile)
            runTask(slowCache.store(QStringLiteral("sk-new"), alice));
        else
            runTask(slowCache.removeKey(alice));
        clock.advance(1s);
        ASSERT_TRUE(waitUntil([&] { return read.has_value(); }));
        const std::optional<QString> expected
            = storeMeanwhile ? std::optional<QString>(QStringLiteral("sk-new")) : std::nullopt;
        EXPECT_EQ(*read, expected) << storeMeanwhile;
        slow.slow = false;
        EXPECT_EQ(runTask(slowCache.cachedKey(alice)), expected) << "the old text was not kept";
    }
}
