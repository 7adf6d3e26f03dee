#include "app/projects/files/SafeJsonFile.h"

#include "tests/support/TestServices.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::projects;

namespace {

class SafeJsonFileTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString dir = ts.services().folders.documents;
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QStringList filesBeside(const QString& path) const
    {
        return QFileInfo(path).dir().entryList(QDir::Files, QDir::Name);
    }
    std::vector<std::string> warnings() const
    {
        std::vector<std::string> out;
        for (const auto& line : ts.log)
            if (line.rfind("⚠️ File JSON corrotto", 0) == 0)
                out.push_back(line);
        return out;
    }

    dorvilex::testing::TestServices ts;
};

}  // namespace

TEST_F(SafeJsonFileTest, MalformedTextsAreMovedAsideAndTheErrorComesBack)
{
    struct Case {
        const char* label;
        QByteArray bytes;
        const char* reason;
        int characters;
    };
    const Case cases[] = {
        {"cut short", QByteArray("{\"name\": \"O1\""), "non JSON", 13},
        {"empty", QByteArray(), "non JSON", 0},
        {"blanks", QByteArray("  \n"), "non JSON", 3},
        {"zeroed", QByteArray(4, '\0'), "azzerato", 4},
        {"nul later", QByteArray("{}\0x", 4), "non JSON", 4},
    };
    ts.clock.setWallTime(QDateTime(QDate(2024, 5, 17), QTime(10, 23, 45, 123)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ts.log.clear();
        const QString path = write(QStringLiteral("programs.json"), c.bytes);
        const std::string text = c.bytes.toStdString();
        const JsonFileDecoded decoded = decodeJsonFile(text, path, ts.services());
        EXPECT_FALSE(decoded.ok());
        EXPECT_FALSE(decoded.error.message.empty());
        ASSERT_TRUE(decoded.error.quarantinePath);
        EXPECT_FALSE(QFile::exists(path));
        ASSERT_TRUE(QFile::exists(*decoded.error.quarantinePath));
        // The damaged bytes are kept whole.
        QFile kept(*decoded.error.quarantinePath);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
        ASSERT_EQ(warnings().size(), 1u);
        EXPECT_NE(warnings()[0].find(std::string("programs.json (") + c.reason + ", "
                                     + std::to_string(c.characters) + " caratteri) → "),
                  std::string::npos)
            << warnings()[0];
    }
    // Five quarantines in the same second: none replaced another.
    QStringList names = filesBeside(write(QStringLiteral("marker"), "x"));
    names.removeAll(QStringLiteral("marker"));
    EXPECT_EQ(names.size(), 5);
    EXPECT_TRUE(names.contains(QStringLiteral("programs.json.corrotto-20240517T102345")));
    EXPECT_TRUE(names.contains(QStringLiteral("programs.json.corrotto-20240517T102345-5")));
}

TEST_F(SafeJsonFileTest, ValidJsonOfAnyShapeIsReturnedAndNothingMoves)
{
    for (const char* text : {"[1, 2]", "\"text\"", "45.0", "{\"a\": 1}", "null"}) {
        SCOPED_TRACE(text);
        const QString path = write(QStringLiteral("shape.json"), text);
        const JsonFileDecoded decoded = decodeJsonFile(text, path, ts.services());
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(*decoded.value, nlohmann::ordered_json::parse(text));
        EXPECT_TRUE(QFile::exists(path));
    }
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SafeJsonFileTest, TheLabelNamesTheFileAndAFailedMoveSaysSo)
{
    const QString missing = ts.services().folders.documents + QStringLiteral("/gone/printer.json");
    const JsonFileDecoded decoded
        = decodeJsonFile("{", missing, ts.services(), QStringLiteral("programma stampante"));
    EXPECT_FALSE(decoded.ok());
    EXPECT_FALSE(decoded.error.quarantinePath);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("programma stampante (non JSON, 1 caratteri) → (non spostato)"),
              std::string::npos);
    bool renameLogged = false;
    for (const auto& line : ts.log)
        renameLogged
            |= line.rfind("⚠️ decodeJsonFile: impossibile mettere da parte printer.json: ", 0) == 0;
    EXPECT_TRUE(renameLogged);
}

TEST(ClassifyJsonFileBytes, Verdicts)
{
    EXPECT_EQ(classifyJsonFileBytes({}), PrefsFileVerdict::ok);
    EXPECT_EQ(classifyJsonFileBytes(QByteArray("\0{}", 3)), PrefsFileVerdict::corruptNul);
    EXPECT_EQ(classifyJsonFileBytes("{\"a\":"), PrefsFileVerdict::corruptNotJson);
    // Not UTF-8, but JSON once the bad byte is replaced.
    EXPECT_EQ(classifyJsonFileBytes("{\"a\": \"\xff\"}"), PrefsFileVerdict::ok);
}

TEST_F(SafeJsonFileTest, TheCrashReportNamesFilesNotTheUsersHome)
{
    std::vector<nlohmann::ordered_json> sent;
    ts.reporter.setTransport([&](const nlohmann::ordered_json& report, core::Milliseconds,
                                 std::function<void(std::optional<QString>)> done) {
        sent.push_back(report);
        done(std::nullopt);
    });
    ts.reporter.setContext({QStringLiteral("1.0"), QStringLiteral("desktop"), QStringLiteral("linux")});
    ts.clock.setWallTime(QDateTime(QDate(2024, 5, 17), QTime(10, 23, 45)));
    const QString path = write(QStringLiteral("tool_library.json"), "{");
    const JsonFileDecoded decoded = decodeJsonFile("{", path, ts.services());
    ASSERT_TRUE(decoded.error.quarantinePath);
    ASSERT_EQ(sent.size(), 1u);
    const std::string message = sent[0]["message"].get<std::string>();
    EXPECT_EQ(message.find(ts.services().folders.documents.toStdString()), std::string::npos) << message;
    EXPECT_NE(message.find("→ tool_library.json.corrotto-20240517T102345"), std::string::npos) << message;
}
