#pragma once

#include "platform/RawValue.h"

#include <QSet>
#include <gtest/gtest.h>

namespace lirwen {

// The stored words of an enumeration: each suite instantiates this for its enumerations, e.g.
//   using Enums = ::testing::Types<StatsPeriod, DictationProcessingStatus>;
//   INSTANTIATE_TYPED_TEST_SUITE_P(History, RawValueRoundTrip, Enums);
template <typename Enum> class RawValueRoundTrip : public ::testing::Test {
};
TYPED_TEST_SUITE_P(RawValueRoundTrip);

TYPED_TEST_P(RawValueRoundTrip, EveryCaseHasOneWordThatReadsBackExactly)
{
    using Enum = TypeParam;
    QSet<QString> words;
    QList<int> cases;
    for (const RawValueEntry<Enum> &entry : RawValues<Enum>::table()) {
        const QString word = rawValue(entry.value);
        ASSERT_FALSE(word.isEmpty());
        EXPECT_FALSE(words.contains(word)) << word.toStdString() << " names two cases";
        words.insert(word);
        cases << static_cast<int>(entry.value);
        EXPECT_EQ(fromRawValue<Enum>(word), entry.value) << word.toStdString();
        // Words are matched exactly: no other letter case, no blanks around them.
        if (word.toUpper() != word) {
            EXPECT_FALSE(fromRawValue<Enum>(word.toUpper())) << word.toStdString();
        }
        EXPECT_FALSE(fromRawValue<Enum>(word + QLatin1Char(' '))) << word.toStdString();
    }
    // Every case once: the default-numbered cases 0 to n-1, none left out between them.
    std::sort(cases.begin(), cases.end());
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i], i);
    EXPECT_FALSE(fromRawValue<Enum>(QString()));
}

REGISTER_TYPED_TEST_SUITE_P(RawValueRoundTrip, EveryCaseHasOneWordThatReadsBackExactly);

} // namespace lirwen
