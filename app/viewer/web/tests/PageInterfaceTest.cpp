// The interface table of the lathe pages against the pages' sources and the
// application's own call texts: a function or action added on one side only fails here.

#include "app/viewer/web/tests/PageInterfaceTable.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

using namespace dorvilex::viewer::testing;

namespace {

const QString kRoot = dorvilex::testing::sourceRoot();

const PageInterfaceTable& table()
{
    static const PageInterfaceTable t
        = readPageInterfaceTable(kRoot + QStringLiteral("/docs/LATHE_PAGE_INTERFACE.md"));
    return t;
}

QString page(const QString& which)
{
    return readText(kRoot
                    + (which == QLatin1String("work") ? QStringLiteral("/assets/web/lathe_3d_workscreen.html")
                                                      : QStringLiteral("/assets/web/lathe_viewer.html")));
}

// The text an example must start with for its form, and the texts it may end with.
std::pair<QStringList, QStringList> formOf(const PageFunctionRow& r)
{
    const QString& f = r.name;
    const QString call = QStringLiteral("window.") + f + QStringLiteral("(");
    if (r.form == QLatin1String("guarded"))
        return {{QStringLiteral("if(window.") + f + QStringLiteral(") ") + call}, {")", ");"}};
    if (r.form == QLatin1String("short-circuit"))
        return {{QStringLiteral("window.") + f + QStringLiteral(" && ") + call}, {")"}};
    if (r.form == QLatin1String("bare"))
        return {{call}, {")"}};
    if (r.form == QLatin1String("query"))
        return {{QStringLiteral("window.") + f + QStringLiteral(" ? "),
                 QStringLiteral("JSON.stringify(window.") + f + QStringLiteral(" ? ")},
                {": null", ": false", ": null)", ": \"0\""}};
    if (r.form == QLatin1String("member")) {
        const QString m = f.section(QLatin1Char('.'), 1);
        return {{QStringLiteral("if(window.MeasureTool) MeasureTool.") + m + QStringLiteral("("),
                 QStringLiteral("window.MeasureTool ? MeasureTool.") + m + QStringLiteral("(")},
                {")", ": null"}};
    }
    if (r.form == QLatin1String("flag")) {
        // Switched on, or set to a whole number (a rate).
        const QString set = QStringLiteral("window.") + f + QStringLiteral(" = ");
        static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));
        if (r.example.startsWith(set) && whole.match(r.example.mid(set.size())).hasMatch())
            return {{set}, {r.example.mid(set.size())}};
        return {{set + QStringLiteral("true")}, {"true"}};
    }
    return {};
}

bool startsWithAny(const QString& text, const QStringList& options)
{
    for (const auto& o : options)
        if (text.startsWith(o))
            return true;
    return false;
}
bool endsWithAny(const QString& text, const QStringList& options)
{
    for (const auto& o : options)
        if (text.endsWith(o))
            return true;
    return false;
}

// A page defines a function as a method of its interface object, or reads a flag.
bool pageDefines(const QString& source, const PageFunctionRow& r)
{
    if (r.form == QLatin1String("flag"))
        return source.contains(QStringLiteral("window.") + r.name);
    const QString name = r.name.section(QLatin1Char('.'), -1);
    const QRegularExpression method(QStringLiteral("(^|[\\s{,])") + QRegularExpression::escape(name)
                                        + QStringLiteral("\\s*\\([^)]*\\)\\s*\\{"),
                                    QRegularExpression::MultilineOption);
    return method.match(source).hasMatch();
}

QSet<QString> matches(const QString& text, const QString& pattern)
{
    QSet<QString> out;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        out.insert(it.next().captured(1));
    return out;
}

}  // namespace

TEST(PageInterfaceTable, IsReadWithEveryKindOfRow)
{
    // A table that no longer parses would make every other check pass vacuously.
    EXPECT_GT(table().functions.size(), 120u);
    EXPECT_EQ(table().actions.size(), 19u);
    EXPECT_TRUE(table().hasFunction(QStringLiteral("MeasureTool.getAll")));
    EXPECT_TRUE(table().otherPages.contains(QStringLiteral("frameWorkpiece")));
}

TEST(PageInterfaceTable, EveryExampleHasTheFormOfItsRow)
{
    const QSet<QString> forms{"guarded", "short-circuit", "bare", "query", "member", "flag"};
    const QSet<QString> answers{"none", "string", "boolean", "array"};
    const QSet<QString> pages{"work", "showcase", "both"};
    for (const auto& r : table().functions) {
        SCOPED_TRACE(r.name.toStdString() + ": " + r.example.toStdString());
        ASSERT_TRUE(forms.contains(r.form));
        EXPECT_TRUE(answers.contains(r.answer));
        EXPECT_TRUE(pages.contains(r.page));
        const auto [starts, ends] = formOf(r);
        EXPECT_TRUE(startsWithAny(r.example, starts));
        EXPECT_TRUE(endsWithAny(r.example, ends));
        // Queries have an answer, calls have none.
        EXPECT_EQ(r.form == QLatin1String("query") || r.example.contains(QLatin1String(" ? "))
                      || r.name == QLatin1String("getGpuInfo"),
                  r.answer != QLatin1String("none"));
    }
    for (const auto& a : table().actions) {
        SCOPED_TRACE(a.name.toStdString());
        EXPECT_TRUE(
            a.example == QStringLiteral("lathe-action://") + a.name
            || a.example.startsWith(QStringLiteral("lathe-action://") + a.name + QStringLiteral("/")));
    }
}

