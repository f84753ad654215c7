#pragma once

#include "platform/AccessibilityClient.h"

#include <QElapsedTimer>
#include <QSet>
#include <memory>

namespace lirwen {

// The accessibility interface over AT-SPI (libatspi), called on one thread only: the one that
// dispatches GLib's default main context, where libatspi's replies and events arrive
// (AtSpiAccessibilityClient takes every caller there).
//
// libatspi ends the process at its first call when no accessibility bus is reachable, so the
// client first asks the session bus for the accessibility bus's address (within 500 ms) and
// stays unavailable without one. Each call is bounded by a short time-out; within an operation
// one time-out ends every later call against that application. AT-SPI counts offsets in code
// points; this client speaks UTF-16 units through CodePointOffsets. There are no text markers.
class AtSpiBusClient final : public AccessibilityClient {
public:
    class Node; // the handle of one AtspiAccessible

    explicit AtSpiBusClient(int callTimeoutMs = 800);
    ~AtSpiBusClient() override;

    // The accessibility bus's address from the session bus, or empty when there is none.
    static QString accessibilityBusAddress(int timeoutMs = 500);

    bool isAvailable() override;
    // The accessibility bus came or went: an absent bus is asked about again at once, and
    // focus events are followed from then on.
    void busChanged();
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
    TextMarkerSupport textMarkerSupport() override { return {}; }
    std::optional<TextMarkerRange> selectedTextMarkerRange(const AccessibilityElement &) override { return {}; }
    bool setSelectedTextMarkerRange(const AccessibilityElement &, TextMarkerRange) override { return false; }
    std::optional<TextMarker> startTextMarker(const AccessibilityElement &) override { return {}; }
    std::optional<TextMarker> endTextMarker(const AccessibilityElement &) override { return {}; }
    std::optional<TextMarker> previousTextMarker(const AccessibilityElement &, TextMarker) override { return {}; }
    std::optional<TextMarker> nextTextMarker(const AccessibilityElement &, TextMarker) override { return {}; }
    std::optional<TextMarkerRange> paragraphTextMarkerRange(const AccessibilityElement &, TextMarker) override
    {
        return {};
    }
    std::optional<TextMarkerRange> leftLineTextMarkerRange(const AccessibilityElement &, TextMarker) override
    {
        return {};
    }
    std::optional<TextMarkerRange> makeTextMarkerRange(TextMarker, TextMarker) override { return {}; }
    std::optional<QString> stringForTextMarkerRange(const AccessibilityElement &, TextMarkerRange) override
    {
        return {};
    }
    bool enableAccessibility() override;

protected:
    void operationBoundary() override;

private:
    struct Call;
    Node *reach(const AccessibilityElement &element);
    void noteFailure(const Node &node, const Call &call);
    std::optional<qint64> states(Node &node);
    std::optional<qint64> statesOf(const AccessibilityElement &element);
    std::optional<int> atspiRole(Node &node);
    // The element's text up to at least `codePoints` code points (all of it for -1), kept for
    // the rest of the operation.
    struct TextPrefix {
        QString text;
        qsizetype codePoints = 0;
        bool complete = false;
    };
    std::optional<TextPrefix> textPrefix(Node &node, qsizetype codePoints);
    std::optional<QString> fullText(Node &node);
    std::optional<AccessibilityElement> activeWindow(const AccessibilityElement &application);
    std::optional<AccessibilityElement> focusedInside(const AccessibilityElement &window);
    // A held shortcut grabs the keyboard, and toolkits then report no active window and no
    // focused element until it is let go: the element of the newest focus event stands in,
    // while it belongs to that application and is still shown.
    void listenForFocusEvents();
    void noteFocusEvent(void *event);
    std::optional<AccessibilityElement> rememberedFocus(const AccessibilityElement &application);
    std::optional<AccessibilityElement> windowOf(const AccessibilityElement &element);
    // The first element below `node` (through its Collection interface) with the state and role,
    // or the innermost of those nested in one another.
    struct CollectionAnswer {
        enum class Kind { Found, NotFound, Failed, Unsupported } kind;
        std::optional<AccessibilityElement> element;
    };
    CollectionAnswer firstMatch(Node &node, int state, std::optional<int> role, bool innermost = false);

    int m_timeoutMs;
    enum class BusState { Unknown, Available, Unavailable };
    BusState m_bus = BusState::Unknown;
    QElapsedTimer m_lastProbe;
    QSet<QString> m_timedOut; // bus names of applications that timed out in this operation
    // The last text read in this operation, with a reference on its AtspiAccessible.
    void *m_textObject = nullptr;
    TextPrefix m_text;
    void *m_focusListener = nullptr; // AtspiEventListener
    void *m_lastFocusObject = nullptr; // AtspiAccessible of the newest focus event, referenced
    // Each top-level X window's application on the bus (none for a window of no accessible
    // application), with the number of applications on the bus when it was learnt.
    struct WindowApplication {
        std::optional<AccessibilityElement> application;
        int applications = 0;
    };
    QHash<quint32, WindowApplication> m_windowApplications;
    void dropCachedText();
};

} // namespace lirwen
