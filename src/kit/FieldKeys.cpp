#include "kit/FieldKeys.h"

#include <QKeyEvent>

namespace lirwen {

FieldKeys::FieldKeys(QObject *field)
    : QObject(field)
    , m_field(qobject_cast<QQuickItem *>(field))
{
}

FieldKeys *FieldKeys::qmlAttachedProperties(QObject *object)
{
    return new FieldKeys(object);
}

void FieldKeys::setTabMovesFocus(bool moves)
{
    if (m_tabMovesFocus == moves)
        return;
    m_tabMovesFocus = moves;
    if (m_field) {
        if (moves)
            m_field->installEventFilter(this);
        else
            m_field->removeEventFilter(this);
    }
    emit tabMovesFocusChanged();
}

bool FieldKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    if (key->key() == Qt::Key_Tab && key->modifiers().testFlag(Qt::ControlModifier)) {
        const int position = m_field->property("cursorPosition").toInt();
        QMetaObject::invokeMethod(m_field, "insert", Q_ARG(int, position), Q_ARG(QString, QStringLiteral("\t")));
        return true;
    }
    const bool forward = key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier);
    if (QQuickItem *next = m_field->nextItemInFocusChain(forward); next && next != m_field)
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace lirwen
