#include "insertion/PasteEngine.h"

#include "insertion/WebCustomData.h"
#include "platform/KeyEventPoster.h"
#include "platform/OneShotSignal.h"
#include "platform/Pasteboard.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QMutex>
#include <utility>

namespace lirwen {

// The user's pasteboard, waiting to go back while the pasteboard is still what we left.
struct PasteEngine::PendingRestore {
    PasteboardSnapshot snapshot;
    qint64 expectedChangeCount = 0;
    std::unique_ptr<ClockTimer> timer;
};

// One paste's text and whether its target read it. The provider may run on any thread and
// after the paste is over (the clipboard keeps the item); it touches only this, under the lock.
struct PasteEngine::PasteRead {
    QString text;
    std::optional<qint64> targetProcess; // the focused window's, when the desktop tells
    QMutex mutex;
    bool didProvide = false;
    QPointer<OneShotSignal> gate; // GUI thread only
};

// The engine's turn for one paste or copy, handed to the next waiting one at its end.
class PasteEngine::OperationTurn {
public:
    explicit OperationTurn(PasteEngine &engine)
        : m_engine(engine)
    {
    }
    ~OperationTurn() { m_engine.endTurn(); }
    OperationTurn(const OperationTurn &) = delete;
    OperationTurn &operator=(const OperationTurn &) = delete;

private:
    PasteEngine &m_engine;
};

namespace {

// A read counts for the paste only when it is not ours and, when both processes are known,
// comes from the process of the window the paste chord went to: a clipboard manager that reads
// every new clipboard must not turn a paste nobody took into a success.
bool countsAsTargetRead(const PasteboardRead &read, const std::optional<qint64> &targetProcess)
{
    if (read.ownProcess)
        return false;
    return !targetProcess || !read.requestorProcess || *read.requestorProcess == *targetProcess;
}

} // namespace

PasteEngine::PasteEngine(Pasteboard &pasteboard, KeyEventPoster &poster, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_pasteboard(pasteboard)
    , m_poster(poster)
    , m_clock(clock)
{
}

PasteEngine::~PasteEngine() = default;

QCoro::Task<void> PasteEngine::waitForTurn()
{
    if (!m_busy) {
        m_busy = true;
        co_return;
    }
    OneShotSignal turn;
    m_waitingTurns.push_back(&turn);
    co_await qCoro(&turn, &OneShotSignal::fired);
}

void PasteEngine::endTurn()
{
    while (!m_waitingTurns.empty()) {
        const QPointer<OneShotSignal> next = m_waitingTurns.front();
        m_waitingTurns.pop_front();
        if (next) {
            next->fire(); // the turn passes on; the engine stays busy
            return;
        }
    }
    m_busy = false;
}

PasteboardSnapshot PasteEngine::takeUserPasteboard()
{
    if (auto pending = std::move(m_pendingRestore)) {
        // Still what the earlier operation left: its saved pasteboard is the user's.
        if (m_pasteboard.changeCount() == pending->expectedChangeCount)
            return std::move(pending->snapshot);
    }
    return savePasteboard(m_pasteboard, &m_clock);
}

void PasteEngine::scheduleRestore(
    PasteboardSnapshot snapshot, qint64 expectedChangeCount, std::chrono::milliseconds delay)
{
    auto pending = std::make_unique<PendingRestore>();
    pending->snapshot = std::move(snapshot);
    pending->expectedChangeCount = expectedChangeCount;
    pending->timer = m_clock.makeTimer();
    connect(pending->timer.get(), &ClockTimer::timeout, this, [this] {
        std::unique_ptr<PendingRestore> due = std::move(m_pendingRestore);
        if (!due)
            return;
        // The timer is emitting: let it go after its signal.
        due->timer.release()->deleteLater();
        restorePrimarySelection();
        if (m_pasteboard.changeCount() == due->expectedChangeCount)
            restore(due->snapshot);
    });
    pending->timer->start(delay, false);
    m_pendingRestore = std::move(pending);
}

void PasteEngine::restorePrimarySelection()
{
    if (auto user = std::exchange(m_userPrimarySelection, std::nullopt))
        m_pasteboard.restorePrimarySelection(*user);
}

void PasteEngine::restore(const PasteboardSnapshot &snapshot)
{
    restorePasteboard(snapshot, m_pasteboard);
    m_lastPasteTimes.restoredAfter = m_clock.continuousNow() - m_lastPasteStart;
    emit pasteboardRestored();
}

QCoro::Task<bool> PasteEngine::waitForRead(std::shared_ptr<PasteRead> read)
{
    OneShotSignal gate;
    {
        QMutexLocker lock(&read->mutex);
        if (read->didProvide)
            co_return true;
        read->gate = &gate;
    }
    const std::unique_ptr<ClockTimer> timeout = m_clock.makeTimer();
    connect(timeout.get(), &ClockTimer::timeout, &gate, [&gate] { gate.fire(false); });
    timeout->start(providerWait, false);
    const bool provided = co_await qCoro(&gate, &OneShotSignal::fired);
    read->gate = nullptr;
    co_return provided;
}

QCoro::Task<PasteOutcome> PasteEngine::pasteText(
    QString text, std::optional<PasteTargetSnapshot> targetSnapshot, QMap<QString, QByteArray> extraTypes)
{
    PasteOutcome outcome { false, std::move(targetSnapshot), text, false };
    if (text.trimmed().isEmpty()) {
        outcome.success = true;
        co_return outcome;
    }
    co_await waitForTurn();
    const OperationTurn turn(*this);
    m_lastPasteStart = m_clock.continuousNow();
    m_lastPasteTimes = {};
    PasteboardSnapshot saved = takeUserPasteboard();

    auto read = std::make_shared<PasteRead>();
    read->text = text;
    read->targetProcess = m_poster.focusedWindowProcess();
    PasteboardItem item;
    item.lazyTypes = { PasteboardType::string };
    item.provider = [read](const QString &type, const PasteboardRead &reader) -> QByteArray {
        if (type != PasteboardType::string)
            return {};
        const QByteArray bytes = read->text.toUtf8();
        if (!countsAsTargetRead(reader, read->targetProcess))
            return bytes;
        {
            QMutexLocker lock(&read->mutex);
            if (read->didProvide)
                return bytes;
            read->didProvide = true;
        }
        // The gate belongs to the GUI thread, where the waiting paste resumes.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [read] {
                if (read->gate)
                    read->gate->fire(true);
            },
            Qt::QueuedConnection);
        return bytes;
    };
    for (auto it = extraTypes.cbegin(); it != extraTypes.cend(); ++it)
        item.set(it.key(), it.value());
    item.set(PasteboardType::concealed, {});
    m_pasteboard.clearContents();
    m_pasteboard.writeItems({ item });
    const qint64 pasteCount = m_pasteboard.changeCount();
    // xterm and rxvt paste the primary selection: it holds the same lazy item meanwhile.
    if (m_poster.focusedPasteChord() == KeyEventPoster::PasteChord::ShiftInsert) {
        PasteboardItem selection;
        selection.lazyTypes = item.lazyTypes;
        selection.provider = item.provider;
        // An earlier paste's selection still standing is ours: the user's was saved then.
        const std::optional<QString> before = m_pasteboard.primarySelectionText();
        if (m_pasteboard.writePrimarySelection(selection) && !m_userPrimarySelection)
            m_userPrimarySelection = before;
    } else {
        restorePrimarySelection();
    }

