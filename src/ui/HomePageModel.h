#pragma once

#include "shortcuts/ShortcutViewModel.h"
#include "ui/DictationItemListModel.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class KeyboardLayout;
class NotificationCenter;
class ShortcutStore;

// The home page's figures, recent dictations, top sources and the dictation shortcut's caps.
class HomePageModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(QString totalWordsText READ totalWordsText NOTIFY summaryChanged)
    Q_PROPERTY(QString totalDictationsText READ totalDictationsText NOTIFY summaryChanged)
    Q_PROPERTY(QString streakText READ streakText NOTIFY summaryChanged)
    Q_PROPERTY(QVariantList topApps READ topApps NOTIFY summaryChanged)
    Q_PROPERTY(lirwen::DictationItemListModel *recent READ recent CONSTANT)
    Q_PROPERTY(lirwen::ShortcutViewModel *shortcut READ shortcut CONSTANT)
    Q_PROPERTY(QStringList hintWords READ hintWords CONSTANT)
    Q_PROPERTY(QObject *iconCache READ iconCache CONSTANT)
public:
    // Labels of character keys come from the layout.
    HomePageModel(const DictationRowServices &services, ShortcutStore &shortcuts, NotificationCenter &notifications,
        const KeyboardLayout &layout, QObject *parent = nullptr);

    QString totalWordsText() const;
    QString totalDictationsText() const;
    QString streakText() const;
    QVariantList topApps() const;
    // The recent dictations, following the history while shown.
    DictationItemListModel *recent() const { return m_recent; }
    // The dictation shortcut's caps, following its stored value.
    ShortcutViewModel *shortcut() const { return m_shortcut; }
    QStringList hintWords() const;
    QObject *iconCache() const;

    Q_INVOKABLE void viewAll();

signals:
    void summaryChanged();

private:
    const DictationRowServices &m_services;
    NotificationCenter &m_notifications;
    ShortcutViewModel *m_shortcut;
    DictationItemListModel *m_recent;
};

} // namespace lirwen
