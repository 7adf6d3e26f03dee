// The flow's own dialogs in Italian and English: the consent with its box,
// the error dialog's buttons by kind of error and its message, the notice.

#include "app/cad/step_screens/StepFlowDialogs.h"

#include "app/cad/step_screens/tests/TextsFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace dorvilex::cad {
namespace {

// Each test starts in Italian; one that needs another language loads it itself through l10n.
class StepFlowDialogsTest : public testing::TextsFixture {
protected:
    StepFlowDialogsTest() : TextsFixture("it") {}
};

TEST_F(StepFlowDialogsTest, PrivacyAnswersWithTheBoxAsTicked)
{
    // Both states run on a new dialog, so neither a fixed value nor one left from the previous
    // round can pass.
    for (const bool tick : {false, true}) {
        StepPrivacyDialog dialog;
        dialog.open();
        EXPECT_FALSE(dialog.dontShowAgain()->isChecked()) << "unticked when it opens";
        dialog.dontShowAgain()->setChecked(tick);
        QTest::mouseClick(dialog.continueButton(), Qt::LeftButton);
        ASSERT_TRUE(dialog.choice().has_value());
        EXPECT_TRUE(dialog.choice()->accepted);
        EXPECT_EQ(dialog.choice()->dontShowAgain, tick);
    }
    // Cancel counts as an answer, with accepted false, while a dialog closed from outside gives no
    // choice at all. The caller can tell the two apart.
    StepPrivacyDialog cancelled;
    cancelled.open();
    QTest::mouseClick(cancelled.cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(cancelled.choice().has_value());
    EXPECT_FALSE(cancelled.choice()->accepted);
    StepPrivacyDialog dismissed;
    dismissed.open();
    dismissed.reject();
    EXPECT_FALSE(dismissed.choice().has_value()) << "closed without a choice";
}

TEST_F(StepFlowDialogsTest, OnlyABusyServiceOffersARetryAndTheServersWordsStayPlainText)
{
    // The message carries tags on purpose: they must come back as typed, followed on a new line by
    // the dialog's own advice for a busy service.
    StepImportException busy;
    busy.code = QStringLiteral("busy_server");
    busy.httpStatus = 429;
    busy.message = QStringLiteral("<b>Coda piena</b>");
    StepErrorDialog retrying(busy);
    retrying.open();
    ASSERT_NE(retrying.retryButton(), nullptr);
    // The same button reads "Annulla" next to a retry and "Chiudi" when it is the only way out.
    EXPECT_EQ(retrying.closeButton()->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(retrying.message(),
              QStringLiteral("<b>Coda piena</b>\nIl servizio di analisi è occupato con un altro "
                             "modello. Riprova tra qualche istante."));
    QTest::mouseClick(retrying.retryButton(), Qt::LeftButton);
    EXPECT_TRUE(retrying.retry());

    // No message is set here, so the text for the code stands alone, without an empty first line.
    StepImportException signedOut;
    signedOut.code = QStringLiteral("not_authenticated");
    StepErrorDialog closing(signedOut);
    closing.open();
    EXPECT_EQ(closing.retryButton(), nullptr);
    EXPECT_EQ(closing.closeButton()->text(), QStringLiteral("Chiudi"));
    EXPECT_EQ(closing.message(),
              QStringLiteral("Per importare un modello STEP devi accedere al tuo account."));
    QTest::mouseClick(closing.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(closing.retry());

    // Larger than 30 MiB on this side: the size and the limit in MB.
    StepImportException big;
    // The sizes are divided by 1,048,576: 33,554,432 bytes give 32 and 31,457,280 give 30, both
    // labelled MB.
    big.code = QStringLiteral("too_large");
    big.details = {{"bytes", 33'554'432}, {"maxBytes", 31'457'280}};
    // The new language has to settle before the next dialogs are built, or their messages could
    // still be in Italian.
    l10n.load(QStringLiteral("en"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(10000));
    EXPECT_EQ(StepErrorDialog(big).message(),
              QStringLiteral("The file is 32 MB: the limit for analysis is 30 MB."));
    // A code without a text of its own falls back to the general message, which quotes the HTTP
    // status.
    StepImportException odd;
    odd.code = QStringLiteral("http_404");
    odd.httpStatus = 404;
    EXPECT_EQ(StepErrorDialog(odd).message(),
              QStringLiteral("Unexpected error during the import (code 404)."));
}

}  // namespace
}  // namespace dorvilex::cad
