#pragma once

#include "support/TestDesktop.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace lirwen::test {

// A browser the desktop tests drive, started with a profile of its own and its pages on the
// accessibility bus.
struct TestBrowser {
    const char *name; // its Debian package, named in a skip
    QString program;
    // Part of its application's name on the accessibility bus, for atspiFind.
    QString application;
};

// Chromium and Firefox ESR, a row each of a table of cases.
QList<TestBrowser> testBrowsers();
void PrintTo(const TestBrowser &browser, std::ostream *out);
std::string testBrowserCaseName(const ::testing::TestParamInfo<TestBrowser> &info);

// The browser on one page, with a new profile in `profileFolder` that reaches out to no
// network, ended with this.
class BrowserProgram {
public:
    BrowserProgram(const TestBrowser &browser, const QString &profileFolder, const QString &url,
        const QString &display = TestDesktop::display());
    bool started() const { return m_program && m_program->started(); }

private:
    std::unique_ptr<DesktopProgram> m_program;
};

// A page titled "Pelko sign-in" with an e-mail input holding "ada@example.org" and a password
// input holding "hunter", the caret at the password's end.
QByteArray signInPage();

} // namespace lirwen::test
