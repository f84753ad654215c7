#pragma once

#include "platform/ComponentError.h"

#include <QSet>
#include <gtest/gtest.h>
#include <vector>

namespace lirwen::test {

// The case mapping of an error class, one error of each kind given: every kind its own
// message, and the platform error carrying the domain, the kind as its code and the message.
template <typename Error> void expectOneMessagePerCase(const std::vector<Error> &errors, const QString &domain)
{
    QSet<int> kinds;
    QSet<QString> messages;
    for (const Error &error : errors) {
        const int kind = static_cast<int>(error.kind());
        EXPECT_FALSE(kinds.contains(kind)) << "kind " << kind << " given twice";
        kinds.insert(kind);
        const QString message = error.message();
        EXPECT_FALSE(message.isEmpty()) << "kind " << kind;
        EXPECT_FALSE(messages.contains(message)) << message.toStdString() << " names two kinds";
        messages.insert(message);
        EXPECT_EQ(QString::fromUtf8(error.what()), message);
        const PlatformError platform = ComponentError::platformErrorOf(error);
        EXPECT_EQ(platform.domain, domain);
        EXPECT_EQ(platform.code, kind);
        EXPECT_EQ(platform.localizedDescription, message);
    }
}

} // namespace lirwen::test
