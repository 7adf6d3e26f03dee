#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/milling/programs_screens/ProgramDialogs.h"
#include "app/milling/programs_screens/SavedProgramListView.h"
#include "app/milling/programs_screens/SavedProgramsList.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "tests/support/NavigatorHost.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace dorvilex::milling {
namespace {

void pump(int ms = 30) { testing::pumpEvents(ms); }

// A window with a navigator, the page of the control's display on its first
// route, and a storage over a fresh home.
class ProgramScreens : public ::testing::Test {
protected:
    ProgramScreens()
    {
        page = new QWidget;
        new QVBoxLayout(page);
        nav = testing::hostNavigator(root, {900, 700}, page, testing::Toasts::none);
        pump();
    }

    template <typename T>
    T* top() const
    {
        return qobject_cast<T*>(nav->topPage());
    }
    QString folder()
    {
        return services.services().folders.documents + "/cnc_programs/milling/VEXMOR/KWM 5AX";
    }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(folder());
        QFile file(folder() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    MillingSavedProgramsList* showList()
    {
        auto* list = new MillingSavedProgramsList(
            storage, palette, {[this](const QString& code) { loaded << code; }, [this] { ++afterLoads; }, {}},
            page);
        page->layout()->addWidget(list);
        pump();
        return list;
    }
    QStringList rowNames(const MillingSavedProgramsList* list) const
    {
        QStringList out;
        const SavedProgramListModel* model = list->view()->cardModel();
        for (int i = 0; i < model->rowCount(); ++i)
            out << model->index(i).data().toString();
        return out;
    }
    static QVariant rowData(const MillingSavedProgramsList* list, int row, int role)
    {
        return list->view()->cardModel()->index(row).data(role);
    }
    static SavedProgramDelegate::Parts parts(const MillingSavedProgramsList* list, int row)
    {
        return list->view()->cardParts(row);
    }
    // The user's tap in the middle of an entry, or of one of its parts.
    static void tap(const MillingSavedProgramsList* list, const QPoint& at)
    {
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, at);
    }
    static void doubleTap(const MillingSavedProgramsList* list, int row)
    {
        QTest::mouseDClick(list->view()->viewport(), Qt::LeftButton, {}, parts(list, row).name.center());
    }

