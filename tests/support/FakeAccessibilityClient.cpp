#include "support/FakeAccessibilityClient.h"

#include "platform/CodePointOffsets.h"

#include <QQueue>

namespace lirwen::test {

std::shared_ptr<FakeElement> makeFakeElement(std::optional<QString> role)
{
    auto element = std::make_shared<FakeElement>();
    element->role = std::move(role);
    return element;
}

FakeAccessibilityClient::Registered &FakeAccessibilityClient::registerApplication(
    qint32 pid, const std::shared_ptr<FakeElement> &window, const std::shared_ptr<FakeElement> &focused)
{
    auto app = makeFakeElement(QStringLiteral("AXApplication"));
    if (window)
        app->children.append(window);
    applications.insert(pid, Registered { app, window, focused });
    return applications[pid];
}

FakeElement *FakeAccessibilityClient::reach(const AccessibilityElement &element, const char *read)
{
    auto *node = element.as<FakeElement>();
    ++m_calls;
    if (!m_inBatch)
        ++m_callsOutsideBatches;
    if (!node || !available || m_timedOut.contains(node->application))
        return nullptr;
    if (node->timesOut) {
        ++m_timedOutCalls;
        if (inOperation())
            m_timedOut.insert(node->application);
        return nullptr;
    }
    if (node->failing.contains(QString::fromLatin1(read)))
        return nullptr;
    return node;
}

AccessibilityClient::ApplicationFocus FakeAccessibilityClient::focus(
    const RunningApplication &application, const std::optional<QString> &)
{
    if (!available || !application.processIdentifier)
        return {};
    const auto it = applications.constFind(*application.processIdentifier);
    if (it == applications.constEnd() || !reach(handle(it->applicationElement), "focus"))
        return {};
    ApplicationFocus focus;
    if (it->focusedWindow)
        focus.focusedWindow = handle(it->focusedWindow);
    if (it->focusedElement)
        focus.focusedElement = handle(it->focusedElement);
    return focus;
}

std::optional<AccessibilityElement> FakeAccessibilityClient::applicationElement(
    const RunningApplication &application, const std::optional<QString> &)
{
    if (!available || !application.processIdentifier)
        return std::nullopt;
    if (!m_inBatch)
        ++m_callsOutsideBatches;
    const auto it = applications.constFind(*application.processIdentifier);
    if (it == applications.constEnd())
        return std::nullopt;
    return handle(it->applicationElement);
}

std::optional<QString> FakeAccessibilityClient::role(const AccessibilityElement &element)
{
    auto *node = reach(element, "role");
    return node ? node->role : std::nullopt;
}

std::optional<bool> FakeAccessibilityClient::isEnabled(const AccessibilityElement &element)
{
    auto *node = reach(element, "enabled");
    return node ? node->enabled : std::nullopt;
}

std::optional<bool> FakeAccessibilityClient::isReadOnly(const AccessibilityElement &element)
{
    auto *node = reach(element, "readOnly");
    return node ? node->readOnly : std::nullopt;
}

std::optional<bool> FakeAccessibilityClient::isSecret(const AccessibilityElement &element)
{
    auto *node = reach(element, "secret");
    if (!node)
        return std::nullopt;
    // As on the bus: a password role says so by itself.
    return node->secret.value_or(node->role == AccessibilityRole::secureTextField);
}

std::optional<bool> FakeAccessibilityClient::isValueSettable(const AccessibilityElement &element)
{
    auto *node = reach(element, "valueSettable");
    return node ? node->valueSettable : std::nullopt;
}

std::optional<bool> FakeAccessibilityClient::isSelectedTextRangeSettable(const AccessibilityElement &element)
{
    auto *node = reach(element, "rangeSettable");
    return node ? node->rangeSettable : std::nullopt;
}

std::optional<QString> FakeAccessibilityClient::title(const AccessibilityElement &element)
{
    auto *node = reach(element, "title");
    return node ? node->title : std::nullopt;
}

std::optional<TextValue> FakeAccessibilityClient::value(const AccessibilityElement &element, qsizetype maxUnits)
{
    auto *node = reach(element, "value");
    if (!node || !node->value)
        return std::nullopt;
    QString text = CodePointOffsets::cutToUnits(*node->value, maxUnits);
    const bool complete = text.size() == node->value->size();
    return TextValue { std::move(text), complete };
}

std::optional<TextRange> FakeAccessibilityClient::selectedTextRange(const AccessibilityElement &element)
{
    auto *node = reach(element, "selectedTextRange");
    return node ? node->selectedRange : std::nullopt;
}

bool FakeAccessibilityClient::setSelectedTextRange(const AccessibilityElement &element, TextRange range)
{
    auto *node = reach(element, "setSelectedTextRange");
    if (!node || !node->value || range.location < 0 || range.length < 0 || range.end() > node->value->size())
        return false;
    node->selectedRange = range;
    ++node->rangeSets;
    return true;
}

std::optional<QString> FakeAccessibilityClient::selectedText(const AccessibilityElement &element)
{
    auto *node = reach(element, "selectedText");
    if (!node)
        return std::nullopt;
    if (node->rangeSets > 0 && node->selectedTextAfterSet)
        return node->selectedTextAfterSet;
    if (!node->value || !node->selectedRange)
        return std::nullopt;
    return node->value->mid(node->selectedRange->location, node->selectedRange->length);
}

std::optional<QList<AccessibilityElement>> FakeAccessibilityClient::children(const AccessibilityElement &element)
{
    auto *node = reach(element, "children");
    if (!node)
        return std::nullopt;
    QList<AccessibilityElement> list;
    for (const auto &child : node->children)
        list.append(handle(child));
    return list;
}

std::optional<QList<AccessibilityElement>> FakeAccessibilityClient::visibleChildren(const AccessibilityElement &element)
{
    auto *node = reach(element, "visibleChildren");
    if (!node || !node->visibleChildren)
        return std::nullopt;
    QList<AccessibilityElement> list;
    for (const auto &child : *node->visibleChildren)
        list.append(handle(child));
    return list;
}

std::optional<qsizetype> FakeAccessibilityClient::insertionPointLineNumber(const AccessibilityElement &element)
{
    auto *node = reach(element, "insertionPointLineNumber");
    return node ? node->insertionLine : std::nullopt;
}

std::optional<qsizetype> FakeAccessibilityClient::lineForIndex(const AccessibilityElement &element, qsizetype index)
{
    auto *node = reach(element, "lineForIndex");
    if (!node || !node->lineOfIndex.contains(index))
        return std::nullopt;
    return node->lineOfIndex.value(index);
}

std::optional<TextRange> FakeAccessibilityClient::rangeForLine(const AccessibilityElement &element, qsizetype line)
{
    auto *node = reach(element, "rangeForLine");
    if (!node || !node->rangeOfLine.contains(line))
        return std::nullopt;
    return node->rangeOfLine.value(line);
}

std::optional<QHash<QString, QString>> FakeAccessibilityClient::attributes(const AccessibilityElement &element)
{
    auto *node = reach(element, "attributes");
    return node ? std::optional(node->attributes) : std::nullopt;
}

std::optional<AccessibilityElement> FakeAccessibilityClient::showingDescendant(
    const AccessibilityElement &window, const QString &wantedRole)
{
    if (!reach(window, "showingDescendant"))
        return std::nullopt;
    QQueue<std::shared_ptr<FakeElement>> queue;
    for (const auto &child : window.as<FakeElement>()->children)
        queue.enqueue(child);
    while (!queue.isEmpty()) {
        auto node = queue.dequeue();
        if (node->role == wantedRole && node->showing)
            return handle(node);
        for (const auto &child : node->children)
            queue.enqueue(child);
    }
    return std::nullopt;
}

std::optional<TextMarkerRange> FakeAccessibilityClient::selectedTextMarkerRange(const AccessibilityElement &element)
{
    auto *node = reach(element, "selectedTextMarkerRange");
    if (!node || !markers.ranges || !node->markerText)
        return std::nullopt;
    return node->markerSelection;
}

bool FakeAccessibilityClient::setSelectedTextMarkerRange(const AccessibilityElement &element, TextMarkerRange range)
{
    auto *node = reach(element, "setSelectedTextMarkerRange");
    if (!node || !node->markerText)
        return false;
    node->markerSelection = range;
    ++node->markerSets;
    return true;
}

std::optional<TextMarker> FakeAccessibilityClient::startTextMarker(const AccessibilityElement &element)
{
    auto *node = reach(element, "startTextMarker");
    if (!node || !markers.ranges || !node->markerText)
        return std::nullopt;
    return TextMarker { 0 };
}

std::optional<TextMarker> FakeAccessibilityClient::endTextMarker(const AccessibilityElement &element)
{
    auto *node = reach(element, "endTextMarker");
    if (!node || !markers.ranges || !node->markerText)
        return std::nullopt;
    return TextMarker { node->markerText->size() };
}

std::optional<TextMarker> FakeAccessibilityClient::previousTextMarker(
    const AccessibilityElement &element, TextMarker marker)
{
    auto *node = reach(element, "previousTextMarker");
    if (!node || !node->markerText)
        return std::nullopt;
    // At the start the same marker comes back, as a web view does.
    return TextMarker { std::max<qint64>(marker.token - 1, 0) };
}

std::optional<TextMarker> FakeAccessibilityClient::nextTextMarker(
    const AccessibilityElement &element, TextMarker marker)
{
    auto *node = reach(element, "nextTextMarker");
    if (!node || !node->markerText)
        return std::nullopt;
    return TextMarker { std::min<qint64>(marker.token + 1, node->markerText->size()) };
}

std::optional<TextMarkerRange> FakeAccessibilityClient::lineAround(FakeElement *node, TextMarker marker, bool)
{
    if (!node || !node->markerText)
        return std::nullopt;
    const QString &text = *node->markerText;
    const qsizetype at = std::clamp<qsizetype>(marker.token, 0, text.size());
    const qsizetype start = at == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
    qsizetype end = text.indexOf(QLatin1Char('\n'), at);
    if (end < 0)
        end = text.size();
    return TextMarkerRange { { start }, { end } };
}

std::optional<TextMarkerRange> FakeAccessibilityClient::paragraphTextMarkerRange(
    const AccessibilityElement &element, TextMarker marker)
{
    auto *node = reach(element, "paragraphTextMarkerRange");
    if (node && node->paragraphOverride)
        return TextMarkerRange { { -1 }, { -1 } };
    return lineAround(node, marker, true);
}

std::optional<TextMarkerRange> FakeAccessibilityClient::leftLineTextMarkerRange(
    const AccessibilityElement &element, TextMarker marker)
{
    auto *node = reach(element, "leftLineTextMarkerRange");
    if (node && node->leftLineOverride)
        return TextMarkerRange { { -2 }, { -2 } };
    return lineAround(node, marker, false);
}

std::optional<TextMarkerRange> FakeAccessibilityClient::makeTextMarkerRange(TextMarker start, TextMarker end)
{
    if (!markers.create || start.token < 0 || end.token < 0)
        return std::nullopt;
    return TextMarkerRange { start, end };
}

std::optional<QString> FakeAccessibilityClient::stringForTextMarkerRange(
    const AccessibilityElement &element, TextMarkerRange range)
{
    auto *node = reach(element, "stringForTextMarkerRange");
    if (!node || !node->markerText)
        return std::nullopt;
    // The two scripted readings stand behind ranges of their own.
    if (range.start.token == -1)
        return node->paragraphOverride;
    if (range.start.token == -2)
        return node->leftLineOverride;
    const qsizetype start = range.start.token, end = range.end.token;
    if (start > end || end > node->markerText->size())
        return std::nullopt;
    return node->markerText->mid(start, end - start);
}

bool FakeAccessibilityClient::enableAccessibility()
{
    ++enableRequests;
    accessibilityEnabled = true;
    return true;
}

} // namespace lirwen::test
