// The tool library's file on a temporary folder: the envelope as other
// versions read it, and a damaged file never overwritten by the next save.

#include "app/cnc/store/ToolLibraryFile.h"

#include "app/core/base/Log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace dorvilex;

namespace {

using Json = nlohmann::ordered_json;

struct ToolLibraryFileTest : ::testing::Test {
    QTemporaryDir dir;
    const QDateTime noon{QDate(2026, 1, 1), QTime(12, 0), QTimeZone::systemTimeZone()};
    QString path() const { return dir.path() + "/config/tools.json"; }

    void writeRaw(const QByteArray& bytes) const
    {
        QDir().mkpath(dir.path() + "/config");
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readRaw(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ToolLibraryFileTest, TheEnvelopeKeepsItsKeysInOrderAndOnlyAChannelNamesIt)
{
    const Json table = {{"1", {{"name", "Sgrossatore"}}}};
    const struct {
        std::optional<int> channel;
        const char* text;
    } rows[] = {
        {{},
         R"({"version":"1.0.0","lastModified":"2026-01-01T12:00:00.000","toolTable":{"1":{"name":"Sgrossatore"}}})"},
        {2,
         R"({"version":"1.0.0","channel":2,"lastModified":"2026-01-01T12:00:00.000","toolTable":{"1":{"name":"Sgrossatore"}}})"},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(cnc::writeToolLibraryFile(path(), table, row.channel, noon));
        EXPECT_EQ(readRaw(path()).toStdString(), row.text);
        Json read;
        EXPECT_TRUE(cnc::readToolLibraryFile(path(), noon, [&](const Json& t) { read = t; }));
        EXPECT_EQ(read, table);
    }
}

TEST_F(ToolLibraryFileTest, WhatIsNotALibraryChangesNothing)
{
    int applied = 0;
    const auto apply = [&](const Json&) { ++applied; };
    EXPECT_TRUE(cnc::readToolLibraryFile(path(), noon, apply));  // missing
    for (const char* text : {R"({"version":"1.0.0"})", R"({"toolTable":[1,2]})", "[]"}) {
        writeRaw(text);
        EXPECT_TRUE(cnc::readToolLibraryFile(path(), noon, apply)) << text;
        EXPECT_EQ(readRaw(path()), QByteArray(text));
    }
    EXPECT_EQ(applied, 0);
}

// Two damaged files within the same second: the second is set aside beside
// the first, never over it.
TEST_F(ToolLibraryFileTest, ADamagedFileIsSetAsideAndAnEarlierOneIsKept)
{
    std::vector<std::string> log;
    core::ScopedLogSink sink([&](std::string_view line) { log.emplace_back(line); });
    const QString first = path() + ".corrotto-20260101T120000";
    for (const QByteArray& bytes : {QByteArray("{\"toolTable\": ["), QByteArray("{oops")}) {
        writeRaw(bytes);
        EXPECT_FALSE(cnc::readToolLibraryFile(path(), noon, [](const Json&) { FAIL(); }));
        EXPECT_FALSE(QFile::exists(path()));
    }
    EXPECT_EQ(readRaw(first), "{\"toolTable\": [");
    EXPECT_EQ(readRaw(first + "-2"), "{oops");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "⚠️ ToolLibrary: file non leggibile spostato in " + (first + "-2").toStdString());
}

TEST_F(ToolLibraryFileTest, AFailedApplyOrWriteAnswersFalse)
{
    // A damaged record: what was applied stays, and the whole file is set
    // aside, so the next save cannot replace the tools after the damage.
    ASSERT_TRUE(cnc::writeToolLibraryFile(path(), Json::object(), std::nullopt, noon));
    EXPECT_FALSE(
        cnc::readToolLibraryFile(path(), noon, [](const Json&) { throw std::runtime_error("bad tool"); }));
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(QDir(dir.path() + "/config").entryList({QStringLiteral("*.corrotto-*")}, QDir::Files).size(),
              1);
    // A file where the folder should be.
    QFile blocker(dir.path() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(
        cnc::writeToolLibraryFile(dir.path() + "/blocked/tools.json", Json::object(), std::nullopt, noon));
}

}  // namespace
