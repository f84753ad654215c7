#include "shell/AlertPresenter.h"

#include <QMessageBox>
#include <QPushButton>

namespace lirwen {

AlertPresenter::Alert AlertPresenter::signOutAlert()
{
    return { QStringLiteral("Sign out?"),
        QStringLiteral("Your dictation history stays on this device and you'll need to sign in again to see it."),
        QStringLiteral("Sign Out"), QStringLiteral("Cancel"), true };
}

std::unique_ptr<QMessageBox> AlertPresenter::makeBox(const Alert &alert)
{
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(QStringLiteral("Pelko"));
    box->setTextFormat(Qt::PlainText);
    box->setText(alert.message);
    box->setInformativeText(alert.informativeText);
    box->setIcon(QMessageBox::Warning);
    QPushButton *confirm = box->addButton(
        alert.confirmTitle, alert.destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    QPushButton *cancel = box->addButton(alert.cancelTitle, QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    confirm->setObjectName(QStringLiteral("confirm"));
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

bool AlertPresenter::confirm(const Alert &alert)
{
    const std::unique_ptr<QMessageBox> box = makeBox(alert);
    box->exec();
    return box->clickedButton() && box->clickedButton()->objectName() == QStringLiteral("confirm");
}

} // namespace lirwen
