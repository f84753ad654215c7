#pragma once

#include "dictation/RecordingPanelViewModel.h"

namespace lirwen {

// Puts a session controller into a state of the middle of a session, where reaching it
// through the shortcuts and the recording service would hide what a test looks at.
class RecordingPanelViewModelTestPeer {
public:
    explicit RecordingPanelViewModelTestPeer(RecordingPanelViewModel &controller)
        : m_controller(controller)
    {
    }

    void setHandsFreeMode(bool value) { m_controller.setHandsFreeMode(value); }
    void setAssistantModeActive(bool value) { m_controller.setAssistantModeActive(value); }
    void setContext(std::optional<AppContext> context) { m_controller.m_context = std::move(context); }
    void setStartSessionTask(CancellableTaskHandle task) { m_controller.m_startSessionTask = std::move(task); }
    void setContextCaptureTask(CancellableTaskHandle task) { m_controller.m_contextCaptureTask = std::move(task); }
    void setProcessingTask(CancellableTaskHandle task) { m_controller.m_processingTask = std::move(task); }
    void setPostPasteLearningTask(CancellableTaskHandle task)
    {
        m_controller.m_postPasteLearningTask = std::move(task);
    }

private:
    RecordingPanelViewModel &m_controller;
};

} // namespace lirwen
