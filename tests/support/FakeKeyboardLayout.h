#pragma once

#include "platform/KeyboardLayout.h"

#include <QHash>

namespace lirwen::test {

// A keyboard layout that answers the texts it was given and none for every other key; Right
// Alt is AltGr while `altGr` is set (a test that changes it posts keyboardLayoutDidChange).
class FakeKeyboardLayout final : public KeyboardLayout {
public:
    bool altGr = false;

    explicit FakeKeyboardLayout(QHash<qint64, QString> texts = {})
        : m_texts(std::move(texts))
    {
    }
    std::optional<QString> textForKey(qint64 keyCode) const override
    {
        const auto it = m_texts.constFind(keyCode);
        if (it == m_texts.constEnd())
            return std::nullopt;
        return *it;
    }
    bool rightAltIsAltGr() const override { return altGr; }
    void set(qint64 keyCode, const QString &text) { m_texts.insert(keyCode, text); }

private:
    QHash<qint64, QString> m_texts;
};

} // namespace lirwen::test
