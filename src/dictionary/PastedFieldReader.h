#pragma once

#include <QString>

namespace lirwen {

// One read of the field a dictation was pasted into.
struct FieldRead {
    enum class Kind {
        Text, // the field's whole text (cut to its first 500,000 characters); may be empty
        Failed, // nothing readable this time
        Gone, // the field's application has gone: no later read can succeed
    };
    Kind kind = Kind::Failed;
    QString text;

    static FieldRead read(QString text) { return { Kind::Text, std::move(text) }; }
    static FieldRead failed() { return {}; }
    static FieldRead gone() { return { Kind::Gone, {} }; }
    bool succeeded() const { return kind == Kind::Text; }
};

// Reads the pasted-into field for the correction watcher. `readNewField` picks the field afresh
// and reads it; `readField` reads the field picked last, and only that one, so a watch never
// follows the focus into another application's text. GUI thread; each read is short.
class PastedFieldReader {
public:
    virtual ~PastedFieldReader() = default;
    virtual FieldRead readNewField() = 0;
    virtual FieldRead readField() = 0;
};

} // namespace lirwen
