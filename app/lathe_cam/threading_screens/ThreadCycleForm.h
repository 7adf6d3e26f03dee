#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>
#include <QStringList>

#include <optional>

#include "app/lathe_cam/threading/ThreadCycle.h"

// What the threading generator's form holds, and the texts it shows.
namespace dorvilex::lathe_cam {

const char* toleranceLabel(ClasseTolleranza c);
bool toleranceForExternal(ClasseTolleranza c);
QString positionLabel(PosizioneFiletto position);

// The one-line designation: "M12.0-1.75mm g6 Esterna".
QString threadDesignation(const ThreadCycleParameters& p);

// The schedule as the preview shows it, or the table's failure.
core::Result<QString> threadPreviewText(const ThreadCycleParameters& p);

struct ThreadCycleForm {
    ThreadCycleParameters parameters;
    int toolNumber = 1;
    int spindleSpeed = 800;
    bool coolant = true;
    TipoCicloFilettatura cycleType = TipoCicloFilettatura::g76;

    std::optional<QString> errorText;
    std::optional<ThreadPassSchedule> schedule;
    std::optional<QStringList> programLines;

    ThreadProgramOptions programOptions() const;
    // Validates, then fills the schedule and the program or the error.
    void recalculate();
    // An integer field's value within its limits; a maximum below the
    // minimum counts as the minimum, none means no upper bound.
    static int clamp(int value, int minimum, std::optional<int> maximum);
};

}  // namespace dorvilex::lathe_cam
