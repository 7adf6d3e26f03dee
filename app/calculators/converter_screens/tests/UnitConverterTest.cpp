/*
 * Drives the real page with simulated keys and reads the partner fields back. One test walks
 * through a pair in both directions, checks that other pairs stay untouched, and switches tabs to
 * see that typed values survive.
 */
#include "app/calculators/converter_screens/UnitConverter.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace dorvilex::calculators;

namespace {

// Uses key events because the page converts on textEdited, which setText would not emit. Selecting
// all first makes the new text replace the old.
void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    // keyClicks with an empty text would send no key at all, so Backspace removes the selection.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

}  // namespace

TEST(UnitConverterScreen, TypingFillsTheOtherFieldOfItsPairOnly)
{
    UnitConverter page;
    page.resize(480, 800);
    page.show();
    QLineEdit* mm = page.field(ConversionType::mmToInches, false);
    QLineEdit* in = page.field(ConversionType::mmToInches, true);
    typeInto(mm, QStringLiteral("25,4"));
    EXPECT_EQ(in->text(), "1,0000");
    typeInto(in, QStringLiteral("1"));
    // The separator follows the text just typed: "1" has no comma, so the partner gets a point
    // although it held "25,4".
    EXPECT_EQ(mm->text(), "25.4000");
    typeInto(page.field(ConversionType::mToFeet, true), QStringLiteral("1"));
    EXPECT_EQ(page.field(ConversionType::mToFeet, false)->text(), "0.305");
    EXPECT_EQ(mm->text(), "25.4000");
    typeInto(mm, QStringLiteral("abc"));
    EXPECT_EQ(in->text(), "1");  // no number: the other field keeps its text
    typeInto(mm, QString());
    EXPECT_EQ(in->text(), "");
    // The speed tab keeps what was typed while another tab is shown.
    page.selectCategory(1);
    typeInto(page.field(ConversionType::mMinToFtMin, false), QStringLiteral("100"));
    page.selectCategory(2);
    // The keys convert one by one: "-" is refused, "-4" gives -20.0, and "-40" ends at -40.0.
    typeInto(page.field(ConversionType::celsiusToFahrenheit, true), QStringLiteral("-40"));
    EXPECT_EQ(page.field(ConversionType::celsiusToFahrenheit, false)->text(), "-40.0");
    page.selectCategory(1);
    EXPECT_EQ(page.field(ConversionType::mMinToFtMin, true)->text(), "328.084");
    EXPECT_EQ(page.currentCategory(), 1);
}
