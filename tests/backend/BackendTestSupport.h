#pragma once

#include "backend/APIAccessTokenProviding.h"
#include "backend/APIClientError.h"
#include "backend/APIHTTPClient.h"
#include "support/FakeBackend.h"
#include "support/FakeTokenProvider.h"
#include "support/RecordingCrashReporter.h"
#include "support/TestEnvironment.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

namespace lirwen::test {

// How a backend call ended: a value, an APIClientError or a cancellation.
template <typename T> using Outcome = TaskOutcome<T, APIClientError>;

template <typename T> QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    return captureOutcome<APIClientError>(std::move(task));
}
inline QCoro::Task<Outcome<Done>> capture(QCoro::Task<void> task)
{
    return captureOutcome<APIClientError>(std::move(task));
}

template <typename T> Outcome<T> outcomeOf(QCoro::Task<T> task)
{
    return test::outcomeOf<APIClientError>(std::move(task));
}
inline Outcome<Done> outcomeOf(QCoro::Task<void> task)
{
    return test::outcomeOf<APIClientError>(std::move(task));
}

// A fake backend, a crash-report recorder and a session of the test's own.
class BackendTest : public ::testing::Test {
protected:
    APIHTTPClient http(std::chrono::milliseconds timeout = APIHTTPClient::defaultTimeout)
    {
        return APIHTTPClient(backend.baseURL(), &session, SystemClock::shared(), timeout);
    }
    RecordedRequest onlyRequest() const
    {
        const auto all = backend.requests();
        EXPECT_EQ(all.size(), 1);
        return all.value(0);
    }
    RecordingCrashReporter::Event onlyReport() const
    {
        const auto all = reporter.events();
        EXPECT_EQ(all.size(), 1);
        return all.value(0);
    }
    static QString tag(const RecordingCrashReporter::Event &e, const char *key)
    {
        const auto it = e.scope.tags.find(QString::fromLatin1(key));
        return it == e.scope.tags.end() ? QString() : it->second;
    }

    FakeBackend backend;
    RecordingCrashReporter reporter;
    QNetworkAccessManager session;
};

} // namespace lirwen::test
