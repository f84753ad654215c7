#include "kit/Theme.h"

#include <QQmlEngine>

namespace lirwen {

Theme *Theme::forEngine(QQmlEngine *engine)
{
    auto *theme = engine->property("lirwenTheme").value<Theme *>();
    if (!theme) {
        theme = new Theme(engine);
        engine->setProperty("lirwenTheme", QVariant::fromValue(theme));
    }
    return theme;
}

void Theme::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit darkChanged();
}

} // namespace lirwen
