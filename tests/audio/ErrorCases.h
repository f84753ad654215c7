#pragma once

#include <gtest/gtest.h>

namespace lirwen::test {

// One row of an error-message table: the error a factory made, the kind it must have and its
// text, or null for a text without arguments (only its presence is checked then).
template <typename Error> struct ErrorCase {
    Error error;
    typename Error::Kind kind;
    const char *message;
};

template <typename Error, std::size_t N> void expectErrorCases(const ErrorCase<Error> (&cases)[N])
{
    for (const auto &c : cases) {
        EXPECT_EQ(c.error.kind(), c.kind) << c.error.what();
        if (c.message)
            EXPECT_STREQ(c.error.what(), c.message);
        else
            EXPECT_STRNE(c.error.what(), "");
    }
}

} // namespace lirwen::test
