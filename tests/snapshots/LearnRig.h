#pragma once

#include "history/DictationHistory.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "onboarding/LearnViewModel.h"
#include "snapshots/ShortcutViewRig.h"
#include "support/FakeAppDisplayNames.h"
#include "support/FakeGlobalShortcutControl.h"
#include "support/FakeSystemUserName.h"
#include "support/ManualClock.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>
#include <QUuid>
#include <memory>

namespace lirwen::test {

// The learn step over the session controller's fake shortcut switch and a real history in a
// temporary folder; it records the shell's two callables.
class LearnRig : public ShortcutViewRig {
public:
    explicit LearnRig(QObject *parent = nullptr)
        : ShortcutViewRig(parent)
    {
        runTask(history.setUser(QUuid::fromString(QStringLiteral("{6f1c2d3e-0000-4000-8000-00000000beef}")), false));
    }
    ~LearnRig() override { model.reset(); }

    LearnViewModel &make(const QString &step = LearnViewModel::learnMessage)
    {
        model = std::make_unique<LearnViewModel>(
            LearnViewModel::Services { shortcuts, history, defaults, userName, views, [this] { ++resets; },
                [this](bool active) { emailDemoActive = active; } },
            step);
        return *model;
    }

    // A dictation the history gains, in the given status.
    void addDictation(DictationProcessingStatus status = DictationProcessingStatus::Completed)
    {
        DictationItem item;
        item.id = QUuid::createUuid();
        item.timestamp = clock.now();
        item.processingStatus = status;
        runTask(history.addItem(item));
    }

    ManualClock clock;
    UserDefaults historyDefaults;
    QTemporaryDir folder;
    DictationHistoryDatabaseStorage storage { folder.path() };
    FakeAppDisplayNames appNames {};
    DictationHistory history { DictationHistoryStore::Services { historyDefaults, nullptr, storage, clock, appNames } };
    FakeGlobalShortcutControl shortcuts;
    FakeSystemUserName userName;
    int resets = 0;
    bool emailDemoActive = false;
    std::unique_ptr<LearnViewModel> model;
};

} // namespace lirwen::test
