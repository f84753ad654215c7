#pragma once

#include "RecordingStopFixture.h"
#include "support/DictationHarness.h"

namespace lirwen::test {

// The session controller of the dictation harness over the stop fixture's recording service.
class RecordingPanelFixture : public RecordingStopFixture, public DictationHarness {
protected:
    RecordingPanelFixture()
        : DictationHarness(r)
    {
    }
};

} // namespace lirwen::test
