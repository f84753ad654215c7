#include "assistant/ConversationPanelViewModel.h"
#include "assistant/ConversationStore.h"
#include "backend/ConversationAPIClient.h"
#include "kit/ViewSetup.h"
#include "platform/Clock.h"
#include "platform/DesktopBackends.h"
#include "platform/Pasteboard.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>

// One streamed delta of a long Markdown answer in the conversation panel: the text is appended
// to the answer as the view model applies a delta, the message list renders the changed row's
// Markdown once, and the panel's view (offscreen) updates and draws. A 20,000-character answer
// in 500 deltas, in a 50-message conversation. Target: under 4 ms of main-thread time per
// delta, median.

namespace {

using namespace lirwen;

// 40 characters of Markdown: prose, emphasis, code, a list item and a table row in turn.
QString piece(int index)
{
    static const QStringList pieces { QStringLiteral("The **quarterly** numbers look good so "),
        QStringLiteral("far; see `report.md` for the details.\n\n"),
        QStringLiteral("- Follow up with the design team now\n"),
        QStringLiteral("| Mon | 9:00 | Standup with the team |\n"),
        QStringLiteral("Here is a [link](https://x.org/a) ok.\n\n") };
    QString text = pieces[index % pieces.size()];
    text.resize(40, QLatin1Char(' '));
    return text;
}

struct Panel {
    explicit Panel(bool withView = true)
        : client(APIHTTPClient(QStringLiteral("http://127.0.0.1:9"), nullptr, SystemClock::shared()), nullptr)
        , store(clock)
        , viewModel(store.createConversation(), store, client, clock, *pasteboard, *urlOpener)
    {
        prepareViewEngine(engine, clock);
        QList<Message> messages;
        for (int i = 0; i < 49; ++i)
            messages.append({ QUuid::createUuid(),
                i % 2 ? QStringLiteral("An earlier **answer** with a list:\n\n- one\n- two\n")
                      : QStringLiteral("A question"),
                i % 2 ? Role::Assistant : Role::User, std::nullopt, clock.now(), std::nullopt });
        messages.append({ answerId, QString(), Role::Assistant, std::nullopt, clock.now(), std::nullopt });
        viewModel.conversation()->setMessages(messages);
        if (!withView)
            return;
        window.resize(420, 640);
        view = qobject_cast<QQuickItem *>(
            createView(engine, QUrl(QStringLiteral("qrc:/Lirwen/Assistant/ConversationPanelView.qml")),
                { { QStringLiteral("viewModel"), QVariant::fromValue(&viewModel) } }));
        if (view) {
            view->setParentItem(window.contentItem());
            view->setSize(QSizeF(420, 640));
        }
        window.show();
        QCoreApplication::processEvents();
    }
    ~Panel() { delete view; }

    // What the view model does with one delta, then the event loop's turn that updates the view.
    void applyDelta(const QString &text)
    {
        Conversation *conversation = viewModel.conversation();
        QList<Message> messages = conversation->messages();
        messages.last().content += text;
        conversation->setMessages(std::move(messages));
        conversation->setUpdatedAt(QDateTime::currentDateTimeUtc());
        QCoreApplication::processEvents();
    }
    void resetAnswer()
    {
        Conversation *conversation = viewModel.conversation();
        QList<Message> messages = conversation->messages();
        messages.last().content.clear();
        conversation->setMessages(std::move(messages));
        QCoreApplication::processEvents();
    }

    SystemClock clock;
    ConversationAPIClient client;
    ConversationStore store;
    std::unique_ptr<Pasteboard> pasteboard = makePasteboard();
    std::unique_ptr<UrlOpener> urlOpener = makeUrlOpener();
    ConversationPanelViewModel viewModel;
    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem *view = nullptr;
    const QUuid answerId = QUuid::createUuid();
};

// 500 deltas make an answer; then it starts again, outside the measured time.
void streamDeltas(benchmark::State &state, Panel &panel)
{
    int delta = 0;
    for (auto _ : state) {
        if (delta == 500) {
            state.PauseTiming();
            panel.resetAnswer();
            delta = 0;
            state.ResumeTiming();
        }
        panel.applyDelta(piece(delta++));
    }
}

void BM_StreamedDelta(benchmark::State &state)
{
    Panel panel;
    if (!panel.view) {
        state.SkipWithError("the panel's view did not load");
        return;
    }
    streamDeltas(state, panel);
}
// The same without the view: the view model's change and the list's Markdown alone.
void BM_StreamedDeltaWithoutView(benchmark::State &state)
{
    Panel panel(false);
    streamDeltas(state, panel);
}
BENCHMARK(BM_StreamedDeltaWithoutView)
    ->Iterations(500)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// A 1 MB answer in 1,000 deltas of 1,000 characters, view included: the panel must not freeze
// (a long answer is rendered from its last piece on while it grows).
void BM_MegabyteAnswerDelta(benchmark::State &state)
{
    Panel panel;
    if (!panel.view) {
        state.SkipWithError("the panel's view did not load");
        return;
    }
    QString kilobyte;
    for (int i = 0; i < 25; ++i)
        kilobyte += piece(i);
    int delta = 0;
    for (auto _ : state) {
        if (delta == 1000) {
            state.PauseTiming();
            panel.resetAnswer();
            delta = 0;
            state.ResumeTiming();
        }
        panel.applyDelta(kilobyte);
        ++delta;
    }
}
BENCHMARK(BM_MegabyteAnswerDelta)->Iterations(1000)->Unit(benchmark::kMillisecond);

// Every delta of one whole answer, as one run; the median of the runs is the figure.
BENCHMARK(BM_StreamedDelta)->Iterations(500)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace
