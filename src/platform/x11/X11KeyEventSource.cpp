#include "platform/x11/X11KeyEventSource.h"

#include "platform/Log.h"

#include <QHash>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace lirwen {

namespace {

using SteadyClock = std::chrono::steady_clock;

const QString &systemCategory = LogCategory::system;

// Xlib's default handler would end the process. A grab that another client holds fails
// with BadAccess; the count per connection tells a source that its grab was refused.
QMutex g_errorsMutex;
QHash<Display *, int> g_refusedGrabs;

int noteXError(Display *display, XErrorEvent *error)
{
    if (error->error_code == BadAccess) {
        QMutexLocker lock(&g_errorsMutex);
        ++g_refusedGrabs[display];
    }
    return 0;
}

int refusedGrabs(Display *display)
{
    QMutexLocker lock(&g_errorsMutex);
    return g_refusedGrabs.value(display);
}

// Xlib's default I/O error handler ends the process before a connection's exit handler is
// asked; this one only says so and leaves the rest to the exit handler (other connections
// keep Xlib's, which ends the process).
int reportIOError(Display *display)
{
    std::fprintf(stderr, "X connection to %s broken\n", DisplayString(display));
    return 0;
}

// The server going away ends the source's thread, not the process.
void serverGone(Display *, void *userData)
{
    static_cast<std::atomic<bool> *>(userData)->store(true);
}

int pollTimeoutMs(SteadyClock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return int(std::max<qint64>(left, 0));
}

void selectKeyEvents(unsigned char *bits, bool deviceEvents)
{
    if (deviceEvents) {
        XISetMask(bits, XI_KeyPress);
        XISetMask(bits, XI_KeyRelease);
    }
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
}

} // namespace

X11KeyEventSource::X11KeyEventSource(PostedKeyLedger *ledger, const QByteArray &displayName, QObject *parent)
    : KeyEventSource(parent)
    , m_ledger(ledger)
    , m_displayName(displayName)
{
}

X11KeyEventSource::~X11KeyEventSource()
{
    stop();
}

bool X11KeyEventSource::start()
{
    if (isRunning())
        return true;
    XSetErrorHandler(noteXError);
    XSetIOErrorHandler(reportIOError);
    m_display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (!m_display)
        return false;
    int event = 0, error = 0, major = 2, minor = 2;
    if (!XQueryExtension(m_display, "XInputExtension", &m_xiOpcode, &event, &error)
        || XIQueryVersion(m_display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
        return false;
    }
    m_serverGone = false;
    XSetIOErrorExitHandler(m_display, serverGone, &m_serverGone);
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        Log::info("start()",
            QStringLiteral("Wayland session: keys are seen only while a window of an X11 program has the focus"),
            systemCategory);

    int count = 0;
    m_keyboard = 0;
    m_xtestDevices.clear();
    if (XIDeviceInfo *devices = XIQueryDevice(m_display, XIAllDevices, &count)) {
        for (int i = 0; i < count; ++i) {
            if (devices[i].use == XIMasterKeyboard && !m_keyboard)
                m_keyboard = devices[i].deviceid;
            if (devices[i].use == XISlaveKeyboard && std::strstr(devices[i].name, "XTEST"))
                m_xtestDevices.insert(devices[i].deviceid);
        }
        XIFreeDeviceInfo(devices);
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    selectKeyEvents(bits, false);
    XIEventMask mask { XIAllMasterDevices, int(sizeof bits), bits };
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    readModifierMapping();
    XFlush(m_display);

    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = false;
        m_grabsChanged = true;
        m_answers.clear();
    }
    m_appliedGrabs = {};
    m_wholeKeyboardApplied = false;
    m_wholeKeyboardRefused = false;
    m_activeGrabKeycode = 0;
    m_pendingPresses.clear();
    m_thread = std::thread([this] { run(); });
    return true;
}

void X11KeyEventSource::stop()
{
    if (!isRunning())
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
    }
    wake();
    m_thread.join();
    ::close(m_wakeFd);
    m_wakeFd = -1;
}

