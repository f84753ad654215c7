#pragma once

#include "platform/AccessibilityClient.h"

#include <memory>
#include <optional>

namespace lirwen {

class AtSpiBusClient;

// The accessibility interface over AT-SPI, callable from the GUI thread: every call runs on the
// thread that owns GLib's default main context (DefaultMainContext), where libatspi's replies and
// events arrive, so the GUI thread never dispatches libatspi's connections. A batch given to
// runOffThread() runs there while the caller goes on; any other call waits for its answer, each
// bounded by the call time-out. Where no such thread can run (Qt's GLib event dispatcher), the
// calls run on the caller's thread.
class AtSpiAccessibilityClient final : public AccessibilityClient {
public:
    explicit AtSpiAccessibilityClient(int callTimeoutMs = 800);
    ~AtSpiAccessibilityClient() override;

    // The accessibility bus's address from the session bus, or empty when there is none.
    static QString accessibilityBusAddress(int timeoutMs = 500);

    QCoro::Task<void> runOffThread(std::function<void(AccessibilityClient &)> work) override;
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
    // Made, called and destroyed on the default context's thread only.
    std::unique_ptr<AtSpiBusClient> m_bus;
    // The bus client's operation while one of this client's is open.
    std::optional<Operation> m_operation;
};

} // namespace lirwen
