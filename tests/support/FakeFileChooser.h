#pragma once

#include "platform/FileChooser.h"

#include <QList>

namespace lirwen::test {

// Records every request; answers at once with the next queued answer, or keeps the request
// pending (answer() later) when none is queued. A queued none is a cancel.
class FakeFileChooser final : public FileChooser {
public:
    void queueAnswer(std::optional<QString> path) { m_answers.append({ std::move(path), std::nullopt }); }
    void queueFailure(QString failure) { m_answers.append({ std::nullopt, std::move(failure) }); }

    void choose(const FileChoiceRequest &request, std::function<void(FileChoice)> done) override
    {
        m_requests.append(request);
        if (m_answers.isEmpty()) {
            m_pending = std::move(done);
            return;
        }
        done(m_answers.takeFirst());
    }
    // Answers the pending request.
    void answer(std::optional<QString> path)
    {
        auto done = std::exchange(m_pending, nullptr);
        if (done)
            done({ std::move(path), std::nullopt });
    }

    const QList<FileChoiceRequest> &requests() const { return m_requests; }
    bool hasPending() const { return bool(m_pending); }

private:
    QList<FileChoice> m_answers;
    QList<FileChoiceRequest> m_requests;
    std::function<void(FileChoice)> m_pending;
};

} // namespace lirwen::test
