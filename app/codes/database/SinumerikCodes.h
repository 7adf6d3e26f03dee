#pragma once

#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/Records.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dorvilex::codes {

// The SINUMERIK unit: its seeder, the check of whether the stored data is
// usable, and the per-process cached lookup of one type's codes for a control
// named by the caller.
class SinumerikCodes {
public:
    using CodeList = std::shared_ptr<const std::vector<Code>>;

    // Callers share the database's own (CodesDatabase::sinumerik); a second
    // one over the same database keeps a cache that a reseed does not empty.
    explicit SinumerikCodes(CodesDatabase& database);

    // Brand, the nine controls when the brand has no built-in ones, and the
    // codes of every built-in control; empties the cache.
    Status seedSiemensCodes();
    bool isSiemensInitialized();
    // Never fails (empty list). A cached key answers the cached list itself.
    CodeList getCodesByTypeAndControl(const std::string& type, const std::string& controlName);

    // Both names already in lower case.
    static bool siemensControlMatches(const std::string& stored, const std::string& asked);
    // The stored built-in control a name asks for: the exact name (any case),
    // else the one sharing the longest alias, else the first; null without any.
    static const Control* chooseSiemensControl(const std::vector<Control>& controls,
                                               const std::string& controlName);
    // Negative, zero or positive.
    static int compareSiemensCodes(const Code& a, const Code& b);
    // The nine models and their aliases, in table order.
    static const std::vector<std::pair<std::string, std::vector<std::string>>>& aliasTable();
    static const std::vector<std::string>& controlNames();

private:
    CodesDatabase& m_db;
    std::mutex m_mutex;
    std::map<std::string, CodeList> m_cache;
    bool m_initialised = false;
    bool m_initialising = false;
};

}  // namespace dorvilex::codes
