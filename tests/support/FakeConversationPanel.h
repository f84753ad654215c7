#pragma once

#include "assistant/Conversation.h"
#include "assistant/ConversationPanelControl.h"
#include "platform/OneShotSignal.h"

#include <QCoroSignal>
#include <QList>
#include <QPointer>
#include <memory>

namespace lirwen::test {

// The conversation panel as the tool manager sees it. A response records the model history it
// would send and appends the answer "answer <n>" to the conversation it started on; with
// holdResponses set it stays open until finishResponse() or stopGenerating().
// Header-only: only the assistant's tests, which link the assistant library, include it.
class FakeConversationPanel final : public ConversationPanelControl {
public:
    bool visible = false;
    bool holdResponses = false;
    int shows = 0;
    int stops = 0;
    QList<QList<AIModelMessage>> sentHistories;

    FakeConversationPanel() = default;
    // A held response resumed after the test ended finds the panel gone and stops.
    ~FakeConversationPanel() override { *m_alive = false; }

    bool isPanelVisible() const override { return visible; }
    Conversation *conversation() const override { return m_conversation; }
    void setConversation(Conversation *conversation) override { m_conversation = conversation; }
    bool isLoading() const override { return m_loading; }
    void show() override
    {
        visible = true;
        ++shows;
    }

    // As the panel's view model does: loading ends at once, and the cancelled stream writes
    // nothing more.
    void stopGenerating() override
    {
        ++stops;
        if (!m_loading)
            return;
        ++m_generation;
        m_loading = false;
        release();
        fireEnded();
    }

    QCoro::Task<void> generateResponse() override
    {
        if (m_loading)
            co_return;
        QPointer<Conversation> conversation = m_conversation;
        if (!conversation)
            co_return;
        m_loading = true;
        const int generation = ++m_generation;
        sentHistories.append(conversation->sdkMessages());
        const int number = int(sentHistories.size());
        if (holdResponses) {
            auto held = std::make_shared<OneShotSignal>();
            m_held = held;
            const std::shared_ptr<bool> alive = m_alive;
            co_await qCoro(held.get(), &OneShotSignal::fired);
            if (!*alive)
                co_return;
        }
        if (generation != m_generation)
            co_return; // stopped
        if (conversation) {
            QList<AIModelMessage> history = conversation->sdkMessages();
            history.append({ QStringLiteral("assistant"), JSONValue::string(QStringLiteral("answer %1").arg(number)) });
            conversation->setSdkMessages(history);
        }
        m_loading = false;
        m_held.reset();
        fireEnded();
    }

    QCoro::Task<void> waitForResponseEnd() override
    {
        if (!m_loading)
            co_return;
        auto ended = std::make_shared<OneShotSignal>();
        m_endWaits.append(ended);
        co_await qCoro(ended.get(), &OneShotSignal::fired);
    }

    // Lets the held response write its answer and end.
    void finishResponse() { release(); }

private:
    void release()
    {
        if (auto held = std::exchange(m_held, nullptr))
            held->fire();
    }
    void fireEnded()
    {
        const auto waits = std::exchange(m_endWaits, {});
        for (const auto &wait : waits)
            wait->fire();
    }

    QPointer<Conversation> m_conversation;
    bool m_loading = false;
    int m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<OneShotSignal> m_held;
    QList<std::shared_ptr<OneShotSignal>> m_endWaits;
};

} // namespace lirwen::test
