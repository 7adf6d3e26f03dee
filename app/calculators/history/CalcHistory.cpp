/*
 * Keeps the calculator's list of past results in memory and writes it as one JSON array to the
 * preferences after each change. The recording methods load the stored list first, then decide
 * from the newest entry alone whether to add a new one or replace it. Changes end in changed(),
 * which saves before it notifies. Reading is tolerant: an element that cannot be used is passed
 * over and the rest are kept.
 */
#include "app/calculators/history/CalcHistory.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"

#include <algorithm>

namespace dorvilex::calculators {
namespace {

using Json = nlohmann::ordered_json;

QString isoText(const QDateTime& time) { return time.toString(Qt::ISODateWithMs); }

}  // namespace

Json CalcHistoryEntry::toJson() const
{
    // Keys keep the order in which they are written here. "a" appears only for provisional
    // entries, and fromJson reads its absence as final.
    Json json = Json::object();
    json["e"] = expression.toStdString();
    json["r"] = result.toStdString();
    json["t"] = isoText(time).toStdString();
    if (provisional)
        json["a"] = true;
    return json;
}

std::optional<CalcHistoryEntry> CalcHistoryEntry::fromJson(const Json& json, const QDateTime& now)
{
    if (!json.is_object())
        return std::nullopt;
    const auto e = json.find("e");
    const auto r = json.find("r");
    // The types are checked first because get<std::string>() throws on a value that is not a
    // string.
    if (e == json.end() || r == json.end() || !e->is_string() || !r->is_string())
        return std::nullopt;
    CalcHistoryEntry entry;
    entry.expression = QString::fromStdString(e->get<std::string>());
    entry.result = QString::fromStdString(r->get<std::string>());
    entry.time = now;
    if (const auto t = json.find("t"); t != json.end()) {
        // A "t" that is not text goes through the same parser in its dumped form. If that fails,
        // the time stays at `now`.
        const QString text = t->is_string() ? QString::fromStdString(t->get<std::string>())
                                            : QString::fromStdString(t->dump());
        const QDateTime read = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (read.isValid())
            entry.time = read;
    }
    const auto a = json.find("a");
    // Anything but a boolean true counts as final.
    entry.provisional = a != json.end() && a->is_boolean() && a->get<bool>();
    return entry;
}

// Both are held by reference and must outlive the history.
CalcHistory::CalcHistory(core::PreferencesStore& preferences, core::Scheduler& clock)
    : m_preferences(preferences), m_clock(clock)
{
}

void CalcHistory::load()
{
    if (m_loadStarted)
        return;
    // Set before anything is read, so a missing or damaged text also counts as loaded. It also
    // stops a listener that calls load() from starting a second read.
    m_loadStarted = true;
    const std::optional<QString> text = m_preferences.getString(QString::fromLatin1(kKey));
    if (!text)
        return;
    // With exceptions turned off, a text that does not parse yields a discarded value, which is no
    // array and ends the load in the next check.
    const Json stored = Json::parse(text->toStdString(), nullptr, false);
    if (!stored.is_array())
        return;
    const bool hadEntries = !m_entries.empty();
    const std::vector<CalcHistoryEntry> recorded = m_entries;
    const QDateTime now = m_clock.now();
    for (const Json& element : stored) {
        if (m_entries.size() >= std::size_t(kMaxEntries))
            break;
        std::optional<CalcHistoryEntry> entry = CalcHistoryEntry::fromJson(element, now);
        if (!entry)
            continue;
        const bool known = std::any_of(recorded.begin(), recorded.end(), [&](const CalcHistoryEntry& r) {
            return r.expression == entry->expression && r.result == entry->result && r.time == entry->time;
        });
        if (!known)
            m_entries.push_back(std::move(*entry));
    }
    if (hadEntries)
        save();
    // When a recording set off the load, listeners are called here before the new entry is in the
    // list, and again from changed().
    notifyListeners();
}

void CalcHistory::save()
{
    Json array = Json::array();
    for (const CalcHistoryEntry& entry : m_entries)
        array.push_back(entry.toJson());
    m_preferences.setString(QString::fromLatin1(kKey), QString::fromStdString(array.dump()));
}

void CalcHistory::changed()
{
    save();
    notifyListeners();
}

void CalcHistory::add(CalcHistoryEntry entry)
{
    load();
    // Newest first, so the cut below drops the oldest from the end.
    m_entries.insert(m_entries.begin(), std::move(entry));
    if (m_entries.size() > std::size_t(kMaxEntries))
        m_entries.resize(std::size_t(kMaxEntries));
    changed();
}

void CalcHistory::replaceNewest(CalcHistoryEntry entry)
{
    load();
    // With nothing to replace, the entry is simply added.
    if (m_entries.empty()) {
        add(std::move(entry));
        return;
    }
    m_entries.front() = std::move(entry);
    changed();
}

void CalcHistory::clear()
{
    load();
    m_entries.clear();
    changed();
}

void CalcHistory::recordFinal(const QString& expression, const QString& result)
{
    // Loaded before the front is examined, since the newest entry may be a provisional one from
    // the stored list.
    load();
    const QString trimmed = expression.trimmed();
    CalcHistoryEntry entry{trimmed, result, m_clock.now(), false};
    // Only the newest entry can be committed. With 2+3 provisional in front, a final 2+3*4 is
    // added above it and 2+3 stays provisional.
    if (!m_entries.empty() && m_entries.front().provisional && m_entries.front().expression == trimmed)
        replaceNewest(std::move(entry));
    else
        add(std::move(entry));
}

QString CalcHistory::recordProvisional(const QString& expression, const QString& result,
                                       const std::optional<QString>& lastAutoSaved)
{
    load();
    CalcHistoryEntry entry{expression, result, m_clock.now(), true};
    // The front is taken as this pad's own draft only if it is provisional and holds the
    // expression the pad wrote last. After "2+3", typing on to "2+3*4" replaces the draft;
    // otherwise a new entry is added. If neither expression nor result changed, nothing is saved
    // and the time stays.
    if (m_entries.empty() || !m_entries.front().provisional || !lastAutoSaved
        || m_entries.front().expression != *lastAutoSaved) {
        add(std::move(entry));
    } else if (m_entries.front().expression != expression || m_entries.front().result != result) {
        replaceNewest(std::move(entry));
    }
    return expression;
}

}  // namespace dorvilex::calculators
