#pragma once

#include "dictionary/PastedFieldReader.h"
#include "insertion/PasteTargetSnapshot.h"

#include <optional>

namespace lirwen {

class Workspace;

// The pasted-into field through the accessibility interface. A new field is the paste
// target's text element (or, without a target, the frontmost application's, taken afresh):
// the focused element when editable, else the first editable element below it, else below
// the focused window; password fields never, nor an element whose role cannot be read. Its value is read cut to 500,000
// characters, every call within the client's short time-outs. Once its application no longer runs (it has left the
// workspace's list, or its process has ended), every read says the field is gone.
class AccessibilityPastedFieldReader final : public PastedFieldReader {
public:
    static constexpr qsizetype maxFieldCharacters = AccessibilityText::maxValueLength;

    AccessibilityPastedFieldReader(
        AccessibilityClient &client, Workspace &workspace, std::optional<PasteTargetSnapshot> target);

    FieldRead readNewField() override;
    FieldRead readField() override;

private:
    bool applicationHasGone() const;

    AccessibilityClient &m_client;
    Workspace &m_workspace;
    std::optional<PasteTargetSnapshot> m_target;
    // The field picked last and its application.
    std::optional<AccessibilityElement> m_field;
    RunningApplication m_application;
};

} // namespace lirwen
