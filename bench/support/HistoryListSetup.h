#pragma once

#include "history/DictationHistory.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "history/DictationHistoryProjection.h"
#include "kit/IconCache.h"
#include "platform/FileRevealer.h"
#include "platform/UserDefaults.h"
#include "platform/xdg/XdgDesktopApplications.h"
#include "support/FakeAppDisplayNames.h"
#include "support/FakeLocaleServices.h"
#include "support/InMemoryPasteboard.h"
#include "support/ManualClock.h"
#include "support/RealisticHistory.h"
#include "ui/DictationRowState.h"
#include "ui/SavedRecordingProcessing.h"

#include <QTemporaryDir>

namespace lirwen::test {

// The history list's services over 10,000 realistic dictations in a database of their own, with
// nothing to retry, reveal or play, no application installed and no favicon service.
class NoRecordings final : public SavedRecordingProcessing {
public:
    QCoro::Task<RecordingSessionResult> retryProcessRecording(
        QString, std::optional<QString>, std::optional<QString>, std::optional<QString>, CancellationToken) override
    {
        co_return RecordingSessionResult {};
    }
    QCoro::Task<QString> transcribeSavedRecording(QString, CancellationToken) override { co_return QString(); }
};

class NullRevealer final : public FileRevealer {
public:
    void reveal(const QString &) override { }
};

struct HistoryListSetup {
    HistoryListSetup()
        : items(realisticHistory(clock.now()))
    {
        history.apply(DictationHistoryProjection::make(items, clock.now(), nullptr));
    }

    ManualClock clock;
    QTemporaryDir folder;
    UserDefaults defaults;
    DictationHistoryDatabaseStorage storage { folder.path() };
    FakeAppDisplayNames appNames {};
    DictationHistory history { { defaults, nullptr, storage, clock, appNames } };
    NoRecordings recordings;
    LocalRecordingFileRemover remover;
    InMemoryPasteboard pasteboard;
    NullRevealer revealer;
    FakeLocaleServices locale;
    XdgDesktopApplications applications { QStringList() };
    IconCache icons { applications, clock, {} };
    DictationRowServices services { recordings, history, remover, pasteboard, revealer, clock, locale, folder.path(),
        appNames, {}, icons };
    DictationItemList items;
};

} // namespace lirwen::test