void X11KeyEventSource::setGrabs(const KeyGrabSet &grabs)
{
    {
        QMutexLocker lock(&m_mutex);
        if (grabs == m_wantedGrabs)
            return;
        m_wantedGrabs = grabs;
        m_grabsChanged = true;
        ++m_grabsRequested;
    }
    wake();
}

quint64 X11KeyEventSource::grabsRequested() const
{
    QMutexLocker lock(&m_mutex);
    return m_grabsRequested;
}

void X11KeyEventSource::answer(quint64 recordId, bool swallow)
{
    {
        QMutexLocker lock(&m_mutex);
        m_answers[recordId] = swallow;
        while (m_answers.size() > 256)
            m_answers.erase(m_answers.begin());
    }
    wake();
}

unsigned X11KeyEventSource::modifierMask(int keycode) const
{
    QMutexLocker lock(&m_mutex);
    return keycode >= 0 && keycode < int(m_modifierMasks.size()) ? m_modifierMasks[size_t(keycode)] : 0;
}

void X11KeyEventSource::wake()
{
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
    }
}

void X11KeyEventSource::readModifierMapping()
{
    std::array<unsigned, 256> masks {};
    if (XModifierKeymap *map = XGetModifierMapping(m_display)) {
        for (int index = 0; index < 8; ++index) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                const int keycode = map->modifiermap[index * map->max_keypermod + i];
                if (keycode > 0 && keycode < 256)
                    masks[size_t(keycode)] |= 1u << index;
            }
        }
        XFreeModifiermap(map);
    }
    const int numLock = XKeysymToKeycode(m_display, XK_Num_Lock);
    QMutexLocker lock(&m_mutex);
    m_modifierMasks = masks;
    m_numLockMask = numLock > 0 && numLock < 256 ? masks[size_t(numLock)] : 0;
}

