// The tool list through Qt's PDF writer, read back with poppler's tools.

#include "app/lathe/tooling_screens/ToolListPdf.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;

namespace {

// Gives the program's standard output, or an empty string when it cannot start, takes longer than
// 30 seconds or exits with an error. A machine without poppler's tools therefore shows up as
// failed text checks and not as a crash.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Numbers the tools from 1 and derives the offsets from the number, so a printed value can be
// traced to its row: tool 50 has X 0.5 and Z -0.1. Tool 3 has no name, for the check of the dash.
std::vector<LatheTool> manyTools(int count)
{
    std::vector<LatheTool> tools;
    for (int n = 1; n <= count; ++n) {
        LatheTool t;
        t.toolNumber = n;
        t.name = n == 3 ? std::string() : "Utensile " + std::to_string(n);
        t.offsetX = n * 0.01;
        t.offsetZ = -n * 0.002;
        tools.push_back(t);
    }
    return tools;
}

TEST(ToolListPdf, ALongListRepeatsItsHeaderAndCountsEveryPage)
{
    const auto document = tooling::buildToolList(2, "Vexmor KWL-5AX", manyTools(99));
    ASSERT_TRUE(document.has_value());
    int pages = 0;
    const QByteArray bytes = tooling_screens::toolListPdf(*document, &pages);
    ASSERT_GT(bytes.size(), 1000);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_GE(pages, 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(tooling::toolListFileName("Vexmor KWL-5AX", 2) + ".pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closed before poppler runs, since another process sees the bytes only once they have left
    // the file's buffer.
    file.close();
    EXPECT_TRUE(path.endsWith(QStringLiteral("Utensili_Vexmor_KWL-5AX_CH2.pdf")));

    const QString info = run(QStringLiteral("pdfinfo"), {path});
    // The word boundary keeps a count of 2 from also matching 20 or more.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages))))
        << info.toStdString();
    // "-layout" keeps the table's columns side by side, and the final "-" sends the text to
    // standard output, where run() reads it.
    const QString text
        = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    ASSERT_FALSE(text.isEmpty());
    // Equal counts mean that the title, the machine line and the header row are printed once per
    // page on average; the footer loop below looks for each page by its number.
    EXPECT_EQ(text.count(QStringLiteral("Elenco Utensili")), pages);
    EXPECT_EQ(text.count(QStringLiteral("Vexmor KWL-5AX — Canale 2")), pages);
    EXPECT_EQ(text.count(QStringLiteral("Porta utensile")), pages) << "the header row on every page";
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("Pagina %1 / %2 — Dorvilex").arg(page).arg(pages)));
    // Every tool with its wear offsets.
    for (int n : {1, 3, 50, 99}) {
        // The boundaries keep T1 from being found inside T10. The offsets are printed with three
        // decimals: tool 3 has to show 0.030 and -0.006.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\bT%1\\b").arg(n)))) << n;
        EXPECT_TRUE(text.contains(QString::number(n * 0.01, 'f', 3))) << n;
        EXPECT_TRUE(text.contains(QString::number(-n * 0.002, 'f', 3))) << n;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("—"))) << "an empty name prints a dash";
    EXPECT_TRUE(text.contains(QStringLiteral("30.0 mm")));
}

// With all tools inactive there is nothing to list, and the call has to answer false.
TEST(ToolListPdf, NothingActiveOpensNothing)
{
    auto tools = manyTools(2);
    for (auto& t : tools)
        t.isActive = false;
    EXPECT_FALSE(tooling_screens::openToolListPrintDialog(nullptr, 1, "A B", tools));
}

}  // namespace

namespace {

// Chinese tool names under an Italian interface: the Chinese face is loaded
// for the document, and every face is embedded with a Unicode map.
TEST(ToolListPdf, EveryScriptOfTheNamesIsEmbeddedWithAUnicodeMap)
{
    std::vector<LatheTool> tools(3);
    const char* names[] = {"外圆车刀", "Sgrossatore Ø20", "خرط خارجي"};
    for (int n = 0; n < 3; ++n) {
        tools[std::size_t(n)].toolNumber = n + 1;
        tools[std::size_t(n)].name = names[n];
    }
    const auto document = tooling::buildToolList(1, "Vexmor  KWL", tools);
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(tooling::toolListFileName("Vexmor  KWL", 1), "Utensili_Vexmor__KWL_CH1")
        << "two spaces, two underscores";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tooling_screens::toolListPdf(*document));
    file.close();

    // pdffonts prints a heading and a line of dashes before its rows, which mid(2) drops. If the
    // program fails, the list is empty and the size check below stops the test.
    const QStringList rows
        = run(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_GE(rows.size(), 3) << "Latin, Chinese and Arabic faces";
    bool chinese = false;
    for (const QString& row : rows) {
        const QStringList cells = row.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        ASSERT_GE(cells.size(), 5);
        // The cells are counted from the end because a font's type can itself contain spaces. The
        // last two are the object number and generation, the third from the end is the Unicode
        // map, the fourth the subset flag and the fifth the embedding.
        EXPECT_EQ(cells[cells.size() - 5], QStringLiteral("yes")) << row.toStdString();
        EXPECT_EQ(cells[cells.size() - 3], QStringLiteral("yes")) << row.toStdString();
        chinese = chinese || row.contains(QStringLiteral("CJK"));
    }
    EXPECT_TRUE(chinese);
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts \\(A4\\)"))))
        << info.toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // Read back as typed: 车 and 刀 share their glyphs with the radicals ⻋ and ⼑.
    EXPECT_TRUE(text.contains(QStringLiteral("外圆车刀"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Sgrossatore Ø20")));
    // No Latin ligature: "ff" would come back as the one character U+FB00.
    EXPECT_TRUE(text.contains(QStringLiteral("Offset X"))) << text.toStdString();
    // Setting the variable to a path keeps a copy of the document for viewing after the temporary
    // directory is gone. QFile::copy does not overwrite, so an existing file at that path stays as
    // it was.
    if (qEnvironmentVariableIsSet("DORVILEX_KEEP_PDF"))
        QFile::copy(path, qEnvironmentVariable("DORVILEX_KEEP_PDF"));
}

}  // namespace