    dorvilex::testing::TestServices services;
    MillingProgramStorage storage{services};
    ui::AppPalette palette{false, ui::DesktopColorTheme::none};
    QWidget root;
    ui::Navigator* nav = nullptr;
    QWidget* page = nullptr;
    QStringList loaded;
    int afterLoads = 0;
};

TEST_F(ProgramScreens, SaveDialogTakesATrimmedNameOnceAndClosesWhenTheSaveEnds)
{
    QStringList names;
    std::function<void()> finish;
    auto* dialog = new SaveProgramDialog(palette, QStringLiteral("O1015"), QStringLiteral("VEXMOR/KWM 5AX"),
                                         [&](const QString& name, std::function<void()> finished) {
                                             names << name;
                                             finish = std::move(finished);
                                         });
    ASSERT_TRUE(dialog->showOver(page, false));
    pump();
    QPointer<SaveProgramDialog> alive(dialog);
    EXPECT_EQ(dialog->nameField()->text(), "O1015");
    EXPECT_TRUE(dialog->nameField()->hasFocus());
    EXPECT_EQ(dialog->findChild<ElidedProgramText*>("folderText")->fullText(), "VEXMOR/KWM 5AX");

    dialog->nameField()->setText(QStringLiteral("   \t "));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_FALSE(dialog->saving());

    dialog->nameField()->setText(QStringLiteral("  FLANGIA 2  "));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_EQ(names, QStringList{"FLANGIA 2"});
    EXPECT_TRUE(dialog->saving());
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_FALSE(dialog->cancelButton()->isEnabled());
    EXPECT_TRUE(dialog->findChild<QWidget*>("savingProgress")->isVisible());
    // While saving, neither button nor Enter does anything.
    dialog->confirm();
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(names.size(), 1);
    EXPECT_EQ(top<SaveProgramDialog>(), dialog);

    finish();
    pump();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(ProgramScreens, SaveDialogCancelClosesWithoutSaving)
{
    bool called = false;
    auto* dialog = new SaveProgramDialog(palette, "P", "F",
                                         [&](const QString&, std::function<void()>) { called = true; });
    ASSERT_TRUE(dialog->showOver(page, false));
    pump();
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    pump();
    EXPECT_FALSE(called);
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(ProgramScreens, ListShowsNewestFirstAndLoadsEvenAnEntryWithoutAName)
{
    auto* list = showList();
    EXPECT_FALSE(list->loading());
    EXPECT_TRUE(list->findChild<QWidget*>("emptyState")->isVisible());

    writeFile("a.json",
              R"({"name":"A","created":"2025-03-05T09:07:00.000","code":"G0 A","previewLine":"G0 A"})");
    writeFile("b.json", R"({"created":"2025-04-01T10:00:00.000","code":"G0 B"})");
    QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
    pump();
    ASSERT_EQ(rowNames(list), (QStringList{"b.json", "A"}));
    EXPECT_TRUE(list->view()->isVisible());
    EXPECT_EQ(rowData(list, 1, SavedProgramListModel::dateRole).toString(), "05/03/2025 09:07");
    EXPECT_EQ(rowData(list, 1, SavedProgramListModel::previewRole).toString(), "G0 A");
    EXPECT_FALSE(parts(list, 1).preview.isNull());
    EXPECT_TRUE(parts(list, 0).preview.isNull()) << "no preview line without one";
    EXPECT_EQ(list->findChild<QLabel*>("programCount")->text(), "fresa.pl_progCount");

    // A tap selects: the entry shows its buttons.
    tap(list, parts(list, 0).name.center());
    pump();
    EXPECT_EQ(list->selectedName(), QStringLiteral("b.json"));
    ASSERT_TRUE(rowData(list, 0, SavedProgramListModel::selectedRole).toBool());
    ASSERT_FALSE(parts(list, 0).load.isNull());
    EXPECT_TRUE(parts(list, 1).load.isNull());
    EXPECT_TRUE(loaded.isEmpty()) << "a tap is no load";

    tap(list, parts(list, 0).load.center());
    EXPECT_EQ(loaded, QStringList{"G0 B"});
    EXPECT_EQ(afterLoads, 1);

    doubleTap(list, 1);
    EXPECT_EQ(loaded, (QStringList{"G0 B", "G0 A"}));

    // A file gone meanwhile loads nothing and tells the host nothing.
    QFile::remove(folder() + "/a.json");
    doubleTap(list, 1);
    EXPECT_EQ(loaded.size(), 2);
    EXPECT_EQ(afterLoads, 2);
}

// A tap repaints only the rows whose selection changed, and a list given
// its folder at once is listed once: a thousand rows took seconds each time.
TEST_F(ProgramScreens, ATapOrAFolderRepaintsOnlyTheRowsThatChanged)
{
    for (const char* name : {"a", "b", "c"})
        writeFile(QString::fromLatin1(name) + ".json",
                  QByteArray(R"({"name":")") + name
                      + R"(","created":"2025-03-05T09:07:00.000","code":"G0"})");
    auto* list = new MillingSavedProgramsList(storage, palette, {}, page);
    page->layout()->addWidget(list);
    QSignalSpy resets(list->view()->cardModel(), &QAbstractItemModel::modelReset);
    list->setFolderKey(std::string("VEXMOR/KWM 5AX"));
    ASSERT_EQ(rowNames(list), (QStringList{"a", "b", "c"}));
    pump();
    EXPECT_EQ(resets.count(), 1) << "listed again by the first listing";

    // Selection moves from nothing to row 0, then to row 2.
    const struct {
        int tapped;
        std::vector<int> changed;
    } taps[] = {{0, {0}}, {2, {0, 2}}};
    for (const auto& t : taps) {
        QSignalSpy changes(list->view()->cardModel(), &QAbstractItemModel::dataChanged);
        tap(list, parts(list, t.tapped).name.center());
        pump();
        std::vector<int> changed;
        for (const QList<QVariant>& change : changes) {
            const int first = change[0].toModelIndex().row();
            for (int row = first; row <= change[1].toModelIndex().row(); ++row)
                changed.push_back(row);
        }
        std::sort(changed.begin(), changed.end());
        EXPECT_EQ(changed, t.changed) << "tap " << t.tapped;
        EXPECT_EQ(resets.count(), 1) << "a tap lists nothing again";
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rowData(list, i, SavedProgramListModel::selectedRole).toBool(), i == t.tapped)
                << "tap " << t.tapped << ", row " << i;
            EXPECT_EQ(!parts(list, i).load.isNull(), i == t.tapped);
            EXPECT_EQ(!parts(list, i).remove.isNull(), i == t.tapped);
        }
    }
}

