#include "HistoryViewsFixture.h"
#include "platform/KeyboardLayout.h"
#include "support/snapshot/SnapshotCatalog.h"
#include "ui/ActivityCalendarModel.h"
#include "ui/FeedbackSheetModel.h"
#include "ui/HistoryListModel.h"
#include "ui/HistoryStatsModel.h"
#include "ui/HomePageModel.h"

#include <QCoreApplication>

namespace lirwen::test {

namespace {

using Status = DictationProcessingStatus;

DictationItem rowItem(const QDateTime &now, const char *text, const char *original = "",
    std::optional<QString> bundle = QStringLiteral("slack"), Status status = Status::Completed)
{
    DictationItem item;
    item.id = QUuid::createUuid();
    item.enhancedText = QString::fromUtf8(text);
    item.originalText = QString::fromUtf8(original);
    item.timestamp = now.addSecs(-3600);
    item.sourceAppBundleId = bundle;
    item.processingStatus = status;
    return item;
}

DictationItem withRecording(HistoryViewsFixture &f, DictationItem item)
{
    const QString name = item.id.toString(QUuid::WithoutBraces) + QStringLiteral(".ogg");
    f.makeRecording(name);
    item.audioFileURL = QUrl::fromLocalFile(name);
    return item;
}

DictationItem connected(DictationItem item)
{
    item.connectedPrecedingText = QStringLiteral("Hi Sam, about the launch:");
    item.connectedSeamText = QStringLiteral(" and");
    item.connectedFollowingText = QStringLiteral(" See you then.");
    return item;
}

using RowSetUp = std::function<DictationItem(HistoryViewsFixture &, const QDateTime &)>;
using RowThen = std::function<void(HistoryViewsFixture &, DictationRowState &)>;

SnapshotCase rowCase(const char *name, bool hovered, RowSetUp setUp, RowThen then = {})
{
    return { QString::fromLatin1(name), [hovered, setUp, then](SnapshotCaseContext &context) {
                auto *fixture = new HistoryViewsFixture(context.clock, context.owner);
                const DictationItem item = setUp(*fixture, context.clock.now());
                fixture->setItems({ item });
                auto *row = new DictationRowState(item, fixture->services, fixture);
                if (then)
                    then(*fixture, *row);
                QCoreApplication::processEvents();
                return QVariantMap { { QStringLiteral("row"), QVariant::fromValue(row) },
                    { QStringLiteral("hovered"), hovered } };
            } };
}

// A history list over the fixture history (or the --data history), then what the case does.
class ListFixture : public HistoryViewsFixture {
public:
    ListFixture(SnapshotCaseContext &context, bool filled)
        : HistoryViewsFixture(context.clock, context.owner)
    {
        if (context.data)
            setItems(itemsFromJson(*context.data, context.clock.now()));
        else if (filled)
            setItems(sampleHistory(context.clock.now()));
        list = new HistoryListModel(services, defaults, this);
        stats = new HistoryStatsModel(history, icons, this);
        calendar = new ActivityCalendarModel(context.clock, locale, this);
        calendar->setMetrics(history.currentActivityMetrics());
    }
    HistoryListModel *list;
    HistoryStatsModel *stats;
    ActivityCalendarModel *calendar;
};

SnapshotCase listCase(
    const char *name, bool filled, std::function<void(ListFixture &)> then = {}, QVariantMap extra = {})
{
    return { QString::fromLatin1(name), [filled, then, extra](SnapshotCaseContext &context) {
                auto *fixture = new ListFixture(context, filled);
                if (then)
                    then(*fixture);
                QVariantMap properties { { QStringLiteral("listModel"), QVariant::fromValue(fixture->list) },
                    { QStringLiteral("statsModel"), QVariant::fromValue(fixture->stats) },
                    { QStringLiteral("calendarModel"), QVariant::fromValue(fixture->calendar) } };
                properties.insert(extra);
                return properties;
            } };
}

// n sources, each its own application with words falling off.
DictationItemList sourcesHistory(const QDateTime &now, int n)
{
    DictationItemList items;
    for (int i = 0; i < n; ++i) {
        DictationItem item = rowItem(now, "", "", QStringLiteral("app.number%1").arg(i));
        QStringList words;
        for (int w = 0; w < 40 - i; ++w)
            words << QStringLiteral("word");
        item.enhancedText = words.join(QLatin1Char(' '));
        item.timestamp = now.addSecs(-3600 * (i + 1));
        // Websites: every one has a row, where an application needs an installed name.
        item.sourceAppBundleId = QStringLiteral("org.mozilla.firefox");
        item.sourceURL = QStringLiteral("https://site%1.example.com/").arg(i + 1);
        items << item;
    }
    return items;
}

SnapshotCase statsCase(const char *name, int sources, bool expanded)
{
    return { QString::fromLatin1(name), [sources, expanded](SnapshotCaseContext &context) {
                auto *fixture = new ListFixture(context, false);
                fixture->setItems(sourcesHistory(context.clock.now(), sources));
                fixture->calendar->setMetrics(fixture->history.currentActivityMetrics());
                fixture->stats->setShowAllTopApps(expanded);
                return QVariantMap { { QStringLiteral("listModel"), QVariant::fromValue(fixture->list) },
                    { QStringLiteral("statsModel"), QVariant::fromValue(fixture->stats) },
                    { QStringLiteral("calendarModel"), QVariant::fromValue(fixture->calendar) },
                    { QStringLiteral("tab"), QStringLiteral("stats") } };
            } };
}

SnapshotCase calendarCase(const char *name, DictationActivityGridMetrics metrics, int hoveredDay)
{
    return { QString::fromLatin1(name), [metrics, hoveredDay](SnapshotCaseContext &context) mutable {
                auto *locale = new FakeLocaleServices;
                auto *model = new ActivityCalendarModel(context.clock, *locale, context.owner);
                QObject::connect(model, &QObject::destroyed, [locale] { delete locale; });
                metrics.month = context.clock.now();
                model->setMetrics(metrics);
                if (hoveredDay > 0)
                    model->handleHover(true, hoveredDay);
                return QVariantMap { { QStringLiteral("model"), QVariant::fromValue(model) } };
            } };
}

SnapshotCase homeCase(const char *name, bool busy)
{
    return { QString::fromLatin1(name), [busy](SnapshotCaseContext &context) {
                auto *fixture = new HistoryViewsFixture(context.clock, context.owner);
                if (context.data)
                    fixture->setItems(HistoryViewsFixture::itemsFromJson(*context.data, context.clock.now()));
                else if (busy)
                    fixture->setItems(HistoryViewsFixture::sampleHistory(context.clock.now(), 40));
                auto *model = new HomePageModel(fixture->services, fixture->shortcutStore, fixture->notifications,
                    UnavailableKeyboardLayout::shared(), fixture);
                return QVariantMap { { QStringLiteral("model"), QVariant::fromValue(model) } };
            } };
}

SnapshotCase sheetCase(const char *name, std::function<void(FeedbackSheetModel &)> then)
{
    return { QString::fromLatin1(name), [then](SnapshotCaseContext &context) {
                auto *fixture = new HistoryViewsFixture(context.clock, context.owner);
                const DictationItem item
                    = rowItem(context.clock.now(), "Let's move the design review to Thursday at 3 pm.");
                fixture->setItems({ item });
                auto *row = new DictationRowState(item, fixture->services, fixture);
                row->openFeedbackSheet();
                then(*row->feedback());
                return QVariantMap { { QStringLiteral("row"), QVariant::fromValue(row) } };
            } };
}

} // namespace

void registerUiCases(SnapshotCatalog &catalog)
{
    const auto text = [](const char *t, const char *o = "") {
        return [t, o](HistoryViewsFixture &, const QDateTime &now) { return rowItem(now, t, o); };
    };
    const char *sentence = "Let's move the design review to Thursday at 3 pm so the whole team can join.";
    catalog.add({
        QStringLiteral("ui.row"),
        QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("DictationRowStage"),
        QSize(620, 150),
        { Appearance::Light },
        {
            rowCase("text", false, text(sentence)),
            rowCase("textHovered", true,
                [sentence](HistoryViewsFixture &f, const QDateTime &now) {
                    return withRecording(f, rowItem(now, sentence, "lets move the design review"));
                }),
            rowCase("website", true,
                [](HistoryViewsFixture &, const QDateTime &now) {
                    DictationItem item = rowItem(
                        now, "Café opening hours are on the wiki.", "", QStringLiteral("org.mozilla.firefox"));
                    item.sourceURL = QStringLiteral("https://www.github.com/lirwen/pelko");
                    return item;
                }),
            rowCase("websiteUnknownApp", false,
                [](HistoryViewsFixture &, const QDateTime &now) {
                    DictationItem item = rowItem(
                        now, "A site seen in a browser nobody installed.", "", QStringLiteral("com.example.gone"));
                    item.sourceURL = QStringLiteral("https://news.ycombinator.com/item?id=1");
                    return item;
                }),
            rowCase("noSource", false,
                [](HistoryViewsFixture &, const QDateTime &now) {
                    return rowItem(now, "No application and no website.", "", std::nullopt);
                }),
            rowCase("connectedFormatted", true,
                [sentence](HistoryViewsFixture &, const QDateTime &now) {
                    return connected(rowItem(now, sentence, "lets move the design review to thursday"));
                }),
            rowCase(
                "connectedOriginal", true,
                [sentence](HistoryViewsFixture &, const QDateTime &now) {
                    return connected(rowItem(now, sentence, "lets move the design review to thursday"));
                },
                [](HistoryViewsFixture &, DictationRowState &row) {
                    row.selectDisplayMode(QStringLiteral("Original"));
                }),
            rowCase(
                "retrying", true,
                [sentence](
                    HistoryViewsFixture &f, const QDateTime &now) { return withRecording(f, rowItem(now, sentence)); },
                [](HistoryViewsFixture &, DictationRowState &row) { row.viewModel()->retryDictation(); }),
            rowCase(
                "transcribingOriginal", true,
                [sentence](
                    HistoryViewsFixture &f, const QDateTime &now) { return withRecording(f, rowItem(now, sentence)); },
                [](HistoryViewsFixture &, DictationRowState &row) {
                    row.selectDisplayMode(QStringLiteral("Original"));
                }),
            rowCase(
                "originalFailed", true,
                [sentence](
                    HistoryViewsFixture &f, const QDateTime &now) { return withRecording(f, rowItem(now, sentence)); },
                [](HistoryViewsFixture &f, DictationRowState &row) {
                    row.selectDisplayMode(QStringLiteral("Original"));
                    f.recordings.failTranscription(std::make_exception_ptr(std::runtime_error("upload failed")));
                }),
            rowCase(
                "originalNoSpeech", false,
                [sentence](
                    HistoryViewsFixture &f, const QDateTime &now) { return withRecording(f, rowItem(now, sentence)); },
                [](HistoryViewsFixture &f, DictationRowState &row) {
                    row.selectDisplayMode(QStringLiteral("Original"));
                    f.recordings.finishTranscription(QStringLiteral("  "));
                }),
            rowCase("failed", true,
                [](HistoryViewsFixture &f, const QDateTime &now) {
                    return withRecording(f, rowItem(now, "", "", QStringLiteral("code"), Status::Failed));
                }),
            rowCase("failedNoAudio", false,
                [](HistoryViewsFixture &, const QDateTime &now) {
                    return rowItem(now, "", "", QStringLiteral("code"), Status::Failed);
                }),
            rowCase("noSpeech", true,
                [](HistoryViewsFixture &, const QDateTime &now) {
                    return rowItem(now, " \n ", "", QStringLiteral("org.gnome.TextEditor"));
                }),
            rowCase("copied", true, text(sentence),
                [](HistoryViewsFixture &, DictationRowState &row) { row.copyDisplayedText(); }),
        },
    });
    catalog.add({
        QStringLiteral("ui.history"),
        QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("HistoryPageStage"),
        QSize(1060, 750),
        { Appearance::Light },
        {
            listCase("empty", false),
            listCase("list", true),
            listCase("calloutDismissed", true, [](ListFixture &f) { f.list->dismissPrivacyCallout(); }),
            listCase("searchEmptyState", true,
                [](ListFixture &f) {
                    f.list->setSearchText(QStringLiteral("zebra"));
                    f.clock.advance(std::chrono::milliseconds(200));
                }),
            listCase("search", true,
                [](ListFixture &f) {
                    f.list->setSearchText(QStringLiteral("CAFE"));
                    f.clock.advance(std::chrono::milliseconds(200));
                }),
            listCase("filter", true,
                [](ListFixture &f) { f.list->setSelectedSourceFilterKey(QStringLiteral("app:slack")); }),
            listCase("filterEmptyState", true,
                [](ListFixture &f) {
                    f.list->setSelectedSourceFilterKey(QStringLiteral("app:slack"));
                    f.list->setSearchText(QStringLiteral("zebra"));
                    f.clock.advance(std::chrono::milliseconds(200));
                }),
            listCase("sortLongest", true,
                [](ListFixture &f) { f.list->setSortOrder(QStringLiteral("transcriptLongestFirst")); }),
            listCase("hairline", true, {}, { { QStringLiteral("scrollTo"), 180 } }),
            listCase("filterMenu", true, {}, { { QStringLiteral("openMenu"), QStringLiteral("filterMenu") } }),
            listCase("sortMenu", true, {}, { { QStringLiteral("openMenu"), QStringLiteral("sortMenu") } }),
            statsCase("stats0", 0, false),
            statsCase("stats5", 5, false),
            statsCase("stats6", 6, false),
            statsCase("stats6Expanded", 6, true),
            statsCase("stats20", 20, false),
            statsCase("stats20Expanded", 20, true),
        },
    });
    DictationActivityGridMetrics levels;
    levels.maxWordCount = 100;
    levels.currentStreak = 3;
    for (const auto &[day, words] : std::initializer_list<std::pair<int, qint64>> {
             { 3, 10 }, { 4, 30 }, { 9, 60 }, { 12, 100 }, { 20, 1 }, { 25, 80 }, { 26, 45 }, { 27, 12 } })
        levels.dayWordCounts.insert(day, words);
    catalog.add({
        QStringLiteral("ui.calendar"),
        QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("ActivityCalendarStage"),
        QSize(220, 260),
        { Appearance::Light },
        {
            calendarCase("empty", {}, 0),
            calendarCase("levels", levels, 0),
            calendarCase("hovered", levels, 12),
        },
    });
    catalog.add({
        QStringLiteral("ui.home"),
        QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("HomePageStage"),
        QSize(1060, 750),
        { Appearance::Light, Appearance::Dark },
        { homeCase("new", false), homeCase("busy", true) },
    });
    catalog.add({
        QStringLiteral("ui.feedback"),
        QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("FeedbackSheetStage"),
        QSize(620, 420),
        { Appearance::Light },
        {
            sheetCase("form", [](FeedbackSheetModel &) {}),
            sheetCase("validation", [](FeedbackSheetModel &sheet) { sheet.send(); }),
            sheetCase("thankYou",
                [](FeedbackSheetModel &sheet) {
                    sheet.setReason(QStringLiteral("It should have said Thursday"));
                    sheet.send();
                }),
        },
    });
}

} // namespace lirwen::test
