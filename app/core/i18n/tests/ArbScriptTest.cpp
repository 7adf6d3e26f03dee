// The add-key script that every subsystem uses to add its texts: a fault here
// would leave a language without a key or a file the service cannot read.
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/SourcePaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace dorvilex::core;

namespace {

const QStringList kTexts
    = {"--it", "Ciao {name}", "--en", "Hello {name}", "--fr", "Bonjour {name}", "--de", "Hallo {name}",
       "--es", "Hola {name}", "--pt", "Olá {name}",   "--ru", "Привет, {name}", "--zh", "你好，{name}",
       "--hi", "नमस्ते {name}", "--ar", "مرحبًا {name}"};

class ArbScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The system interpreter first: version-manager shims take seconds to start.
        m_python = QStandardPaths::findExecutable("python3", {"/usr/bin", "/usr/local/bin"});
        if (m_python.isEmpty())
            m_python = QStandardPaths::findExecutable("python3");
        ASSERT_FALSE(m_python.isEmpty()) << "python3 is needed by tools/i18n/arb.py";
        ASSERT_EQ(run({"init"}), 0);
    }
    QString root() const { return m_dir.path(); }
    int run(const QStringList& args) { return runIn(root(), args); }
    int runIn(const QString& folder, const QStringList& args)
    {
        QProcess process;
        process.start(m_python, QStringList{dorvilex::testing::i18nTool(), "--root", folder} + args);
        EXPECT_TRUE(process.waitForFinished(30000));
        m_stderr = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    nlohmann::ordered_json file(const QString& name) const
    {
        QFile f(root() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        return nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    }

    QTemporaryDir m_dir;
    QString m_python;
    QString m_stderr;
};

}  // namespace

TEST_F(ArbScript, AddsAKeyToAllTenLanguagesInTheCanonicalLayout)
{
    EXPECT_EQ(QDir(root()).entryList({"*.arb"}).size(), 240);
    ASSERT_EQ(run(QStringList{"add", "ui.zeta"} + kTexts), 0) << m_stderr.toStdString();
    ASSERT_EQ(run(QStringList{"add", "ui.alpha"} + kTexts), 0) << m_stderr.toStdString();
    for (const QString& language : supportedLanguages()) {
        const auto json = file("ui_" + language + ".arb");
        ASSERT_TRUE(json.is_object());
        std::vector<std::string> names;
        for (const auto& [name, value] : json.items())
            names.push_back(name);
        EXPECT_EQ(names, (std::vector<std::string>{"@@locale", "alpha", "zeta"})) << language.toStdString();
        EXPECT_EQ(json["@@locale"], language.toStdString());
    }
    EXPECT_EQ(file("ui_ar.arb")["alpha"], "مرحبًا {name}");
    QFile raw(root() + "/ui_zh.arb");
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), QByteArray("{\n  \"@@locale\": \"zh\",\n  \"alpha\": \"你好，{name}\",\n"
                                        "  \"zeta\": \"你好，{name}\"\n}\n"));
    EXPECT_EQ(run({"check"}), 0) << m_stderr.toStdString();

    // The service reads what the script wrote.
    const QString assets = root() + "/assets";
    ASSERT_TRUE(QDir().mkpath(assets));
    ASSERT_TRUE(QFile::link(root(), assets + "/translations"));
    EXPECT_EQ(run({"add",  "--namespace", "common", "menu.file.open", "--it", "Apri",  "--en", "Open",
                   "--fr", "Ouvrir",      "--de",   "Öffnen",         "--es", "Abrir", "--pt", "Abrir",
                   "--ru", "Открыть",     "--zh",   "打开",           "--hi", "खोलें",   "--ar", "فتح"}),
              0)
        << m_stderr.toStdString();
    EXPECT_EQ(file("common_de.arb")["menu.file.open"], "Öffnen");

    PreferencesStore prefs(root() + "/preferences.json", defaultScheduler());
    ScopedPreferences prefsScope(prefs);
    ScopedPlatformLocales platform(QList<PlatformLocale>{{"de", "DE"}});
    LocalizationProvider provider(assets);
    ASSERT_TRUE(provider.waitUntilReady(5000));
    EXPECT_EQ(provider.translate("ui.alpha", {{"name", "Ada"}}), "Hallo Ada");
    EXPECT_EQ(provider.translate("menu.file.open"), "Öffnen");
}

TEST_F(ArbScript, RefusesKeysThatWouldBreakALanguage)
{
    QStringList withoutArabic = kTexts.mid(0, kTexts.size() - 2);
    QStringList wrongPlaceholder = kTexts;
    wrongPlaceholder[wrongPlaceholder.indexOf("Hallo {name}")] = "Hallo {nome}";
    // A left-to-right isolate (U+2066) that is never closed (U+2069).
    QStringList openIsolate = kTexts;
    openIsolate[openIsolate.indexOf("مرحبًا {name}")] = QString::fromUtf8("مرحبًا \u2066{name} mm");
    ASSERT_EQ(run(QStringList{"add", "ui.taken"} + kTexts), 0);

    struct Case {
        QStringList args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {QStringList{"add", "ui.new"} + withoutArabic, "lacks a text in: ar"},
        {QStringList{"add", "ui.new"} + wrongPlaceholder, "(de) has placeholders"},
        {QStringList{"add", "ui.new"} + openIsolate, "(ar) leaves a direction isolate open"},
        {QStringList{"add", "nowhere.new"} + kTexts, "unknown namespace 'nowhere'"},
        {QStringList{"add", "nodot"} + kTexts, "has no namespace"},
        // Stored as "new.sub" in ui, tr("ui.new.sub") would never find it.
        {QStringList{"add", "ui.new.sub"} + kTexts, "more than one dot"},
        {QStringList{"add", "ui.taken"} + kTexts, "already exists"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), 1) << c.message;
        EXPECT_TRUE(m_stderr.contains(QString::fromUtf8(c.message))) << m_stderr.toStdString();
        EXPECT_FALSE(file("ui_it.arb").contains("new")) << c.message;
    }
    EXPECT_EQ(run(QStringList{"add", "--replace", "ui.taken"} + kTexts), 0);

    // check finds a key that only Italian has.
    QFile italian(root() + "/home_it.arb");
    ASSERT_TRUE(italian.open(QIODevice::WriteOnly | QIODevice::Truncate));
    italian.write("{\n  \"@@locale\": \"it\",\n  \"solo\": \"solo\"\n}\n");
    italian.close();
    EXPECT_EQ(run({"check"}), 1);
    EXPECT_TRUE(m_stderr.contains("home_en.arb: missing 'solo'")) << m_stderr.toStdString();

    // check finds an isolate closed before it is opened in a file edited by hand.
    QFile arabic(root() + "/ui_ar.arb");
    ASSERT_TRUE(arabic.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arabic.write(
        QString::fromUtf8("{\n  \"@@locale\": \"ar\",\n  \"taken\": \"\u2069{name}\u2066\"\n}\n").toUtf8());
    arabic.close();
    EXPECT_EQ(run({"check"}), 1);
    EXPECT_TRUE(m_stderr.contains("ui_ar.arb: 'taken' leaves a direction isolate open"))
        << m_stderr.toStdString();
}

// Branches that add texts side by side merge the files line by line, which can
// leave a key twice or out of order; the application would read such a file
// without a word, so the shipped files are checked as the script checks them.
TEST_F(ArbScript, TheShippedTranslationFilesAreConsistent)
{
    EXPECT_EQ(runIn(dorvilex::testing::sourceRoot() + "/assets/translations", {"check"}), 0)
        << m_stderr.toStdString();
}
