#pragma once

#include "app/core/base/UiOnly.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

// Checks of a screen built on the folder list frame, for the tests of every
// machine's saved-files screen.
namespace dorvilex::ui::testing {

// A reading direction, the arrow of the way back in it and the side the
// header's texts keep to.
struct ReadingSide {
    Qt::LayoutDirection direction;
    const char* arrow;
    Qt::Alignment side;
};
inline constexpr ReadingSide kReadingSides[]
    = {{Qt::LeftToRight, "←", Qt::AlignLeft}, {Qt::RightToLeft, "→", Qt::AlignRight}};

// The way back shows the side's arrow and stands at the start of the line;
// the title reads `title`, kept to the side.
inline void expectHeadingReads(QWidget* screen, QAbstractButton* back, const QString& title,
                               const ReadingSide& s)
{
    EXPECT_EQ(back->text(), QString::fromUtf8(s.arrow)) << s.arrow;
    auto* label = screen->findChild<QLabel*>(QStringLiteral("projectsTitle"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), title);
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, s.side | Qt::AlignAbsolute) << s.arrow;
    const bool backOnTheLeft = back->mapTo(screen, QPoint(0, 0)).x() < screen->width() / 2;
    EXPECT_EQ(backOnTheLeft, s.direction == Qt::LeftToRight) << s.arrow;
}

// The folder buttons' texts, in their order.
inline QStringList buttonTexts(const QList<QPushButton*>& buttons)
{
    QStringList out;
    for (QPushButton* b : buttons)
        out << b->text();
    return out;
}

}  // namespace dorvilex::ui::testing