void X11KeyEventSource::run()
{
    const int xfd = ConnectionNumber(m_display);
    while (!m_serverGone) {
        {
            QMutexLocker lock(&m_mutex);
            if (m_stopping)
                break;
        }
        applyGrabs();
        while (!m_serverGone && XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            handleEvent(&event);
        }
        XFlush(m_display);
        pollfd fds[2] = { { xfd, POLLIN, 0 }, { m_wakeFd, POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN) {
            quint64 value = 0;
            [[maybe_unused]] const auto read = ::read(m_wakeFd, &value, sizeof value);
        }
        if (fds[0].revents & (POLLHUP | POLLERR))
            break;
    }
    if (!m_serverGone) {
        {
            QMutexLocker lock(&m_mutex);
            m_wantedGrabs = {};
            m_grabsChanged = true;
        }
        applyGrabs();
        XSync(m_display, False);
    }
    // Also when the hang-up was seen first and the letting go found the server gone.
    if (m_serverGone)
        Log::error(
            "run()", QStringLiteral("The X server closed the connection; no more keys are seen"), systemCategory);
    {
        QMutexLocker lock(&g_errorsMutex);
        g_refusedGrabs.remove(m_display);
    }
    XCloseDisplay(m_display);
    m_display = nullptr;
}

void X11KeyEventSource::handleEvent(void *rawEvent)
{
    XEvent *event = static_cast<XEvent *>(rawEvent);
    if (event->type == MappingNotify) {
        XRefreshKeyboardMapping(&event->xmapping);
        readModifierMapping();
        QMetaObject::invokeMethod(
            this, [this] { emit modifierMappingChanged(); }, Qt::QueuedConnection);
        return;
    }
    XGenericEventCookie *cookie = &event->xcookie;
    if (cookie->type != GenericEvent || cookie->extension != m_xiOpcode || !XGetEventData(m_display, cookie))
        return;
    switch (cookie->evtype) {
    case XI_RawKeyPress:
        handleRaw(cookie->data, true);
        break;
    case XI_RawKeyRelease:
        handleRaw(cookie->data, false);
        break;
    case XI_KeyPress:
        handleGrabbedPress(cookie->data);
        break;
    case XI_KeyRelease:
        if (static_cast<XIDeviceEvent *>(cookie->data)->detail == m_activeGrabKeycode)
            m_activeGrabKeycode = 0;
        break;
    default:
        break;
    }
    XFreeEventData(m_display, cookie);
}

void X11KeyEventSource::handleRaw(const void *data, bool press)
{
    const auto *raw = static_cast<const XIRawEvent *>(data);
    const int keycode = raw->detail;
    const auto time = quint32(raw->time);
    // The serial of an event is that of the last request the server had read when it made it.
    while (!m_grabRequests.empty() && raw->serial >= m_grabRequests.front().first) {
        m_grabsTaken = m_grabRequests.front().second;
        m_grabRequests.pop_front();
    }
    if (press) {
        // Forget the presses no grab event asked for.
        for (auto it = m_pendingPresses.begin(); it != m_pendingPresses.end();)
            it = time - it->first.second > 2000 ? m_pendingPresses.erase(it) : std::next(it);
    }
    const bool synthetic = m_xtestDevices.count(raw->sourceid) > 0;
    const bool ours = synthetic && m_ledger && m_ledger->takeMatching(keycode, press);
    quint64 id = 0;
    if (!ours) {
        id = ++m_nextId;
        const KeyRecord record { id, keycode, press, synthetic, time, m_grabsTaken };
        QMetaObject::invokeMethod(
            this, [this, record] { emit keyRecord(record); }, Qt::QueuedConnection);
    }
    if (press)
        m_pendingPresses[{ keycode, time }] = { id, ours };
    if (m_wholeKeyboardRefused) {
        // The client that held the keyboard may have let it go: try again now.
        m_wholeKeyboardRefused = false;
        QMutexLocker lock(&m_mutex);
        m_grabsChanged = true;
        wake();
    }
}

void X11KeyEventSource::handleGrabbedPress(const void *data)
{
    const auto *event = static_cast<const XIDeviceEvent *>(data);
    const int keycode = event->detail;
    const auto time = quint32(event->time);
    const int device = event->deviceid;
    // Under our own active grab nothing is frozen; a repeat does not activate a grab.
    if (m_wholeKeyboardApplied || m_activeGrabKeycode)
        return;
    if (event->flags & XIKeyRepeat) {
        XIAllowEvents(m_display, device, XIReplayDevice, CurrentTime);
        return;
    }
    const auto frozenAt = SteadyClock::now();
    const auto deadline = frozenAt + answerTimeout;
    // The raw event of this press normally came first; if not, read on until it comes.
    auto pending = m_pendingPresses.find({ keycode, time });
    while (pending == m_pendingPresses.end() && SteadyClock::now() < deadline && !m_serverGone) {
        if (XPending(m_display)) {
            XEvent next;
            XNextEvent(m_display, &next);
            handleEvent(&next);
        } else {
            pollfd fd { ConnectionNumber(m_display), POLLIN, 0 };
            ::poll(&fd, 1, pollTimeoutMs(deadline));
        }
        pending = m_pendingPresses.find({ keycode, time });
    }
    bool swallow = false;
    bool timedOut = false;
    if (pending != m_pendingPresses.end() && !pending->second.ours)
        timedOut = !waitForAnswer(pending->second.id, deadline, swallow);
    else if (pending == m_pendingPresses.end())
        timedOut = true;
    if (pending != m_pendingPresses.end())
        m_pendingPresses.erase(pending);
    // CurrentTime is never earlier than the grab, which the server would ignore.
    XIAllowEvents(m_display, device, swallow ? XIAsyncDevice : XIReplayDevice, CurrentTime);
    XFlush(m_display);
    m_lastFrozenUs = std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - frozenAt).count();
    if (swallow)
        m_activeGrabKeycode = keycode;
    if (timedOut)
        QMetaObject::invokeMethod(
            this, [this] { emit answerTimedOut(); }, Qt::QueuedConnection);
}

