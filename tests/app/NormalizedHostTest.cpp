#include "app/NormalizedHost.h"

#include <gtest/gtest.h>

using namespace lirwen;

namespace {

struct HostCase {
    std::optional<QString> host;
    std::optional<QString> normalized;
};

void PrintTo(const HostCase &c, std::ostream *out)
{
    if (c.host)
        PrintTo(*c.host, out);
    else
        *out << "absent";
}

class NormalizedHostTest : public ::testing::TestWithParam<HostCase> { };

TEST_P(NormalizedHostTest, GivesTheBareLowerCaseHost)
{
    EXPECT_EQ(normalizedHost(GetParam().host), GetParam().normalized);
}

INSTANTIATE_TEST_SUITE_P(Hosts, NormalizedHostTest,
    ::testing::Values(HostCase { std::nullopt, std::nullopt }, HostCase { "", std::nullopt },
        HostCase { " \n\t", std::nullopt }, HostCase { "example.com", "example.com" },
        HostCase { "  WWW.Example.COM. \n", "example.com" }, HostCase { "mail.google.com.", "mail.google.com" },
        HostCase { "example.com..", "example.com." }, HostCase { "www.", std::nullopt },
        HostCase { "WWW.", std::nullopt }, HostCase { "www..", std::nullopt }, HostCase { "www", "www" },
        HostCase { "wwwexample.com", "wwwexample.com" }, HostCase { "www.www.example.com", "www.example.com" },
        HostCase { "example.com:8080/path", "example.com:8080/path" },
        // A lone full stop is no host, not an empty one.
        HostCase { ".", std::nullopt }, HostCase { " . ", std::nullopt }, HostCase { "..", "." }));

} // namespace
