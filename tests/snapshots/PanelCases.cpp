#include "panel/PanelSession.h"
#include "panel/QuickFixStatusPanel.h"
#include "panel/RecordingPanelRootModel.h"
#include "platform/NotificationCenter.h"
#include "support/FakeRetryServices.h"
#include "support/snapshot/SnapshotCatalog.h"

#include <QUuid>

namespace lirwen::test {

namespace {

// A manual session behind the panel's root model, alive as long as the view.
class PanelFixture : public QObject {
public:
    explicit PanelFixture(SnapshotCaseContext &context)
        : QObject(context.owner)
        , model(session, notifications, context.clock, retry.services())
    {
    }

    ManualPanelSession session;
    NotificationCenter notifications;
    FakeRetryServices retry;
    RecordingPanelRootModel model;
};

class NoScreens final : public PanelScreens {
public:
    QList<Screen> screens() const override { return {}; }
    std::optional<QPoint> pointer() const override { return std::nullopt; }
    std::optional<Screen> mainScreen() const override { return std::nullopt; }
};

class NotFullScreen final : public FocusedWindowInspector {
public:
    bool isFocusedWindowFullScreen(const QRect &) const override { return false; }
};

class NoEscape final : public PanelEscapeMonitor {
public:
    void setOnEscape(std::function<void()>) override { }
    void start() override { }
    void stop() override { }
};

// The quick-fix status panel without a window of its own: the harness hosts its root view.
class QuickFixFixture : public QObject {
public:
    explicit QuickFixFixture(SnapshotCaseContext &context)
        : QObject(context.owner)
        , panel({ {}, screens, inspector, escape, context.clock })
    {
    }

