#pragma once

#include "app/CrashEvent.h"

#include <QStringList>

namespace lirwen {

// The before-send filter: drops known noise (hangs inside our analytics client, recordings
// that were too short, errors that only mean the computer is offline). Pure, so the client
// may call it on any thread at once.
class CrashReportFilter {
public:
    CrashReportFilter() = delete;

    // How the analytics client's reachability-change routine and its upload-queue start
    // appear in stack frames.
    static const QStringList &analyticsHangMarkers();

    // The dictation session reports its errors in a domain that contains this text, with the
    // position of the case in its case list (noAudioCaptured 0, recordingTooShort 1, ...) as
    // the code.
    static inline const QString recordingServiceErrorType = QStringLiteral("RecordingServiceError");
    static constexpr qint64 recordingTooShortCode = 1;

    static bool shouldDrop(const CrashEvent &event);
    static bool isAnalyticsClientHang(const CrashEvent &event);
};

} // namespace lirwen
