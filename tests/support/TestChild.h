#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace lirwen::test {

// This test program started again as a child that runs only the named test, with the given
// environment. The test tells it is the child by a variable of that environment. `inChild`,
// when set, runs in the child before the program starts (only async-signal-safe calls there).
std::unique_ptr<QProcess> startTestChild(const QString &testName,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
    const std::function<void()> &inChild = {});

// Our environment with `variable` set to `folder`; the child's own temporary home goes inside
// the folder too, so it is removed with it.
QProcessEnvironment childEnvironment(const char *variable, const QString &folder);

// Runs the named test as a child on the X11 platform of `display` (settings of its own under
// `folder`, told by `variable`) to its end: success when the child's one test passed.
testing::AssertionResult runTestChildOnDisplay(
    const QString &testName, const char *variable, const QString &folder, const QString &display);

// Runs the named test as a child that writes until it is killed: once `ready` holds (at once
// without one), lets it run for `runFor`, then kills it with SIGKILL, as a crash or a power
// cut would stop a write, and waits for its end.
testing::AssertionResult killTestChildMidWrite(const QString &testName, const QProcessEnvironment &environment,
    std::chrono::milliseconds runFor, const std::function<bool()> &ready = {});

} // namespace lirwen::test
