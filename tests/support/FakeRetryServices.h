#pragma once

#include "panel/ProcessingFailedPanelViewModel.h"
#include "support/FakeAppDisplayNames.h"
#include "support/InMemoryPasteboard.h"

namespace lirwen::test {

// The processing-failed card's retry over an in-memory clipboard, with no application named and
// no recordings folder, so a retry finds no recording: for panels that are shown, not retried.
struct FakeRetryServices {
    ProcessingFailedPanelViewModel::Services services() { return { pasteboard, QString(), appNames, {} }; }

    InMemoryPasteboard pasteboard;
    FakeAppDisplayNames appNames {};
};

} // namespace lirwen::test
