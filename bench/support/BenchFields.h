#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

// The GTK fields fixture of the tests (tests/support/desktop/gtk_fields.py) on the test
// display, driven over its standard input, for benchmarks that measure against a real program.
class BenchFields {
public:
    BenchFields()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("PELKO_TEST_DISPLAY"));
        m_process.setProcessEnvironment(env);
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
        m_process.start(python, { QStringLiteral(PELKO_TEST_DESKTOP_DIR "/gtk_fields.py") });
        m_ready = m_process.waitForStarted(10000) && line() == "ready";
    }
    ~BenchFields()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    bool ready() const { return m_ready; }
    qint64 pid() const { return m_process.processId(); }
    QByteArray command(const QByteArray &text)
    {
        m_process.write(text + '\n');
        return line();
    }
    // Fills the multi-line field with `length` bytes of prose, focuses it and puts the caret
    // at its end.
    void focusLongText(int length)
    {
        QByteArray text;
        while (text.size() < length)
            text += "Lorem ipsum dolor sit amet, ";
        text.truncate(length);
        command("set text " + text);
        command("focus text");
        command("caret text " + QByteArray::number(length));
    }

private:
    QByteArray line()
    {
        QDeadlineTimer deadline(30000);
        while (!m_process.canReadLine() && !deadline.hasExpired())
            m_process.waitForReadyRead(100);
        return m_process.readLine().trimmed();
    }
    QProcess m_process;
    bool m_ready = false;
};
