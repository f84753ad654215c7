#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace lirwen {

class Clock;
class ClockTimer;

// A feedback sheet: its text, the "Share texts" checkbox (history rows only), the validation
// message and the thank-you state that closes the sheet 1.5 s after a send. Each history row
// has one, and so does the main window. GUI thread.
class FeedbackSheetModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY reasonChanged)
    Q_PROPERTY(bool shareTexts READ shareTexts WRITE setShareTexts NOTIFY shareTextsChanged)
    Q_PROPERTY(bool sent READ isSent NOTIFY sentChanged)
    Q_PROPERTY(bool showsValidation READ showsValidation NOTIFY showsValidationChanged)
public:
    // Receives the trimmed reason and the checkbox of an accepted send.
    using Submit = std::function<void(const QString &reason, bool shareTexts)>;

    FeedbackSheetModel(Clock &clock, Submit submit, QObject *parent = nullptr);
    ~FeedbackSheetModel() override;

    bool isShown() const { return m_shown; }
    QString reason() const { return m_reason; }
    void setReason(const QString &reason);
    bool shareTexts() const { return m_shareTexts; }
    void setShareTexts(bool share);
    bool isSent() const { return m_sent; }
    bool showsValidation() const { return m_showsValidation; }

    // Resets the form and presents the sheet.
    Q_INVOKABLE void open();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void send();

signals:
    void shownChanged();
    void reasonChanged();
    void shareTextsChanged();
    void sentChanged();
    void showsValidationChanged();

private:
    void setShown(bool shown);
    void setSent(bool sent);
    void setShowsValidation(bool shows);

    Submit m_submit;
    // Stopped whenever the sheet closes or opens, so a close meant for an earlier showing
    // never shuts the sheet the user has just reopened.
    std::unique_ptr<ClockTimer> m_closeTimer;
    bool m_shown = false;
    QString m_reason;
    bool m_shareTexts = false;
    bool m_sent = false;
    bool m_showsValidation = false;
};

} // namespace lirwen
