#pragma once

#include "app/core/base/UiOnly.h"

#include "app/ui/widgets/tests/ThemeLooks.h"

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

// Checks of the guided demo's offer, the window every machine's screen opens
// over itself on a first visit.
namespace dorvilex::ui::testing {

// Switches the theme to `first`, then to `then`, with the offer open: in each,
// its text reads on the window's ground, its two framed answers on the
// surface, and no answer's text is cut.
inline void expectDemoOfferFollowsTheme(QWidget* offer, ThemeHost& theme, const ThemeLook& first,
                                        const ThemeLook& then)
{
    for (const ThemeLook& look : {first, then}) {
        SCOPED_TRACE(look.name);
        theme.switchTo(look.mode);
        expectReads(offer->findChild<QLabel*>(QStringLiteral("demoBody")), look.page, look.ink);
        for (const char* name : {"demoNever", "demoLater"}) {
            auto* b = offer->findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_NE(b, nullptr) << name;
            expectReads(b, look.surface, look.ink, QPoint(4, b->height() / 2));
            expectTextFits(b);
        }
        expectTextFits(offer->findChild<QPushButton*>(QStringLiteral("demoYes")));
    }
}

}  // namespace dorvilex::ui::testing
