#include "app/ui/widgets/DialogAnswer.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace dorvilex;

// Each way out of the question gives one answer, and only one.
TEST(DialogAnswer, EachWayOutAnswersOnceAndADialogGoneWithItsParentNotAtAll)
{
    enum class Way { yes, no, escape, close, yesThenClose, parentGone };
    const struct {
        Way way;
        std::vector<bool> answers;
    } cases[] = {
        {Way::yes, {true}},    {Way::no, {false}},          {Way::escape, {false}},
        {Way::close, {false}}, {Way::yesThenClose, {true}}, {Way::parentGone, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.way));
        auto* parent = new QWidget;
        auto* dialog = new QDialog(parent);
        auto* yes = new QPushButton(QStringLiteral("yes"), dialog);
        auto* no = new QPushButton(QStringLiteral("no"), dialog);
        std::vector<bool> answers;
        ui::answerYesOrNo(dialog, yes, no, [&answers](bool a) { answers.push_back(a); });
        dialog->open();
        switch (c.way) {
        case Way::yes:
            yes->click();
            break;
        case Way::no:
            no->click();
            break;
        case Way::escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        case Way::close:
            dialog->reject();
            break;
        case Way::yesThenClose:
            yes->click();
            dialog->reject();
            break;
        case Way::parentGone:
            break;
        }
        delete parent;
        EXPECT_EQ(answers, c.answers);
    }
}
