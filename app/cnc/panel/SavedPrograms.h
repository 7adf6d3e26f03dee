#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::cnc {

// One stored program of the saved-programs page.
struct SavedProgramEntry {
    std::string name;
    QDateTime created;
};

// The two channel texts of a stored program (an empty text for a channel it lacks).
struct SavedProgramTexts {
    std::string channel1;
    std::string channel2;
};

// The program library as the saved-programs page uses it; the panel hands
// in the application's. Answers arrive on the UI thread, possibly later.
struct SavedProgramsSource {
    // Seeds the example programs first, then lists those usable on the channel.
    std::function<void(int channel, std::function<void(std::vector<SavedProgramEntry>)> done)> list;
    // None when the program cannot be found or read.
    std::function<void(const std::string& name, std::function<void(std::optional<SavedProgramTexts>)> done)>
        load;
};

// "3. Flangia  5/3/2024 9:07": number from 1, name, two spaces, day/month/year
// hour:minutes without leading zeros but for the minutes.
QString savedProgramLine(int index, const SavedProgramEntry& entry);

}  // namespace dorvilex::cnc
