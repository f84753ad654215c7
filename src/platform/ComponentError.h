#pragma once

#include "platform/PlatformError.h"

#include <QByteArray>
#include <QString>
#include <exception>

namespace lirwen {

// The base of a component's exception class: the component's error domain, the case number
// of its Kind enum and the fixed English message, which is also what().
class ComponentError : public std::exception {
public:
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    // The shared error model, as crash reports and logs take it.
    PlatformError platformError() const;
    // Any exception as the shared error model: a ComponentError as itself, others by what().
    static PlatformError platformErrorOf(const std::exception &error);

protected:
    ComponentError(QString domain, int code, QString message);
    int code() const { return m_code; }

private:
    QString m_domain;
    int m_code;
    QString m_message;
    QByteArray m_utf8;
};

} // namespace lirwen
