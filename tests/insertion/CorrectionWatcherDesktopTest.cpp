// The correction watcher against real GTK fields on the test desktop: the accessibility
// reader, a correction typed with xdotool and a real dictionary file.
#include "FrontmostSnapshot.h"
#include "dictionary/CorrectionWatcher.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/HeuristicNameTagger.h"
#include "insertion/AccessibilityPastedFieldReader.h"
#include "platform/Clock.h"
#include "platform/Env.h"
#include "platform/atspi/AtSpiAccessibilityClient.h"
#include "platform/x11/X11Workspace.h"
#include "platform/xdg/XdgDesktopApplications.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

// Counts the reads of the field it passes on, and how they went.
class CountingReader final : public PastedFieldReader {
public:
    struct Counts {
        int newFieldReads = 0;
        int fieldReads = 0;
        int succeeded = 0;
        QStringList texts;
    };
    CountingReader(std::unique_ptr<PastedFieldReader> inner, std::shared_ptr<Counts> counts)
        : m_inner(std::move(inner))
        , m_counts(std::move(counts))
    {
    }
    FieldRead readNewField() override
    {
        ++m_counts->newFieldReads;
        return note(m_inner->readNewField());
    }
    FieldRead readField() override
    {
        ++m_counts->fieldReads;
        return note(m_inner->readField());
    }

private:
    FieldRead note(FieldRead read)
    {
        if (read.succeeded()) {
            ++m_counts->succeeded;
            m_counts->texts << read.text;
        }
        return read;
    }
    std::unique_ptr<PastedFieldReader> m_inner;
    std::shared_ptr<Counts> m_counts;
};

const QString pasted = QStringLiteral("restart the cubernetes pod");

class CorrectionWatcherDesktopTest : public ::testing::Test {
protected:
    CorrectionWatcherDesktopTest()
        : env({ { QStringLiteral("XDG_DATA_HOME"), dir.path() } })
        , folders(env)
        , store(folders, SystemClock::shared())
        , watcher(
              SystemClock::shared(), store, tagger, [](FeatureFlag) { return true; }, [] { return true; },
              [this](const QList<VocabularyTerm> &terms) { learned.append(terms); })
    {
    }
    ~CorrectionWatcherDesktopTest() override
    {
        token.cancel();
        if (task)
            waitUntil([this] { return done; }, 5000);
    }

    void SetUp() override
    {
        PELKO_TAKE_TEST_DESKTOP(lock, AccessibilityBus);
        workspace = std::make_unique<X11Workspace>(TestDesktop::display(), applications);
        ASSERT_TRUE(workspace->isConnected());
        // On a loaded machine the bus may miss the client's first short probe; it asks again.
        ASSERT_TRUE(waitUntil([this] { return client.isAvailable(); }, 30000));
    }

    std::optional<PasteTargetSnapshot> snapshotOf(qint64 pid) { return frontmostSnapshotOf(*workspace, client, pid); }
    // Brings the window of those fields to the front through the window manager (GTK's own
    // present() may be refused as stealing the focus) and focuses its first field: true once
    // the desktop reports that field in front.
    bool focusFirstFieldOf(GtkFields &fields)
    {
        QString window;
        TestDesktop::waitFor([&] {
            const QByteArray windows = TestDesktop::run(QStringLiteral("xdotool"),
                { "search", "--all", "--onlyvisible", "--pid", QString::number(fields.pid()), "--name",
                    "Pelko test fields" });
            window = QString::fromUtf8(windows.split('\n').first()).trimmed();
            return !window.isEmpty();
        });
        if (window.isEmpty() || !TestDesktop::xdotool({ "windowactivate", "--sync", window })
            || fields.command("focus first") != u"ok")
            return false;
        const auto snapshot = snapshotOf(fields.pid());
        return snapshot && snapshot->processIdentifier == fields.pid() && snapshot->focusedElement;
    }

