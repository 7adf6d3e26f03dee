/*
 * Drives pickImageFiles through a scripted open dialog, so no real file dialog appears. The
 * fixture writes one real PNG and one text file to a temporary directory, and answer() installs a
 * dialog that returns chosen paths and records the title and filter it was given. The crash
 * reporter gets a transport that collects messages in a vector, which lets the test check both the
 * returned files and the warnings sent.
 */
#include "app/reference/screens/ImageFileDialog.h"

#include "app/core/base/Scheduler.h"
#include "app/core/crash/CrashReporting.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::reference::screens;

namespace {

class ImageDialog : public ::testing::Test {
protected:
    ImageDialog()
    {
        QImage logo(8, 8, QImage::Format_ARGB32);
        logo.fill(Qt::red);
        logo.save(png);
        QFile text(notImage);
        text.open(QIODevice::WriteOnly);
        text.write("non sono un logo");
        reporter.setContext({"26.12.0+7", "linux", "os"});
        reporter.setTransport([this](const core::CrashReporting::Json& r, core::Milliseconds, auto done) {
            reports.push_back(r["message"].get<std::string>());
            done(std::nullopt);
        });
    }
    // The installed dialog captures `this`, so it is replaced before the fixture goes away.
    ~ImageDialog() override { setOpenDialog({}); }
    void answer(std::optional<QStringList> paths)
    {
        setOpenDialog([paths, this](QWidget*, const QString& title, const QString& filter, bool) {
            lastFilter = filter;
            lastTitle = title;
            return paths;
        });
    }

    // Declared before the two paths because their initialisers call it.
    QTemporaryDir dir;
    QString png = dir.filePath("logo.png");
    QString notImage = dir.filePath("logo.png.txt");
    core::CrashReporting reporter{core::defaultScheduler()};
    std::vector<std::string> reports;
    QString lastFilter, lastTitle;
};

TEST_F(ImageDialog, PickedImageWithItsBytesCancelAndRefusals)
{
    answer(QStringList{png});
    const auto picked = pickImageFiles(nullptr, false, QStringLiteral("Logo"), true, &reporter);
    ASSERT_TRUE(picked);
    ASSERT_EQ(picked->files.size(), 1u);
    QFile in(png);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(picked->files[0].bytes, in.readAll());
    EXPECT_TRUE(lastFilter.contains("*.png"));
    EXPECT_EQ(lastTitle, "Logo");
    EXPECT_FALSE(pickImageFiles(nullptr, false, std::nullopt, false, &reporter)->files[0].bytes)
        << "bytes only when asked for";

    answer(std::nullopt);
    EXPECT_FALSE(pickImageFiles(nullptr, false, std::nullopt, true, &reporter)) << "cancelled";
    EXPECT_TRUE(reports.empty());

    // A file that is no image: none, and the warning names the operation.
    answer(QStringList{png, notImage});
    // One bad file refuses the whole selection, even though the PNG before it is valid.
    EXPECT_FALSE(pickImageFiles(nullptr, true, std::nullopt, true, &reporter));
    ASSERT_EQ(reports.size(), 1u);
    // rfind with start 0 can match at position 0 alone, so this is a "starts with" check.
    EXPECT_EQ(reports[0].rfind("selettore file (pickImage, qualunque): ", 0), 0u) << reports[0];
}

}  // namespace
