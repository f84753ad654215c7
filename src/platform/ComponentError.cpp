#include "platform/ComponentError.h"

namespace lirwen {

ComponentError::ComponentError(QString domain, qint64 code, QString message)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

void ComponentError::setUnderlying(PlatformError underlying)
{
    m_underlying = std::make_shared<const PlatformError>(std::move(underlying));
}

PlatformError ComponentError::platformError() const
{
    PlatformError error;
    error.domain = m_domain;
    error.code = m_code;
    error.localizedDescription = m_message;
    error.underlying = m_underlying;
    error.userInfo = m_userInfo;
    return error;
}

PlatformError ComponentError::platformErrorOf(const std::exception &error)
{
    if (const auto *component = dynamic_cast<const ComponentError *>(&error))
        return component->platformError();
    PlatformError generic;
    generic.domain = QStringLiteral("lirwen.Error");
    generic.code = 1;
    generic.localizedDescription = QString::fromUtf8(error.what());
    return generic;
}

} // namespace lirwen
