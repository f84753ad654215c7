#include "platform/atspi/AtSpiBusClient.h"

#include "platform/CodePointOffsets.h"
#include "platform/atspi/AccessibilityBus.h"
#include "platform/glib/DefaultMainContext.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QQueue>
#include <atspi/atspi.h>
#include <cstdlib>

namespace lirwen {

namespace {

// Bounds on walks through trees that a broken or huge application may report.
constexpr int maxChildrenRead = 256;
constexpr int maxFocusWalkVisits = 2000;
constexpr int maxRoleWalkVisits = 2000;
constexpr int maxParentWalk = 64;
constexpr int maxFocusMatches = 16; // focused elements nested around the innermost one
constexpr qsizetype maxKnownWindows = 256;
constexpr const char *focusEventType = "object:state-changed:focused";

bool hasState(qint64 states, AtspiStateType state)
{
    return (states & (qint64(1) << state)) != 0;
}

bool isTextRole(int role)
{
    return role == ATSPI_ROLE_TEXT || role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_PASSWORD_TEXT
        || role == ATSPI_ROLE_TERMINAL || role == ATSPI_ROLE_DOCUMENT_TEXT;
}

QString fromUtf8(gchar *text)
{
    QString result = QString::fromUtf8(text ? text : "");
    g_free(text);
    return result;
}

} // namespace

// One AtspiAccessible, with a reference held for the handle's life.
class AtSpiBusClient::Node final : public AccessibilityElement::Node {
public:
    explicit Node(AtspiAccessible *object)
        : object(object)
    {
        g_object_ref(object);
    }
    // libatspi's objects are let go on the thread that calls libatspi: the last reference
    // may take the object out of libatspi's cache.
    ~Node() override
    {
        DefaultMainContext::post([object = object] { g_object_unref(object); });
    }
    bool sameElement(const AccessibilityElement::Node &other) const override
    {
        const auto *node = dynamic_cast<const Node *>(&other);
        return node && (node->object == object || (node->busName() == busName() && node->path() == path()));
    }
    QString busName() const
    {
        const AtspiObject *base = &object->parent;
        return base->app && base->app->bus_name ? QString::fromUtf8(base->app->bus_name) : QString();
    }
    QString path() const { return object->parent.path ? QString::fromUtf8(object->parent.path) : QString(); }

