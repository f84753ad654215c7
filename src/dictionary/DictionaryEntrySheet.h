#pragma once

#include "dictionary/DictionaryPageModal.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace lirwen {

class DictionaryStore;

// One entry sheet of the dictionary page: adding a term or a rule, editing one, or confirming
// a deletion. Made fresh each time the page shows a sheet. The add and edit sheets change the
// store themselves and close whether or not it took the change; the delete sheet leaves the
// deletion to the page.
class DictionaryEntrySheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by DictionaryPageViewModel for each sheet it shows")
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString identity READ identity CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString detail READ detail CONSTANT)
    Q_PROPERTY(QString primaryTitle READ primaryTitle CONSTANT)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY fieldsChanged)
    Q_PROPERTY(bool addReplacement READ addReplacement WRITE setAddReplacement NOTIFY fieldsChanged)
    Q_PROPERTY(QString singleWord READ singleWord WRITE setSingleWord NOTIFY fieldsChanged)
    Q_PROPERTY(QString fromText READ fromText WRITE setFromText NOTIFY fieldsChanged)
    Q_PROPERTY(QString toText READ toText WRITE setToText NOTIFY fieldsChanged)
    Q_PROPERTY(QString edited READ edited WRITE setEdited NOTIFY fieldsChanged)
    Q_PROPERTY(bool showingReplacementHelp READ showingReplacementHelp WRITE setShowingReplacementHelp NOTIFY
            showingReplacementHelpChanged)
public:
    enum class Kind { Add, EditVocabulary, EditReplacement, DeleteVocabulary, DeleteReplacement };
    Q_ENUM(Kind)

    // `onClose` closes the sheet (the page's dismissModal); `onConfirm` deletes, for the delete
    // sheets. `detail` is the delete sheet's text.
    DictionaryEntrySheet(const DictionaryPageModal &modal, DictionaryStore &store, QString detail,
        std::function<void()> onClose, std::function<void()> onConfirm = {}, QObject *parent = nullptr);

    Kind kind() const { return static_cast<Kind>(m_modal.kind); }
    QString identity() const { return m_modal.identity(); }
    QString title() const;
    QString detail() const { return m_detail; }
    QString primaryTitle() const;
    bool primaryEnabled() const;

    bool addReplacement() const { return m_addReplacement; }
    // Turning replacement mode on carries a typed word into an empty "Original".
    void setAddReplacement(bool on);
    QString singleWord() const { return m_singleWord; }
    void setSingleWord(const QString &text);
    QString fromText() const { return m_fromText; }
    void setFromText(const QString &text);
    QString toText() const { return m_toText; }
    void setToText(const QString &text);
    QString edited() const { return m_edited; }
    void setEdited(const QString &text);
    bool showingReplacementHelp() const { return m_showingReplacementHelp; }
    void setShowingReplacementHelp(bool shown);

    // "Add", "Save changes" or "Yes, delete it"; does nothing while disabled (Return included).
    Q_INVOKABLE void primary();
    // "Cancel", the close button, Escape.
    Q_INVOKABLE void cancel();

signals:
    void fieldsChanged();
    void showingReplacementHelpChanged();

private:
    void setField(QString &field, const QString &text);

    DictionaryPageModal m_modal;
    DictionaryStore &m_store;
    QString m_detail;
    std::function<void()> m_onClose;
    std::function<void()> m_onConfirm;
    bool m_addReplacement = false;
    QString m_singleWord;
    QString m_fromText;
    QString m_toText;
    QString m_edited;
    bool m_showingReplacementHelp = false;
    bool m_finished = false; // Return and a click may both reach a closing sheet
};

} // namespace lirwen