// The selected entry's bin does what a long press does; the keys move the
// selection, load and ask to delete as the gestures do.
TEST_F(ProgramScreens, TheSelectedEntrysBinAndTheKeysDoWhatTheGesturesDo)
{
    writeFile("a.json", R"({"name":"A","created":"2025-03-05T09:07:00.000","code":"G0 A"})");
    writeFile("b.json", R"({"name":"B","created":"2025-01-05T09:07:00.000","code":"G0 B"})");
    auto* list = showList();
    ASSERT_EQ(rowNames(list), (QStringList{"A", "B"}));
    tap(list, parts(list, 0).name.center());
    pump();
    tap(list, parts(list, 0).remove.center());
    pump();
    auto* question = top<ProgramQuestionDialog>();
    ASSERT_NE(question, nullptr) << "the bin asks";
    EXPECT_EQ(question->objectName(), "deleteProgramDialog");
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    pump();
    EXPECT_TRUE(loaded.isEmpty()) << "the bin is no load";

    QWidget* view = list->view();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(list->selectedName(), QStringLiteral("B"));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(list->selectedName(), QStringLiteral("B")) << "the last entry stays selected";
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(loaded, QStringList{"G0 B"});
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(list->selectedName(), QStringLiteral("A"));
    QTest::keyClick(view, Qt::Key_Delete);
    pump();
    question = top<ProgramQuestionDialog>();
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    pump();
    EXPECT_EQ(rowNames(list), QStringList{"B"});
    EXPECT_FALSE(QFileInfo::exists(folder() + "/a.json"));
}

// Right to left the icon leads on the right and the buttons end on the left.
TEST_F(ProgramScreens, RightToLeftAnEntryMirrors)
{
    writeFile("a.json", R"({"name":"A","created":"2025-03-05T09:07:00.000","code":"G0","previewLine":"G0"})");
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        page->setLayoutDirection(direction);
        auto* list = showList();
        tap(list, parts(list, 0).name.center());
        pump();
        const SavedProgramDelegate::Parts p = parts(list, 0);
        const bool ltr = direction == Qt::LeftToRight;
        for (const QRect& text : {p.name, p.preview, p.date}) {
            EXPECT_EQ(p.icon.right() < text.left(), ltr) << int(direction);
            EXPECT_EQ(p.remove.left() > text.right(), ltr) << int(direction);
            EXPECT_TRUE(p.frame.contains(text));
        }
        EXPECT_EQ(p.load.left() > p.remove.right(), ltr) << "load at the line's end";
        delete list;
    }
    page->setLayoutDirection(Qt::LeftToRight);
}

// The entries are painted: forty programs make no more widgets than one.
TEST_F(ProgramScreens, ManyProgramsMakeNoWidgetPerEntry)
{
    const auto widgetsFor = [&](int programs) {
        for (int i = 0; i < programs; ++i)
            EXPECT_TRUE(storage.save("P" + std::to_string(i), "G0"));
        auto* list = showList();
        EXPECT_EQ(int(list->programs().size()), programs);
        const auto count = list->findChildren<QWidget*>().size();
        delete list;
        return count;
    };
    const qsizetype one = widgetsFor(1);
    EXPECT_EQ(widgetsFor(40), one);
}

TEST_F(ProgramScreens, LongPressAsksAndOnlyAYesDeletes)
{
    writeFile("a.json", R"({"name":"A","created":"2025-03-05T09:07:00.000","code":"G0"})");
    writeFile("nameless.json", R"({"created":"2025-01-05T09:07:00.000","code":"G1"})");
    auto* list = showList();
    ASSERT_EQ(rowNames(list).size(), 2);
    tap(list, parts(list, 0).name.center());
    pump();
    ASSERT_EQ(list->selectedName(), QStringLiteral("A"));

    auto longPress = [&](int index) {
        const QPoint at = parts(list, index).date.center();
        QTest::mousePress(list->view()->viewport(), Qt::LeftButton, {}, at);
        pump(MillingSavedProgramsList::kLongPressMs + 150);
        QTest::mouseRelease(list->view()->viewport(), Qt::LeftButton, {}, at);
        pump();
    };

    // Cancel: nothing deleted, no reload (the selection stays).
    longPress(0);
    auto* question = top<ProgramQuestionDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->objectName(), "deleteProgramDialog");
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    pump();
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_TRUE(QFileInfo::exists(folder() + "/a.json"));
    EXPECT_EQ(list->selectedName(), QStringLiteral("A"));

    // Dismissed by the barrier: a no.
    longPress(0);
    ASSERT_NE(top<ProgramQuestionDialog>(), nullptr);
    nav->pop();
    pump();
    EXPECT_TRUE(QFileInfo::exists(folder() + "/a.json"));
    EXPECT_EQ(list->selectedName(), QStringLiteral("A"));

    // Yes on the entry without a name: its file goes, the list reloads.
    longPress(1);
    question = top<ProgramQuestionDialog>();
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    pump();
    EXPECT_FALSE(QFileInfo::exists(folder() + "/nameless.json"));
    EXPECT_EQ(rowNames(list), QStringList{"A"});
    EXPECT_FALSE(list->selectedName().has_value());
    EXPECT_TRUE(loaded.isEmpty());  // a long press is no tap and no load
}

