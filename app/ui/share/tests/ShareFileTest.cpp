#include "app/ui/share/ShareFile.h"

#include "app/core/base/Folders.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::ui;

using dorvilex::testing::fileBytes;

namespace {

}  // namespace

TEST(ShareFile, TheFileGoesToThePrivateFolderNeverTheSharedOne)
{
    QTemporaryDir root;
    const core::Folders folders = core::Folders::under(root.path());
    QString error;
    const QString path = writeShareFile(folders, "programma.nc", "G0 X0\n", &error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    EXPECT_TRUE(path.startsWith(folders.temporary)) << path.toStdString();
    EXPECT_FALSE(path.startsWith(QDir::tempPath() + "/programma")) << "not the shared temporary folder";
    EXPECT_EQ(fileBytes(path), "G0 X0\n");
    // Looks at the folder, not the file: others may neither read nor write it.
    EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);

    // Again: replaced, not appended.
    EXPECT_EQ(writeShareFile(folders, "programma.nc", "M30\n"), path);
    EXPECT_EQ(fileBytes(path), "M30\n");

    // An empty name, two with a separator and the parent folder itself: each could lead away from
    // a file inside the share folder.
    for (const char* bad : {"", "../x.nc", "a/b.nc", ".."})
        EXPECT_TRUE(writeShareFile(folders, bad, "x").isEmpty()) << bad;
    // Default-made folders have no temporary path, which must fail with a reason.
    core::Folders none;
    EXPECT_TRUE(writeShareFile(none, "programma.nc", "x", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(ShareFile, SharingSavesACopyWhereTheUserChoosesOrSaysWhyNot)
{
    QTemporaryDir root, out;
    const core::Folders folders = core::Folders::under(root.path());
    QWidget host;
    host.resize(800, 600);
    new RootOverlay(&host, core::defaultScheduler());
    // Created before host.show(), because a child added to a parent already shown stays hidden,
    // and the error toast appears only while the view is visible.
    auto* view = new QWidget(&host);
    host.show();

    QString chosen;
    // Captures `chosen` by reference, so each assignment below changes the dialog's next answer.
    // It is still empty at the first call, which means cancelled.
    ShareRequest request{"programma.nc", "G1 X10\n", [&](QWidget*, const QString&, const QString& name) {
                             EXPECT_EQ(name, "programma.nc");
                             return chosen;
                         }};
    EXPECT_FALSE(shareTextFile(view, folders, request)) << "cancelled";
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());

    chosen = out.filePath("pezzo.nc");
    EXPECT_TRUE(shareTextFile(view, folders, request));
    EXPECT_EQ(fileBytes(chosen), "G1 X10\n");

    chosen = out.path();  // a folder: the copy cannot take its place
    EXPECT_FALSE(shareTextFile(view, folders, request));
    // Must stop the test on null, since the next line dereferences the entry.
    ASSERT_NE(TopToastEntry::current(), nullptr);
    EXPECT_TRUE(TopToastEntry::current()->message().startsWith("fresa.gd_shareError"))
        << TopToastEntry::current()->message().toStdString();
}
