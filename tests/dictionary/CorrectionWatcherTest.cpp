#include "dictionary/CorrectionWatcher.h"

#include "dictionary/DictionaryStore.h"
#include "platform/Env.h"
#include "support/FakeNameTagger.h"
#include "support/ManualClock.h"
#include "support/TestCase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using namespace std::chrono_literals;

// A field whose reads follow a script; past its end every read gives `rest`.
struct ScriptedField {
    struct Read {
        qint64 atMs;
        bool newField;
    };
    QList<FieldRead> script;
    FieldRead rest = FieldRead::failed();
    QList<Read> reads;
};

class ScriptedReader final : public PastedFieldReader {
public:
    ScriptedReader(std::shared_ptr<ScriptedField> field, test::ManualClock &clock, Duration start)
        : m_field(std::move(field))
        , m_clock(clock)
        , m_start(start)
    {
    }
    FieldRead readNewField() override { return next(true); }
    FieldRead readField() override { return next(false); }

private:
    FieldRead next(bool newField)
    {
        const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.continuousNow() - m_start);
        m_field->reads.append({ at.count(), newField });
        return m_field->script.isEmpty() ? m_field->rest : m_field->script.takeFirst();
    }
    std::shared_ptr<ScriptedField> m_field;
    test::ManualClock &m_clock;
    Duration m_start;
};

QList<FieldRead> repeated(const FieldRead &read, int times)
{
    return QList<FieldRead>(times, read);
}

FieldRead text(const QString &value)
{
    return FieldRead::read(value);
}

// The moment of poll n (from 1) after a baseline taken at the first attempt.
constexpr qint64 pollAt(int n)
{
    return 550 + 120 + 800 * n;
}

const QString pasted = QStringLiteral("restart the cubernetes pod");
const QString corrected = QStringLiteral("restart the Kubernetes pod");

class CorrectionWatcherTest : public ::testing::Test {
protected:
    CorrectionWatcherTest()
        : env({ { QStringLiteral("XDG_DATA_HOME"), dir.path() } })
        , folders(env)
        , store(folders, clock)
        , watcher(
              clock, store, tagger,
              [this](FeatureFlag flag) { return flag == FeatureFlag::DictionaryAutoAdd && hasRight; },
              [this] { return autoAddOn; }, [this](const QList<VocabularyTerm> &terms) { learned.append(terms); })
    {
    }

    // A watch still running ends here, while everything it uses is alive.
    ~CorrectionWatcherTest() override { cancel(); }

    // Starts a watch of `pastedText` over the scripted field.
    void start(const QString &pastedText = pasted)
    {
        started = clock.continuousNow();
        task.emplace(run(pastedText));
    }
    QCoro::Task<void> run(QString pastedText)
    {
        co_await watcher.watch(pastedText, std::make_unique<ScriptedReader>(field, clock, started), token);
        done = true;
    }
    // Moves time to `ms` after the start.
    void advanceTo(qint64 ms)
    {
        const Duration target = started + std::chrono::milliseconds(ms);
        if (target > clock.continuousNow())
            clock.advance(target - clock.continuousNow());
    }
    void cancel()
    {
        token.cancel();
        // The cancelled sleep and the awaiting coroutine each resume through a queued call.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            clock.advance(0ms);
        }
    }
    QList<qint64> readTimes() const
    {
        QList<qint64> times;
        for (const auto &read : field->reads)
            times << read.atMs;
        return times;
    }
    QStringList storedTerms() const
    {
        QStringList terms;
        for (const VocabularyTerm &term : store.vocabularyTerms())
            terms << term.term;
        return terms;
    }
    QTemporaryDir dir;
    MapEnv env;
    AppFolders folders;
    test::ManualClock clock;
    DictionaryStore store;
    test::FakeNameTagger tagger;
    bool hasRight = true;
    bool autoAddOn = true;
    QList<QList<VocabularyTerm>> learned;
    CorrectionWatcher watcher;
    std::shared_ptr<ScriptedField> field = std::make_shared<ScriptedField>();
    CancellationToken token;
    Duration started {};
    std::optional<QCoro::Task<void>> task;
    bool done = false;
};

