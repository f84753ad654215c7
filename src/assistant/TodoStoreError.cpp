#include "assistant/TodoStoreError.h"

namespace lirwen {

namespace {

QString messageOf(TodoStoreError::Kind kind, const QString &detail)
{
    using Kind = TodoStoreError::Kind;
    QString message;
    switch (kind) {
    case Kind::NotJSON:
        message = QStringLiteral("The stored todos are not valid JSON");
        break;
    case Kind::NotAnArray:
        message = QStringLiteral("The stored todos are not a JSON array");
        break;
    case Kind::BadRecord:
        message = QStringLiteral("A stored todo cannot be read");
        break;
    case Kind::Unsaved:
        message = QStringLiteral("The todos are not saved while the unreadable stored list could not be kept aside");
        break;
    }
    return detail.isEmpty() ? message : message + QStringLiteral(": ") + detail;
}

} // namespace

TodoStoreError::TodoStoreError(Kind kind, QString detail)
    : ComponentError(domain, static_cast<int>(kind), messageOf(kind, detail))
{
}

} // namespace lirwen
