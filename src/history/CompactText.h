#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <optional>

namespace lirwen {

// A long text kept in UTF-8: a history's transcripts are most of its memory, and most of them
// take half the bytes they take in UTF-16. Read as a QString where it is shown, counted or
// searched. A text that is not valid UTF-16 (a lone surrogate) is kept as it is, behind a byte
// that never starts UTF-8, so that nothing is lost in the round.
class CompactText {
public:
    CompactText() = default;
    CompactText(const QString &text); // NOLINT(google-explicit-constructor): stands in for a QString
    // Bytes the caller knows to be valid UTF-8, kept as they are.
    static CompactText fromValidUtf8(QByteArrayView bytes);
    // Bytes of unknown origin: none unless they are UTF-8 as QString::toUtf8 writes it (no
    // overlong form, no surrogate, nothing past U+10FFFF).
    static std::optional<CompactText> fromUtf8(QByteArrayView bytes);
    // The UTF-8 it keeps; none for a text kept as UTF-16.
    std::optional<QByteArrayView> utf8() const;

    QString toString() const;
    operator QString() const { return toString(); } // NOLINT(google-explicit-constructor)
    bool isEmpty() const { return m_bytes.isEmpty(); }

    friend bool operator==(const CompactText &, const CompactText &) = default;
    friend bool operator==(const CompactText &compact, const QString &text) { return compact == CompactText(text); }
    friend size_t qHash(const CompactText &text, size_t seed = 0) { return qHash(text.m_bytes, seed); }

private:
    QByteArray m_bytes;
};

} // namespace lirwen

Q_DECLARE_TYPEINFO(lirwen::CompactText, Q_RELOCATABLE_TYPE);