bool X11KeyEventSource::waitForAnswer(quint64 id, SteadyClock::time_point deadline, bool &swallow)
{
    while (true) {
        {
            QMutexLocker lock(&m_mutex);
            const auto it = m_answers.find(id);
            if (it != m_answers.end()) {
                swallow = it->second;
                m_answers.erase(it);
                return true;
            }
            if (m_stopping)
                return false;
        }
        const int timeout = pollTimeoutMs(deadline);
        if (timeout <= 0)
            return false;
        pollfd fd { m_wakeFd, POLLIN, 0 };
        if (::poll(&fd, 1, timeout) > 0) {
            quint64 value = 0;
            [[maybe_unused]] const auto read = ::read(m_wakeFd, &value, sizeof value);
        }
    }
}

void X11KeyEventSource::applyGrabs()
{
    KeyGrabSet wanted;
    unsigned numLock = 0;
    quint64 change = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_grabsChanged)
            return;
        m_grabsChanged = false;
        wanted = m_wantedGrabs;
        numLock = m_numLockMask;
        change = m_grabsRequested;
    }
    m_grabRequests.emplace_back(NextRequest(m_display), change);
    const Window root = DefaultRootWindow(m_display);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    selectKeyEvents(bits, true);
    XIEventMask mask { m_keyboard, int(sizeof bits), bits };
    const auto variants = [numLock](unsigned modifiers) {
        std::vector<XIGrabModifiers> out;
        for (const unsigned extra : { 0u, unsigned(LockMask), numLock, unsigned(LockMask) | numLock }) {
            const int value = int(modifiers | extra);
            if (std::none_of(out.begin(), out.end(), [&](const XIGrabModifiers &m) { return m.modifiers == value; }))
                out.push_back({ value, 0 });
        }
        return out;
    };
    for (const KeyGrab &grab : m_appliedGrabs.keys) {
        if (wanted.keys.count(grab))
            continue;
        auto modifiers = variants(grab.modifiers);
        XIUngrabKeycode(m_display, m_keyboard, grab.keycode, root, int(modifiers.size()), modifiers.data());
    }
    for (const KeyGrab &grab : wanted.keys) {
        if (m_appliedGrabs.keys.count(grab))
            continue;
        auto modifiers = variants(grab.modifiers);
        const int refusedBefore = refusedGrabs(m_display);
        const int failed = XIGrabKeycode(m_display, m_keyboard, grab.keycode, root, XIGrabModeSync, XIGrabModeAsync,
            False, &mask, int(modifiers.size()), modifiers.data());
        XSync(m_display, False); // a refusal comes as an error
        if ((failed != 0 || refusedGrabs(m_display) != refusedBefore) && m_reportedRefusals.insert(grab.owner).second)
            Log::error("applyGrabs()",
                QStringLiteral("Another program holds the key of a shortcut; it is seen but not swallowed"),
                systemCategory, { { QStringLiteral("shortcut"), grab.owner } });
    }
    m_appliedGrabs.keys = wanted.keys;

    if (wanted.wholeKeyboard && !m_wholeKeyboardApplied) {
        const Status status = XIGrabDevice(
            m_display, m_keyboard, root, CurrentTime, None, XIGrabModeAsync, XIGrabModeAsync, False, &mask);
        m_wholeKeyboardApplied = status == GrabSuccess;
        m_wholeKeyboardRefused = !m_wholeKeyboardApplied;
        if (!m_wholeKeyboardApplied && m_reportedRefusals.insert(wanted.wholeKeyboardOwner).second)
            Log::error("applyGrabs()",
                QStringLiteral("Another program holds the keyboard; keys are seen but not swallowed"), systemCategory,
                { { QStringLiteral("shortcut"), wanted.wholeKeyboardOwner } });
    } else if (!wanted.wholeKeyboard && m_wholeKeyboardApplied) {
        XIUngrabDevice(m_display, m_keyboard, CurrentTime);
        m_wholeKeyboardApplied = false;
    }
    if (!wanted.wholeKeyboard)
        m_wholeKeyboardRefused = false;
    XFlush(m_display);
}

} // namespace lirwen
