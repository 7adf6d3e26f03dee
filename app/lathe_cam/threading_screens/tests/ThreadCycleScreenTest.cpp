// The threading generator's screen as a user fills it in: the live preview
// and program, the fields' limits, the validation messages and the hand-over.
#include "app/lathe_cam/threading_screens/ThreadCycleScreen.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe_cam/testsupport/SourceTexts.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace dorvilex::lathe_cam {
namespace {

using ThreadCycleScreenDirection = test_support::SourceTextsTest;
using ThreadCycleScreenLanguage = test_support::SourceTextsTest;

// Keeps a live screen and records what its run callback last handed over. The two records are
// declared before the screen, so they exist when the callback is built and outlive the screen on
// destruction, which matters because the callback writes to them through `this`.
struct ThreadCycleScreenTest : ::testing::Test {
    QStringList ranLines;
    // Empty until the callback fires, so a test can tell a run that happened from one that was
    // refused.
    std::optional<ThreadCycleParameters> ranWith;
    ThreadCycleScreen screen{[this](const QStringList& lines, const ThreadCycleParameters& p) {
        ranLines = lines;
        ranWith = p;
    }};

    ThreadCycleScreenTest()
    {
        screen.resize(1200, 800);
        screen.show();
        QApplication::processEvents();  // the first frame asks for the first recalculation
    }
    // Replaces the whole text in one step, so the screen reacts to the final value and not to each
    // keystroke. The looked-up field is used without a null check, so the key must name an
    // existing field.
    void type(const char* key, const char* text)
    {
        screen.field(QString::fromLatin1(key))->setText(QString::fromUtf8(text));
    }
    // Qt emits `activated` for a user's choice but not for setCurrentIndex, so the signal is sent
    // by hand after the index is set. Without it, a handler listening for the user's choice would
    // not run.
    void choose(const char* key, int index)
    {
        QComboBox* box = screen.dropdown(QString::fromLatin1(key));
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Looks for a field first and then for a dropdown under the same key. isVisibleTo asks about
    // visibility relative to the screen, so the answer does not depend on the window itself being
    // on display.
    bool shown(const char* key)
    {
        QWidget* w = screen.field(QString::fromLatin1(key));
        if (!w)
            w = screen.dropdown(QString::fromLatin1(key));
        return w->isVisibleTo(&screen);
    }
};

TEST_F(ThreadCycleScreenTest, OpensWithTheM12ScheduleAndItsG76Program)
{
    // M12 × 1.75 6g: depth 0.935215, first cut 0.327325, least cut 0.098198,
    // passes 0.327 0.463 0.567 0.665 0.763 0.862 0.935 0.935 (7 rough + 2 fin).
    const QString preview = screen.previewText();
    // This fixture switches to no language, so the expected labels are the translation keys
    // themselves.
    EXPECT_TRUE(preview.contains(QStringLiteral("ui.clp_total: 8 (7 sgross + 2 fin)")))
        << preview.toStdString();
    EXPECT_TRUE(preview.contains(QStringLiteral("ui.clp_designation: M12.0-1.75mm 6g ui.cl_thrExternal")));
    // The increment is the difference to the pass before: 0.665 - 0.567 = 0.098, already the least
    // cut. Pass 8 repeats the depth of pass 7, so its increment is zero.
    EXPECT_TRUE(preview.contains(QStringLiteral("  [S] ui.clp_pass  4: prof=0.665mm  incr=0.098mm")));
    EXPECT_TRUE(preview.contains(QStringLiteral("  [F] ui.clp_pass  8: prof=0.935mm  incr=0.000mm")));
    EXPECT_TRUE(preview.endsWith(QString(51, QChar(0x2550)) + '\n'));
    const QString program = screen.programText();
    // G76 takes its depths in thousandths of a millimetre here: the least cut 0.098 becomes Q98,
    // and in the second block the depth 0.935 becomes P935 and the first cut 0.327 becomes Q327.
    EXPECT_TRUE(program.contains(QStringLiteral("G76 P020060 Q98 R0")));
    EXPECT_TRUE(program.contains(QStringLiteral("G76 X10.106 Z-20.000 P935 Q327 F1.750")));
    // X is a diameter: 10.106 + 2 × 0.935 = 11.976 is where the cut begins, and the approach at
    // 15.976 lies 4 mm of diameter outside it.
    EXPECT_TRUE(program.contains(QStringLiteral("G00 X15.976 Z2.000")));
    EXPECT_EQ(screen.linesLabel()->text(), QStringLiteral("ui.cl_lines"));
    EXPECT_TRUE(screen.runButton()->isEnabled());

    screen.copyProgram();
    EXPECT_EQ(QApplication::clipboard()->text(), screen.form().programLines->join('\n'));
    // The lines are joined by newlines with none after the last, unlike the preview text, which
    // ends in one.
    EXPECT_FALSE(QApplication::clipboard()->text().endsWith('\n'));
    EXPECT_FALSE(screen.copiedNote()->isHidden());
}

// In Arabic the generated program still reads left to right (every line from
// the left edge, each line's words in order), while the pass table beside it,
// a summary in the reader's words, follows the page's direction.
TEST_F(ThreadCycleScreenDirection, InArabicTheProgramReadsLeftToRightAndThePreviewRightToLeft)
{
    ASSERT_TRUE(switchTo("ar"));  // and the page right to left
    // Built after the language switch so that it is laid out right to left from the start. The
    // empty callback is enough because nothing is run here.
    ThreadCycleScreen screen{{}};
    screen.resize(1200, 800);
    screen.show();
    QApplication::processEvents();
    // Finds a text box by its object name and pairs each non-blank line with the x of its first
    // character. An unknown name gives an empty list.
    const auto lines = [&screen](const char* name) {
        std::vector<std::pair<QString, double>> out;  // each line and where it starts
        auto* text = screen.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
        if (!text)
            return out;
        for (QTextBlock block = text->document()->firstBlock(); block.isValid(); block = block.next()) {
            if (block.text().trimmed().isEmpty())
                continue;
            text->document()->documentLayout()->blockBoundingRect(block);  // lays a hidden tab's block out
            const QTextLine line = block.layout()->lineAt(0);
            out.emplace_back(block.text(), line.isValid() ? line.cursorToX(0) : -1.0);
        }
        return out;
    };
    const auto program = lines("threadProgram");
    // Guards against a vacuous pass: with an empty list the loop below would check nothing.
    ASSERT_GT(program.size(), 10u);
    for (const auto& [text, start] : program)
        EXPECT_TRUE(start >= 0 && start < 20.0) << "starts at the left: " << text.toStdString();
    // "التسمية: M12.0-1.75mm 6g خارجي" is an Arabic line: it starts at the right.
    bool arabicFromTheRight = false;
    for (const auto& [text, start] : lines("threadPreview"))
        arabicFromTheRight
            = arabicFromTheRight || (text.startsWith(QStringLiteral("التسمية")) && start > 100.0);
    EXPECT_TRUE(arabicFromTheRight);
    // The layout direction belongs to the whole application, so it is put back for the tests that
    // run afterwards.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(ThreadCycleScreenTest, TheStandardAndThePositionChooseTheirFields)
{
    // The enum value serves as the dropdown index, so the entries must stay in the order of the
    // enum.
    choose("ui.cl_standard", static_cast<int>(TipoFiletto::unc));
    EXPECT_FALSE(shown("threading.pitch"));
    EXPECT_TRUE(shown("ui.cl_tpi"));
    EXPECT_EQ(screen.field(QStringLiteral("ui.cl_tpi"))->text(), QStringLiteral("20"));
    EXPECT_FALSE(shown("ui.cl_toleranceClass"));
    // 12 mm is nearest the 1/2" UNC (12.7 mm, 13 TPI).
    EXPECT_TRUE(screen.previewText().contains(QStringLiteral("ui.clp_majorDiameter: 12.700 mm")))
        << screen.previewText().toStdString();

    choose("ui.cl_standard", static_cast<int>(TipoFiletto::metrico));
    choose("ui.cl_position", static_cast<int>(PosizioneFiletto::interna));
    // Changing the position refills this list: an internal thread gets the four H classes with 6H
    // selected, where the external thread opened with 6g.
    QComboBox* classes = screen.dropdown(QStringLiteral("ui.cl_toleranceClass"));
    ASSERT_EQ(classes->count(), 4);
    EXPECT_EQ(classes->itemText(0), QStringLiteral("4H"));
    EXPECT_EQ(classes->itemText(3), QStringLiteral("7H"));
    EXPECT_EQ(classes->currentText(), QStringLiteral("6H"));

    choose("ui.cl_position", static_cast<int>(PosizioneFiletto::esterna));
    choose("ui.cl_cycleType", static_cast<int>(TipoCicloFilettatura::g32));
    // G32 cuts a single pass per block, so the end Z and the pitch appear in a plain motion block
    // and no G76 may remain.
    EXPECT_TRUE(screen.programText().contains(QStringLiteral("G32 Z-20.000 F1.750")));
    EXPECT_FALSE(screen.programText().contains(QStringLiteral("G76")));
}

TEST_F(ThreadCycleScreenTest, FieldsKeepTheirLimitsAndBadValuesAreNamed)
{
    struct Case {
        const char* key;
        const char* text;
        const char* fieldAfter;  // null: the text stays as typed
        const char* error;  // null: a program is written
    };
    // Out-of-range numbers come in two kinds: those pulled back to a limit, such as 7 finishing
    // passes becoming 5, and those left in the field and reported by an error key. Text that does
    // not parse leaves the earlier value in force, so a program is still written.
    const Case cases[] = {
        {"ui.cl_finishPasses", "0", "1", nullptr},
        {"ui.cl_finishPasses", "7", "5", nullptr},
        {"ui.cl_firstCut", "", nullptr, nullptr},  // ignored
        {"ui.cl_firstCut", "0,5", nullptr, nullptr},  // a comma does not parse
        {"ui.cl_firstCut", "0", nullptr, nullptr},  // absent: computed again
        {"ui.iso_nominalDiameter", "-", nullptr, nullptr},  // a lone minus keeps 12
        {"ui.iso_nominalDiameter", "0", nullptr, "ui.cl_vNominalDiameter"},
        {"threading.pitch", "0", nullptr, "ui.cl_vPitch"},
        {"ui.cl_zEnd", "0", nullptr, "ui.cl_vThreadLength"},
        {"ui.cl_spindleSpeed", "20000", "5000", nullptr},
        {"lathe.milling_field_toolNum", "0", "1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = '" + c.text + "'");
        // Each row starts from the defaults; otherwise a bad value from one row would spoil the
        // result of the next.
        screen.reset();
        type(c.key, c.text);
        if (c.fieldAfter) {
            EXPECT_EQ(screen.field(QString::fromLatin1(c.key))->text(), QString::fromLatin1(c.fieldAfter));
        }
        if (c.error) {
            EXPECT_EQ(screen.form().errorText, QString::fromLatin1(c.error));
            EXPECT_EQ(screen.previewText(), QString::fromLatin1(c.error));
            EXPECT_TRUE(screen.programText().isEmpty());
            EXPECT_FALSE(screen.runButton()->isEnabled());
            // Calls run directly, past the disabled button, to prove that the method itself
            // refuses. The check on ranLines holds because no row of this test makes a successful
            // run.
            screen.run();
            EXPECT_TRUE(ranLines.isEmpty());
        } else {
            EXPECT_FALSE(screen.form().errorText);
            EXPECT_TRUE(screen.runButton()->isEnabled());
        }
    }
    screen.reset();
    type("ui.cl_firstCut", "0.5");
    ASSERT_TRUE(screen.form().schedule);
    EXPECT_DOUBLE_EQ(screen.form().schedule->firstCut, 0.5);
    // Zero clears the optional first cut instead of storing 0, and the schedule goes back to the
    // computed value: 0.35 × 0.935215 = 0.327325.
    type("ui.cl_firstCut", "0");
    EXPECT_FALSE(screen.form().parameters.firstCut);
    EXPECT_NEAR(screen.form().schedule->firstCut, 0.327325, 1e-6);

    // TPI has no lower limit: 0 is kept and named.
    choose("ui.cl_standard", static_cast<int>(TipoFiletto::unf));
    type("ui.cl_tpi", "0");
    EXPECT_EQ(screen.form().parameters.tpi, 0);
    EXPECT_EQ(screen.form().errorText, QStringLiteral("ui.cl_vTpi"));

    // Gas 12 mm matches no pipe size: the table's message, no program.
    screen.reset();
    choose("ui.cl_standard", static_cast<int>(TipoFiletto::gas));
    // This message reaches the preview as finished text, not as a translation key like the
    // validation errors above.
    EXPECT_EQ(screen.previewText(),
              QStringLiteral("Diametro 12.0mm non corrisponde a nessuna filettatura Gas standard"));
    EXPECT_FALSE(screen.runButton()->isEnabled());
}

TEST_F(ThreadCycleScreenTest, RunHandsOverTheProgramAndItsParameters)
{
    type("ui.iso_nominalDiameter", "20");
    type("threading.pitch", "1.5");
    screen.runButton()->click();
    // Must be a fatal check, since the lines below dereference the optional.
    ASSERT_TRUE(ranWith);
    EXPECT_DOUBLE_EQ(ranWith->nominalDiameter, 20.0);
    EXPECT_EQ(ranLines, *screen.form().programLines);
    // The designation is rebuilt from the parameters handed over, which shows that they carry the
    // pitch, tolerance class and position as well as the diameter.
    EXPECT_EQ(threadDesignation(*ranWith), QStringLiteral("M20.0-1.5mm 6g ui.cl_thrExternal"));
}

TEST_F(ThreadCycleScreenLanguage, AnOpenScreenTakesTheNewLanguagesTextsPreviewAndProgram)
{
    ASSERT_TRUE(switchTo("it"));
    ThreadCycleScreen screen{{}};
    screen.resize(1200, 800);
    screen.show();
    QApplication::processEvents();
    // The pointer is kept across the language switch below, so the later check proves that the
    // same label was retitled and not that a new screen was built.
    auto* title = screen.findChild<QLabel*>(QStringLiteral("threadCycleTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Ciclo di filettatura"));
    EXPECT_EQ(screen.dropdown(QStringLiteral("ui.cl_position"))->currentText(), QStringLiteral("Esterna"));
    EXPECT_TRUE(screen.previewText().contains(QStringLiteral("Designazione: M12.0-1.75mm 6g Esterna")));
    EXPECT_TRUE(screen.programText().contains(QStringLiteral("(Selezione utensile filettatura)")));

    ASSERT_TRUE(switchTo("en"));
    EXPECT_EQ(title->text(), QStringLiteral("Threading cycle"));
    EXPECT_EQ(screen.dropdown(QStringLiteral("ui.cl_position"))->currentText(), QStringLiteral("External"));
    EXPECT_EQ(screen.runButton()->text(), QStringLiteral("▶ Load into channel 1"));
    auto* tabs = screen.findChild<QTabWidget*>(QStringLiteral("threadCycleTabs"));
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Preview"));
    // The preview and the program on show are written again in English.
    EXPECT_TRUE(screen.previewText().contains(QStringLiteral("Designation: M12.0-1.75mm 6g External")))
        << screen.previewText().toStdString();
    EXPECT_TRUE(screen.programText().contains(QStringLiteral("(Threading tool selection)")));
    // Checks that the old comment is gone, since finding the English one would also succeed if the
    // new program had been appended to the old.
    EXPECT_FALSE(screen.programText().contains(QStringLiteral("(Selezione utensile filettatura)")));
}

}  // namespace
}  // namespace dorvilex::lathe_cam
