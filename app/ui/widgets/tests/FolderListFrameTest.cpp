#include "app/ui/widgets/FolderListFrame.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace dorvilex::ui;

TEST(FolderListFrame, HeaderButtonsCallTheirActionsAndRowsGoOnTheScrollingGround)
{
    QWidget screen;
    auto* column = new QVBoxLayout(&screen);
    int backs = 0, refreshes = 0;
    const FolderListFrame frame = addFolderListFrame(
        &screen, column, [&] { ++backs; }, [&] { ++refreshes; });
    ASSERT_TRUE(frame.back && frame.title && frame.count && frame.refresh && frame.list);
    // The names the screens' style sheets and their tests find the parts by.
    EXPECT_EQ(screen.findChild<QPushButton*>(QStringLiteral("projectsBack")), frame.back);
    EXPECT_EQ(screen.findChild<QPushButton*>(QStringLiteral("projectsRefresh")), frame.refresh);
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("projectsTitle")), frame.title);
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("projectsCount")), frame.count);
    EXPECT_EQ(frame.title->textFormat(), Qt::PlainText);
    EXPECT_EQ(frame.count->textFormat(), Qt::PlainText);
    frame.back->click();
    frame.back->click();
    frame.refresh->click();
    EXPECT_EQ(backs, 2);
    EXPECT_EQ(refreshes, 1);

    auto* row = new QLabel(QStringLiteral("Albero.json"));
    frame.list->addWidget(row);
    auto* scroll = screen.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(scroll->widget(), nullptr);
    EXPECT_EQ(scroll->widget()->objectName(), QStringLiteral("projectsGround"));
    EXPECT_TRUE(scroll->widgetResizable());
    EXPECT_EQ(row->parentWidget(), scroll->widget());
    // The header above the list, the list taking the rest of the column.
    ASSERT_EQ(column->count(), 2);
    EXPECT_EQ(column->itemAt(1)->widget(), scroll);
    EXPECT_EQ(column->stretch(1), 1);
}

TEST(FolderListFrame, ClearedRowsLeaveTheColumnAtOnceAndGoWhenTheEventLoopTurns)
{
    QWidget screen;
    auto* column = new QVBoxLayout(&screen);
    const FolderListFrame frame = addFolderListFrame(&screen, column, {}, {});
    QPointer<QLabel> first = new QLabel(QStringLiteral("A"));
    QPointer<QLabel> second = new QLabel(QStringLiteral("B"));
    frame.list->addWidget(first);
    frame.list->addStretch(1);
    frame.list->addWidget(second);
    clearRows(frame.list);
    EXPECT_EQ(frame.list->count(), 0);
    // Still there until then: a row may be clearing the list from its own click.
    EXPECT_TRUE(first && second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    // A frame without actions: its buttons click without effect.
    frame.back->click();
    frame.refresh->click();
}
