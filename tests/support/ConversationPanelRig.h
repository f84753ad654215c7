#pragma once

#include "assistant/ConversationPanelViewModel.h"
#include "assistant/ConversationStore.h"
#include "backend/ConversationAPIClient.h"
#include "support/FakeBackend.h"
#include "support/FakeEventStream.h"
#include "support/FakeTokenProvider.h"
#include "support/InMemoryPasteboard.h"
#include "support/ManualClock.h"
#include "support/RecordingUrlOpener.h"
#include "support/TestEnvironment.h"

#include <QNetworkAccessManager>
#include <QObject>

namespace lirwen::test {

// The conversation panel's view model over the real stream client and the fake backend, with
// conversations set up by hand for views and scripted streams for turns.
// Header-only: only targets that link the assistant library include it.
class ConversationPanelRig : public QObject {
public:
    explicit ConversationPanelRig(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    Conversation *conversation() const { return viewModel.conversation(); }
    // Appends a message as the stream or the input bar would have.
    void add(Role role, const QString &content, std::optional<QString> context = std::nullopt,
        std::optional<ToolApproval> approval = std::nullopt)
    {
        QList<Message> messages = conversation()->messages();
        messages.append({ QUuid::createUuid(), content, role, std::move(context), clock.now(), std::move(approval) });
        conversation()->setMessages(messages);
    }
    // Starts a response whose stream stays open after the given events, and waits until its
    // assistant message is there.
    bool startHeldResponse(QList<QByteArray> events = {})
    {
        EventStreamScript script;
        for (const QByteArray &event : events)
            script.then(event);
        script.end = EventStreamScript::End::Hold;
        backend.setHandler(QStringLiteral("/conversation/stream"), eventStreamHandler(script));
        const qsizetype before = conversation()->messages().size();
        m_running.emplace(viewModel.generateResponse());
        return waitUntil([&] { return conversation()->messages().size() > before; }, 10'000);
    }

    ManualClock clock;
    FakeBackend backend;
    FakeTokenProvider tokens { QStringLiteral("tok") };
    QNetworkAccessManager session;
    ConversationAPIClient client { APIHTTPClient(backend.baseURL(), &session, SystemClock::shared()), &tokens };
    ConversationStore store { clock };
    InMemoryPasteboard pasteboard;
    RecordingUrlOpener urlOpener;
    ConversationPanelViewModel viewModel { store.createConversation(), store, client, clock, pasteboard, urlOpener };

private:
    std::optional<QCoro::Task<void>> m_running;
};

} // namespace lirwen::test
