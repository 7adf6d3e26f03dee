#pragma once

#include "app/dialects/program/ProgramIndex.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

namespace dorvilex::dialects {

// An open M98 call of one channel.
struct SubprogramFrame {
    int repeatsLeft = 1;
    int returnIndex = 0;
    int startIndex = 0;
    friend bool operator==(const SubprogramFrame&, const SubprogramFrame&) = default;
};

// The program flow of a multi-channel run, shared by the lathe, milling and
// printer runners: the M98/M99 call stack of each channel, the M96/M97
// signals between channels, and the skip to a label. Cursors stay with the
// runner; each operation answers the cursor to set.
class ProgramFlow {
public:
    static constexpr std::size_t kMaxCallDepth = 10;

    explicit ProgramFlow(int channels = 2);

    // Empties the call stacks, the signals and the waits.
    void clear();

    // --- M97 / M96 --------------------------------------------------------
    void signal(int number) { m_signals[number] = true; }
    // True when the signal is already there (it is consumed); else the
    // channel now waits for it.
    bool waitFor(int channel, int number);
    // A wait that is not an M96 line of the program (the run's start).
    void awaitConsent(int channel, int number);
    bool isWaiting(int channel) const { return at(channel).awaited.has_value(); }
    std::optional<int> awaitedSignal(int channel) const { return at(channel).awaited; }
    enum class Release { none, afterWaitLine, consent };
    // Ends the channel's wait when its signal has arrived (consuming it).
    Release release(int channel);

    // --- M98 / M99 --------------------------------------------------------
    enum class CallOutcome { entered, notFound, overflow };
    struct Call {
        CallOutcome outcome = CallOutcome::entered;
        // The cursor to set when entered: the line of the program number.
        int cursor = 0;
        // The depth the call would have had (for the overflow alarm).
        std::size_t depth = 0;
    };
    Call call(int channel, const ProgramIndex& program, int number, int repeats, int cursor);
    // The cursor to set after M99, none without an open call.
    std::optional<int> returnFromCall(int channel);
    const std::vector<SubprogramFrame>& callStack(int channel) const { return at(channel).calls; }

    // The first line at or after the cursor with the label, none when there is none.
    static std::optional<int> skipToLabel(const ProgramIndex& program, int label, int cursor);

private:
    struct Channel {
        std::vector<SubprogramFrame> calls;
        std::optional<int> awaited;
        bool consent = false;
    };
    Channel& at(int channel) { return m_channels[index(channel)]; }
    const Channel& at(int channel) const { return m_channels[index(channel)]; }
    // Asked at every runner step for each channel: kept inline.
    std::size_t index(int channel) const
    {
        return static_cast<std::size_t>(std::clamp(channel, 1, static_cast<int>(m_channels.size())) - 1);
    }

    std::vector<Channel> m_channels;
    std::map<int, bool> m_signals;
};

}  // namespace dorvilex::dialects
