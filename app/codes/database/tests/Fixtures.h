#pragma once

#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/SeedTableSource.h"
#include "app/core/base/Log.h"
#include "tests/support/TempHome.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dorvilex::codes::testing {

// Small seed tables: a few codes per table, enough to tell tables apart.
class FixtureTables : public SeedTableSource {
public:
    struct TablePlan {
        std::string type;
        std::string prefix;
        int count;
    };

    FixtureTables()
    {
        using T = SeedTable;
        m_plans = {
            {T::fanucG, {"G", "G", 3}},
            {T::fanucM, {"M", "M", 2}},
            {T::fanucTool, {"T", "T", 1}},
            {T::fanucSpeed, {"S", "S", 1}},
            {T::fanucFeed, {"F", "F", 1}},
            {T::fanucOffset, {"H", "H", 1}},
            {T::mazakG, {"G", "G", 2}},
            {T::mazakM, {"M", "M", 1}},
            {T::okumaG, {"G", "G", 2}},
            {T::okumaM, {"M", "M", 1}},
            {T::heidenhainConversational, {"G", "L", 2}},
            {T::heidenhainTool, {"T", "T", 1}},
            {T::palLatheG, {"G", "G", 2}},
            {T::palLatheM, {"M", "M", 1}},
            {T::palMillG, {"G", "G", 4}},
            {T::palMillM, {"M", "M", 3}},
            {T::mitsubishiG, {"G", "G", 2}},
            {T::mitsubishiM, {"M", "M", 1}},
            {T::dmgMoriG, {"G", "G", 2}},
            {T::dmgMoriM, {"M", "M", 1}},
            {T::dmgMoriTool, {"T", "T", 1}},
            {T::vexmorMill3AxG, {"G", "G", 3}},
            {T::vexmorMill5AxConversational, {"G", "G", 5}},
            {T::vexmorLathe2AxG, {"G", "G", 2}},
            {T::vexmorLathe5AxG, {"G", "G", 7}},
            {T::vexmorLatheTool, {"T", "T", 1}},
            {T::siemensG, {"G", "G", 30}},
            {T::siemensM, {"M", "M", 2}},
            {T::siemensCycle, {"CYCLE", "CYCLE8", 2}},
            {T::siemensTool, {"T", "T", 2}},
            {T::siemensRadiusOffset, {"D", "D", 2}},
            {T::genericG, {"G", "G0", 3}},
            {T::genericM, {"M", "M0", 2}},
            {T::genericG43, {"G", "G7", 2}},
            {T::genericG05, {"G", "G05", 1}},
        };
    }

    void set(SeedTable table, TablePlan plan) { m_plans[table] = std::move(plan); }
    // Makes a table fail to insert: its codes share one row id.
    void breakTable(SeedTable table) { m_broken = table; }

    std::optional<std::vector<Code>> codes(SeedTable table, std::int64_t controlId,
                                           const std::string&) const override
    {
        std::vector<Code> out;
        auto it = m_plans.find(table);
        if (it == m_plans.end())
            return out;
        for (int i = 0; i < it->second.count; ++i) {
            Code code;
            code.controlId = controlId;
            code.type = it->second.type;
            code.code = it->second.prefix + std::to_string(i);
            code.descriptionIt = "Descrizione " + code.code;
            code.descriptionEn = "Description " + code.code;
            if (m_broken && *m_broken == table)
                code.id = 900000;
            out.push_back(code);
        }
        return out;
    }

    std::optional<Code> heidenhainMCode(std::int64_t controlId, int number,
                                        const std::string& name) const override
    {
        Code code;
        code.controlId = controlId;
        code.type = "M";
        code.code = (number < 10 ? "M0" : "M") + std::to_string(number);
        code.descriptionIt = name;
        code.descriptionEn = name;
        return code;
    }

