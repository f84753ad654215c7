// The main of every benchmark program: an application object first, for the event loop that
// queues, timers and coroutines under measurement need. Built with PELKO_BENCH_GUI it is a GUI
// application on Qt's X11 platform against the test display (the clipboard needs it), or
// offscreen without one, where such benchmarks skip. Views are drawn as the program draws them
// on that display.
#include <benchmark/benchmark.h>
#ifdef PELKO_BENCH_GUI
#include "kit/ViewSetup.h"
#include "platform/Env.h"

#include <QGuiApplication>
#else
#include <QCoreApplication>
#endif

int main(int argc, char **argv)
{
#ifdef PELKO_BENCH_GUI
    const QByteArray display = qgetenv("PELKO_TEST_DISPLAY");
    qputenv("QT_QPA_PLATFORM", display.isEmpty() ? "offscreen" : "xcb");
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
    QGuiApplication app(argc, argv);
    lirwen::chooseViewDrawing(lirwen::ProcessEnv::shared());
#else
    QCoreApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
