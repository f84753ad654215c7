#include "platform/SingleInstance.h"

#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

QByteArray length(quint32 value)
{
    const quint32 big = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&big), sizeof big);
}

QByteArray message(const QList<QByteArray> &urls)
{
    QByteArray out = length(quint32(urls.size()));
    for (const QByteArray &url : urls)
        out += length(quint32(url.size())) + url;
    return out;
}

TEST(SingleInstanceMessageTest, RoundTripsTheURLsInOrder)
{
    const QStringList urls { QStringLiteral("pelko://auth/callback?code=ABC"), QStringLiteral("pelko://x/ä"), {} };
    QString error;
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode(urls), &error), urls);
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode({}), &error), QStringList());
    EXPECT_TRUE(error.isEmpty());
    // A message cut short is not yet a message, and no error either.
    const QByteArray whole = SingleInstance::encode(urls);
    for (qsizetype cut : { 0, 3, 4, 9, int(whole.size()) - 1 })
        EXPECT_FALSE(SingleInstance::decode(whole.left(cut), &error)) << cut;
    EXPECT_TRUE(error.isEmpty());
}

struct BadMessage {
    const char *name;
    QByteArray bytes;
};

void PrintTo(const BadMessage &c, std::ostream *os)
{
    *os << c.name;
}

class SingleInstanceBadMessageTest : public ::testing::TestWithParam<BadMessage> { };

TEST_P(SingleInstanceBadMessageTest, IsRefusedWithAReason)
{
    QString error;
    EXPECT_FALSE(SingleInstance::decode(GetParam().bytes, &error));
    EXPECT_FALSE(error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Bounds, SingleInstanceBadMessageTest,
    ::testing::Values(BadMessage { "seventeenURLs", length(17) },
        BadMessage { "urlOver8KiB", length(1) + length(8 * 1024 + 1) },
        BadMessage { "invalidUtf8", message({ QByteArray("pelko://\xff\xfe") }) },
        BadMessage { "trailingBytes", message({ QByteArray("a") }) + "x" },
        BadMessage { "over64KiB", message(QList<QByteArray>(9, QByteArray(8 * 1024, 'a'))) }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SingleInstanceMessageTest, EncodeRefusesWhatDecodeWouldRefuse)
{
    EXPECT_TRUE(SingleInstance::encode(QStringList(17, QStringLiteral("a"))).isEmpty());
    EXPECT_TRUE(SingleInstance::encode({ QString(8 * 1024 + 1, QLatin1Char('a')) }).isEmpty());
}

class SingleInstanceTest : public ::testing::Test {
protected:
    QString path() const { return SingleInstance::socketPath(folder.path(), QStringLiteral("pelko.socket")); }

    QTemporaryDir folder;
    RecordingSystemLog log;
};

TEST_F(SingleInstanceTest, TheFirstServesAndALaterOneHandsOverItsURLs)
{
    SingleInstance first(path());
    ASSERT_EQ(first.claim({}), SingleInstance::Role::Primary);
    // Only the user may reach it.
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
        QFile::Permissions());

    QSignalSpy urls(&first, &SingleInstance::urlsReceived);
    QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
    SingleInstance second(path());
    const QStringList sent { QStringLiteral("pelko://auth/callback?code=ABCDEFGHIJKLMNOP"),
        QStringLiteral("pelko://b") };
    EXPECT_EQ(second.claim(sent), SingleInstance::Role::Secondary);
    ASSERT_TRUE(waitUntil([&] { return urls.size() == 1; }));
    EXPECT_EQ(urls.first().first().toStringList(), sent);

    SingleInstance third(path());
    EXPECT_EQ(third.claim({}), SingleInstance::Role::Secondary);
    ASSERT_TRUE(waitUntil([&] { return reopen.size() == 1; }));
    EXPECT_EQ(urls.size(), 1);
}

TEST_F(SingleInstanceTest, AStaleSocketIsReplaced)
{
    // A socket file whose server is gone, as a crashed run leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path());
    std::memcpy(address.sun_path, bytes.constData(), bytes.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path()));

    SingleInstance instance(path());
    EXPECT_EQ(instance.claim({}), SingleInstance::Role::Primary);
}

