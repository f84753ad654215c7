#pragma once

#include "insertion/PasteTargetSnapshot.h"
#include "support/TestDesktop.h"

#include <optional>

namespace lirwen::test {

// The frontmost snapshot once the program with this pid is in front with a focused element;
// the last one taken when it never gets there.
inline std::optional<PasteTargetSnapshot> frontmostSnapshotOf(
    Workspace &workspace, AccessibilityClient &client, qint64 pid)
{
    std::optional<PasteTargetSnapshot> snapshot;
    for (int attempt = 0; attempt < 100; ++attempt) {
        snapshot = PasteTargetSnapshot::captureFrontmost(workspace, client);
        if (snapshot && snapshot->processIdentifier == pid && snapshot->focusedElement)
            return snapshot;
        TestDesktop::settle(200);
    }
    return snapshot;
}

} // namespace lirwen::test
