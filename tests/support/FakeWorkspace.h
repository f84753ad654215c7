#pragma once

#include "platform/Workspace.h"

#include <QHash>

namespace lirwen::test {

// A scripted workspace: the frontmost application, the running ones and window titles.
class FakeWorkspace final : public Workspace {
public:
    std::optional<RunningApplication> frontmost;
    // Answers of the next frontmost reads, before `frontmost` (a user switching applications).
    QList<std::optional<RunningApplication>> upcomingFrontmost;
    QList<RunningApplication> running;
    QHash<quint32, QString> titles;
    int frontmostReads = 0;

    std::optional<RunningApplication> frontmostApplication() override
    {
        ++frontmostReads;
        if (!upcomingFrontmost.isEmpty())
            return upcomingFrontmost.takeFirst();
        return frontmost;
    }
    QList<RunningApplication> runningApplications() override { return running; }
    std::optional<QString> windowTitle(quint32 windowId) override
    {
        const auto it = titles.constFind(windowId);
        return it == titles.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }

    // An application with one window, frontmost and running.
    RunningApplication &bringUp(const RunningApplication &application)
    {
        running.append(application);
        frontmost = application;
        return running.last();
    }
};

} // namespace lirwen::test