    AtspiAccessible *object;
};

namespace {

AccessibilityElement wrap(AtspiAccessible *object)
{
    return AccessibilityElement(std::make_shared<AtSpiBusClient::Node>(object));
}

} // namespace

// One libatspi call: its error and how long it took, to tell a time-out from a refusal.
struct AtSpiBusClient::Call {
    GError *error = nullptr;
    QElapsedTimer timer;
    Call() { timer.start(); }
    ~Call()
    {
        if (error)
            g_error_free(error);
    }
    bool failed() const { return error != nullptr; }
};

AtSpiBusClient::AtSpiBusClient(int callTimeoutMs)
    : m_timeoutMs(callTimeoutMs)
{
}

AtSpiBusClient::~AtSpiBusClient()
{
    dropCachedText();
    if (m_focusListener) {
        auto *listener = static_cast<AtspiEventListener *>(m_focusListener);
        atspi_event_listener_deregister(listener, focusEventType, nullptr);
        g_object_unref(listener);
    }
    if (m_lastFocusObject)
        g_object_unref(m_lastFocusObject);
}

QString AtSpiBusClient::accessibilityBusAddress(int timeoutMs)
{
    if (const QByteArray direct = qgetenv("AT_SPI_BUS_ADDRESS"); !direct.isEmpty())
        return QString::fromUtf8(direct);
    // Without a session bus address none is started: that is not ours to start.
    return AccessibilityBus::address(QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
        std::chrono::milliseconds(timeoutMs), AccessibilityBus::Start::Allowed);
}

bool AtSpiBusClient::isAvailable()
{
    if (m_bus == BusState::Available)
        return true;
    // An absent bus is asked about again now and then: it may have started since.
    if (m_bus == BusState::Unavailable && m_lastProbe.isValid() && m_lastProbe.elapsed() < 10000)
        return false;
    m_lastProbe.start();
    const QString address = accessibilityBusAddress();
    if (!AccessibilityBus::isReachable(address)) {
        m_bus = BusState::Unavailable;
        return false;
    }
    if (!atspi_is_initialized())
        atspi_init();
    atspi_set_timeout(m_timeoutMs, m_timeoutMs);
    // libatspi's own cache stays on: it keeps it current from the events it receives, and
    // without it its event handlers make calls from inside a dispatch, which deadlocks libdbus.
    m_bus = BusState::Available;
    listenForFocusEvents();
    return true;
}

void AtSpiBusClient::busChanged()
{
    if (m_bus == BusState::Unavailable)
        m_bus = BusState::Unknown;
    isAvailable();
}

void AtSpiBusClient::listenForFocusEvents()
{
    if (m_focusListener)
        return;
    // Dispatched from the default main context's loop; the handler only keeps the element.
    AtspiEventListener *listener = atspi_event_listener_new(
        [](AtspiEvent *event, void *client) { static_cast<AtSpiBusClient *>(client)->noteFocusEvent(event); }, this,
        nullptr);
    GError *error = nullptr;
    if (!atspi_event_listener_register(listener, focusEventType, &error)) {
        if (error)
            g_error_free(error);
        g_object_unref(listener);
        return;
    }
    m_focusListener = listener;
}

void AtSpiBusClient::noteFocusEvent(void *data)
{
    auto *event = static_cast<AtspiEvent *>(data);
    // Gained or lost alike: the grab of a held shortcut takes the focus from the very element
    // that had it, so the newest event names it either way.
    if (event->source) {
        g_object_ref(event->source);
        if (m_lastFocusObject)
            g_object_unref(m_lastFocusObject);
        m_lastFocusObject = event->source;
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

std::optional<AccessibilityElement> AtSpiBusClient::rememberedFocus(const AccessibilityElement &application)
{
    if (!m_lastFocusObject)
        return std::nullopt;
    const AccessibilityElement element = wrap(static_cast<AtspiAccessible *>(m_lastFocusObject));
    auto *node = reach(element);
    auto *app = reach(application);
    if (!node || !app || node->busName().isEmpty() || node->busName() != app->busName())
        return std::nullopt;
    const auto bits = states(*node);
    if (!bits || !hasState(*bits, ATSPI_STATE_SHOWING))
        return std::nullopt;
    return element;
}

std::optional<AccessibilityElement> AtSpiBusClient::windowOf(const AccessibilityElement &element)
{
    auto *node = reach(element);
    if (!node)
        return std::nullopt;
    // The window is the ancestor whose parent is the application.
    AtspiAccessible *current = node->object;
    g_object_ref(current);
    std::optional<AccessibilityElement> window;
    for (int depth = 0; depth < maxParentWalk && !window; ++depth) {
        Call call;
        AtspiAccessible *parent = atspi_accessible_get_parent(current, &call.error);
        if (!parent)
            break;
        Call roleCall;
        if (atspi_accessible_get_role(parent, &roleCall.error) == ATSPI_ROLE_APPLICATION)
            window = wrap(current);
        g_object_unref(current);
        current = parent;
    }
    g_object_unref(current);
    return window;
}

void AtSpiBusClient::dropCachedText()
{
    if (m_textObject)
        g_object_unref(m_textObject);
    m_textObject = nullptr;
    m_text = {};
}

void AtSpiBusClient::operationBoundary()
{
    m_timedOut.clear();
    dropCachedText();
}

AtSpiBusClient::Node *AtSpiBusClient::reach(const AccessibilityElement &element)
{
    auto *node = element.as<Node>();
    if (!node || m_bus != BusState::Available)
        return nullptr;
    if (inOperation() && m_timedOut.contains(node->busName()))
        return nullptr;
    return node;
}

void AtSpiBusClient::noteFailure(const Node &node, const Call &call)
{
    // libdbus reports a time-out as NoReply; the elapsed time tells it apart from a refusal.
    const bool timedOut = call.timer.elapsed() >= m_timeoutMs * 8 / 10
        || (call.error && call.error->message && std::strstr(call.error->message, "NoReply"));
    if (timedOut && inOperation())
        m_timedOut.insert(node.busName());
}

std::optional<qint64> AtSpiBusClient::states(Node &node)
{
    Call call;
    AtspiStateSet *set = atspi_accessible_get_state_set(node.object);
    if (!set) {
        noteFailure(node, call);
        return std::nullopt;
    }
    const qint64 bits = set->states;
    g_object_unref(set);
    // libatspi answers a failed read with an empty or a "defunct" set.
    if (bits == 0 || hasState(bits, ATSPI_STATE_DEFUNCT)) {
        noteFailure(node, call);
        return std::nullopt;
    }
    return bits;
}

std::optional<int> AtSpiBusClient::atspiRole(Node &node)
{
    Call call;
    const AtspiRole role = atspi_accessible_get_role(node.object, &call.error);
    if (call.failed() || role == ATSPI_ROLE_INVALID) {
        noteFailure(node, call);
        return std::nullopt;
    }
    return int(role);
}

std::optional<AccessibilityElement> AtSpiBusClient::applicationElement(
    const RunningApplication &application, const std::optional<QString> &windowTitle)
{
    if (!isAvailable())
        return std::nullopt;
    // Our own elements answer from the GUI thread, which may be waiting here: each call would run into
    // its time-out, holding up a dictation into our own window by seconds.
    if (application.processIdentifier && qint64(*application.processIdentifier) == QCoreApplication::applicationPid())
        return std::nullopt;
    AtspiAccessible *desktop = atspi_get_desktop(0);
    if (!desktop)
        return std::nullopt;
    Call countCall;
    const int count = atspi_accessible_get_child_count(desktop, &countCall.error);
    // What a window's lookup found holds while the bus's list of applications is unchanged:
    // a window of no accessible application (xterm, a plain X client) is looked for once.
    if (application.windowId != 0) {
        const auto known = m_windowApplications.constFind(application.windowId);
        if (known != m_windowApplications.constEnd() && known->applications == count
            && (!known->application || reach(*known->application))) {
            g_object_unref(desktop);
            return known->application;
        }
    }
    std::optional<AccessibilityElement> found;
    QList<AccessibilityElement> others;
    const qint64 ownProcess = QCoreApplication::applicationPid();
    bool answered = true;
    bool matchedByTitle = false;
    for (int i = 0; i < count && !found; ++i) {
        Call call;
        AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, i, &call.error);
        if (!app)
            continue;
        AccessibilityElement element = wrap(app);
        g_object_unref(app);
        auto *node = reach(element);
        if (!node) {
            answered = false;
            continue;
        }
        Call pidCall;
        const guint pid = atspi_accessible_get_process_id(node->object, &pidCall.error);
        if (pidCall.failed()) {
            noteFailure(*node, pidCall);
            answered = false;
            continue;
        }
        // Our own application answers from the GUI thread, which may wait here: never asked.
        if (qint64(pid) == ownProcess)
            continue;
        if (application.processIdentifier && pid == guint(*application.processIdentifier))
            found = element;
        else
            others.append(element);
    }
    g_object_unref(desktop);
    // A sandboxed application's process id differs from the window's: its active frame's title.
    if (!found && windowTitle && !windowTitle->isEmpty()) {
        for (const AccessibilityElement &other : std::as_const(others)) {
            const auto window = activeWindow(other);
            if (window && title(*window) == *windowTitle) {
                found = other;
                matchedByTitle = true;
                break;
            }
            if (auto *node = reach(other); !node || m_timedOut.contains(node->busName()))
                answered = false;
        }
    }
    // Learnt only from a lookup every application answered, and not from a title match,
    // which another window of a sandboxed application could give next time.
    if (application.windowId != 0 && answered && !matchedByTitle) {
        if (m_windowApplications.size() >= maxKnownWindows)
            m_windowApplications.clear();
        m_windowApplications.insert(application.windowId, { found, count });
    }
    return found;
}

std::optional<AccessibilityElement> AtSpiBusClient::activeWindow(const AccessibilityElement &application)
{
    const auto windows = children(application);
    if (!windows)
        return std::nullopt;
    for (const AccessibilityElement &window : *windows) {
        if (const auto bits = statesOf(window); bits && hasState(*bits, ATSPI_STATE_ACTIVE))
            return window;
    }
    return std::nullopt;
}

AtSpiBusClient::CollectionAnswer AtSpiBusClient::firstMatch(
    Node &node, int state, std::optional<int> role, bool innermost)
{
    AtspiCollection *collection = atspi_accessible_get_collection_iface(node.object);
    if (!collection)
        return { CollectionAnswer::Kind::Unsupported, std::nullopt };
    GArray *stateList = g_array_new(FALSE, FALSE, sizeof(AtspiStateType));
    AtspiStateType wantedState = AtspiStateType(state);
    g_array_append_val(stateList, wantedState);
    AtspiStateSet *wanted = atspi_state_set_new(stateList);
    g_array_free(stateList, TRUE);
    GArray *roles = nullptr;
    if (role) {
        roles = g_array_new(FALSE, FALSE, sizeof(AtspiRole));
        AtspiRole wantedRole = AtspiRole(*role);
        g_array_append_val(roles, wantedRole);
    }
    AtspiMatchRule *rule = atspi_match_rule_new(wanted, ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL,
        roles, roles ? ATSPI_Collection_MATCH_ANY : ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL,
        FALSE);
    g_object_unref(wanted);
    if (roles)
        g_array_free(roles, TRUE);
    Call call;
    GArray *matches = atspi_collection_get_matches(
        collection, rule, ATSPI_Collection_SORT_ORDER_CANONICAL, innermost ? maxFocusMatches : 1, TRUE, &call.error);
    g_object_unref(rule);
    g_object_unref(collection);
    std::optional<AccessibilityElement> result;
    if (matches) {
        // In canonical order an element comes before those inside it: the last is the innermost.
        if (matches->len > 0)
            result = wrap(g_array_index(matches, AtspiAccessible *, innermost ? matches->len - 1 : 0));
        for (guint i = 0; i < matches->len; ++i)
            g_object_unref(g_array_index(matches, AtspiAccessible *, i));
        g_array_free(matches, TRUE);
    }
    if (result)
        return { CollectionAnswer::Kind::Found, result };
    if (call.failed()) {
        noteFailure(node, call);
        return { CollectionAnswer::Kind::Failed, std::nullopt };
    }
    return { CollectionAnswer::Kind::NotFound, std::nullopt };
}

std::optional<AccessibilityElement> AtSpiBusClient::focusedInside(const AccessibilityElement &window)
{
    auto *node = reach(window);
    if (!node)
        return std::nullopt;
    // LibreOffice marks the panel around its document focused as well as the paragraph with
    // the caret inside it.
    const CollectionAnswer answer = firstMatch(*node, ATSPI_STATE_FOCUSED, std::nullopt, true);
    if (answer.kind == CollectionAnswer::Kind::Found || answer.kind == CollectionAnswer::Kind::NotFound)
        return answer.element;
    if (inOperation() && m_timedOut.contains(node->busName()))
        return std::nullopt;
    // No Collection: a walk bounded in visits, which goes on inside each focused element it
    // meets (Qt marks the focus scopes around the field focused too).
    std::optional<AccessibilityElement> found;
    QQueue<AccessibilityElement> queue;
    queue.enqueue(window);
    for (int visits = 0; !queue.isEmpty() && visits < maxFocusWalkVisits; ++visits) {
        const AccessibilityElement current = queue.dequeue();
        auto *currentNode = reach(current);
        if (!currentNode)
            return found;
        if (visits > 0) {
            if (const auto bits = states(*currentNode); bits && hasState(*bits, ATSPI_STATE_FOCUSED)) {
                found = current;
                queue.clear();
            }
        }
        if (const auto list = children(current))
            for (const AccessibilityElement &child : *list)
                queue.enqueue(child);
    }
    return found;
}

AccessibilityClient::ApplicationFocus AtSpiBusClient::focus(
    const RunningApplication &application, const std::optional<QString> &windowTitle)
{
    ApplicationFocus focus;
    const auto app = applicationElement(application, windowTitle);
    if (!app)
        return focus;
    focus.focusedWindow = activeWindow(*app);
    if (focus.focusedWindow) {
        focus.focusedElement = focusedInside(*focus.focusedWindow);
        return focus;
    }
    // A held shortcut grabs the keyboard, which some toolkits take as the window's
    // deactivation. Firefox keeps its field's focused state (while its last focus event names
    // a panel of its own): the frontmost window's focused element, taken only when there is
    // one, so that no other field of the window stands in for one that cannot be read.
    if (windowTitle && !windowTitle->isEmpty()) {
        if (const auto windows = children(*app)) {
            for (const AccessibilityElement &window : *windows) {
                if (title(window) != *windowTitle)
                    continue;
                if (auto element = focusedInside(window)) {
                    focus.focusedWindow = window;
                    focus.focusedElement = std::move(element);
                    return focus;
                }
                break;
            }
        }
    }
    // GTK clears the focused state: the element of the newest focus event.
    if (const auto remembered = rememberedFocus(*app)) {
        const auto window = windowOf(*remembered);
        // Another window of the same application is frontmost: not that one's field.
        const auto shownTitle = window ? title(*window) : std::nullopt;
        if (window && (!windowTitle || !shownTitle || *shownTitle == *windowTitle)) {
            focus.focusedWindow = window;
            focus.focusedElement = remembered;
        }
    }
    return focus;
}

std::optional<QString> AtSpiBusClient::role(const AccessibilityElement &element)
{
    auto *node = reach(element);
    if (!node)
        return std::nullopt;
    const auto role = atspiRole(*node);
    if (!role)
        return std::nullopt;
    switch (*role) {
    case ATSPI_ROLE_ENTRY:
        return AccessibilityRole::textField;
    case ATSPI_ROLE_TEXT: {
        // A GTK 3 entry is a single-line text.
        const auto bits = states(*node);
        return bits && hasState(*bits, ATSPI_STATE_SINGLE_LINE) ? AccessibilityRole::textField
                                                                : AccessibilityRole::textArea;
    }
    case ATSPI_ROLE_COMBO_BOX:
        return AccessibilityRole::comboBox;
    case ATSPI_ROLE_PASSWORD_TEXT:
        return AccessibilityRole::secureTextField;
    case ATSPI_ROLE_DOCUMENT_WEB:
        return AccessibilityRole::webArea;
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_WINDOW:
        return AccessibilityRole::window;
    default:
        return QStringLiteral("atspi:") + fromUtf8(atspi_role_get_name(AtspiRole(*role)));
    }
}

std::optional<qint64> AtSpiBusClient::statesOf(const AccessibilityElement &element)
{
    auto *node = reach(element);
    return node ? states(*node) : std::nullopt;
}

std::optional<bool> AtSpiBusClient::isEnabled(const AccessibilityElement &element)
{
    const auto bits = statesOf(element);
    if (!bits)
        return std::nullopt;
    // LibreOffice's paragraphs say "enabled" but never "sensitive", which toolkits set together.
    return hasState(*bits, ATSPI_STATE_ENABLED);
}

std::optional<bool> AtSpiBusClient::isReadOnly(const AccessibilityElement &element)
{
    auto *node = reach(element);
    if (!node)
        return std::nullopt;
    const auto bits = states(*node);
    if (!bits)
        return std::nullopt;
    if (hasState(*bits, ATSPI_STATE_READ_ONLY))
        return true;
    const auto role = atspiRole(*node);
    return role && isTextRole(*role) && !hasState(*bits, ATSPI_STATE_EDITABLE);
}

std::optional<bool> AtSpiBusClient::isSecret(const AccessibilityElement &element)
{
    const auto mapped = role(element);
    if (!mapped)
        return std::nullopt;
    if (*mapped == AccessibilityRole::secureTextField)
        return true;
    if (*mapped != AccessibilityRole::textField && *mapped != AccessibilityRole::textArea)
        return false;
    // Browsers name an input's type among its attributes.
    const auto named = attributes(element);
    if (!named)
        return std::nullopt;
    for (const char *key : { "text-input-type", "input-type" }) {
        if (named->value(QString::fromLatin1(key)).compare(u"password", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<bool> AtSpiBusClient::isValueSettable(const AccessibilityElement &element)
{
    auto *node = reach(element);
    if (!node)
        return std::nullopt;
    const auto bits = states(*node);
    if (!bits)
        return std::nullopt;
    if (!hasState(*bits, ATSPI_STATE_EDITABLE))
        return false;
    AtspiEditableText *editable = atspi_accessible_get_editable_text_iface(node->object);
    if (editable)
        g_object_unref(editable);
    return editable != nullptr;
}

std::optional<bool> AtSpiBusClient::isSelectedTextRangeSettable(const AccessibilityElement &element)
{
    const auto bits = statesOf(element);
    if (!bits)
        return std::nullopt;
    return hasState(*bits, ATSPI_STATE_EDITABLE);
}

std::optional<QString> AtSpiBusClient::title(const AccessibilityElement &element)
{
    auto *node = reach(element);
    if (!node)
        return std::nullopt;
    Call call;
    gchar *name = atspi_accessible_get_name(node->object, &call.error);
    if (call.failed()) {
        g_free(name);
        noteFailure(*node, call);
        return std::nullopt;
    }
    return fromUtf8(name);
}

std::optional<AtSpiBusClient::TextPrefix> AtSpiBusClient::textPrefix(Node &node, qsizetype codePoints)
{
    if (inOperation() && m_textObject == node.object
        && (m_text.complete || (codePoints >= 0 && m_text.codePoints >= codePoints)))
        return m_text;
    AtspiText *text = atspi_accessible_get_text_iface(node.object);
    if (!text)
        return std::nullopt;
    Call countCall;
    const gint count = atspi_text_get_character_count(text, &countCall.error);
    if (countCall.failed() || count < 0) {
        g_object_unref(text);
        noteFailure(node, countCall);
        return std::nullopt;
    }
    const qsizetype wanted = codePoints < 0 ? count : std::min<qsizetype>(codePoints, count);
    Call call;
    gchar *chars = atspi_text_get_text(text, 0, gint(wanted), &call.error);
    g_object_unref(text);
    if (call.failed()) {
        g_free(chars);
        noteFailure(node, call);
        return std::nullopt;
    }
    TextPrefix prefix { fromUtf8(chars), wanted, wanted >= count };
    if (m_textObject != node.object) {
        dropCachedText();
        m_textObject = g_object_ref(node.object);
    }
    m_text = prefix;
    return prefix;
}

std::optional<QString> AtSpiBusClient::fullText(Node &node)
{
    const auto prefix = textPrefix(node, -1);
    return prefix ? std::optional(prefix->text) : std::nullopt;
}

std::optional<TextValue> AtSpiBusClient::value(const AccessibilityElement &element, qsizetype maxUnits)
{
    auto *node = reach(element);
    if (!node)
        return std::nullopt;
    // maxUnits code points hold at least maxUnits code units, or the whole text.
    const auto prefix = textPrefix(*node, std::max<qsizetype>(maxUnits, 0));
    if (!prefix)
        return std::nullopt;
    QString cut = CodePointOffsets::cutToUnits(prefix->text, maxUnits);
    const bool complete = prefix->complete && cut.size() == prefix->text.size();
    return TextValue { std::move(cut), complete };
}

std::optional<TextRange> AtSpiBusClient::selectedTextRange(const AccessibilityElement &element)
{
    auto *node = reach(element);
    if (!node)
        return std::nullopt;
    AtspiText *text = atspi_accessible_get_text_iface(node->object);
    if (!text)
        return std::nullopt;
    qsizetype start = 0, end = 0;
    Call countCall;
    const gint selections = atspi_text_get_n_selections(text, &countCall.error);
    bool ok = !countCall.failed();
    if (ok && selections > 0) {
        Call call;
        AtspiRange *range = atspi_text_get_selection(text, 0, &call.error);
        ok = range && !call.failed();
        if (ok) {
            start = std::min(range->start_offset, range->end_offset);
            end = std::max(range->start_offset, range->end_offset);
        } else {
            noteFailure(*node, call);
        }
        g_free(range);
    } else if (ok) {
        Call call;
        const gint caret = atspi_text_get_caret_offset(text, &call.error);
        ok = !call.failed();
        if (!ok)
            noteFailure(*node, call);
        start = end = caret;
    } else {
        noteFailure(*node, countCall);
    }
    g_object_unref(text);
    if (!ok || start < 0)
        return std::nullopt;
    const auto prefix = textPrefix(*node, end);
    if (!prefix)
        return std::nullopt;
    // Offsets past the text's end are clamped to it.
    const qsizetype location = CodePointOffsets::utf16FromCodePoints(prefix->text, start);
    const qsizetype endUnits = CodePointOffsets::utf16FromCodePoints(prefix->text, end);
    return TextRange { location, endUnits - location };
}

bool AtSpiBusClient::setSelectedTextRange(const AccessibilityElement &element, TextRange range)
{
    auto *node = reach(element);
    if (!node || range.location < 0 || range.length < 0)
        return false;
    const auto prefix = textPrefix(*node, -1);
    if (!prefix || range.end() > prefix->text.size())
        return false;
    const gint start = gint(CodePointOffsets::codePointsFromUtf16(prefix->text, range.location));
    const gint end = gint(CodePointOffsets::codePointsFromUtf16(prefix->text, range.end()));
    AtspiText *text = atspi_accessible_get_text_iface(node->object);
    if (!text)
        return false;
    bool ok = false;
    if (start == end) {
        Call call;
        // Removing the selection first: some toolkits keep it when only the caret moves.
        Call countCall;
        const gint selections = atspi_text_get_n_selections(text, &countCall.error);
        for (gint i = selections - 1; i >= 0 && !countCall.failed(); --i) {
            Call removeCall;
            atspi_text_remove_selection(text, i, &removeCall.error);
        }
        ok = atspi_text_set_caret_offset(text, start, &call.error) && !call.failed();
        if (!ok)
            noteFailure(*node, call);
    } else {
        Call countCall;
        const gint selections = atspi_text_get_n_selections(text, &countCall.error);
        Call call;
        if (!countCall.failed() && selections > 0)
            ok = atspi_text_set_selection(text, 0, start, end, &call.error) && !call.failed();
        else
            ok = atspi_text_add_selection(text, start, end, &call.error) && !call.failed();
        if (!ok)
            noteFailure(*node, call);
    }
    g_object_unref(text);
    return ok;
}

std::optional<QString> AtSpiBusClient::selectedText(const AccessibilityElement &element)
{
    const auto range = selectedTextRange(element);
    if (!range)
        return std::nullopt;
    if (range->length == 0)
        return QString();
    auto *node = reach(element);
    if (!node)
        return std::nullopt;
    const auto text = textPrefix(*node, -1);
    if (!text || range->end() > text->text.size())
        return std::nullopt;
    return text->text.mid(range->location, range->length);
}

std::optional<QList<AccessibilityElement>> AtSpiBusClient::children(const AccessibilityElement &element)
{
    auto *node = reach(element);
    if (!node)
        return std::nullopt;
    Call countCall;
    const gint count = atspi_accessible_get_child_count(node->object, &countCall.error);
    if (countCall.failed()) {
        noteFailure(*node, countCall);
        return std::nullopt;
    }
    QList<AccessibilityElement> list;
    for (gint i = 0; i < count && i < maxChildrenRead; ++i) {
        Call call;
        AtspiAccessible *child = atspi_accessible_get_child_at_index(node->object, i, &call.error);
        if (call.failed()) {
            noteFailure(*node, call);
            if (inOperation() && m_timedOut.contains(node->busName()))
                return std::nullopt;
        }
        if (child) {
            list.append(wrap(child));
            g_object_unref(child);
        }
    }
    return list;
}

std::optional<QList<AccessibilityElement>> AtSpiBusClient::visibleChildren(const AccessibilityElement &element)
{
    const auto all = children(element);
    if (!all)
        return std::nullopt;
    QList<AccessibilityElement> showing;
    for (const AccessibilityElement &child : *all) {
        if (const auto bits = statesOf(child); bits && hasState(*bits, ATSPI_STATE_SHOWING))
            showing.append(child);
    }
    return showing;
}

namespace {

// Logical lines: a line ends at "\r\n", "\n", "\r", U+2028 or U+2029 (the break belongs to it).
bool isLineBreakAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c == u'\r')
        return !(i + 1 < text.size() && text[i + 1] == u'\n');
    return c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x0B) || c == QChar(0x0C)
        || c == QChar(0x85);
}

qsizetype lineOf(QStringView text, qsizetype index)
{
    qsizetype line = 0;
    const qsizetype end = std::clamp<qsizetype>(index, 0, text.size());
    for (qsizetype i = 0; i < end; ++i)
        if (isLineBreakAt(text, i))
            ++line;
    return line;
}

} // namespace

std::optional<qsizetype> AtSpiBusClient::insertionPointLineNumber(const AccessibilityElement &element)
{
    const auto range = selectedTextRange(element);
    auto *node = reach(element);
    if (!range || !node)
        return std::nullopt;
    const auto text = fullText(*node);
    if (!text)
        return std::nullopt;
    return lineOf(*text, range->location);
}

std::optional<qsizetype> AtSpiBusClient::lineForIndex(const AccessibilityElement &element, qsizetype index)
{
    auto *node = reach(element);
    if (!node)
        return std::nullopt;
    const auto text = fullText(*node);
    if (!text || index < 0 || index > text->size())
        return std::nullopt;
    return lineOf(*text, index);
}

std::optional<TextRange> AtSpiBusClient::rangeForLine(const AccessibilityElement &element, qsizetype line)
{
    auto *node = reach(element);
    if (!node || line < 0)
        return std::nullopt;
    const auto text = fullText(*node);
    if (!text)
        return std::nullopt;
    qsizetype start = 0, current = 0;
    for (qsizetype i = 0; i < text->size() && current < line; ++i) {
        if (isLineBreakAt(*text, i)) {
            ++current;
            start = i + 1;
        }
    }
    if (current < line)
        return std::nullopt;
    qsizetype end = start;
    while (end < text->size() && !isLineBreakAt(*text, end) && !((*text)[end] == u'\r'))
        ++end;
    return TextRange { start, end - start };
}

std::optional<QHash<QString, QString>> AtSpiBusClient::attributes(const AccessibilityElement &element)
{
    auto *node = reach(element);
    if (!node)
        return std::nullopt;
    Call call;
    GHashTable *table = atspi_accessible_get_attributes(node->object, &call.error);
    if (call.failed() || !table) {
        if (table)
            g_hash_table_unref(table);
        noteFailure(*node, call);
        return std::nullopt;
    }
    QHash<QString, QString> result;
    GHashTableIter it;
    gpointer key = nullptr, value = nullptr;
    g_hash_table_iter_init(&it, table);
    while (g_hash_table_iter_next(&it, &key, &value))
        result.insert(
            QString::fromUtf8(static_cast<const char *>(key)), QString::fromUtf8(static_cast<const char *>(value)));
    g_hash_table_unref(table);
    // A document's own attributes ("DocURL", "URI") come through its Document interface.
    if (AtspiDocument *document = atspi_accessible_get_document_iface(node->object)) {
        Call documentCall;
        if (GHashTable *documentTable = atspi_document_get_document_attributes(document, &documentCall.error)) {
            g_hash_table_iter_init(&it, documentTable);
            while (g_hash_table_iter_next(&it, &key, &value))
                result.insert(QString::fromUtf8(static_cast<const char *>(key)),
                    QString::fromUtf8(static_cast<const char *>(value)));
            g_hash_table_unref(documentTable);
        } else if (documentCall.failed()) {
            noteFailure(*node, documentCall);
        }
        g_object_unref(document);
    }
    return result;
}

std::optional<AccessibilityElement> AtSpiBusClient::showingDescendant(
    const AccessibilityElement &window, const QString &wantedRole)
{
    auto *windowNode = reach(window);
    if (!windowNode)
        return std::nullopt;
    if (wantedRole == AccessibilityRole::webArea) {
        const CollectionAnswer answer = firstMatch(*windowNode, ATSPI_STATE_SHOWING, ATSPI_ROLE_DOCUMENT_WEB);
        if (answer.kind == CollectionAnswer::Kind::Found || answer.kind == CollectionAnswer::Kind::NotFound)
            return answer.element;
    }
    QQueue<AccessibilityElement> queue;
    queue.enqueue(window);
    for (int visits = 0; !queue.isEmpty() && visits < maxRoleWalkVisits; ++visits) {
        const AccessibilityElement current = queue.dequeue();
        auto *node = reach(current);
        if (!node)
            return std::nullopt;
        if (visits > 0 && role(current) == wantedRole) {
            if (const auto bits = states(*node); bits && hasState(*bits, ATSPI_STATE_SHOWING))
                return current;
            continue; // a hidden document's inside is not shown either
        }
        if (const auto list = children(current))
            for (const AccessibilityElement &child : *list)
                queue.enqueue(child);
    }
    return std::nullopt;
}

bool AtSpiBusClient::enableAccessibility()
{
    return AccessibilityBus::enable(
        QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")), std::chrono::milliseconds(500));
}

} // namespace lirwen
