#pragma once

#include "platform/Clock.h"

#include <QMutex>
#include <deque>

namespace lirwen {

// The keys this program posted, in order, so that the key source can tell its own
// synthetic keys from those of other programs on the same XTEST device. An entry not seen
// within a second is dropped. Used from the posting thread and the key source's thread.
class PostedKeyLedger {
public:
    explicit PostedKeyLedger(const Clock &clock);

    static constexpr Duration entryLifetime = std::chrono::seconds(1);

    // Before the key goes out.
    void recordPosted(int keycode, bool press);
    // True when the key is the oldest posted one still expected with that keycode and
    // direction; it and any older entry (a key that never arrived) are taken out.
    bool takeMatching(int keycode, bool press);
    int pendingCount() const;

private:
    struct Entry {
        int keycode;
        bool press;
        Duration postedAt;
    };
    void dropExpired();

    const Clock &m_clock;
    mutable QMutex m_mutex;
    std::deque<Entry> m_entries;
};

} // namespace lirwen
