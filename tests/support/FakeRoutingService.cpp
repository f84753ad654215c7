#include "support/FakeRoutingService.h"

#include <QJsonArray>
#include <QJsonObject>

namespace lirwen::test {

FakeReply FakeRoutingService::completion(const QString &text)
{
    const QJsonObject message { { QStringLiteral("role"), QStringLiteral("assistant") },
        { QStringLiteral("content"), text } };
    return FakeReply::json(
        { { QStringLiteral("choices"), QJsonArray { QJsonObject { { QStringLiteral("message"), message } } } } });
}

FakeRoutingService::FakeRoutingService(FakeBackend *backend)
    : m_ownBackend(backend ? nullptr : std::make_unique<FakeBackend>())
    , m_backend(backend ? backend : m_ownBackend.get())
{
    m_backend->setReply(path, FakeReply::rawJson(R"({"error":{"message":"no reply scripted"}})", 500));
}

QUrl FakeRoutingService::endpoint() const
{
    return QUrl(m_backend->baseURL() + path);
}

} // namespace lirwen::test
