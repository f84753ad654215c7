#include "kit/Symbols.h"

#include "platform/Log.h"

#include <QHash>

namespace lirwen {

namespace {

const QHash<QString, char32_t> &glyphs()
{
    static const QHash<QString, char32_t> table {
        { QStringLiteral("house"), 0xe88a },
        { QStringLiteral("clock.arrow.circlepath"), 0xe889 },
        { QStringLiteral("character.book.closed"), 0xea19 },
        { QStringLiteral("brain.head.profile"), 0xea4a },
        { QStringLiteral("xmark"), 0xe5cd },
        { QStringLiteral("xmark.circle.fill"), 0xe5c9 },
        { QStringLiteral("checkmark"), 0xe5ca },
        { QStringLiteral("checkmark.circle.fill"), 0xe86c },
        { QStringLiteral("checkmark.shield.fill"), 0xe8e8 },
        { QStringLiteral("exclamationmark.triangle.fill"), 0xe002 },
        { QStringLiteral("exclamationmark.circle"), 0xe001 },
        { QStringLiteral("info.circle"), 0xe88f },
        { QStringLiteral("questionmark.circle"), 0xe8fd },
        { QStringLiteral("magnifyingglass"), 0xe8b6 },
        { QStringLiteral("gearshape"), 0xe8b8 },
        { QStringLiteral("globe"), 0xe80b },
        { QStringLiteral("lock.fill"), 0xe897 },
        { QStringLiteral("lock.shield"), 0xe9e0 },
        { QStringLiteral("person.fill"), 0xe7fd },
        { QStringLiteral("person.crop.circle"), 0xe853 },
        { QStringLiteral("plus"), 0xe145 },
        { QStringLiteral("plus.circle.fill"), 0xe147 },
        { QStringLiteral("sparkles"), 0xe65f },
        { QStringLiteral("wand.and.stars"), 0xe663 },
        { QStringLiteral("square.and.pencil"), 0xe3c9 },
        { QStringLiteral("pencil"), 0xe3c9 },
        { QStringLiteral("doc.on.doc"), 0xe14d },
        { QStringLiteral("trash"), 0xe872 },
        { QStringLiteral("arrow.right"), 0xe5c8 },
        { QStringLiteral("arrow.up"), 0xe5d8 },
        { QStringLiteral("arrow.right.circle.fill"), 0xeaaa },
        { QStringLiteral("arrow.down.circle.fill"), 0xf000 },
        { QStringLiteral("arrow.up.forward.square"), 0xe89e },
        { QStringLiteral("chevron.left"), 0xe5cb },
        { QStringLiteral("chevron.right"), 0xe5cc },
        { QStringLiteral("chevron.up.chevron.down"), 0xe5d7 },
        { QStringLiteral("arrow.up.arrow.down"), 0xe8d5 },
        { QStringLiteral("line.3.horizontal.decrease"), 0xe152 },
        { QStringLiteral("arrow.clockwise"), 0xe5d5 },
        { QStringLiteral("arrow.counterclockwise"), 0xe166 },
        { QStringLiteral("arrow.triangle.2.circlepath"), 0xe863 },
        { QStringLiteral("arrow.down.doc"), 0xe2c4 },
        { QStringLiteral("envelope"), 0xe0e1 },
        { QStringLiteral("envelope.fill"), 0xe158 },
        { QStringLiteral("envelope.badge.fill"), 0xf18a },
        { QStringLiteral("envelope.badge.shield.half.filled"), 0xf013 },
        { QStringLiteral("bubble.left.and.bubble.right"), 0xe0bf },
        { QStringLiteral("text.bubble"), 0xe0b7 },
        { QStringLiteral("quote.opening"), 0xe244 },
        { QStringLiteral("eye"), 0xe8f4 },
        { QStringLiteral("eye.slash"), 0xe8f5 },
        { QStringLiteral("stop.fill"), 0xe047 },
        { QStringLiteral("play"), 0xe037 },
        { QStringLiteral("pause"), 0xe034 },
        { QStringLiteral("microphone.fill"), 0xe029 },
        { QStringLiteral("mic"), 0xe029 },
        { QStringLiteral("link"), 0xe157 },
        { QStringLiteral("laptopcomputer"), 0xe31e },
        { QStringLiteral("macbook"), 0xe31e },
        { QStringLiteral("iphone"), 0xe325 },
        { QStringLiteral("airpods"), 0xf01f },
        { QStringLiteral("airpodspro"), 0xf01f },
        { QStringLiteral("hifispeaker.fill"), 0xe32d },
        { QStringLiteral("calendar"), 0xe935 },
        { QStringLiteral("calendar.badge.plus"), 0xe742 },
        { QStringLiteral("calendar.badge.clock"), 0xe8b5 },
        { QStringLiteral("ellipsis"), 0xe5d3 },
        { QStringLiteral("hand.raised"), 0xe764 },
        { QStringLiteral("flag"), 0xe153 },
        { QStringLiteral("circle"), 0xef4a },
        // No brand marks in the font: the sign-in symbol stands for the Apple mark.
        { QStringLiteral("apple.logo"), 0xea77 },
    };
    return table;
}

} // namespace

QString Symbols::family()
{
    return QStringLiteral("Material Icons");
}

QStringList Symbols::names()
{
    return glyphs().keys();
}

QString Symbols::glyph(const QString &name)
{
    const auto it = glyphs().constFind(name);
    if (it != glyphs().constEnd()) {
        const char32_t code = it.value();
        return QString::fromUcs4(&code, 1);
    }
    if (!m_reported.contains(name)) {
        m_reported.insert(name);
        Log::error(
            "glyph(_:)", QStringLiteral("Unknown symbol name"), LogCategory::ui, { { QStringLiteral("name"), name } });
    }
    return QString();
}

} // namespace lirwen