TEST_F(ProgramScreens, ADeleteSaysWhetherTheFileWent)
{
    new ui::RootOverlay(&root, core::defaultScheduler());
    writeFile("a.json", R"({"name":"A","created":"2025-03-05T09:07:00.000","code":"G0"})");
    writeFile("b.json", R"({"name":"B","created":"2025-01-05T09:07:00.000","code":"G1"})");
    auto* list = showList();
    ASSERT_EQ(rowNames(list).size(), 2);
    auto deleteRow = [&](int index) {
        const QPoint at = parts(list, index).name.center();
        QTest::mousePress(list->view()->viewport(), Qt::LeftButton, {}, at);
        pump(MillingSavedProgramsList::kLongPressMs + 150);
        QTest::mouseRelease(list->view()->viewport(), Qt::LeftButton, {}, at);
        pump();
        auto* question = top<ProgramQuestionDialog>();
        ASSERT_NE(question, nullptr);
        QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
        pump();
    };
    auto toast = [] {
        auto* entry = ui::TopToastEntry::current();
        return entry ? entry->message() : QString();
    };
    deleteRow(0);
    EXPECT_FALSE(QFileInfo::exists(folder() + "/a.json"));
    EXPECT_EQ(toast(), QStringLiteral("fresa.pj_deletedName"));

    // Gone behind the list's back: the delete did nothing, and says so.
    ASSERT_TRUE(QFile::remove(folder() + "/b.json"));
    deleteRow(0);
    EXPECT_EQ(toast(), QStringLiteral("fresa.pj_deleteFailed"));
}

TEST_F(ProgramScreens, SavingOverAnExistingProgramAsksFirst)
{
    std::vector<std::optional<bool>> answers;
    auto save = [&](const char* code) {
        saveMillingProgramAsking(page, palette, storage, "P:1", code, std::nullopt, std::nullopt,
                                 [&](std::optional<bool> saved) { answers.push_back(saved); });
        pump();
    };
    save("G0 X1");
    EXPECT_EQ(answers, std::vector<std::optional<bool>>{true});
    EXPECT_EQ(nav->depth(), 1);

    save("G0 X2");  // "P/1" or "P:1" are one file: asked
    auto* question = top<ProgramQuestionDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->objectName(), "replaceProgramDialog");
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    pump();
    EXPECT_EQ(answers, (std::vector<std::optional<bool>>{true, std::nullopt})) << "a no is no failure";
    EXPECT_EQ(storage.loadCode("P:1"), "G0 X1");

    save("G0 X3");
    QTest::mouseClick(top<ProgramQuestionDialog>()->confirmButton(), Qt::LeftButton);
    pump();
    EXPECT_EQ(answers, (std::vector<std::optional<bool>>{true, std::nullopt, true}));
    EXPECT_EQ(storage.loadCode("P:1"), "G0 X3");
}

TEST_F(ProgramScreens, ListFollowsALanguageSwitch)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    l10n.load(QStringLiteral("it"), false);
    l10n.waitUntilSettled(10000);
    ASSERT_TRUE(storage.save("P", "G0"));
    auto* list = showList();
    auto title = [&] { return list->findChild<QLabel*>("listTitle")->text(); };
    EXPECT_EQ(title(), QString::fromUtf8("Programmi salvati"));
    EXPECT_EQ(list->findChild<QLabel*>("programCount")->text(), QStringLiteral("1 programmi"));

    l10n.load(QStringLiteral("de"), false);
    l10n.waitUntilSettled(10000);
    pump();
    EXPECT_EQ(title(), QString::fromUtf8("Gespeicherte Programme"));
    EXPECT_EQ(rowNames(list), QStringList{"P"});
    delete list;  // before the provider it listens to
}

TEST(SavedProgramsListDate, DayMonthHourAndMinuteOnTwoDigits)
{
    struct Case {
        QDateTime time;
        const char* text;
    };
    const Case cases[] = {
        {QDateTime(QDate(2025, 3, 5), QTime(9, 7)), "05/03/2025 09:07"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59)), "31/12/2024 23:59"},
        {QDateTime(QDate(987, 1, 1), QTime(0, 0)), "01/01/987 00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MillingSavedProgramsList::formatDate(c.time), c.text);
}

}  // namespace
}  // namespace dorvilex::milling
