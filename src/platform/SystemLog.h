#pragma once

#include <QString>

namespace lirwen {

// The system log's message types, named after the unified log's: "default" is where notices go.
enum class LogType { Debug, Info, Default, Error };

// The platform's system log. Writes happen on the caller's thread, at once.
class SystemLog {
public:
    virtual ~SystemLog() = default;
    virtual bool isEnabled(LogType type) const = 0;
    virtual void write(LogType type, const QString &subsystem, const QString &category, const QString &line) = 0;
};

} // namespace lirwen
