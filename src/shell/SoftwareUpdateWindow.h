#pragma once

#include <QObject>
#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace lirwen {

class SoftwareUpdateWindowModel;

// The desktop window of the update view: made with its content once, shown and raised on
// every check the user asks for, hidden by its buttons.
class SoftwareUpdateWindow final : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 480;
    static constexpr int height = 300;

    SoftwareUpdateWindow(QQmlEngine &engine, SoftwareUpdateWindowModel &model, QObject *parent = nullptr);
    ~SoftwareUpdateWindow() override;

    void show();
    bool isVisible() const;

private:
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_content = nullptr;
};

} // namespace lirwen
