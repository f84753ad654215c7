#pragma once

#include "shortcuts/ShortcutViews.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class FeatureFlagProviding;
class UserDefaults;

// What the shortcuts section of the General page needs beyond the rows' own models: whether
// the user has the assistant shortcuts (following a change of the flags), and the hands-free
// Enter setting.
class ShortcutsSettingsSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the composition root with the shortcut views and the account's flags")
    Q_PROPERTY(lirwen::ShortcutViews *views READ views CONSTANT)
    Q_PROPERTY(bool showsAssistantRows READ showsAssistantRows NOTIFY showsAssistantRowsChanged)
    Q_PROPERTY(bool handsFreeEnterAutoSubmit READ handsFreeEnterAutoSubmit WRITE setHandsFreeEnterAutoSubmit NOTIFY
            handsFreeEnterAutoSubmitChanged)
public:
    ShortcutsSettingsSectionModel(ShortcutViews &views, const FeatureFlagProviding &featureFlags,
        UserDefaults &defaults, QObject *parent = nullptr);

    ShortcutViews *views() const { return &m_views; }
    bool showsAssistantRows() const { return m_showsAssistantRows; }
    bool handsFreeEnterAutoSubmit() const;
    void setHandsFreeEnterAutoSubmit(bool enabled);

signals:
    void showsAssistantRowsChanged();
    void handsFreeEnterAutoSubmitChanged();

private:
    void reloadFlags();

    ShortcutViews &m_views;
    const FeatureFlagProviding &m_featureFlags;
    UserDefaults &m_defaults;
    bool m_showsAssistantRows = false;
};

} // namespace lirwen
