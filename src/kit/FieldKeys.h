#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// `FieldKeys.tabMovesFocus: true` on a multi-line text field: Tab and Shift+Tab move the
// keyboard to the next or previous control instead of typing a tab, so a stored value never
// gains one from navigation; Ctrl+Tab types a tab where one is wanted.
class FieldKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Attached: FieldKeys.tabMovesFocus")
    QML_ATTACHED(lirwen::FieldKeys)
    Q_PROPERTY(bool tabMovesFocus READ tabMovesFocus WRITE setTabMovesFocus NOTIFY tabMovesFocusChanged)
public:
    explicit FieldKeys(QObject *field);
    static FieldKeys *qmlAttachedProperties(QObject *object);

    bool tabMovesFocus() const { return m_tabMovesFocus; }
    void setTabMovesFocus(bool moves);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void tabMovesFocusChanged();

private:
    QPointer<QQuickItem> m_field;
    bool m_tabMovesFocus = false;
};

} // namespace lirwen
