#pragma once

#include "platform/AccessibilityClient.h"

#include <QSet>
#include <memory>

namespace lirwen::test {

// One element of a scripted tree. Absent fields read as failures; `failing` names reads that
// fail ("value", "selectedTextRange", "selectedText", "setSelectedTextRange", ...); an element
// that times out fails every read and counts a time-out.
struct FakeElement : AccessibilityElement::Node {
    QString application = QStringLiteral("app"); // the application it belongs to
    std::optional<QString> role;
    std::optional<bool> enabled;
    std::optional<bool> readOnly;
    std::optional<bool> secret; // the element says its text is hidden
    std::optional<bool> valueSettable;
    std::optional<bool> rangeSettable;
    std::optional<QString> title;
    std::optional<QString> value;
    std::optional<TextRange> selectedRange;
    // What the selected text reads as after a range was set, instead of the value's slice.
    std::optional<QString> selectedTextAfterSet;
    QList<std::shared_ptr<FakeElement>> children;
    std::optional<QList<std::shared_ptr<FakeElement>>> visibleChildren;
    std::optional<qsizetype> insertionLine;
    QHash<qsizetype, qsizetype> lineOfIndex;
    QHash<qsizetype, TextRange> rangeOfLine;
    QHash<QString, QString> attributes;
    bool showing = true;
    bool timesOut = false;
    QSet<QString> failing;

    // Text markers: positions (UTF-16 units) in markerText, one marker a code unit.
    std::optional<QString> markerText;
    std::optional<TextMarkerRange> markerSelection;
    std::optional<QString> paragraphOverride;
    std::optional<QString> leftLineOverride;
    int rangeSets = 0;
    int markerSets = 0;
};

std::shared_ptr<FakeElement> makeFakeElement(std::optional<QString> role = std::nullopt);
inline AccessibilityElement handle(const std::shared_ptr<FakeElement> &element)
{
    return AccessibilityElement(element);
}

// A scriptable accessibility tree: the focus of each application (by process id), time-outs
// counted per operation, and optional text markers.
class FakeAccessibilityClient final : public AccessibilityClient {
public:
    bool available = true;
    TextMarkerSupport markers;
    bool accessibilityEnabled = false;
    int enableRequests = 0;

    struct Registered {
        std::shared_ptr<FakeElement> applicationElement;
        std::shared_ptr<FakeElement> focusedWindow;
        std::shared_ptr<FakeElement> focusedElement;
    };
    QHash<qint32, Registered> applications;

    // Registers an application whose window holds `focused`.
    Registered &registerApplication(
        qint32 pid, const std::shared_ptr<FakeElement> &window, const std::shared_ptr<FakeElement> &focused);

    int timedOutCalls() const { return m_timedOutCalls; }
    int calls() const { return m_calls; }
    // Element reads made outside a runOffThread() batch: with a client that runs its batches on
    // a thread of its own, each would wait for the other application on the caller's thread.
    int callsOutsideBatches() const { return m_callsOutsideBatches; }
    QCoro::Task<void> runOffThread(std::function<void(AccessibilityClient &)> work) override
    {
        const bool outer = !m_inBatch;
        m_inBatch = true;
        work(*this);
        if (outer)
            m_inBatch = false;
        co_return;
    }

    bool isAvailable() override { return available; }
    ApplicationFocus focus(const RunningApplication &application, const std::optional<QString> &windowTitle) override;
    std::optional<AccessibilityElement> applicationElement(
        const RunningApplication &application, const std::optional<QString> &windowTitle) override;
    std::optional<QString> role(const AccessibilityElement &element) override;
    std::optional<bool> isEnabled(const AccessibilityElement &element) override;
    std::optional<bool> isReadOnly(const AccessibilityElement &element) override;
    std::optional<bool> isSecret(const AccessibilityElement &element) override;
    std::optional<bool> isValueSettable(const AccessibilityElement &element) override;
    std::optional<bool> isSelectedTextRangeSettable(const AccessibilityElement &element) override;
    std::optional<QString> title(const AccessibilityElement &element) override;
    std::optional<TextValue> value(const AccessibilityElement &element, qsizetype maxUnits) override;
    std::optional<TextRange> selectedTextRange(const AccessibilityElement &element) override;
    bool setSelectedTextRange(const AccessibilityElement &element, TextRange range) override;
    std::optional<QString> selectedText(const AccessibilityElement &element) override;
    std::optional<QList<AccessibilityElement>> children(const AccessibilityElement &element) override;
    std::optional<QList<AccessibilityElement>> visibleChildren(const AccessibilityElement &element) override;
    std::optional<qsizetype> insertionPointLineNumber(const AccessibilityElement &element) override;
    std::optional<qsizetype> lineForIndex(const AccessibilityElement &element, qsizetype index) override;
    std::optional<TextRange> rangeForLine(const AccessibilityElement &element, qsizetype line) override;
    std::optional<QHash<QString, QString>> attributes(const AccessibilityElement &element) override;
    std::optional<AccessibilityElement> showingDescendant(
        const AccessibilityElement &window, const QString &role) override;
    TextMarkerSupport textMarkerSupport() override { return markers; }
    std::optional<TextMarkerRange> selectedTextMarkerRange(const AccessibilityElement &element) override;
    bool setSelectedTextMarkerRange(const AccessibilityElement &element, TextMarkerRange range) override;
    std::optional<TextMarker> startTextMarker(const AccessibilityElement &element) override;
    std::optional<TextMarker> endTextMarker(const AccessibilityElement &element) override;
    std::optional<TextMarker> previousTextMarker(const AccessibilityElement &element, TextMarker marker) override;
    std::optional<TextMarker> nextTextMarker(const AccessibilityElement &element, TextMarker marker) override;
    std::optional<TextMarkerRange> paragraphTextMarkerRange(
        const AccessibilityElement &element, TextMarker marker) override;
    std::optional<TextMarkerRange> leftLineTextMarkerRange(
        const AccessibilityElement &element, TextMarker marker) override;
    std::optional<TextMarkerRange> makeTextMarkerRange(TextMarker start, TextMarker end) override;
    std::optional<QString> stringForTextMarkerRange(
        const AccessibilityElement &element, TextMarkerRange range) override;
    bool enableAccessibility() override;

protected:
    void operationBoundary() override { m_timedOut.clear(); }

private:
    // The element when the read may go ahead: not failing, not timed out, not after a time-out.
    FakeElement *reach(const AccessibilityElement &element, const char *read);
    std::optional<TextMarkerRange> lineAround(FakeElement *node, TextMarker marker, bool paragraph);

    QSet<QString> m_timedOut;
    int m_timedOutCalls = 0;
    int m_calls = 0;
    int m_callsOutsideBatches = 0;
    bool m_inBatch = false;
};

} // namespace lirwen::test
