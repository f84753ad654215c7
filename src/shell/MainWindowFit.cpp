#include "shell/MainWindowFit.h"

#include <QEvent>
#include <QScreen>
#include <QWindow>

namespace lirwen {

namespace {

// Until the window manager frames the window its margins are unknown: a usual title bar.
constexpr int assumedTitleBar = 30;

void apply(QWindow &window, QSize designed)
{
    QScreen *screen = window.screen();
    if (!screen)
        return;
    QMargins frame = window.frameMargins();
    if (frame.isNull())
        frame = QMargins(0, assumedTitleBar, 0, 0);
    const MainWindowFit fit = MainWindowFit::compute(designed, screen->availableGeometry(), frame);
    window.setMinimumSize(fit.minimum);
    if (window.width() > fit.size.width() || window.height() > fit.size.height())
        window.resize(fit.size.boundedTo(window.size()).expandedTo(fit.minimum));
}

// Frame margins are known once the window is mapped, and change when it is reframed.
class FrameWatcher : public QObject {
public:
    FrameWatcher(QWindow &window, QSize designed)
        : QObject(&window)
        , m_designed(designed)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose || event->type() == QEvent::Show) {
            auto *window = static_cast<QWindow *>(watched);
            if (window->frameMargins() != m_frame) {
                m_frame = window->frameMargins();
                apply(*window, m_designed);
            }
        }
        return false;
    }

private:
    QSize m_designed;
    QMargins m_frame;
};

} // namespace

MainWindowFit MainWindowFit::compute(QSize designed, QRect workArea, QMargins frame)
{
    const QSize room(workArea.width() - frame.left() - frame.right(), workArea.height() - frame.top() - frame.bottom());
    const QSize fitted = designed.boundedTo(room).expandedTo(QSize(1, 1));
    return { fitted, fitted };
}

void MainWindowFit::follow(QWindow &window, QSize designed)
{
    apply(window, designed);
    auto watchScreen = [&window, designed](QScreen *screen) {
        if (!screen)
            return;
        QObject::connect(screen, &QScreen::availableGeometryChanged, &window, [&window, designed, screen] {
            if (window.screen() == screen)
                apply(window, designed);
        });
    };
    watchScreen(window.screen());
    QObject::connect(&window, &QWindow::screenChanged, &window, [&window, designed, watchScreen](QScreen *screen) {
        watchScreen(screen);
        apply(window, designed);
    });
    new FrameWatcher(window, designed);
}

} // namespace lirwen
