#pragma once

#include <QString>

#include <deque>

namespace dorvilex::core {

// True for the fixed set of 40 dotted action names a report's trail may hold.
bool isKnownBreadcrumbAction(const QString& action);

// The last user actions before a report, oldest first. Repeats of the same
// action collapse into one entry with a count, so a run of "program.start"
// clicks does not push everything else out of the 20 entries.
class BreadcrumbTrail {
public:
    static constexpr std::size_t kCapacity = 20;

    struct Entry {
        QString action;
        int count = 1;
    };

    // Unknown actions are ignored.
    void add(const QString& action);
    // "program.load > program.start ×3 > program.alarm"
    QString text() const;
    bool isEmpty() const { return m_entries.empty(); }
    const std::deque<Entry>& entries() const { return m_entries; }

private:
    std::deque<Entry> m_entries;
};

}  // namespace dorvilex::core
