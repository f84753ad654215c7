#include "platform/Env.h"

#include <QtGlobal>

namespace lirwen {

std::optional<QString> Env::nonEmptyValue(const QString &name) const
{
    auto v = value(name);
    if (!v || v->isEmpty())
        return std::nullopt;
    return v;
}

std::optional<QString> ProcessEnv::value(const QString &name) const
{
    const QByteArray key = name.toLocal8Bit();
    if (!qEnvironmentVariableIsSet(key.constData()))
        return std::nullopt;
    return qEnvironmentVariable(key.constData());
}

const ProcessEnv &ProcessEnv::shared()
{
    static const ProcessEnv env;
    return env;
}

std::optional<QString> MapEnv::value(const QString &name) const
{
    auto it = m_values.constFind(name);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace lirwen
