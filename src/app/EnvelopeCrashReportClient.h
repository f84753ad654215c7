#pragma once

#include "app/CrashEnvelope.h"
#include "app/CrashReportDSN.h"
#include "app/CrashReportOptions.h"
#include "app/CrashReporting.h"
#include "platform/SerialQueue.h"

#include <QMutex>
#include <atomic>

class QNetworkAccessManager;

namespace lirwen {

class Clock;

// Our crash-report client: builds one event per reported error (or per crash report left by
// the fatal-signal handler), runs the before-send filter, and posts the event as a
// gzip-compressed envelope to the DSN's envelope endpoint on its own serial queue. A failed
// send is dropped with a log line; nothing is retried or kept.
class EnvelopeCrashReportClient final : public CrashReportClient {
public:
    // An empty report path installs no fatal-signal handler (tests). Sends time out on `clock`.
    EnvelopeCrashReportClient(CrashReportContext context, Clock &clock, QString pendingReportPath = {});
    ~EnvelopeCrashReportClient() override;

    // Fills the options and starts, installing itself as the process's client, unless the
    // DSN is empty or malformed: then it stays off. Starting again does nothing.
    bool start(const std::function<void(CrashReportOptions &)> &configure);
    bool isRunning() const { return m_running.load(std::memory_order_acquire); }
    // Set once by start(); read only after isRunning().
    const CrashReportOptions &options() const { return m_options; }

    void captureError(const PlatformError &error, const CrashReportScope &scope) override;
    void setUser(const std::optional<CrashReportUser> &user) override;
    // Adds the initial scope and the user, runs the filter and sends. Any thread.
    void capture(CrashEvent event);

    // The one client of the program, with the bundle's release and the report path in the
    // application-support folder.
    static EnvelopeCrashReportClient &shared();
    static QString clientName();

private:
    struct Report {
        QByteArray envelope;
        QString eventID;
    };
    // On the queue, one exchange at a time: reports arrive in the order they were made.
    void send(Report report);
    void sendNext();

    CrashReportContext m_context;
    Clock &m_clock;
    QString m_pendingReportPath;
    CrashReportOptions m_options;
    std::optional<CrashReportDSN> m_dsn;
    std::atomic<bool> m_running { false };
    mutable QMutex m_userMutex;
    std::optional<CrashReportUser> m_user;
    // On the queue; declared first, they outlive it and the exchanges it ends.
    QList<Report> m_waiting;
    bool m_sending = false;
    SerialQueue m_queue { QStringLiteral("EnvelopeCrashReportClient") };
    QNetworkAccessManager *m_network = nullptr; // lives on the queue's thread
};

} // namespace lirwen
