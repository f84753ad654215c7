#pragma once

#include <QObject>
#include <memory>

class QQmlEngine;
class QWindow;

namespace lirwen {

class DialogWindow;
class SoftwareUpdateWindowModel;

// The desktop window of the update view: made with its content once, shown and raised on
// every check the user asks for (over the main window when that is shown), hidden by its
// buttons.
class SoftwareUpdateWindow final : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 480;
    static constexpr int height = 300;

    SoftwareUpdateWindow(QQmlEngine &engine, SoftwareUpdateWindowModel &model, QObject *parent = nullptr);
    ~SoftwareUpdateWindow() override;

    void show(QWindow *mainWindow = nullptr);
    bool isVisible() const;
    DialogWindow &dialog() { return *m_dialog; }

private:
    std::unique_ptr<DialogWindow> m_dialog;
};

} // namespace lirwen
