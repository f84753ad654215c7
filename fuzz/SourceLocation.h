// Forced into every fuzz target: clang 14 lacks the built-in that libstdc++ 12's
// std::source_location is made of, so the logging facade's call sites get this stand-in.
#pragma once

#include <source_location>

#if !defined(__cpp_lib_source_location)
namespace std {
struct source_location {
    static constexpr source_location current(const char *file = __builtin_FILE(), int line = __builtin_LINE())
    {
        source_location location;
        location.m_file = file;
        location.m_line = line;
        return location;
    }
    constexpr const char *file_name() const { return m_file; }
    constexpr unsigned line() const { return unsigned(m_line); }

private:
    const char *m_file = "";
    int m_line = 0;
};
} // namespace std
#endif
