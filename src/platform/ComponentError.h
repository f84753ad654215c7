#pragma once

#include "platform/PlatformError.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <exception>

namespace lirwen {

// The base of every exception class of the program: the component's error domain, a code
// (the case number of its Kind enum unless the domain has codes of its own), the message,
// which is also what(), and what a crash report carries besides: an underlying error and
// user info. Subclasses only give these to the constructor.
class ComponentError : public std::exception {
public:
    // The error's text, as users, logs and crash reports see it.
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    // The shared error model, as crash reports and logs take it.
    PlatformError platformError() const;
    // Any exception as the shared error model: a ComponentError as itself, others by what().
    static PlatformError platformErrorOf(const std::exception &error);

protected:
    ComponentError(QString domain, qint64 code, QString message);
    qint64 code() const { return m_code; }
    void setUnderlying(PlatformError underlying);
    void addUserInfo(const QString &key, const QVariant &value) { m_userInfo.insert(key, value); }

private:
    QString m_domain;
    qint64 m_code;
    QString m_message;
    QByteArray m_utf8;
    std::shared_ptr<const PlatformError> m_underlying;
    QVariantMap m_userInfo;
};

} // namespace lirwen
