#include "platform/atspi/AtSpiAccessibilityClient.h"

#include "platform/atspi/AtSpiBusClient.h"
#include "platform/glib/DefaultMainContext.h"

#include <QCoroFuture>
#include <QPromise>

namespace lirwen {

AtSpiAccessibilityClient::AtSpiAccessibilityClient(int callTimeoutMs)
{
    DefaultMainContext::start();
    m_bus = std::make_unique<AtSpiBusClient>(callTimeoutMs);
}

AtSpiAccessibilityClient::~AtSpiAccessibilityClient()
{
    // Its focus listener is let go where the events arrive.
    DefaultMainContext::call([this] {
        m_operation.reset();
        m_bus.reset();
    });
}

QString AtSpiAccessibilityClient::accessibilityBusAddress(int timeoutMs)
{
    return AtSpiBusClient::accessibilityBusAddress(timeoutMs);
}

QCoro::Task<void> AtSpiAccessibilityClient::runOffThread(std::function<void(AccessibilityClient &)> work)
{
    if (!DefaultMainContext::isRunning() || DefaultMainContext::onThread()) {
        work(*m_bus);
        co_return;
    }
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    promise->start();
    DefaultMainContext::post([this, promise, work = std::move(work)] {
        work(*m_bus);
        promise->finish();
    });
    co_await done;
}

// Queued, not waited for: the calls after it run after it on the same thread.
void AtSpiAccessibilityClient::operationBoundary()
{
    DefaultMainContext::post([this] {
        if (m_operation)
            m_operation.reset();
        else
            m_operation.emplace(*m_bus);
    });
}

bool AtSpiAccessibilityClient::isAvailable()
{
    return DefaultMainContext::call([this] { return m_bus->isAvailable(); });
}

void AtSpiAccessibilityClient::busChanged()
{
    DefaultMainContext::post([this] { m_bus->busChanged(); });
}

AccessibilityClient::ApplicationFocus AtSpiAccessibilityClient::focus(
    const RunningApplication &application, const std::optional<QString> &windowTitle)
{
    return DefaultMainContext::call([&] { return m_bus->focus(application, windowTitle); });
}

std::optional<AccessibilityElement> AtSpiAccessibilityClient::applicationElement(
    const RunningApplication &application, const std::optional<QString> &windowTitle)
{
    return DefaultMainContext::call([&] { return m_bus->applicationElement(application, windowTitle); });
}

std::optional<QString> AtSpiAccessibilityClient::role(const AccessibilityElement &element)
{
    return DefaultMainContext::call([&] { return m_bus->role(element); });
}

std::optional<bool> AtSpiAccessibilityClient::isEnabled(const AccessibilityElement &element)
{
    return DefaultMainContext::call([&] { return m_bus->isEnabled(element); });
}

std::optional<bool> AtSpiAccessibilityClient::isReadOnly(const AccessibilityElement &element)
{
    return DefaultMainContext::call([&] { return m_bus->isReadOnly(element); });
}

std::optional<bool> AtSpiAccessibilityClient::isSecret(const AccessibilityElement &element)
{
    return DefaultMainContext::call([&] { return m_bus->isSecret(element); });
}

std::optional<bool> AtSpiAccessibilityClient::isValueSettable(const AccessibilityElement &element)
{
    return DefaultMainContext::call([&] { return m_bus->isValueSettable(element); });
}

std::optional<bool> AtSpiAccessibilityClient::isSelectedTextRangeSettable(const AccessibilityElement &element)
{
    return DefaultMainContext::call([&] { return m_bus->isSelectedTextRangeSettable(element); });
}

std::optional<QString> AtSpiAccessibilityClient::title(const AccessibilityElement &element)
{
    return DefaultMainContext::call([&] { return m_bus->title(element); });
}

std::optional<TextValue> AtSpiAccessibilityClient::value(const AccessibilityElement &element, qsizetype maxUnits)
{
    return DefaultMainContext::call([&] { return m_bus->value(element, maxUnits); });
}

std::optional<TextRange> AtSpiAccessibilityClient::selectedTextRange(const AccessibilityElement &element)
{
    return DefaultMainContext::call([&] { return m_bus->selectedTextRange(element); });
}

bool AtSpiAccessibilityClient::setSelectedTextRange(const AccessibilityElement &element, TextRange range)
{
    return DefaultMainContext::call([&] { return m_bus->setSelectedTextRange(element, range); });
}

std::optional<QString> AtSpiAccessibilityClient::selectedText(const AccessibilityElement &element)
{
    return DefaultMainContext::call([&] { return m_bus->selectedText(element); });
}

std::optional<QList<AccessibilityElement>> AtSpiAccessibilityClient::children(const AccessibilityElement &element)
{
    return DefaultMainContext::call([&] { return m_bus->children(element); });
}

std::optional<QList<AccessibilityElement>> AtSpiAccessibilityClient::visibleChildren(
    const AccessibilityElement &element)
{
    return DefaultMainContext::call([&] { return m_bus->visibleChildren(element); });
}

std::optional<qsizetype> AtSpiAccessibilityClient::insertionPointLineNumber(const AccessibilityElement &element)
{
    return DefaultMainContext::call([&] { return m_bus->insertionPointLineNumber(element); });
}

std::optional<qsizetype> AtSpiAccessibilityClient::lineForIndex(const AccessibilityElement &element, qsizetype index)
{
    return DefaultMainContext::call([&] { return m_bus->lineForIndex(element, index); });
}

std::optional<TextRange> AtSpiAccessibilityClient::rangeForLine(const AccessibilityElement &element, qsizetype line)
{
    return DefaultMainContext::call([&] { return m_bus->rangeForLine(element, line); });
}

std::optional<QHash<QString, QString>> AtSpiAccessibilityClient::attributes(const AccessibilityElement &element)
{
    return DefaultMainContext::call([&] { return m_bus->attributes(element); });
}

std::optional<AccessibilityElement> AtSpiAccessibilityClient::showingDescendant(
    const AccessibilityElement &window, const QString &wantedRole)
{
    return DefaultMainContext::call([&] { return m_bus->showingDescendant(window, wantedRole); });
}

bool AtSpiAccessibilityClient::enableAccessibility()
{
    return m_bus->enableAccessibility();
}

} // namespace lirwen