// A start whose URLs break a bound is refused before it sends anything; it never takes the
// name, and the serving instance goes on taking callbacks.
TEST_F(SingleInstanceTest, ARefusedStartNeverTakesTheName)
{
    SingleInstance first(path());
    ASSERT_EQ(first.claim({}), SingleInstance::Role::Primary);
    QSignalSpy urls(&first, &SingleInstance::urlsReceived);

    const QStringList tooLong { QStringLiteral("pelko://auth/callback?code=") + QString(20 * 1024, QLatin1Char('a')) };
    const QStringList tooMany(17, QStringLiteral("pelko://a"));
    for (const QStringList &refused : { tooLong, tooMany }) {
        SingleInstance later(path());
        EXPECT_EQ(later.claim(refused), SingleInstance::Role::Refused);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Refused the URLs of this start")));
    ASSERT_TRUE(QFileInfo::exists(path()));

    // Garbage, and a client that never finishes its message, are cut off by the server alone.
    QLocalSocket garbage;
    garbage.connectToServer(path());
    ASSERT_TRUE(garbage.waitForConnected(2000));
    garbage.write(QByteArray(64, '\xff'));
    QLocalSocket unfinished;
    unfinished.connectToServer(path());
    ASSERT_TRUE(unfinished.waitForConnected(2000));
    unfinished.write(length(1) + length(100) + "pelko://");
    EXPECT_TRUE(waitUntil([&] { return garbage.state() == QLocalSocket::UnconnectedState; }, 15'000));

    const QStringList callback { QStringLiteral("pelko://auth/callback?code=ABCDEFGHIJKLMNOP") };
    SingleInstance later(path());
    EXPECT_EQ(later.claim(callback), SingleInstance::Role::Secondary);
    ASSERT_TRUE(waitUntil([&] { return urls.size() == 1; }));
    EXPECT_EQ(urls.first().first().toStringList(), callback);
    EXPECT_TRUE(waitUntil([&] { return unfinished.state() == QLocalSocket::UnconnectedState; }, 15'000));
}

// The lock's holder lives but serves nothing yet (it is starting): its name is not taken.
TEST_F(SingleInstanceTest, ASocketOfALiveHolderIsNotReplaced)
{
    QLockFile holder(SingleInstance::lockPath(path()));
    ASSERT_TRUE(holder.tryLock(0));
    SingleInstance later(path());
    EXPECT_EQ(later.claim({}, std::chrono::milliseconds(300)), SingleInstance::Role::Unanswered);
    EXPECT_FALSE(QFileInfo::exists(path()));
    holder.unlock();
    EXPECT_EQ(later.claim({}), SingleInstance::Role::Primary);
}

// A crashed run leaves both its socket and its lock: the lock names a process that is gone.
TEST_F(SingleInstanceTest, TheLockOfAHolderThatIsGoneIsTaken)
{
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForStarted(5000));
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(5000));
    writeFile(SingleInstance::lockPath(path()),
        QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
            + QSysInfo::machineHostName().toUtf8() + '\n');
    SingleInstance instance(path());
    EXPECT_EQ(instance.claim({}), SingleInstance::Role::Primary);
    SingleInstance later(path());
    EXPECT_EQ(later.claim({}), SingleInstance::Role::Secondary);
}

struct RawClientCase {
    const char *name;
    QByteArray bytes;
};

void PrintTo(const RawClientCase &c, std::ostream *os)
{
    *os << c.name;
}

class SingleInstanceRawClientTest : public SingleInstanceTest, public ::testing::WithParamInterface<RawClientCase> { };

// Any local process may connect: a message that breaks a bound, or a client that says nothing,
// is cut off and logged; nothing reaches the program.
TEST_P(SingleInstanceRawClientTest, IsCutOffAndLogged)
{
    SingleInstance instance(path());
    ASSERT_EQ(instance.claim({}), SingleInstance::Role::Primary);
    QSignalSpy urls(&instance, &SingleInstance::urlsReceived);
    QSignalSpy reopen(&instance, &SingleInstance::reopenRequested);

    QLocalSocket client;
    client.connectToServer(path());
    ASSERT_TRUE(client.waitForConnected(2000));
    client.write(GetParam().bytes);
    client.flush();
    // The silent client is cut off after 2 s; a generous wait for a loaded machine.
    EXPECT_TRUE(waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }, 15'000));
    EXPECT_TRUE(log.contains(QStringLiteral("Dropped single-instance message")));
    EXPECT_EQ(urls.size(), 0);
    EXPECT_EQ(reopen.size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Clients, SingleInstanceRawClientTest,
    ::testing::Values(RawClientCase { "silent", {} }, RawClientCase { "halfAMessage", length(1) + length(10) + "abc" },
        RawClientCase { "invalidUtf8", message({ QByteArray("\xc3\x28") }) },
        RawClientCase { "tooManyURLs", length(100) }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
