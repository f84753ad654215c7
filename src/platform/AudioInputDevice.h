#pragma once

#include <QString>

namespace lirwen {

// One selectable input device. `id` is the sound server's index at the time the list was
// read; `uid` is the persistent source name that capture opens and settings store.
struct AudioInputDevice {
    quint32 id = 0;
    QString name;
    QString uid;

    friend bool operator==(const AudioInputDevice &, const AudioInputDevice &) = default;
};

} // namespace lirwen