TEST_F(CorrectionWatcherTest, BaselineReadsAtTheirMoments)
{
    // A failed first read, a second read that differs, then an attempt whose reads agree.
    field->script = { FieldRead::failed(), text("a"), text("b"), text(pasted), text(pasted) };
    field->rest = text(pasted);
    start();
    advanceTo(549);
    EXPECT_TRUE(field->reads.isEmpty());
    advanceTo(550 + 180 + 120 + 180 + 120 + 800);
    EXPECT_EQ(readTimes(), (QList<qint64> { 550, 730, 850, 1030, 1150, 1950 }));
    QList<bool> newField;
    for (const auto &read : field->reads)
        newField << read.newField;
    // Each attempt picks the field afresh; its second read and every poll read that field.
    EXPECT_EQ(newField, (QList<bool> { true, true, false, true, false, false }));
    EXPECT_FALSE(done);
}

TEST_F(CorrectionWatcherTest, TwentyFailedAttemptsEndWithoutPolling)
{
    start();
    advanceTo(550 + 20 * 180);
    EXPECT_TRUE(done);
    EXPECT_EQ(field->reads.size(), 20);
    for (const auto &read : field->reads)
        EXPECT_TRUE(read.newField);
    EXPECT_EQ(readTimes().last(), 550 + 19 * 180);
}

TEST_F(CorrectionWatcherTest, BaselineWithoutThePastedTextEnds)
{
    field->rest = text(QStringLiteral("some other field"));
    start();
    advanceTo(670);
    EXPECT_TRUE(done);
    EXPECT_EQ(field->reads.size(), 2);
}

TEST_F(CorrectionWatcherTest, BaselineHoldingThePastedTextIgnoringCaseIsWatched)
{
    field->rest = text(QStringLiteral("Dear Ola, RESTART THE CUBERNETES POD"));
    start();
    advanceTo(pollAt(1));
    EXPECT_FALSE(done);
    EXPECT_EQ(field->reads.size(), 3);
}

TEST_F(CorrectionWatcherTest, LearnsAtTheSixthEqualChangedRead)
{
    field->script = repeated(text(pasted), 2) + repeated(text(corrected), 3) + QList<FieldRead> { FieldRead::failed() }
        + repeated(text(corrected), 2);
    field->rest = text(corrected);
    start();
    advanceTo(pollAt(6));
    EXPECT_TRUE(learned.isEmpty()) << "five equal reads and a failed one are not enough";
    advanceTo(pollAt(7));
    EXPECT_TRUE(done);
    ASSERT_EQ(learned.size(), 1);
    ASSERT_EQ(learned[0].size(), 1);
    EXPECT_EQ(learned[0][0].term, QStringLiteral("Kubernetes"));
    EXPECT_TRUE(learned[0][0].learnedAutomatically);
    EXPECT_EQ(storedTerms(), QStringList { "Kubernetes" });
}

TEST_F(CorrectionWatcherTest, TypingOnRestartsTheCount)
{
    field->script = repeated(text(pasted), 2) + repeated(text(QStringLiteral("restart the K pod")), 4)
        + repeated(text(QStringLiteral("restart the Kube pod")), 4);
    field->rest = text(corrected);
    start();
    advanceTo(pollAt(8) + 5 * 800);
    EXPECT_TRUE(learned.isEmpty());
    advanceTo(pollAt(8) + 6 * 800);
    EXPECT_EQ(storedTerms(), QStringList { "Kubernetes" });
}

TEST_F(CorrectionWatcherTest, ReturningToThePastedTextResetsTheCount)
{
    field->script = repeated(text(pasted), 2) + repeated(text(corrected), 5) + QList<FieldRead> { text(pasted) }
        + repeated(text(corrected), 5);
    field->rest = text(pasted);
    start();
    advanceTo(pollAt(11) + 800 * 30);
    EXPECT_TRUE(learned.isEmpty());
    EXPECT_TRUE(store.vocabularyTerms().isEmpty());
    EXPECT_FALSE(done);
}

TEST_F(CorrectionWatcherTest, TwoHundredPollsEndWithoutLearning)
{
    field->rest = text(pasted);
    start();
    advanceTo(pollAt(199));
    EXPECT_FALSE(done);
    advanceTo(pollAt(200));
    EXPECT_TRUE(done);
    EXPECT_EQ(field->reads.size(), 2 + 200);
    EXPECT_TRUE(learned.isEmpty());
}

