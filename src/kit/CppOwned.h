#pragma once

#include <QQmlEngine>

namespace lirwen {

// A view model a factory hands to QML, owned by the item the page passes as its parent and
// never by the script engine's collector.
template <typename T> T *cppOwned(T *object)
{
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

} // namespace lirwen
