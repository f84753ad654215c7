#pragma once

#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QString>
#include <QStringList>

namespace lirwen::test {

// What a launched program's profile holds before it starts, written as the program itself
// would: a session by the pelko-auth tool, the onboarding's completion in the settings.

// pelko-auth (`tool`) in a launcher's environment and settings file.
inline ToolRun runAuthTool(const QString &tool, QProcessEnvironment environment, const QString &settingsPath,
    const QStringList &arguments, const QByteArray &input = {})
{
    environment.insert(QStringLiteral("OAUTH_REDIRECT_URL"), QStringLiteral("pelko://auth/callback"));
    return runToolServing(
        tool, QStringList { QStringLiteral("--defaults"), settingsPath } + arguments, environment, input);
}

// "onboarding.completed" set in the stored settings, beside what is there already; false when
// there was nothing (the sign-in writes its records first) or the file was not written.
inline bool markOnboardingCompleted(const QString &settingsPath)
{
    QFile file(settingsPath);
    QJsonObject settings;
    if (file.open(QIODevice::ReadOnly))
        settings = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    if (settings.isEmpty())
        return false;
    QJsonObject values = settings.value(QStringLiteral("values")).toObject();
    values.insert(QStringLiteral("onboarding.completed"), QJsonObject { { QStringLiteral("bool"), true } });
    settings.insert(QStringLiteral("values"), values);
    QDir().mkpath(QFileInfo(file).path());
    QSaveFile out(settingsPath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(settings).toJson(QJsonDocument::Compact));
    return out.commit();
}

} // namespace lirwen::test
