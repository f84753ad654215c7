// pelko-conversation [--reply TEXT]... [--approve | --deny] MESSAGE
// Sends MESSAGE through the conversation panel's view model to API_BASE_URL with the bearer
// token from PELKO_ACCESS_TOKEN, then each reply as a typed reply, then presses the approval
// card's Approve or Cancel on the pending approval, each waiting for its answer. Prints every
// stream event as one JSON line, then the conversation; exit status 1 with the error text on
// standard error when the last turn failed.
#include "EnvironmentToken.h"
#include "ToolSupport.h"
#include "app/AppInfo.h"
#include "assistant/ConversationPanelViewModel.h"
#include "assistant/ConversationStore.h"
#include "assistant/ToolApprovalCardModel.h"
#include "backend/APIConfiguration.h"
#include "backend/ConversationAPIClient.h"
#include "platform/Clock.h"
#include "platform/DesktopBackends.h"
#include "platform/Pasteboard.h"
#include "platform/UrlOpener.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QJsonArray>
#include <cstdio>

namespace lirwen {
namespace {

QJsonValue json(const JSONValue &value)
{
    return value.toJson().value_or(QJsonValue());
}

QJsonObject eventJSON(const ConversationStreamEvent &event)
{
    using Kind = ConversationStreamEvent::Kind;
    switch (event.kind) {
    case Kind::MessageDelta:
        return { { "event", "message.delta" }, { "text", event.text } };
    case Kind::ToolApprovalRequested:
        return { { "event", "tool.approval_requested" }, { "approval", json(event.approval->toJson()) } };
    case Kind::ResponseMessages: {
        QJsonArray messages;
        for (const AIModelMessage &message : event.messages)
            messages.append(json(message.toJson()));
        return { { "event", "response.messages" }, { "messages", messages } };
    }
    case Kind::ToolFailed:
        return { { "event", "tool.failed" }, { "message", event.text } };
    case Kind::Error:
        return { { "event", "error" }, { "message", event.text } };
    case Kind::MessageCompleted:
        break;
    }
    return { { "event", "message.completed" } };
}

QJsonObject conversationJSON(const Conversation &conversation)
{
    QJsonArray messages;
    for (const Message &message : conversation.messages()) {
        QJsonObject object { { "id", message.id.toString(QUuid::WithoutBraces) },
            { "role", message.role == Role::User ? "user" : "assistant" }, { "content", message.content } };
        if (message.contextText)
            object.insert("contextText", *message.contextText);
        if (message.toolApproval)
            object.insert("toolApproval", json(message.toolApproval->toJson()));
        messages.append(object);
    }
    QJsonArray sdkMessages;
    for (const AIModelMessage &message : conversation.sdkMessages())
        sdkMessages.append(json(message.toJson()));
    return { { "messages", messages }, { "sdkMessages", sdkMessages } };
}

QCoro::Task<int> run(QStringList arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs conversation turns through the Pelko backend."));
    parser.addHelpOption();
    const QCommandLineOption reply(QStringLiteral("reply"),
        QStringLiteral("A typed reply after the answer (repeatable)."), QStringLiteral("TEXT"));
    const QCommandLineOption approve(QStringLiteral("approve"), QStringLiteral("Approve the pending approval."));
    const QCommandLineOption deny(QStringLiteral("deny"), QStringLiteral("Cancel the pending approval."));
    parser.addOptions({ reply, approve, deny });
    parser.addPositionalArgument(QStringLiteral("MESSAGE"), QStringLiteral("The first message."));
    parser.process(arguments);
    try {
        if (parser.positionalArguments().size() != 1)
            throw ToolError(QStringLiteral("Give exactly one message"));
        if (parser.isSet(approve) && parser.isSet(deny))
            throw ToolError(QStringLiteral("Give --approve or --deny, not both"));
        const auto base = APIConfiguration::configuredBaseURLString(std::nullopt, AppInfo::main());
        if (!base)
            throw ToolError(QString::fromLatin1(APIConfiguration::notConfiguredMessage));
        EnvironmentToken token;
        const ConversationAPIClient client(
            APIHTTPClient(*base, APIHTTPClient::sharedSession(), SystemClock::shared()), &token);
        SystemClock clock;
        ConversationStore store(clock);
        const std::unique_ptr<Pasteboard> pasteboard = makePasteboard();
        const std::unique_ptr<UrlOpener> urlOpener = makeUrlOpener();
        ConversationPanelViewModel viewModel(store.createConversation(), store, client, clock, *pasteboard, *urlOpener);
        viewModel.setStreamEventObserver([](const ConversationStreamEvent &event) { printJSONLine(eventJSON(event)); });

        viewModel.setInputMessage(parser.positionalArguments().first());
        co_await viewModel.sendMessage();
        for (const QString &text : parser.values(reply)) {
            viewModel.setInputMessage(text);
            co_await viewModel.sendMessage();
        }
        if (parser.isSet(approve) || parser.isSet(deny)) {
            const std::optional<ToolApproval> pending = viewModel.conversation()->pendingToolApproval();
            if (!pending)
                throw ToolError(QStringLiteral("No approval is pending"));
            ToolApprovalCardModel *card = viewModel.cardModel(pending->approvalId);
            if (parser.isSet(approve))
                card->approve();
            else
                card->deny();
            co_await viewModel.waitForResponseEnd();
        }
        printJSONLine(conversationJSON(*viewModel.conversation()));
        if (!viewModel.errorMessage().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(viewModel.errorMessage()));
            co_return 1;
        }
        co_return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    co_return 1;
}

} // namespace
} // namespace lirwen

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return lirwen::runToolTask(app, lirwen::run);
}