    std::optional<std::vector<CodeTextMap>> haasCodeMaps(HaasTable table) const override
    {
        if (table != HaasTable::g && table != HaasTable::m)
            return std::vector<CodeTextMap>{};
        std::vector<CodeTextMap> out;
        for (int i = 0; i < 2; ++i) {
            CodeTextMap map{{"code", (table == HaasTable::g ? "G" : "M") + std::to_string(i)}};
            for (const char* lang : {"it", "en", "es", "de", "fr", "ru", "zh", "hi"})
                map[std::string("description_") + lang] = std::string("text ") + lang;
            out.push_back(map);
        }
        return out;
    }

private:
    std::map<SeedTable, TablePlan> m_plans;
    std::optional<SeedTable> m_broken;
};

// Collects every log line for as long as it lives.
class LogCapture {
public:
    LogCapture()
        : m_sink([this](std::string_view line) {
              std::lock_guard lock(m_mutex);
              m_lines.emplace_back(line);
          })
    {
    }
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    bool has(const std::string& line) const
    {
        auto all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    bool hasPrefix(const std::string& prefix) const
    {
        for (const std::string& line : lines())
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    // Position of the first line equal to the text, or -1.
    int indexOf(const std::string& line) const
    {
        auto all = lines();
        auto it = std::find(all.begin(), all.end(), line);
        return it == all.end() ? -1 : static_cast<int>(it - all.begin());
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    core::ScopedLogSink m_sink;
};

// The records the tests store, by the fields that tell them apart.
inline Brand brandRow(std::string name, bool isDefault = false)
{
    Brand brand;
    brand.name = std::move(name);
    brand.isDefault = isDefault;
    return brand;
}

inline Control controlRow(std::int64_t brandId, std::string name, bool isCustom = false)
{
    Control control;
    control.brandId = brandId;
    control.name = std::move(name);
    control.isCustom = isCustom;
    return control;
}

inline Code codeRow(std::int64_t controlId, std::string type, std::string code)
{
    Code row;
    row.controlId = controlId;
    row.type = std::move(type);
    row.code = std::move(code);
    return row;
}

// A raw connection to a database file, for building fixtures and checking rows.
class RawDb {
public:
    explicit RawDb(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        sqlite3_open(path.toUtf8().constData(), &m_db);
    }
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message + " in " + sql);
        }
    }
    // First column of the first row as integer (0 without rows).
    std::int64_t integer(const std::string& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr);
        std::int64_t value = 0;
        if (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return value;
    }
    std::vector<std::string> texts(const std::string& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr);
        std::vector<std::string> out;
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            out.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
        }
        sqlite3_finalize(stmt);
        return out;
    }
    std::vector<std::string> columns(const std::string& table)
    {
        return texts("SELECT name FROM pragma_table_info('" + table + "')");
    }

private:
    sqlite3* m_db = nullptr;
};

// A temporary home with a codes database file in its Documents folder.
struct TempDatabase {
    dorvilex::testing::TempHome home;
    QString path = CodesDatabase::defaultFilePath();
    std::unique_ptr<CodesDatabase> db = std::make_unique<CodesDatabase>(path);

    // Opens the file afresh, as a new process would.
    void reopen() { db = std::make_unique<CodesDatabase>(path); }

    // A built-in brand row; answers its id.
    std::int64_t addBrand(const std::string& name) { return db->insertBrand(brandRow(name, true)).value(); }
    // A control row of the brand; answers its id.
    std::int64_t addControl(std::int64_t brandId, const std::string& name, bool custom = false)
    {
        return db->insertControl(controlRow(brandId, name, custom)).value();
    }
};

// What a first start leaves in `db`: the default data, then every brand
// seeded from the seed tables in place (the fixture tables in a test).
inline void seedFirstStart(CodesDatabase& db)
{
    BrandSeeders::resetMitsubishiFlag();
    DefaultDataInitializer initializer(db);
    EXPECT_TRUE(initializer.initializeDefaults().ok());
    BrandSeeders seeders(db);
    for (const char* key : {"fanuc", "haas", "mazak", "okuma", "heidenhain", "mitsubishi", "dmgmori",
                            "vexmor", "siemens", "pal"})
        EXPECT_TRUE(seeders.seedBrand(key)->ok()) << key;
    db.markBrandInitialized("vexmor", std::nullopt);
}

}  // namespace dorvilex::codes::testing