    void startWatch(std::optional<PasteTargetSnapshot> target)
    {
        auto reader = std::make_unique<CountingReader>(
            std::make_unique<AccessibilityPastedFieldReader>(client, *workspace, std::move(target)), counts);
        task.emplace(run(std::move(reader)));
    }
    QCoro::Task<void> run(std::unique_ptr<PastedFieldReader> reader)
    {
        co_await watcher.watch(pasted, std::move(reader), token);
        done = true;
    }
    QByteArray dictionaryFile() const
    {
        QFile file(dir.filePath(QStringLiteral("Pelko/dictionary.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    MapEnv env;
    AppFolders folders;
    DictionaryStore store;
    HeuristicNameTagger tagger;
    QList<QList<VocabularyTerm>> learned;
    CorrectionWatcher watcher;
    std::optional<DesktopLock> lock;
    XdgDesktopApplications applications;
    std::unique_ptr<X11Workspace> workspace;
    AtSpiAccessibilityClient client;
    std::shared_ptr<CountingReader::Counts> counts = std::make_shared<CountingReader::Counts>();
    CancellationToken token;
    std::optional<QCoro::Task<void>> task;
    bool done = false;
};

} // namespace

TEST_F(CorrectionWatcherDesktopTest, LearnsATypedCorrection)
{
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command("set first " + pasted), u"ok");
    ASSERT_EQ(fields.command("focus first"), u"ok");
    ASSERT_EQ(fields.command("caret first 12"), u"ok");
    auto target = snapshotOf(fields.pid());
    ASSERT_TRUE(target && target->focusedElement);
    startWatch(target);
    // Once polling has begun, the user fixes the word.
    ASSERT_TRUE(waitUntil([&] { return counts->fieldReads >= 2; }, 30000)) << "no poll";
    ASSERT_FALSE(done);
    ASSERT_TRUE(TestDesktop::xdotool({ "key", "--clearmodifiers", "Delete" }));
    ASSERT_TRUE(TestDesktop::xdotool({ "type", "--delay", "30", "K" }));
    ASSERT_TRUE(waitUntil([&] { return done; }, 60000));
    EXPECT_EQ(
        fields.dump().value("first").toObject().value("text").toString(), QStringLiteral("restart the Kubernetes pod"));
    ASSERT_EQ(learned.size(), 1);
    ASSERT_EQ(learned[0].size(), 1);
    EXPECT_EQ(learned[0][0].term, QStringLiteral("Kubernetes"));
    EXPECT_TRUE(dictionaryFile().contains("\"term\": \"Kubernetes\"")) << dictionaryFile().constData();
}

TEST_F(CorrectionWatcherDesktopTest, APasswordFieldIsNeverWatched)
{
    GtkFields fields(TestDesktop::display(), true);
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command("set password " + pasted), u"ok");
    ASSERT_EQ(fields.command("focus password"), u"ok");
    auto target = snapshotOf(fields.pid());
    ASSERT_TRUE(target);
    startWatch(target);
    ASSERT_TRUE(waitUntil([&] { return done; }, 60000));
    EXPECT_EQ(counts->newFieldReads, CorrectionWatcher::baselineAttempts);
    EXPECT_EQ(counts->succeeded, 0);
    EXPECT_EQ(counts->fieldReads, 0) << "no poll";
    EXPECT_TRUE(learned.isEmpty());
}

TEST_F(CorrectionWatcherDesktopTest, WithoutATargetKeepsToItsFirstField)
{
    GtkFields pastedInto;
    ASSERT_TRUE(pastedInto.ready());
    ASSERT_EQ(pastedInto.command("set first " + pasted), u"ok");
    GtkFields other;
    ASSERT_TRUE(other.ready());
    // The watch starts on the field in front: the one pasted into, not the newer window's.
    ASSERT_TRUE(focusFirstFieldOf(pastedInto));
    startWatch(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return counts->fieldReads >= 2; }, 30000)) << "no poll";
    ASSERT_FALSE(counts->texts.isEmpty());
    ASSERT_EQ(counts->texts.first(), pasted) << "the watch began on another field";

    // The focus moves to the other window's field, where the user types names.
    ASSERT_TRUE(focusFirstFieldOf(other));
    ASSERT_TRUE(TestDesktop::xdotool({ "type", "--delay", "30", "Zanzibar Quetzal" }));
    ASSERT_TRUE(waitUntil(
        [&] { return other.dump().value("first").toObject().value("text").toString() == u"Zanzibar Quetzal"; }, 20000));
    const int pollsBefore = counts->fieldReads;
    ASSERT_TRUE(waitUntil([&] { return counts->fieldReads >= pollsBefore + 8 || done; }, 60000));
    EXPECT_FALSE(done);
    EXPECT_TRUE(learned.isEmpty());
    EXPECT_TRUE(store.vocabularyTerms().isEmpty());
    for (const QString &text : std::as_const(counts->texts))
        EXPECT_EQ(text, pasted);
}

TEST_F(CorrectionWatcherDesktopTest, TheWatchEndsWhenTheFieldsApplicationQuits)
{
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command("set first " + pasted), u"ok");
    ASSERT_EQ(fields.command("focus first"), u"ok");
    auto target = snapshotOf(fields.pid());
    ASSERT_TRUE(target && target->focusedElement);
    startWatch(target);
    ASSERT_TRUE(waitUntil([&] { return counts->fieldReads >= 2; }, 30000)) << "no poll";
    fields.command("quit");
    ASSERT_TRUE(waitUntil([&] { return done; }, 30000)) << "the watch went on polling a gone application";
    EXPECT_TRUE(learned.isEmpty());
}
