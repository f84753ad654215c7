#pragma once

#include "history/DictationSource.h"

#include <QString>
#include <optional>

namespace lirwen {

// One application or website of a period and the words sent to it.
struct TopSourceRow {
    QString id; // "app:<bundle>" or "web:<host>:<browser bundle>"
    QString appBundleId;
    QString name;
    std::optional<QString> browserName; // websites only
    qint64 wordCount = 0;
    DictationSource source;

    friend bool operator==(const TopSourceRow &, const TopSourceRow &) = default;
};

} // namespace lirwen
