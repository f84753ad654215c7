#pragma once

#include "account/AuthenticationManager.h"
#include "account/HostedAuthClient.h"
#include "support/FakeAuthService.h"

#include <QNetworkAccessManager>
#include <memory>

namespace lirwen::test {

// A client of the hosted-auth service at `serviceURL` (the fake one, or a closed port where
// nothing answers) that keeps its session in the given Keychain under `storageService`, as the
// program's client does under its own. Header-only: only suites that link the account library
// include it.
inline std::unique_ptr<HostedAuthClient> makeFakeAuthClient(const QUrl &serviceURL, Clock &clock, Keychain &keychain,
    QNetworkAccessManager &network, const QString &storageService, int requestTimeoutMs)
{
    HostedAuthClient::Options options;
    options.serviceURL = serviceURL;
    options.publishableKey = QString::fromLatin1(FakeAuthService::publishableKey);
    options.keychain = &keychain;
    options.storageService = storageService;
    options.storageKey = AuthenticationManager::storageKey(serviceURL);
    options.network = &network;
    options.requestTimeoutMs = requestTimeoutMs;
    return std::make_unique<HostedAuthClient>(options, clock);
}
inline std::unique_ptr<HostedAuthClient> makeFakeAuthClient(const FakeAuthService &fake, Clock &clock,
    Keychain &keychain, QNetworkAccessManager &network, const QString &storageService, int requestTimeoutMs)
{
    return makeFakeAuthClient(fake.url(), clock, keychain, network, storageService, requestTimeoutMs);
}

} // namespace lirwen::test
