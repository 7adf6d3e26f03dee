#include "app/dialects/program/ProgramFlow.h"

#include <algorithm>

namespace dorvilex::dialects {

ProgramFlow::ProgramFlow(int channels) : m_channels(static_cast<std::size_t>(std::max(channels, 1))) {}

void ProgramFlow::clear()
{
    for (Channel& c : m_channels)
        c = Channel{};
    m_signals.clear();
}

bool ProgramFlow::waitFor(int channel, int number)
{
    auto it = m_signals.find(number);
    if (it != m_signals.end() && it->second) {
        it->second = false;
        return true;
    }
    Channel& c = at(channel);
    c.awaited = number;
    c.consent = false;
    return false;
}

void ProgramFlow::awaitConsent(int channel, int number)
{
    Channel& c = at(channel);
    c.awaited = number;
    c.consent = true;
}

ProgramFlow::Release ProgramFlow::release(int channel)
{
    Channel& c = at(channel);
    if (!c.awaited)
        return Release::none;
    auto it = m_signals.find(*c.awaited);
    if (it == m_signals.end() || !it->second)
        return Release::none;
    it->second = false;
    c.awaited.reset();
    const bool consent = c.consent;
    c.consent = false;
    return consent ? Release::consent : Release::afterWaitLine;
}

ProgramFlow::Call ProgramFlow::call(int channel, const ProgramIndex& program, int number, int repeats,
                                    int cursor)
{
    Channel& c = at(channel);
    if (c.calls.size() >= kMaxCallDepth)
        return {CallOutcome::overflow, cursor, c.calls.size() + 1};
    const auto found = program.findProgramNumber(number);
    if (!found)
        return {CallOutcome::notFound, cursor, c.calls.size()};
    const int start = static_cast<int>(*found);
    c.calls.push_back({repeats, cursor, start});
    return {CallOutcome::entered, start, c.calls.size()};
}

std::optional<int> ProgramFlow::returnFromCall(int channel)
{
    Channel& c = at(channel);
    if (c.calls.empty())
        return std::nullopt;
    SubprogramFrame& top = c.calls.back();
    if (top.repeatsLeft <= 1) {
        const int back = top.returnIndex;
        c.calls.pop_back();
        return back;
    }
    top.repeatsLeft -= 1;
    return top.startIndex;
}

std::optional<int> ProgramFlow::skipToLabel(const ProgramIndex& program, int label, int cursor)
{
    const auto found = program.findLabel(label, static_cast<std::size_t>(std::max(cursor, 0)));
    if (!found)
        return std::nullopt;
    return static_cast<int>(*found);
}

}  // namespace dorvilex::dialects
