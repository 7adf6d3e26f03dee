// The wait dialog in Italian, English and Arabic: the limit it shows is the
// one the client applies, only its cancel button ends the wait, and it
// closes itself when the upload ends.

#include "app/cad/step_screens/StepWaitDialog.h"

#include "tests/support/SourcePaths.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace dorvilex::cad {
namespace {

TEST(StepWaitDialog, ShowsTheAppliedLimitAndEndsOnlyThroughCancelOrTheUploadsEnd)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    struct Case {
        const char* language;
        const char* uploading;
        const char* elapsedAfterTwo;
        Qt::LayoutDirection direction;
    } cases[] = {
        {"it", "Invio del modello STEP…", "2 s di 90 s al massimo", Qt::LeftToRight},
        {"en", "Uploading the STEP model…", "2 s of at most 90 s", Qt::LeftToRight},
        {"ar", "جارٍ رفع نموذج STEP…", "2 ث من 90 ث كحد أقصى", Qt::RightToLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        l10n.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        core::ManualScheduler clock;
        int cancels = 0;
        auto model = std::make_shared<StepWaitModel>(clock, [&] { ++cancels; });
        StepWaitDialog dialog(model);
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.layoutDirection(), c.direction);
        EXPECT_EQ(dialog.phaseText(), QString::fromUtf8(c.uploading));
        clock.advance(std::chrono::milliseconds(2'000));
        EXPECT_EQ(dialog.elapsedText(), QString::fromUtf8(c.elapsedAfterTwo));

        // Escape and the window's close do not end the wait.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.close();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);

        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        EXPECT_EQ(cancels, 1);
        model->setPhase(StepImportPhase::analyzing);
        EXPECT_NE(dialog.phaseText(), QString::fromUtf8(c.uploading));
        model->finish();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The clock stops with it.
        clock.advance(std::chrono::milliseconds(5'000));
        EXPECT_EQ(model->seconds(), 2);
    }
}

}  // namespace
}  // namespace dorvilex::cad