TEST_F(CorrectionWatcherTest, OffersTheFirstTwelveProposalsAndReportsOnlyTheAdded)
{
    QStringList words;
    for (int i = 1; i <= 15; ++i)
        words << QStringLiteral("word%1").arg(i);
    const QString shortPaste = QStringLiteral("go");
    field->script = repeated(text(shortPaste), 2);
    field->rest = text(shortPaste + u' ' + words.join(u' '));
    start(shortPaste);
    advanceTo(pollAt(6));
    ASSERT_EQ(learned.size(), 1);
    QStringList added;
    for (const VocabularyTerm &term : learned[0])
        added << term.term;
    EXPECT_EQ(added, words.mid(0, 12));
    EXPECT_EQ(storedTerms(), words.mid(0, 12));
}

TEST_F(CorrectionWatcherTest, AllRefusedTellsNobody)
{
    // The learner proposes the whole 70-character word; the store cuts it to the 60
    // characters it already holds and refuses it.
    const QString longWord = QString(60, u'k') + QString(10, u'z');
    store.addTerm(longWord.left(60), false);
    field->script = repeated(text(pasted), 2);
    field->rest = text(pasted + u' ' + longWord);
    start();
    advanceTo(pollAt(6));
    EXPECT_TRUE(done);
    EXPECT_TRUE(learned.isEmpty());
    EXPECT_EQ(store.vocabularyTerms().size(), 1);
}

TEST_F(CorrectionWatcherTest, GateOffOrBlankPasteReadsNothing)
{
    for (const auto &[right, on, paste] : { std::tuple { false, true, pasted }, std::tuple { true, false, pasted },
             std::tuple { true, true, QStringLiteral(" \n\t ") } }) {
        hasRight = right;
        autoAddOn = on;
        done = false;
        field->rest = text(pasted);
        start(paste);
        EXPECT_TRUE(done);
        advanceTo(10000);
        EXPECT_TRUE(field->reads.isEmpty());
    }
}

TEST_F(CorrectionWatcherTest, GoneFieldEndsTheWatch)
{
    field->script = { FieldRead::gone() };
    start();
    advanceTo(550);
    EXPECT_TRUE(done);
    EXPECT_EQ(field->reads.size(), 1);

    done = false;
    field->reads.clear();
    field->script = repeated(text(pasted), 2) + QList<FieldRead> { text(corrected), FieldRead::gone() };
    field->rest = text(corrected);
    start();
    advanceTo(pollAt(2));
    EXPECT_TRUE(done);
    EXPECT_EQ(field->reads.size(), 4);
    EXPECT_TRUE(learned.isEmpty());
}

struct CancelCase {
    const char *name;
    QList<FieldRead> script;
    qint64 cancelAtMs;
};

class CorrectionWatcherCancelTest : public CorrectionWatcherTest, public ::testing::WithParamInterface<CancelCase> { };

TEST_P(CorrectionWatcherCancelTest, NoReadOrChangeAfterCancellation)
{
    const CancelCase &c = GetParam();
    field->script = c.script;
    field->rest = text(corrected);
    start();
    advanceTo(c.cancelAtMs);
    const qsizetype readsBefore = field->reads.size();
    cancel();
    EXPECT_TRUE(done);
    advanceTo(pollAt(300));
    EXPECT_EQ(field->reads.size(), readsBefore);
    EXPECT_TRUE(store.vocabularyTerms().isEmpty());
    EXPECT_TRUE(learned.isEmpty());
}

const CancelCase cancelCases[] = {
    { "DuringFirstWait", {}, 300 },
    { "BetweenTheTwoReads", { text(pasted) }, 600 },
    { "AfterAFailedAttempt", { FieldRead::failed() }, 700 },
    { "DuringAPollWait", repeated(text(pasted), 2), pollAt(1) + 400 },
    { "JustBeforeLearning", repeated(text(pasted), 2), pollAt(6) - 1 },
};

INSTANTIATE_TEST_SUITE_P(Cases, CorrectionWatcherCancelTest, ::testing::ValuesIn(cancelCases), test::CaseName());

} // namespace
} // namespace lirwen
