#pragma once

#include "DrevanCore/Model/Models.h"

#include <QString>

#include <optional>

namespace drevan {

// The phase as the interface shows it; case for case the core's phase.
enum class PresentedTimerPhase { focus, shortBreak, longBreak };

inline PresentedTimerPhase presentedPhase(TimerPhase phase) {
    switch (phase) {
    case TimerPhase::focus:
        return PresentedTimerPhase::focus;
    case TimerPhase::shortBreak:
        return PresentedTimerPhase::shortBreak;
    case TimerPhase::longBreak:
        return PresentedTimerPhase::longBreak;
    }
    return PresentedTimerPhase::focus;
}

// "focus", "shortBreak", "longBreak".
inline QString rawValue(PresentedTimerPhase phase) {
    switch (phase) {
    case PresentedTimerPhase::focus:
        return QStringLiteral("focus");
    case PresentedTimerPhase::shortBreak:
        return QStringLiteral("shortBreak");
    case PresentedTimerPhase::longBreak:
        return QStringLiteral("longBreak");
    }
    return {};
}

// The phase whose raw value is exactly `text`, else nullopt.
inline std::optional<PresentedTimerPhase> presentedTimerPhase(const QString& text) {
    for (PresentedTimerPhase phase :
         {PresentedTimerPhase::focus, PresentedTimerPhase::shortBreak, PresentedTimerPhase::longBreak})
        if (rawValue(phase) == text)
            return phase;
    return std::nullopt;
}

// The first-run steps, in the order the flow shows them.
enum class OnboardingStep { welcome, dailyGoal, notifications, complete };

// The file formats of a history export.
enum class ExportFormat { json, csv };

// "json" or "csv".
inline QString fileExtension(ExportFormat format) {
    return format == ExportFormat::json ? QStringLiteral("json") : QStringLiteral("csv");
}

// The command that exports in `format`, "Export JSON" or "Export CSV": the title of the save dialog it opens.
inline QString exportCommandTitle(ExportFormat format) {
    return format == ExportFormat::json ? QStringLiteral("Export JSON") : QStringLiteral("Export CSV");
}

} // namespace drevan
