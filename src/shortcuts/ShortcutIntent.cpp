#include "shortcuts/ShortcutIntent.h"

namespace lirwen {

QString ShortcutIntent::name() const
{
    switch (kind) {
    case Kind::StopDictationHandsFree:
        return autoSubmit ? QStringLiteral("stopDictationHandsFree(autoSubmit: true)")
                          : QStringLiteral("stopDictationHandsFree(autoSubmit: false)");
    case Kind::OpenChat:
        return QStringLiteral("openChat");
    case Kind::QuickFix:
        return QStringLiteral("quickFix");
    case Kind::ShowLastQuickFix:
        return QStringLiteral("showLastQuickFix");
    case Kind::StartDictation:
        return QStringLiteral("startDictation");
    case Kind::StopDictation:
        return QStringLiteral("stopDictation");
    case Kind::EnterDictationHandsFree:
        return QStringLiteral("enterDictationHandsFree");
    case Kind::StartAssistant:
        return QStringLiteral("startAssistant");
    case Kind::PromoteToAssistant:
        return QStringLiteral("promoteToAssistant");
    case Kind::StopAssistant:
        return QStringLiteral("stopAssistant");
    case Kind::EnterAssistantHandsFree:
        return QStringLiteral("enterAssistantHandsFree");
    case Kind::StopAssistantHandsFree:
        return QStringLiteral("stopAssistantHandsFree");
    }
    return QString();
}

} // namespace lirwen