    if (m_poster.focusedWindowWaitsForClipboardTargets()) {
        const Duration deadline = m_clock.continuousNow() + targetsWait;
        while (!m_pasteboard.targetsAskedSinceWrite() && m_clock.continuousNow() < deadline)
            co_await m_clock.sleep(copyPollInterval);
    }
    sendPaste();
    const bool provided = co_await waitForRead(read);
    if (provided) {
        m_lastPasteTimes.readAfter = m_clock.continuousNow() - m_lastPasteStart;
        scheduleRestore(std::move(saved), pasteCount, restoreDelay);
    } else {
        restorePrimarySelection();
        if (m_pasteboard.changeCount() == pasteCount)
            restore(saved);
    }
    outcome.success = provided;
    co_return outcome;
}

QCoro::Task<std::optional<CopiedSelection>> PasteEngine::copySelectedText(double timeoutSeconds)
{
    co_await waitForTurn();
    const OperationTurn turn(*this);
    m_lastPasteStart = m_clock.continuousNow();
    PasteboardSnapshot saved = takeUserPasteboard();
    const qint64 copyCount = m_pasteboard.changeCount();
    sendCopy();
    const Duration deadline = m_clock.continuousNow()
        + std::chrono::duration_cast<Duration>(std::chrono::duration<double>(std::max(timeoutSeconds, 0.0)));
    while (m_clock.continuousNow() < deadline) {
        if (m_pasteboard.changeCount() != copyCount) {
            const std::optional<QString> copied = m_pasteboard.string();
            if (copied && !copied->isEmpty()) {
                CopiedSelection selection { *copied, {} };
                if (const auto bytes = m_pasteboard.data(0, PasteboardType::webCustomData)) {
                    if (auto map = parseWebCustomData(*bytes))
                        selection.customData = std::move(*map);
                }
                PasteboardItem concealed;
                concealed.set(PasteboardType::string, copied->toUtf8());
                concealed.set(PasteboardType::concealed, {});
                m_pasteboard.clearContents();
                m_pasteboard.writeItems({ concealed });
                // Once round the event loop before the user's pasteboard goes back.
                co_await OneShotSignal::nextTurn();
                restore(saved);
                co_return selection;
            }
        }
        // A cancelled sleep changes nothing: the poll goes on to the deadline.
        co_await m_clock.sleep(copyPollInterval);
    }
    // One late copy may still land: then the user's pasteboard goes back a little later.
    scheduleRestore(std::move(saved), copyCount + 1, lateCopyCheckDelay);
    co_return std::nullopt;
}

bool PasteEngine::typeTextWithUnicodeEvents(const QString &text)
{
    return m_poster.typeText(text);
}

void PasteEngine::scheduleReturnKeyPress()
{
    m_returnTimers.push_back(m_clock.makeTimer());
    ClockTimer *timer = m_returnTimers.back().get();
    connect(timer, &ClockTimer::timeout, this, [this, timer] {
        m_poster.postKey(KeyEventPoster::Key::Return);
        for (auto it = m_returnTimers.begin(); it != m_returnTimers.end(); ++it) {
            if (it->get() == timer) {
                it->release()->deleteLater();
                m_returnTimers.erase(it);
                break;
            }
        }
    });
    timer->start(returnKeyDelay, false);
}

void PasteEngine::sendSelectAll()
{
    m_poster.postChord(KeyEventPoster::Key::A);
}

void PasteEngine::sendCopy()
{
    m_poster.postChord(KeyEventPoster::Key::C);
}

void PasteEngine::sendPaste()
{
    m_poster.postChord(KeyEventPoster::Key::V);
}

} // namespace lirwen
