#pragma once

#include <QString>
#include <memory>

class QMessageBox;

namespace lirwen {

// The program's modal questions, as message boxes in front of every window.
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

    virtual ~AlertPresenter() = default;
    // True when the first button was chosen; false on cancel or close.
    virtual bool confirm(const Alert &alert);

    // The box of an alert, not yet shown (the screenshot of the catalogue grabs it).
    static std::unique_ptr<QMessageBox> makeBox(const Alert &alert);
};

} // namespace lirwen