    NoScreens screens;
    NotFullScreen inspector;
    NoEscape escape;
    QuickFixStatusPanel panel;
};

SnapshotCase quickFixCase(const char *name, std::function<void(QuickFixStatusPanel &)> setUp)
{
    return { QString::fromLatin1(name), [setUp](SnapshotCaseContext &context) {
                auto *fixture = new QuickFixFixture(context);
                setUp(fixture->panel);
                return QVariantMap { { QStringLiteral("model"), QVariant::fromValue(&fixture->panel.model()) },
                    { QStringLiteral("panel"), QVariant::fromValue(static_cast<QObject *>(&fixture->panel)) } };
            } };
}

QString longText(const char *sentence, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += QString::fromUtf8(sentence);
    return text.trimmed();
}

QList<VocabularyTerm> terms(QStringList texts)
{
    QList<VocabularyTerm> list;
    for (const auto &text : texts)
        list.append({ QUuid::createUuid(), text, true, {} });
    return list;
}

SnapshotCase panelCase(const char *name, std::function<void(ManualPanelSession &)> setUp)
{
    return { QString::fromLatin1(name), [setUp](SnapshotCaseContext &context) {
                auto *fixture = new PanelFixture(context);
                setUp(fixture->session);
                return QVariantMap { { QStringLiteral("model"), QVariant::fromValue(&fixture->model) } };
            } };
}

void recording(ManualPanelSession &session, QList<double> levels, bool handsFree = false, bool assistant = false,
    RecordingLimitState limit = RecordingLimitState::normal())
{
    session.setModes(handsFree, assistant);
    session.setAudio(std::move(levels), limit);
    session.setSessionState(RecordingSessionState::recording());
}

} // namespace

void registerPanelCases(SnapshotCatalog &catalog)
{
    const QString lorem
        = longText("The quarterly review moved to Thursday afternoon, and the budget figures still need "
                   "a second look before anyone signs off on them. ",
            40);
    catalog.add({
        QStringLiteral("panel.root"),
        QStringLiteral("Lirwen.Panel"),
        QStringLiteral("RecordingPanelRootView"),
        QSize(400, 240),
        { Appearance::Dark },
        {
            panelCase("idle", [](ManualPanelSession &) {}),
            panelCase("recording",
                [](ManualPanelSession &s) {
                    recording(s, { 0.3, 0.8 });
                }),
            panelCase("recording-silent", [](ManualPanelSession &s) { recording(s, {}); }),
            panelCase("recording-handsfree", [](ManualPanelSession &s) { recording(s, { 0.6 }, true); }),
            panelCase("recording-assistant", [](ManualPanelSession &s) { recording(s, { 0.6 }, false, true); }),
            panelCase("recording-limit",
                [](ManualPanelSession &s) {
                    recording(s, { 0.5 }, false, false, RecordingLimitState::approachingLimit(27));
                }),
            panelCase("processing",
                [](ManualPanelSession &s) {
                    s.setModes(true, false);
                    s.setSessionState(RecordingSessionState::processing());
                }),
            panelCase("processing-assistant",
                [](ManualPanelSession &s) {
                    s.setModes(false, true);
                    s.setSessionState(RecordingSessionState::processing());
                }),
            panelCase("dismissing",
                [](ManualPanelSession &s) {
                    s.setSessionState(RecordingSessionState::processing());
                    s.setCapsuleDismissing(true);
                }),
            panelCase("fallback",
                [](ManualPanelSession &s) {
                    s.setSessionState(RecordingSessionState::fallback(QStringLiteral("Meet me at the café at noon.")));
                }),
            panelCase("fallback-long",
                [lorem](ManualPanelSession &s) { s.setSessionState(RecordingSessionState::fallback(lorem)); }),
            panelCase("error",
                [](ManualPanelSession &s) {
                    s.setSessionState(RecordingSessionState::error(QStringLiteral("The server could not be reached.")));
                }),
            panelCase("error-empty",
                [](ManualPanelSession &s) { s.setSessionState(RecordingSessionState::error(QString())); }),
            panelCase("error-long",
                [lorem](ManualPanelSession &s) { s.setSessionState(RecordingSessionState::error(lorem)); }),
            panelCase("hold-down-hint",
                [](ManualPanelSession &s) {
                    s.setSessionState(RecordingSessionState::error(RecordingPanelViewModel::holdDownHint));
                }),
            panelCase(
                "offline", [](ManualPanelSession &s) { s.setSessionState(RecordingSessionState::offlineNotice()); }),
            panelCase("update-required",
                [](ManualPanelSession &s) { s.setSessionState(RecordingSessionState::updateRequired()); }),
            panelCase("no-signal",
                [](ManualPanelSession &s) {
                    s.setSessionState(RecordingSessionState::microphoneNoSignal(QStringLiteral("Built-in Audio Analog "
                                                                                               "Stereo")));
                }),
            panelCase("no-signal-empty",
                [](ManualPanelSession &s) { s.setSessionState(RecordingSessionState::microphoneNoSignal(QString())); }),
            panelCase("no-signal-long",
                [lorem](
                    ManualPanelSession &s) { s.setSessionState(RecordingSessionState::microphoneNoSignal(lorem)); }),
            panelCase("learned-one",
                [](ManualPanelSession &s) {
                    s.setSessionState(
                        RecordingSessionState::vocabularyLearned(terms({ QStringLiteral("Kubernetes") })));
                }),
            panelCase("learned-two",
                [](ManualPanelSession &s) {
                    s.setSessionState(RecordingSessionState::vocabularyLearned(
                        terms({ QStringLiteral("Kubernetes"), QStringLiteral("Anthropic") })));
                }),
            panelCase("learned-many",
                [](ManualPanelSession &s) {
                    QStringList words;
                    for (int i = 0; i < 40; ++i)
                        words.append(QStringLiteral("Terminology%1").arg(i));
                    s.setSessionState(RecordingSessionState::vocabularyLearned(terms(words)));
                }),
            panelCase("processing-failed",
                [](ManualPanelSession &s) {
                    DictationItem item;
                    item.id = QUuid::createUuid();
                    item.processingStatus = DictationProcessingStatus::Failed;
                    s.setSessionState(RecordingSessionState::processingFailed(item));
                }),
            panelCase("learned-empty",
                [](ManualPanelSession &s) { s.setSessionState(RecordingSessionState::vocabularyLearned({})); }),
        },
    });
    const QuickFixDiff shortDiff(
        QStringLiteral("teh cat sat on <b>the</b> mat"), QStringLiteral("The cat sat on <b>the</b> mat."));
    QString before, after;
    for (int i = 0; i < 30; ++i) {
        before += QStringLiteral("Their going too the store tomorow, and than they wil call. ");
        after += QStringLiteral("They're going to the store tomorrow, and then they will call. ");
    }
    const QuickFixDiff longDiff(before.trimmed(), after.trimmed());
    catalog.add({
        QStringLiteral("panel.quickfix"),
        QStringLiteral("Lirwen.Panel"),
        QStringLiteral("QuickFixStatusRootView"),
        QSize(400, 240),
        { Appearance::Dark },
        {
            quickFixCase(
                "busy", [](QuickFixStatusPanel &p) { p.showMessage(QStringLiteral("Quick fixing..."), true); }),
            quickFixCase("message",
                [](QuickFixStatusPanel &p) {
                    p.showMessage(QStringLiteral("Click in a text field to use Quick Fix"), false);
                }),
            quickFixCase("success", [](QuickFixStatusPanel &p) { p.showSuccess([] {}); }),
            quickFixCase("success-plain", [](QuickFixStatusPanel &p) { p.showSuccess({}); }),
            quickFixCase("dismissing",
                [](QuickFixStatusPanel &p) {
                    p.showSuccess({});
                    p.model().setDismissing(true);
                }),
        },
    });
    catalog.add({
        QStringLiteral("panel.quickfix.changes"),
        QStringLiteral("Lirwen.Panel"),
        QStringLiteral("QuickFixStatusRootView"),
        QSize(400, 440),
        { Appearance::Dark },
        {
            quickFixCase("short", [shortDiff](QuickFixStatusPanel &p) { p.showChanges(shortDiff); }),
            quickFixCase("scrolling", [longDiff](QuickFixStatusPanel &p) { p.showChanges(longDiff); }),
        },
    });
}

} // namespace lirwen::test
