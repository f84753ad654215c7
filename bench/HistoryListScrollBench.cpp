// The history list of 10,000 realistic dictations in a 1060 × 750 window on the test display,
// scrolled top to bottom a viewport at a time: each step's frame (median under 16 ms, 95th
// percentile under 33 ms), the live rows (the visible ones plus the cache buffer) and the
// memory after the pass (within 30 MB of before), and a redraw with nothing changed, which is
// the renderer's own share of a frame. Skips without the test display.
#include "kit/ViewSetup.h"
#include "support/HistoryListSetup.h"
#include "support/ProcessMemory.h"
#include "ui/HistoryListModel.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace lirwen;

namespace {

double residentMegabytes()
{
    return test::residentBytes() / (1024.0 * 1024.0);
}

int liveRows(QQuickItem *list)
{
    const QVariant content = list->property("contentItem");
    auto *item = content.value<QQuickItem *>();
    return item ? int(item->childItems().size()) : 0;
}

void BM_ScrollThroughTheList(benchmark::State &state)
{
    if (QGuiApplication::platformName() != u"xcb") {
        state.SkipWithError("needs the test display (PELKO_TEST_DISPLAY)");
        return;
    }
    // Frames on the GUI thread, so each step waits for the one that shows it.
    qputenv("QSG_RENDER_LOOP", "basic");
    test::HistoryListSetup setup;
    HistoryListModel model(setup.services, setup.defaults);
    QQuickView view;
    prepareViewEngine(*view.engine(), setup.clock);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1060, 750);
    view.setInitialProperties({ { QStringLiteral("model"), QVariant::fromValue(&model) } });
    view.setSource(QUrl(QStringLiteral("qrc:/Lirwen/Snapshots/HistoryListScrollStage.qml")));
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        state.SkipWithError("the list did not load");
        return;
    }
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    auto *list = view.rootObject()->property("list").value<QQuickItem *>();
    if (!list) {
        state.SkipWithError("no list");
        return;
    }
    const double before = residentMegabytes();
    std::vector<double> frames;
    QSignalSpy nextFrame(&view, &QQuickWindow::frameSwapped);
    int mostRows = 0;
    for (auto _ : state) {
        list->setProperty("contentY", list->property("originY"));
        nextFrame.wait(1000);
        nextFrame.clear();
        for (;;) {
            const double y = list->property("contentY").toDouble();
            const double end
                = list->property("contentHeight").toDouble() + list->property("originY").toDouble() - list->height();
            if (y >= end - 0.5)
                break;
            QElapsedTimer timer;
            timer.start();
            list->setProperty("contentY", std::min(end, y + list->height()));
            if (!nextFrame.wait(1000)) // the frame that shows the new rows
                break;
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
            mostRows = std::max(mostRows, liveRows(list));
        }
    }
    if (frames.empty())
        return;
    // The same window drawn again with nothing changed: what the renderer alone costs a frame,
    // the floor under every step above.
    std::vector<double> redraws;
    for (int i = 0; i < 60; ++i) {
        nextFrame.clear();
        QElapsedTimer timer;
        timer.start();
        view.update();
        if (!nextFrame.wait(1000))
            break;
        redraws.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    if (!redraws.empty()) {
        std::sort(redraws.begin(), redraws.end());
        state.counters["redraw_median_ms"] = redraws[redraws.size() / 2];
    }
    // What the engine would free on its own at some later time does not count.
    view.engine()->collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::sort(frames.begin(), frames.end());
    state.counters["steps"] = double(frames.size());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p95_ms"] = frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
    state.counters["most_live_rows"] = mostRows;
    state.counters["memory_growth_mb"] = residentMegabytes() - before;
}
BENCHMARK(BM_ScrollThroughTheList)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
