#include "app/manuals/examples_screens/ExamplesGalleryDialog.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace dorvilex::manuals {
namespace {

TEST(ExamplesGallery, ListsTheMachinesThreeFilesAndReturnsThePickedOne)
{
    ExamplesGalleryDialog dialog(ExampleMachine::mill);
    QStringList rows;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->objectName().startsWith("example_"))
            rows << b->objectName();
    EXPECT_EQ(rows, (QStringList{"example_piastra_forata", "example_tasca_con_isola",
                                 "example_scalino_spianatura"}));
    EXPECT_TRUE(dialog.findChild<QPushButton*>("example_tasca_con_isola")->findChildren<QLabel*>().size()
                >= 3);
    dialog.findChild<QPushButton*>("example_tasca_con_isola")->click();
    ASSERT_TRUE(dialog.picked());
    EXPECT_STREQ(dialog.picked()->id, "tasca_con_isola");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    ExamplesGalleryDialog closed(ExampleMachine::printer);
    closed.findChild<QPushButton*>("examplesClose")->click();
    EXPECT_FALSE(closed.picked());
    EXPECT_EQ(closed.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace dorvilex::manuals
