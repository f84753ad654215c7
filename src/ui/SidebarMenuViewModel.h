#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class AuthenticationManager;
class FeaturePromotionStore;
class FeedbackSheetModel;

// The main window's sidebar: its page rows (Knowledge only with the user's flag), the "New!"
// badge of the dictionary promotion and the feedback row. GUI thread.
class SidebarMenuViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ui/FeedbackSheetModel.h")
    QML_UNCREATABLE("Made by the dashboard and passed in")
    Q_PROPERTY(QStringList visibleItems READ visibleItems NOTIFY visibleItemsChanged)
    Q_PROPERTY(lirwen::FeedbackSheetModel *feedbackSheet READ feedbackSheet CONSTANT)
    Q_PROPERTY(QStringList badgedItems READ badgedItems NOTIFY badgedItemsChanged)

public:
    SidebarMenuViewModel(AuthenticationManager &auth, FeaturePromotionStore &promotions,
        FeedbackSheetModel &feedbackSheet, QObject *parent = nullptr);

    // Raw values of the page rows, in order.
    QStringList visibleItems() const;
    FeedbackSheetModel *feedbackSheet() const { return &m_feedbackSheet; }
    // Raw values of the rows that carry "New!".
    QStringList badgedItems() const;
    Q_INVOKABLE QString badge(const QString &item) const;
    Q_INVOKABLE static QString title(const QString &item);
    Q_INVOKABLE static QString iconSystemName(const QString &item);

    // Sends "feedback_button_clicked", then opens the feedback sheet.
    Q_INVOKABLE void openFeedback();

signals:
    void visibleItemsChanged();
    void badgedItemsChanged();

private:
    AuthenticationManager &m_auth;
    FeaturePromotionStore &m_promotions;
    FeedbackSheetModel &m_feedbackSheet;
    bool m_knowledge = false;
};

} // namespace lirwen
