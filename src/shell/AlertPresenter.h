#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QQmlEngine;
class QWindow;

namespace lirwen {

class DialogWindow;

// One alert in the program's own window (the look of the confirmations over the pages),
// not yet shown; `answered` tells the choice once, a close of the window being "Cancel".
class AlertWindow final : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 360;

    AlertWindow(QQmlEngine &engine, const QString &title, const QString &message, const QString &confirmTitle,
        const QString &cancelTitle);
    ~AlertWindow() override;

    DialogWindow &dialog() { return *m_dialog; }
    bool isAnswered() const { return m_answered; }
    bool isConfirmed() const { return m_confirmed; }

signals:
    void answered(bool confirmed);

private slots:
    void answer(bool confirmed);

private:
    std::unique_ptr<DialogWindow> m_dialog;
    bool m_answered = false;
    bool m_confirmed = false;
};

// The program's modal questions, in alert windows over the main window (or the screen when
// it is hidden).
class AlertPresenter {
public:
    struct Alert {
        QString message;
        QString informativeText;
        QString confirmTitle;
        QString cancelTitle;
        bool destructive = false;
    };
    static Alert signOutAlert();

    AlertPresenter(QQmlEngine &engine, std::function<QWindow *()> mainWindow);
    virtual ~AlertPresenter() = default;
    // True when the first button was chosen; false on cancel or close. Waits for the answer.
    virtual bool confirm(const Alert &alert);

    // The window of an alert, not yet shown (tests and the screenshot of the catalogue use it).
    std::unique_ptr<AlertWindow> makeWindow(const Alert &alert) const;

private:
    QQmlEngine &m_engine;
    std::function<QWindow *()> m_mainWindow;
};

} // namespace lirwen
