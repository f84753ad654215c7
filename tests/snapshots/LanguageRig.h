#pragma once

#include "app/SpeechLanguageSettings.h"
#include "onboarding/LanguageSettingsViewModel.h"
#include "platform/UserDefaults.h"
#include "support/FakeLocaleServices.h"

#include <QObject>
#include <memory>

namespace lirwen::test {

// The language step under a given current locale, with in-memory user defaults.
class LanguageRig : public QObject {
public:
    explicit LanguageRig(const QString &locale = QStringLiteral("en_US"), QObject *parent = nullptr)
        : QObject(parent)
    {
        locales.setCurrentLocaleIdentifier(locale);
    }
    ~LanguageRig() override { model.reset(); }

    LanguageSettingsViewModel &make()
    {
        model = std::make_unique<LanguageSettingsViewModel>(settings, locales, defaults);
        return *model;
    }

    FakeLocaleServices locales;
    SpeechLanguageSettings settings { locales };
    UserDefaults defaults;
    std::unique_ptr<LanguageSettingsViewModel> model;
};

} // namespace lirwen::test
