#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/SourcePaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dorvilex::core;

namespace {

// A source folder whose key literals of one namespace must all be shipped,
// and the name prefixes of that namespace that only this folder's code uses,
// so that a key dropped from the code does not linger in the files.
struct KeyScope {
    const char* folder;
    const char* ns;
    std::vector<const char*> ownedPrefixes;
};

const KeyScope kScopes[] = {
    {"app/lathe", "lathe", {"al_", "gv_", "tl_"}},
};

QString sourceRoot() { return dorvilex::testing::sourceRoot(); }

bool isTestSource(const QString& relative)
{
    return relative.contains(QStringLiteral("/tests/")) || relative.contains(QStringLiteral("/testsupport/"));
}

struct FoundKeys {
    QHash<QString, QString> firstUse;  // name → file that uses it
    QStringList builtKeys;  // "file: literal" of a key put together from pieces
};

FoundKeys scanSources(const KeyScope& scope)
{
    const QString ns = QString::fromLatin1(scope.ns);
    const QRegularExpression literal(QStringLiteral("\"%1\\.([A-Za-z0-9_]+)\"(\\s*\\+)?").arg(ns));
    FoundKeys found;
    const QString folder = sourceRoot() + "/" + scope.folder;
    QDirIterator it(folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(sourceRoot()).relativeFilePath(path);
        if (isTestSource("/" + relative))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = literal.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            // "lathe.svg" names a file, not a key.
            static const QSet<QString> kFileExtensions{"svg", "png", "jpg", "json", "glb", "nc"};
            if (kFileExtensions.contains(match.captured(1)))
                continue;
            if (!match.captured(2).isEmpty())
                found.builtKeys.append(relative + ": " + match.captured(0));
            else if (!found.firstUse.contains(match.captured(1)))
                found.firstUse.insert(match.captured(1), relative);
        }
    }
    return found;
}

QSet<QString> shippedNames(const QString& ns, const QString& language)
{
    QFile file(dorvilex::testing::sourceAssets() + "/translations/" + ns + "_" + language + ".arb");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const auto json = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    QSet<QString> names;
    if (!json.is_object())
        return names;
    for (const auto& [name, value] : json.items()) {
        if (name.front() != '@' && value.is_string())
            names.insert(QString::fromStdString(name));
    }
    return names;
}

}  // namespace

// A key the code uses but no file holds shows the user its raw name.
TEST(KeysInSources, EveryKeyTheCodeUsesIsShippedInEveryLanguage)
{
    for (const auto& scope : kScopes) {
        const FoundKeys found = scanSources(scope);
        ASSERT_FALSE(found.firstUse.isEmpty()) << "no key found under " << scope.folder;
        EXPECT_TRUE(found.builtKeys.isEmpty())
            << "keys put together from pieces escape this check, write them whole: "
            << found.builtKeys.join("; ").toStdString();
        for (const QString& language : supportedLanguages()) {
            const QSet<QString> shipped = shippedNames(scope.ns, language);
            ASSERT_FALSE(shipped.isEmpty()) << scope.ns << "_" << language.toStdString() << ".arb";
            for (auto it = found.firstUse.begin(); it != found.firstUse.end(); ++it)
                EXPECT_TRUE(shipped.contains(it.key()))
                    << scope.ns << "." << it.key().toStdString() << " (used in " << it->toStdString()
                    << ") is missing from " << scope.ns << "_" << language.toStdString() << ".arb";
        }
    }
}

TEST(KeysInSources, EveryOwnedKeyShippedIsUsed)
{
    for (const auto& scope : kScopes) {
        const FoundKeys found = scanSources(scope);
        for (const QString& name : shippedNames(scope.ns, QStringLiteral("it"))) {
            bool owned = false;
            for (const char* prefix : scope.ownedPrefixes)
                owned = owned || name.startsWith(QLatin1String(prefix));
            if (owned) {
                EXPECT_TRUE(found.firstUse.contains(name))
                    << scope.ns << "." << name.toStdString() << " is shipped but no code under "
                    << scope.folder << " uses it";
            }
        }
    }
}
