#pragma once

#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace lirwen::test {

// One run of a command-line tool as a user runs it: its exit status (-1 when it crashed or
// did not end in time, and was then killed), its standard output and its standard error.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// What a tool left once it ended, or an empty run after killing one that did not end in time.
inline ToolRun finishedToolRun(QProcess &tool, bool ended)
{
    ToolRun run;
    if (!ended) {
        tool.kill();
        tool.waitForFinished(3000);
        return run;
    }
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = tool.readAllStandardOutput();
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

inline ToolRun runTool(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 60'000)
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    return finishedToolRun(tool, tool.waitForFinished(timeoutMs));
}

// The same while this process's event loop runs on, for a tool that talks to a fake served by
// this process; `input` goes to the tool's standard input, which is then closed.
inline ToolRun runToolServing(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(), const QByteArray &input = {},
    int timeoutMs = 60'000)
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    if (!tool.waitForStarted(timeoutMs))
        return {};
    tool.write(input);
    tool.closeWriteChannel();
    return finishedToolRun(tool, waitUntil([&] { return tool.state() == QProcess::NotRunning; }, timeoutMs));
}

} // namespace lirwen::test
