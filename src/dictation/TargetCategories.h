#pragma once

#include "dictation/AppContext.h"

#include <QStringList>
#include <optional>

namespace lirwen {

// Where a dictation goes: an e-mail, a work-messaging or a casual-messaging target, judged from
// the application's name, its window title and the browser's host. One context can pass several
// tests; callers decide by order.
class TargetCategories {
public:
    static bool isEmailTarget(const AppContext &context);
    static bool isWorkMessagingTarget(const AppContext &context);
    static bool isCasualMessagingTarget(const AppContext &context);
    // The host is already normalised.
    static bool isCasualMessagingHost(const QString &host);
    static const QStringList &webMailHosts();
    // The normalised host of the browser address; none when it is absent, does not parse as a
    // URL or has no host.
    static std::optional<QString> host(const AppContext &context);
};

} // namespace lirwen