TEST(PageInterfaceTable, EachPageDefinesItsFunctionsAndSendsTheActions)
{
    for (const QString& which : {QStringLiteral("work"), QStringLiteral("showcase")}) {
        const QString source = page(which);
        ASSERT_FALSE(source.isEmpty()) << which.toStdString();
        for (const auto& r : table().functions) {
            if (table().onPage(r, which)) {
                EXPECT_TRUE(pageDefines(source, r)) << which.toStdString() << ": " << r.name.toStdString();
            }
        }
        // three.js only from the page's own server; no other address in the page.
        EXPECT_TRUE(source.contains(QLatin1String("from 'THREE_BASE_URL_PLACEHOLDER/three.module.js'")));
        // Our own modules come from the same server, and import nothing themselves.
        static const QRegularExpression ownModule(QStringLiteral("^/js/[a-z_]+\\.mjs$"));
        for (const QString& specifier : matches(source, QStringLiteral("\\bfrom\\s+'([^']*)'"))) {
            if (ownModule.match(specifier).hasMatch()) {
                const QString module = readText(kRoot + QStringLiteral("/assets/web") + specifier);
                EXPECT_FALSE(module.isEmpty()) << specifier.toStdString();
                EXPECT_TRUE(
                    matches(module, QStringLiteral("\\b(?:from|import)\\s*\\(?\\s*'([^']*)'")).isEmpty())
                    << specifier.toStdString();
                continue;
            }
            EXPECT_TRUE(specifier.startsWith(QLatin1String("THREE_BASE_URL_PLACEHOLDER/")))
                << specifier.toStdString();
        }
        EXPECT_FALSE(source.contains(QLatin1String("http://")) || source.contains(QLatin1String("https://")));
    }
    QSet<QString> documented;
    for (const auto& a : table().actions)
        documented.insert(a.name);
    const QSet<QString> sent
        = matches(page(QStringLiteral("work")), QStringLiteral("\\bact\\('([a-z0-9-]+)"));
    EXPECT_EQ(sent, documented);
}

TEST(PageInterfaceTable, TheApplicationsLatheActionsAreTheTablesActions)
{
    const QString source = readText(kRoot + QStringLiteral("/app/lathe/view_sync/LathePageActions.cpp"));
    const int from = source.indexOf(QLatin1String("bool handleLatheAction"));
    const int to = source.indexOf(QLatin1String("installLathePageActions"), from);
    ASSERT_GT(from, 0);
    const QString body = source.mid(from, to - from);
    QSet<QString> handled = matches(body, QStringLiteral("rest\\(\"([a-z0-9-]+)/\"\\)"));
    handled.unite(matches(body, QStringLiteral("a == QLatin1String\\(\"([a-z0-9-]+)\"\\)")));
    QSet<QString> documented;
    for (const auto& a : table().actions)
        documented.insert(a.name);
    EXPECT_EQ(handled, documented);
}

TEST(PageInterfaceTable, EveryPageFunctionTheApplicationNamesIsInTheTable)
{
    // The viewers, the SpaceMouse driver and the lathe code build the call texts.
    const QStringList folders{QStringLiteral("/app/viewer"), QStringLiteral("/app/core/spacemouse"),
                              QStringLiteral("/app/lathe")};
    int seen = 0;
    for (const QString& folder : folders) {
        QDirIterator it(kRoot + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Tests and the picture tools send the page nothing; their
            // "window" is a widget.
            if (path.contains(QLatin1String("/tests/")) || path.contains(QLatin1String("/tools/")))
                continue;
            const QString text = readText(path);
            QSet<QString> names = matches(text, QStringLiteral("window\\.([A-Za-z_$][A-Za-z0-9_$]*)"));
            for (const QString& m :
                 matches(text, QStringLiteral("\\bMeasureTool\\.([A-Za-z_][A-Za-z0-9_]*)")))
                names.insert(QStringLiteral("MeasureTool.") + m);
            for (const QString& n : names) {
                ++seen;
                const bool member = n == QLatin1String("MeasureTool");
                EXPECT_TRUE(member || table().hasFunction(n) || table().otherPages.contains(n))
                    << n.toStdString() << " in " << path.toStdString();
            }
        }
    }
    EXPECT_GT(seen, 15);
}
