#include "app/shell/root/LegalPages.h"

#include "app/core/base/PreferencesStore.h"
#include "app/shell/providers/ConsentsProvider.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Platform.h"
#include "app/ui/framework/Providers.h"
#include "tests/support/ClockedAppPreferences.h"
#include "tests/support/SourcePaths.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::shell;

namespace {

struct Fixture : dorvilex::testing::ClockedAppPreferences {
    ConsentsProvider consents{prefs};
    QWidget root;
    ui::Navigator* nav;
    int quits = 0;
    Fixture()
    {
        ui::setAssetRoot(dorvilex::testing::sourceAssets());
        ui::ProviderScope::provide(&root, &consents);
        nav = new ui::Navigator("app-root-navigator", &root);
        root.resize(1000, 700);
        nav->resize(1000, 700);
        nav->push(new QWidget, "/");
        ui::setQuitHandler([this] { ++quits; });
        root.show();
    }
    ~Fixture() { ui::setQuitHandler({}); }
    LegalPage* open(LegalPage::Kind kind, bool embedded = true)
    {
        auto* page = new LegalPage(kind, embedded);
        nav->pushModal(page, "legal", ui::ModalOptions{0.455, true, false, "legal"});
        return page;
    }
    QPushButton* button(const char* name) { return root.findChild<QPushButton*>(name); }
};

}  // namespace

TEST(LegalPages, BackRequestsDoNothing)
{
    Fixture f;
    f.open(LegalPage::Kind::disclaimer);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(f.nav, &escape);
    EXPECT_FALSE(f.nav->maybePop());
    EXPECT_EQ(f.nav->depth(), 2);
}

TEST(LegalPages, AcceptStoresTheConsentAndClosesThePage)
{
    struct Case {
        LegalPage::Kind kind;
        const char* flagKey;
        const char* versionKey;
    };
    const Case cases[] = {{LegalPage::Kind::disclaimer, "disclaimer_accepted", "disclaimer_version"},
                          {LegalPage::Kind::privacy, "privacy_policy_accepted", "privacy_version"}};
    for (const auto& c : cases) {
        Fixture f;
        for (int round = 0; round < 2; ++round) {  // accepting twice stores the same again
            f.open(c.kind)->accept();
            EXPECT_EQ(f.nav->depth(), 1);
            EXPECT_EQ(f.prefs.getBool(c.flagKey), true);
            EXPECT_EQ(f.prefs.getInt(c.versionKey), 1);
        }
    }
}

TEST(LegalPages, DeclineThenCancelReturnsToThePageWithNothingStored)
{
    Fixture f;
    LegalPage* page = f.open(LegalPage::Kind::disclaimer);
    f.button("legalDecline")->click();
    EXPECT_EQ(f.nav->depth(), 3);
    f.button("exitCancel")->click();
    EXPECT_EQ(f.nav->depth(), 2);
    EXPECT_EQ(f.nav->topPage(), page);
    EXPECT_EQ(f.quits, 0);
    EXPECT_FALSE(f.prefs.contains("disclaimer_accepted"));

    f.button("legalDecline")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.button("exitConfirm")->click();
    EXPECT_EQ(f.quits, 1);
    EXPECT_FALSE(f.prefs.contains("disclaimer_accepted"));
}

TEST(LegalPages, ARemovedPageStillStoresButPopsNothing)
{
    Fixture f;
    LegalPage* page = f.open(LegalPage::Kind::privacy);
    f.nav->push(new QWidget, "other");  // the page is no longer on top
    page->accept();
    EXPECT_EQ(f.nav->depth(), 3);
    EXPECT_TRUE(f.consents.isPrivacyAccepted());
}

TEST(LegalPages, EmbeddedLayoutDropsTheOuterMargins)
{
    EXPECT_EQ(LegalPage(LegalPage::Kind::disclaimer, true).outerMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(LegalPage(LegalPage::Kind::privacy, false).outerMargins(), QMargins(40, 24, 40, 24));
}

TEST(LegalPages, TheDialogIsAsTallAsItsTextWithinTheWindow)
{
    struct Case {
        int windowHeight;
        bool fitsText;  // the text is shorter than the window
    };
    const Case cases[] = {{2000, true}, {160, false}};
    for (const auto& c : cases) {
        Fixture f;
        f.root.resize(1000, c.windowHeight);
        f.nav->resize(1000, c.windowHeight);
        LegalPage* page = f.open(LegalPage::Kind::disclaimer);
        QCoreApplication::processEvents();
        auto* frame = page->findChild<QWidget*>("legalDialog");
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(page->height(), c.windowHeight);
        if (c.fitsText) {
            // No empty band under a short text: the dialog stands centred at its own height.
            EXPECT_LT(frame->height(), c.windowHeight / 2);
            EXPECT_NEAR(frame->geometry().center().y(), page->rect().center().y(), 1);
        } else {
            EXPECT_EQ(frame->geometry(), page->rect());
        }
    }
}
