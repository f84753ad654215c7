#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace lirwen {

// The two grants dictation needs, in this order.
enum class Permission { Microphone, Accessibility };

const QList<Permission> &allPermissions();
// "microphone" and "accessibility"; any other text is no permission.
QString rawValue(Permission permission);
std::optional<Permission> permissionFromRawValue(const QString &raw);

} // namespace lirwen
