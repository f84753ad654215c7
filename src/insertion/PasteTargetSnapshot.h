#pragma once

#include "insertion/AccessibilityText.h"
#include "platform/RunningApplication.h"

#include <QCoroTask>
#include <functional>
#include <optional>

namespace lirwen {

class Workspace;

// The application and focused element a paste is aimed at, taken when a dictation or a quick
// fix begins. Its elements belong to `client`, which outlives every snapshot.
struct PasteTargetSnapshot {
    RunningApplication application;
    qint32 processIdentifier = 0;
    std::optional<QString> bundleIdentifier;
    std::optional<QString> localizedName;
    std::optional<AccessibilityElement> focusedElement;
    std::optional<AccessibilityElement> focusedWindow;
    // A password field had the focus: nothing of that window is read, and nothing is pasted.
    bool focusIsPassword = false;
    AccessibilityClient *client = nullptr;

    // Absent when no application is frontmost; without accessibility, no elements. Never fails.
    static std::optional<PasteTargetSnapshot> captureFrontmost(Workspace &workspace, AccessibilityClient &client);
    // The same, its accessibility reads in one client.runOffThread() batch; the desktop's
    // windows are asked on the calling thread.
    static QCoro::Task<std::optional<PasteTargetSnapshot>> captureFrontmostOffThread(
        Workspace &workspace, AccessibilityClient &client);

    // The focused element when it is editable, else the first editable element below it,
    // else below the focused window; none while a password field has the focus.
    std::optional<EditableTextElement> targetTextElement() const;
    // The element whose text before the caret is read: a focused terminal, which is read but
    // never edited, else the target text element.
    std::optional<AccessibilityElement> precedingTextElement() const;
    // The text before the caret of that element, cut at the selection's start.
    std::optional<QString> precedingText(qsizetype maxLength) const;
    // Runs `read` through client->runOffThread() with a copy of this snapshot whose client is
    // the one given there.
    QCoro::Task<void> readOffThread(std::function<void(const PasteTargetSnapshot &)> read) const;
};

} // namespace lirwen
