#include "dictation/RecordingSessionState.h"

#include <gtest/gtest.h>

namespace lirwen {
namespace {

using State = RecordingSessionState;

VocabularyTerm term(const char *text)
{
    return { QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}")), QString::fromUtf8(text),
        false, QDateTime::fromSecsSinceEpoch(0, Qt::UTC) };
}

DictationItem item(const char *text)
{
    DictationItem i;
    i.id = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    i.enhancedText = QString::fromUtf8(text);
    return i;
}

TEST(RecordingSessionStateTest, EqualByCaseAndPayload)
{
    const struct {
        State a;
        State b;
        bool equal;
    } cases[] = {
        { State::error(QStringLiteral("x")), State::error(QStringLiteral("x")), true },
        { State::error(QStringLiteral("x")), State::error(QStringLiteral("y")), false },
        { State::error(QStringLiteral("x")), State::fallback(QStringLiteral("x")), false },
        { State::microphoneNoSignal(QStringLiteral("Mic")), State::microphoneNoSignal(QStringLiteral("Mic")), true },
        { State::processingFailed(item("a")), State::processingFailed(item("a")), true },
        { State::processingFailed(item("a")), State::processingFailed(item("b")), false },
        { State::vocabularyLearned({ term("a"), term("b") }), State::vocabularyLearned({ term("a"), term("b") }),
            true },
        { State::vocabularyLearned({ term("a"), term("b") }), State::vocabularyLearned({ term("b"), term("a") }),
            false },
        { State::vocabularyLearned({ term("a") }), State::vocabularyLearned({ term("a"), term("a") }), false },
        { State(), State::idle(), true },
        { State::recording(), State::recording(), true },
        { State::recording(), State::processing(), false },
        { State::offlineNotice(), State::updateRequired(), false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << int(c.a.kind()) << " " << int(c.b.kind());
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

TEST(RecordingSessionStateTest, ActiveRestingAndNotices)
{
    const State all[]
        = { State::fallback(QStringLiteral("t")), State::processingFailed(item("a")), State::error(QStringLiteral("m")),
              State::vocabularyLearned({ term("a") }), State::microphoneNoSignal(QStringLiteral("Mic")), State::idle(),
              State::recording(), State::processing(), State::offlineNotice(), State::updateRequired() };
    QList<int> active;
    QList<int> notices;
    for (const State &s : all) {
        if (s.isActive())
            active << int(s.kind());
        if (s.isNotice())
            notices << int(s.kind());
    }
    EXPECT_EQ(active, QList<int>({ 6, 7 }));
    EXPECT_EQ(notices, QList<int>({ 0, 1, 2, 3, 4, 8, 9 }));
    EXPECT_EQ(State::fallback(QStringLiteral("t")).text(), QStringLiteral("t"));
    EXPECT_EQ(State::microphoneNoSignal(QStringLiteral("Mic")).deviceName(), QStringLiteral("Mic"));
    EXPECT_EQ(State::processingFailed(item("a")).failedItem()->enhancedText, QStringLiteral("a"));
    EXPECT_EQ(State::idle().failedItem(), nullptr);
    EXPECT_EQ(State::vocabularyLearned({ term("a") }).terms().size(), 1);
}

} // namespace
} // namespace lirwen
