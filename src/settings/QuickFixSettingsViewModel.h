#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class UserDefaults;

// The Quick Fix page's two panel switches and the custom instructions. The editor's text lives
// here while the page does; every change after the first value is stored at once.
class QuickFixSettingsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY promptChanged)
    Q_PROPERTY(bool isPromptModified READ isPromptModified NOTIFY promptChanged)
    Q_PROPERTY(bool showsSuccessPanel READ showsSuccessPanel WRITE setShowsSuccessPanel NOTIFY switchesChanged)
    Q_PROPERTY(bool showsChanges READ showsChanges WRITE setShowsChanges NOTIFY switchesChanged)

public:
    explicit QuickFixSettingsViewModel(UserDefaults &defaults, QObject *parent = nullptr);

    QString prompt() const { return m_prompt; }
    void setPrompt(const QString &text);
    bool isPromptModified() const;
    Q_INVOKABLE void resetToDefault();

    bool showsSuccessPanel() const;
    void setShowsSuccessPanel(bool on);
    bool showsChanges() const;
    void setShowsChanges(bool on);

signals:
    void promptChanged();
    void switchesChanged();

private:
    UserDefaults &m_defaults;
    QString m_prompt;
};

} // namespace lirwen
