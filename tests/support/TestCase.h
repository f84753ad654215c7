#pragma once

#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace lirwen::test {

// The name generator of a parameterised test whose cases carry a `name`:
// INSTANTIATE_TEST_SUITE_P(Cases, SomeTest, ValuesIn(cases), test::CaseName());
struct CaseName {
    template <typename Case> std::string operator()(const testing::TestParamInfo<Case> &info) const
    {
        return std::string(info.param.name);
    }
};

// The running test's full name as --gtest_filter takes it ("Suite.Name", "Cases/Suite.Name/case").
inline QString currentTestName()
{
    const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
    return info ? QString::fromStdString(std::string(info->test_suite_name()) + '.' + info->name()) : QString();
}

} // namespace lirwen::test
