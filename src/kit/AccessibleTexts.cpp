#include "kit/AccessibleTexts.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextDocumentFragment>

namespace lirwen::AccessibleTexts {

namespace {

const char trackedMark[] = "_lirwenAccessibleTracked";
const char hiddenMark[] = "_lirwenAccessibleHidden";

// The item's Accessible attached object, when QML made one (a role, a name or a control).
QObject *attachedOf(QQuickItem *item)
{
    for (QObject *child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child;
    }
    return nullptr;
}

bool isText(const QQuickItem *item)
{
    if (item->inherits("QQuickText"))
        return true;
    // A text edit the user cannot type into reads as text; an editable one is a field already.
    return item->inherits("QQuickTextEdit") && item->property("readOnly").toBool();
}

QString plainTextOf(const QQuickItem *item)
{
    const QString text = item->property("text").toString();
    const int format = item->property("textFormat").toInt();
    // Text.PlainText is 0; styled or rich text reads without its markup.
    if (format == 0 || !Qt::mightBeRichText(text))
        return text;
    return QTextDocumentFragment::fromHtml(text).toPlainText();
}

// Keeps the name of a text's accessible object its text, as the text changes.
class TextName final : public QObject {
    Q_OBJECT
public:
    TextName(QQuickItem *item, QObject *attached)
        : QObject(attached)
        , m_item(item)
    {
        const QMetaProperty text = item->metaObject()->property(item->metaObject()->indexOfProperty("text"));
        if (text.hasNotifySignal())
            connect(item, text.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("update()")));
        update();
    }

public slots:
    void update() { parent()->setProperty("name", plainTextOf(m_item)); }

private:
    QQuickItem *m_item;
};

// Makes the item static text, unless its view gave it a role, and names it by its text
// unless its view named it.
void exposeText(QQuickItem *item)
{
    QObject *attached = attachedOf(item);
    if (!attached) {
        QQmlContext *context = qmlContext(item);
        if (!context)
            return;
        QQmlProperty role(item, QStringLiteral("Accessible.role"), context);
        if (!role.isValid() || !role.write(int(QAccessible::StaticText)))
            return;
        attached = attachedOf(item);
        if (!attached)
            return;
    } else if (attached->property("role").toInt() == int(QAccessible::NoRole)) {
        attached->setProperty("role", int(QAccessible::StaticText));
    }
    if (attached->property("name").toString().isEmpty())
        new TextName(item, attached);
}

// Leaves a hidden item out of the tree, and puts back what this hid once it shows again; an
// item its view leaves out on purpose stays out.
void followVisibility(QQuickItem *item)
{
    QObject *attached = attachedOf(item);
    if (!attached)
        return;
    const bool hidden = !item->isVisible();
    if (hidden && !attached->property("ignored").toBool()) {
        item->setProperty(hiddenMark, true);
        attached->setProperty("ignored", true);
    } else if (!hidden && item->property(hiddenMark).toBool()) {
        item->setProperty(hiddenMark, false);
        attached->setProperty("ignored", false);
    }
}

void track(QQuickItem *item);

void trackChildren(QQuickItem *item)
{
    for (QQuickItem *child : item->childItems())
        track(child);
}

void track(QQuickItem *item)
{
    if (item->property(trackedMark).toBool())
        return;
    item->setProperty(trackedMark, true);
    if (isText(item))
        exposeText(item);
    followVisibility(item);
    QObject::connect(item, &QQuickItem::childrenChanged, item, [item] { trackChildren(item); });
    QObject::connect(item, &QQuickItem::visibleChanged, item, [item] { followVisibility(item); });
    trackChildren(item);
}

// Starts on each Qt Quick window the first time it shows.
class WindowWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *window = qobject_cast<QQuickWindow *>(watched))
                expose(window->contentItem());
        }
        return false;
    }
};

} // namespace

void installForAllWindows()
{
    static QPointer<WindowWatcher> watcher;
    if (watcher || !QCoreApplication::instance())
        return;
    watcher = new WindowWatcher(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher);
}

void expose(QQuickItem *root)
{
    if (root)
        track(root);
}

} // namespace lirwen::AccessibleTexts

#include "AccessibleTexts.moc"
