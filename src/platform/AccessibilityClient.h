#pragma once

#include "platform/AccessibilityElement.h"
#include "platform/RunningApplication.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <functional>
#include <optional>

namespace lirwen {

// Roles as the rest of the program names them.
namespace AccessibilityRole {
inline const QString textField = QStringLiteral("AXTextField");
inline const QString textArea = QStringLiteral("AXTextArea");
inline const QString comboBox = QStringLiteral("AXComboBox");
inline const QString searchField = QStringLiteral("AXSearchField");
inline const QString secureTextField = QStringLiteral("AXSecureTextField");
inline const QString webArea = QStringLiteral("AXWebArea");
inline const QString window = QStringLiteral("AXWindow");
// A terminal shows its screen's text with the caret at the cursor; it takes no edits.
inline const QString terminal = QStringLiteral("atspi:terminal");
} // namespace AccessibilityRole

// Which text-marker functions a client offers: marker ranges with their start, and making a
// range from two markers.
struct TextMarkerSupport {
    bool ranges = false;
    bool create = false;
};

// A text read from an element; `complete` is false when it was cut at the caller's limit.
struct TextValue {
    QString text;
    bool complete = true;
};

// The accessibility interface of other applications. Every read may fail (no bus, an
// application that does not answer, an unsupported interface): a failure is an absent answer,
// never an exception. Positions and lengths are UTF-16 code units. GUI thread only, except for
// the batches given to runOffThread().
//
// Within one operation (an `AccessibilityClient::Operation` on the stack) one call that timed
// out ends every later call against the same application at once, so a hung application
// costs an operation one time-out, not one per call.
class AccessibilityClient {
public:
    virtual ~AccessibilityClient() = default;

    // The one way for a batch of calls that must not hold up the caller (the key-press capture,
    // the paste's reads): `work` calls only the client it is given. Runs it inline here; a
    // client with a thread of its own runs it there and resumes the caller on its own thread,
    // and the elements the work returns stay usable by the caller.
    virtual QCoro::Task<void> runOffThread(std::function<void(AccessibilityClient &)> work)
    {
        work(*this);
        co_return;
    }

    // Whether accessibility can be used at all (the bus answers): "trusted for accessibility".
    virtual bool isAvailable() = 0;

    struct ApplicationFocus {
        std::optional<AccessibilityElement> focusedElement;
        std::optional<AccessibilityElement> focusedWindow;
    };
    // The focused window (the application's active window) and the focused element inside it.
    virtual ApplicationFocus focus(const RunningApplication &application, const std::optional<QString> &windowTitle)
        = 0;
    // The application's own element; absent when it is not registered with the accessibility bus.
    virtual std::optional<AccessibilityElement> applicationElement(
        const RunningApplication &application, const std::optional<QString> &windowTitle)
        = 0;

    virtual std::optional<QString> role(const AccessibilityElement &element) = 0;
    virtual std::optional<bool> isEnabled(const AccessibilityElement &element) = 0;
    virtual std::optional<bool> isReadOnly(const AccessibilityElement &element) = 0;
    // Whether the element says its text is hidden: a password field by its role, or an entry
    // whose attributes name it a password input (web pages).
    virtual std::optional<bool> isSecret(const AccessibilityElement &element) = 0;
    virtual std::optional<bool> isValueSettable(const AccessibilityElement &element) = 0;
    virtual std::optional<bool> isSelectedTextRangeSettable(const AccessibilityElement &element) = 0;
    virtual std::optional<QString> title(const AccessibilityElement &element) = 0;
    // The element's text, at most its first maxUnits code units (a surrogate pair is never cut).
    virtual std::optional<TextValue> value(const AccessibilityElement &element, qsizetype maxUnits) = 0;
    virtual std::optional<TextRange> selectedTextRange(const AccessibilityElement &element) = 0;
    virtual bool setSelectedTextRange(const AccessibilityElement &element, TextRange range) = 0;
    // The selected text; empty text when nothing is selected.
    virtual std::optional<QString> selectedText(const AccessibilityElement &element) = 0;
    virtual std::optional<QList<AccessibilityElement>> children(const AccessibilityElement &element) = 0;
    virtual std::optional<QList<AccessibilityElement>> visibleChildren(const AccessibilityElement &element) = 0;
    virtual std::optional<qsizetype> insertionPointLineNumber(const AccessibilityElement &element) = 0;
    virtual std::optional<qsizetype> lineForIndex(const AccessibilityElement &element, qsizetype index) = 0;
    virtual std::optional<TextRange> rangeForLine(const AccessibilityElement &element, qsizetype line) = 0;
    // The element's named attributes (AT-SPI object attributes, such as a document's "DocURL").
    virtual std::optional<QHash<QString, QString>> attributes(const AccessibilityElement &element) = 0;
    // The first element below a window with this role that is showing on screen.
    virtual std::optional<AccessibilityElement> showingDescendant(
        const AccessibilityElement &window, const QString &role)
        = 0;

    virtual TextMarkerSupport textMarkerSupport() = 0;
    virtual std::optional<TextMarkerRange> selectedTextMarkerRange(const AccessibilityElement &element) = 0;
    virtual bool setSelectedTextMarkerRange(const AccessibilityElement &element, TextMarkerRange range) = 0;
    virtual std::optional<TextMarker> startTextMarker(const AccessibilityElement &element) = 0;
    virtual std::optional<TextMarker> endTextMarker(const AccessibilityElement &element) = 0;
    virtual std::optional<TextMarker> previousTextMarker(const AccessibilityElement &element, TextMarker marker) = 0;
    virtual std::optional<TextMarker> nextTextMarker(const AccessibilityElement &element, TextMarker marker) = 0;
    virtual std::optional<TextMarkerRange> paragraphTextMarkerRange(
        const AccessibilityElement &element, TextMarker marker)
        = 0;
    virtual std::optional<TextMarkerRange> leftLineTextMarkerRange(
        const AccessibilityElement &element, TextMarker marker)
        = 0;
    virtual std::optional<TextMarkerRange> makeTextMarkerRange(TextMarker start, TextMarker end) = 0;
    virtual std::optional<QString> stringForTextMarkerRange(const AccessibilityElement &element, TextMarkerRange range)
        = 0;

    // Asks the desktop to switch accessibility on for applications that start from now on;
    // true when it is on.
    virtual bool enableAccessibility() = 0;

    // Scopes one operation (a capture, a selection): time-outs are remembered only inside it.
    class Operation {
    public:
        explicit Operation(AccessibilityClient &client)
            : m_client(client)
        {
            if (m_client.m_operationDepth++ == 0)
                m_client.operationBoundary();
        }
        ~Operation()
        {
            if (--m_client.m_operationDepth == 0)
                m_client.operationBoundary();
        }
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;

    private:
        AccessibilityClient &m_client;
    };

protected:
    bool inOperation() const { return m_operationDepth > 0; }
    // At the start and the end of an outermost operation: forgets the applications that timed
    // out and anything read for the operation.
    virtual void operationBoundary() = 0;

private:
    int m_operationDepth = 0;
};

} // namespace lirwen
