#include "dictionary/DictionaryEntrySheet.h"

#include "dictionary/DictionaryStore.h"
#include "platform/UnicodeText.h"

#include <algorithm>
#include <utility>

namespace lirwen {

namespace {

bool isBlank(const QString &text)
{
    return UnicodeText::trimmed(text).isEmpty();
}

} // namespace

DictionaryEntrySheet::DictionaryEntrySheet(const DictionaryPageModal &modal, DictionaryStore &store, QString detail,
    std::function<void()> onClose, std::function<void()> onConfirm, QObject *parent)
    : QObject(parent)
    , m_modal(modal)
    , m_store(store)
    , m_detail(std::move(detail))
    , m_onClose(std::move(onClose))
    , m_onConfirm(std::move(onConfirm))
    , m_singleWord(modal.prefilledSingleWord.value_or(QString()))
{
    // The edit sheets start from the entry as stored; one that is gone leaves them empty.
    if (modal.kind == DictionaryPageModal::Kind::EditVocabulary) {
        const auto &terms = store.vocabularyTerms();
        const auto it = std::find_if(
            terms.begin(), terms.end(), [&](const VocabularyTerm &term) { return term.id == modal.entryId; });
        if (it != terms.end())
            m_edited = it->term;
    } else if (modal.kind == DictionaryPageModal::Kind::EditReplacement) {
        const auto &rules = store.replacementRules();
        const auto it = std::find_if(
            rules.begin(), rules.end(), [&](const ReplacementRule &rule) { return rule.id == modal.entryId; });
        if (it != rules.end()) {
            m_fromText = it->from;
            m_toText = it->to;
        }
    }
}

QString DictionaryEntrySheet::title() const
{
    switch (kind()) {
    case Kind::Add:
        return QStringLiteral("Add to dictionary");
    case Kind::EditVocabulary:
        return QStringLiteral("Edit vocabulary term");
    case Kind::EditReplacement:
        return QStringLiteral("Edit replacement rule");
    case Kind::DeleteVocabulary:
        return QStringLiteral("Delete from dictionary?");
    case Kind::DeleteReplacement:
        return QStringLiteral("Delete this replacement?");
    }
    return {};
}

QString DictionaryEntrySheet::primaryTitle() const
{
    switch (kind()) {
    case Kind::Add:
        return QStringLiteral("Add");
    case Kind::EditVocabulary:
    case Kind::EditReplacement:
        return QStringLiteral("Save changes");
    case Kind::DeleteVocabulary:
    case Kind::DeleteReplacement:
        return QStringLiteral("Yes, delete it");
    }
    return {};
}

bool DictionaryEntrySheet::primaryEnabled() const
{
    switch (kind()) {
    case Kind::Add:
        return !isBlank(m_addReplacement ? m_fromText : m_singleWord);
    case Kind::EditVocabulary:
        return !isBlank(m_edited);
    case Kind::EditReplacement:
        return !isBlank(m_fromText);
    case Kind::DeleteVocabulary:
    case Kind::DeleteReplacement:
        return true;
    }
    return false;
}

void DictionaryEntrySheet::setField(QString &field, const QString &text)
{
    if (field == text)
        return;
    field = text;
    emit fieldsChanged();
}

void DictionaryEntrySheet::setAddReplacement(bool on)
{
    if (m_addReplacement == on)
        return;
    m_addReplacement = on;
    if (on && !isBlank(m_singleWord) && isBlank(m_fromText))
        m_fromText = UnicodeText::trimmed(m_singleWord);
    emit fieldsChanged();
}

void DictionaryEntrySheet::setSingleWord(const QString &text)
{
    setField(m_singleWord, text);
}

void DictionaryEntrySheet::setFromText(const QString &text)
{
    setField(m_fromText, text);
}

void DictionaryEntrySheet::setToText(const QString &text)
{
    setField(m_toText, text);
}

void DictionaryEntrySheet::setEdited(const QString &text)
{
    setField(m_edited, text);
}

void DictionaryEntrySheet::setShowingReplacementHelp(bool shown)
{
    if (m_showingReplacementHelp == shown)
        return;
    m_showingReplacementHelp = shown;
    emit showingReplacementHelpChanged();
}

void DictionaryEntrySheet::primary()
{
    if (m_finished || !primaryEnabled())
        return;
    m_finished = true;
    switch (kind()) {
    case Kind::Add:
        if (m_addReplacement)
            m_store.addRule(m_fromText, m_toText);
        else
            m_store.addTerm(m_singleWord, false);
        break;
    case Kind::EditVocabulary:
        m_store.updateTerm(m_modal.entryId, m_edited);
        break;
    case Kind::EditReplacement:
        m_store.updateRule(m_modal.entryId, m_fromText, m_toText);
        break;
    case Kind::DeleteVocabulary:
    case Kind::DeleteReplacement:
        if (m_onConfirm)
            m_onConfirm();
        return;
    }
    if (m_onClose)
        m_onClose();
}

void DictionaryEntrySheet::cancel()
{
    if (std::exchange(m_finished, true))
        return;
    if (m_onClose)
        m_onClose();
}

} // namespace lirwen
