#pragma once

#include "app/core/base/ChangeNotifier.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace dorvilex::core {
class PreferencesStore;
class Scheduler;
}  // namespace dorvilex::core

namespace dorvilex::calculators {

struct CalcHistoryEntry {
    QString expression;
    QString result;  // as formatCalcNumber wrote it
    QDateTime time;  // local
    bool provisional = false;  // written without the equals key

    bool operator==(const CalcHistoryEntry&) const = default;

    nlohmann::ordered_json toJson() const;
    // Nothing for an element that is no object with text "e" and "r"; a
    // missing or unreadable "t" takes `now`.
    static std::optional<CalcHistoryEntry> fromJson(const nlohmann::ordered_json& json, const QDateTime& now);
};

// The scientific calculator's history, newest first, at most 100 entries,
// shared by every pad and kept in the preferences. Every change is saved at
// once; listeners hear of loads, recordings and clears.
class CalcHistory : public core::ChangeNotifier {
public:
    static constexpr int kMaxEntries = 100;
    static constexpr const char* kKey = "sci_calc_history_v1";

    CalcHistory(core::PreferencesStore& preferences, core::Scheduler& clock);

    const std::vector<CalcHistoryEntry>& entries() const { return m_entries; }

    // Reads the stored history once per process; entries already in memory
    // stay first. Damaged texts and elements are skipped without a word. Every
    // change loads first, so that no save overwrites a history not yet read.
    void load();
    bool loadStarted() const { return m_loadStarted; }

    void add(CalcHistoryEntry entry);
    void replaceNewest(CalcHistoryEntry entry);
    void clear();

    // The equals key: the provisional entry of the same expression becomes final.
    void recordFinal(const QString& expression, const QString& result);
    // A typed but uncommitted expression; `lastAutoSaved` is the expression the
    // calling pad wrote last. Returns the pad's new lastAutoSaved.
    QString recordProvisional(const QString& expression, const QString& result,
                              const std::optional<QString>& lastAutoSaved);

private:
    void save();
    void changed();

    core::PreferencesStore& m_preferences;
    core::Scheduler& m_clock;
    std::vector<CalcHistoryEntry> m_entries;
    bool m_loadStarted = false;
};

}  // namespace dorvilex::calculators
