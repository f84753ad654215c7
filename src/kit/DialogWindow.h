#pragma once

#include <QRect>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class QWindow;

namespace lirwen {

// A window of the program's own around one view, for the update window and the alerts:
// transient for the main window and centred on it while that is shown, centred on the
// screen's work area otherwise, and kept whole inside the work area either way; a title and
// a close button, no minimise or maximise.
class DialogWindow {
public:
    DialogWindow(QQmlEngine &engine, const QUrl &view, const QVariantMap &properties, QSize size);
    ~DialogWindow();
    DialogWindow(const DialogWindow &) = delete;
    DialogWindow &operator=(const DialogWindow &) = delete;

    QQuickWindow &window() { return *m_window; }
    // Null when the view failed to load (QML's error is logged).
    QQuickItem *content() const { return m_content; }

    // Places the window over `mainWindow` (or the screen when it is null or hidden), shows it,
    // raises it and gives it the keyboard.
    void present(QWindow *mainWindow);

    // Where a window of `size` goes: centred on `over` when given, else on `workArea`;
    // moved, never cut, to lie inside `workArea` where it fits.
    static QRect placement(QSize size, std::optional<QRect> over, QRect workArea);

private:
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_content = nullptr;
};

} // namespace lirwen
