#include "insertion/SelectionHelper.h"

#include "insertion/AccessibilityText.h"
#include "insertion/PasteEngine.h"
#include "insertion/WebCustomData.h"
#include "platform/Log.h"
#include "platform/UnicodeText.h"
#include "platform/Workspace.h"

#include <QPointer>
#include <limits>

namespace lirwen {

namespace {

const QString &category = LogCategory::network;
const QString slackType = QStringLiteral("slack/texty");
const QString lexicalType = QStringLiteral("application/x-lexical-editor");
const QString webCustomDataType = QStringLiteral("org.chromium.web-custom-data");

LogValue number(qint64 value)
{
    return LogValue(QString::number(value));
}

} // namespace

AccessibilityClient::ApplicationFocus SelectionHelper::frontmostFocus()
{
    if (!m_client.isAvailable())
        return {};
    const auto application = m_workspace.frontmostApplication();
    if (!application)
        return {};
    AccessibilityClient::Operation operation(m_client);
    return m_client.focus(*application, m_workspace.windowTitle(application->windowId));
}

std::optional<AccessibilityElement> SelectionHelper::systemFocusedElement()
{
    return frontmostFocus().focusedElement;
}

std::optional<QString> SelectionHelper::selectedTextOfFocusedElement()
{
    AccessibilityClient::Operation operation(m_client);
    const auto element = systemFocusedElement();
    if (!element)
        return std::nullopt;
    if (AccessibilityText(m_client).isPasswordField(*element))
        return std::nullopt;
    if (const auto range = m_client.selectedTextRange(*element); range && range->length == 0)
        return std::nullopt;
    const auto text = m_client.selectedText(*element);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> SelectionHelper::selectionText(
    const AccessibilityElement &element, qint64 location, qint64 length)
{
    // Only the units up to the range's end are read; a range past the text reads short.
    if (location >= 0 && length >= 0 && location <= std::numeric_limits<qsizetype>::max() - length) {
        const auto value = m_client.value(element, qsizetype(location + length));
        if (value && location + length <= value->text.size()) {
            QString slice = value->text.sliced(qsizetype(location), qsizetype(length));
            if (!slice.isEmpty())
                return slice;
        }
    }
    return m_client.selectedText(element);
}

std::optional<QuickFixCapture> SelectionHelper::existingSelectionCapture()
{
    AccessibilityClient::Operation operation(m_client);
    const auto element = systemFocusedElement();
    if (!element) {
        Log::info("existingSelectionCapture()", QStringLiteral("Quick Fix capture missed: no focused text element"),
            category);
        return std::nullopt;
    }
    const bool password = AccessibilityText(m_client).isPasswordField(*element);
    const auto range = password ? std::nullopt : m_client.selectedTextRange(*element);
    if (range && range->length > 0) {
        const auto text = selectionText(*element, range->location, range->length);
        if (text && !text->isEmpty()) {
            Log::info("existingSelectionCapture()", QStringLiteral("Quick Fix captured existing selection"), category,
                { { QStringLiteral("location"), number(range->location) },
                    { QStringLiteral("length"), number(range->length) },
                    { QStringLiteral("text"), LogValue::secret(*text) } });
            QuickFixCapture capture;
            capture.element = *element;
            capture.text = *text;
            capture.replacementLocation = range->location;
            capture.replacementLength = range->length;
            capture.hadExistingSelection = true;
            if (const auto application = m_workspace.frontmostApplication())
                capture.processIdentifier = application->processIdentifier;
            return capture;
        }
    }
    Log::info("existingSelectionCapture()", QStringLiteral("Quick Fix saw no AXSelectedText"), category,
        { { QStringLiteral("rangeLocation"), range ? number(range->location) : LogValue("none") },
            { QStringLiteral("rangeLength"), range ? number(range->length) : LogValue("none") } });
    return std::nullopt;
}

QCoro::Task<std::pair<QString, QuickFixTextFormat>> SelectionHelper::selectionTextPreferringCopy(QString fallback)
{
    if (!m_engine)
        co_return std::pair { fallback, QuickFixTextFormat::plain() };
    const QPointer<PasteEngine> engine(m_engine);
    const std::optional<CopiedSelection> copied = co_await engine->copySelectedText(copyTimeoutSeconds);
    if (!copied || UnicodeText::trimmed(copied->text).isEmpty())
        co_return std::pair { fallback, QuickFixTextFormat::plain() };
    if (const auto slack = copied->customData.constFind(slackType); slack != copied->customData.constEnd()) {
        if (auto document = SlackTexty::parse(*slack)) {
            Log::info("selectionTextPreferringCopy(fallback:)",
                QStringLiteral("Quick Fix read Slack formatting from the copy"), category,
                { { QStringLiteral("text"), LogValue::secret(document->markdown) } });
            QString markdown = document->markdown;
            co_return std::pair { markdown, QuickFixTextFormat::slackMarkdown(std::move(*document)) };
        }
    }
    if (const auto lexical = copied->customData.constFind(lexicalType); lexical != copied->customData.constEnd()) {
        if (auto document = LexicalClipboard::parse(*lexical)) {
            Log::info("selectionTextPreferringCopy(fallback:)",
                QStringLiteral("Quick Fix read Lexical mentions from the copy"), category,
                { { QStringLiteral("text"), LogValue::secret(document->text) } });
            QString text = document->text;
            co_return std::pair { text, QuickFixTextFormat::lexicalDocument(std::move(*document)) };
        }
    }
    if (copied->text == fallback)
        co_return std::pair { fallback, QuickFixTextFormat::plain() };
    Log::info("selectionTextPreferringCopy(fallback:)",
        QStringLiteral("Quick Fix used the copied selection instead of AX text"), category,
        { { QStringLiteral("ax_length"), number(fallback.size()) },
            { QStringLiteral("copied_length"), number(copied->text.size()) },
            { QStringLiteral("text"), LogValue::secret(copied->text) } });
    QString text = copied->text;
    co_return std::pair { text, QuickFixTextFormat::plain() };
}

QCoro::Task<std::optional<QuickFixCapture>> SelectionHelper::captureQuickFixTarget()
{
    if (!m_engine || !m_clock)
        co_return std::nullopt;
    Clock *const clock = m_clock;
    std::optional<QuickFixCapture> existing = existingSelectionCapture();
    if (existing) {
        auto [text, format] = co_await selectionTextPreferringCopy(existing->text);
        existing->text = std::move(text);
        existing->format = std::move(format);
        co_return existing;
    }
    Log::info("captureQuickFixTarget()",
        QStringLiteral("Quick Fix has no existing selection; selecting all with Cmd+A"), category);
    m_engine->sendSelectAll();
    // Not cut short by cancellation: the selection must be in place before the copy.
    co_await clock->sleep(selectAllPause);
    std::optional<QuickFixCapture> whole = existingSelectionCapture();
    if (!whole) {
        Log::info("captureQuickFixTarget()", QStringLiteral("Quick Fix capture missed: no selected text after Cmd+A"),
            category);
        co_return std::nullopt;
    }
    auto [text, format] = co_await selectionTextPreferringCopy(whole->text);
    whole->text = std::move(text);
    whole->format = std::move(format);
    whole->hadExistingSelection = false;
    Log::info("captureQuickFixTarget()", QStringLiteral("Quick Fix captured field via Cmd+A"), category,
        { { QStringLiteral("length"), number(whole->text.size()) },
            { QStringLiteral("format"), rawValue(whole->format.kind) },
            { QStringLiteral("text"), LogValue::secret(whole->text) } });
    co_return whole;
}

bool SelectionHelper::targetUnchanged(const QuickFixCapture &capture)
{
    AccessibilityClient::Operation operation(m_client);
    const auto application = m_workspace.frontmostApplication();
    if (!application || application->processIdentifier != capture.processIdentifier)
        return false;
    const auto element = systemFocusedElement();
    if (!element || *element != capture.element)
        return false;
    if (!capture.hadExistingSelection)
        return true;
    const auto range = m_client.selectedTextRange(*element);
    return range && range->location == capture.replacementLocation && range->length == capture.replacementLength;
}

QCoro::Task<bool> SelectionHelper::replaceQuickFixText(QString text, QuickFixCapture capture)
{
    if (!m_engine || !m_clock)
        co_return false;
    const QPointer<PasteEngine> engine(m_engine);
    Clock *const clock = m_clock;
    // The user may have moved on while the rewrite ran: no key goes to another field.
    if (!targetUnchanged(capture)) {
        Log::info("replaceQuickFixText(_:in:)", QStringLiteral("Quick Fix target changed; nothing pasted"), category);
        co_return false;
    }
    if (!capture.hadExistingSelection) {
        engine->sendSelectAll();
        co_await clock->sleep(selectAllPause);
        if (!engine)
            co_return false;
    }
    QString plain = text;
    QMap<QString, QByteArray> extraTypes;
    switch (capture.format.kind) {
    case QuickFixTextFormat::Kind::SlackMarkdown:
        if (const auto out = SlackTexty::serialize(text, capture.format.slack->tokens)) {
            plain = out->second;
            extraTypes.insert(webCustomDataType, makeWebCustomData({ { slackType, out->first } }));
        }
        break;
    case QuickFixTextFormat::Kind::Lexical: {
        const LexicalClipboard::Document &document = *capture.format.lexical;
        if (const auto json
            = LexicalClipboard::serialize(text, document.namespaceName, document.tokens, document.paragraphTemplate)) {
            extraTypes.insert(webCustomDataType, makeWebCustomData({ { lexicalType, *json } }));
        } else {
            Log::info("replaceQuickFixText(_:in:)",
                QStringLiteral("Quick Fix output lost a Lexical mention; pasting plain text"), category);
        }
        break;
    }
    case QuickFixTextFormat::Kind::Plain:
        break;
    }
    const PasteOutcome outcome = co_await engine->pasteText(plain, std::nullopt, extraTypes);
    Log::info("replaceQuickFixText(_:in:)", QStringLiteral("Quick Fix pasted rewritten text"), category,
        { { QStringLiteral("success"), outcome.success ? LogValue("true") : LogValue("false") },
            { QStringLiteral("format"), rawValue(capture.format.kind) },
            { QStringLiteral("text"), LogValue::secret(text) } });
    co_return outcome.success;
}

} // namespace lirwen
