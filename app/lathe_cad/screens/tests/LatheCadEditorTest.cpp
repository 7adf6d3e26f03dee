#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "app/lathe_cad/screens/LatheCadCanvasWidget.h"
#include "app/lathe_cad/screens/LatheCadDialogs.h"
#include "app/lathe_cad/screens/tests/EditorDialogs.h"

#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "tests/support/InkContrast.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <map>

namespace dorvilex::lathe_cad {
namespace {

struct EditorFixture : ::testing::Test {
    testing::TestServices services;
    std::unique_ptr<LatheCadEditor> editor;
    std::vector<std::optional<LatheRecoveryRecord>> closed;

    void SetUp() override
    {
        ui::setAssetRoot(dorvilex::testing::sourceRoot() + "/assets");
        services.clock.setWallTime(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        open();
    }
    void open(LatheCadEditorArgs args = {})
    {
        editor = std::make_unique<LatheCadEditor>(services, std::move(args));
        editor->onClose = [this](std::optional<LatheRecoveryRecord> r) { closed.push_back(std::move(r)); };
        editor->resize(1280, 720);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        QApplication::processEvents();
    }
    QDialog* dialog(const char* name) const { return testing::shownDialog(name, editor.get()); }
    QString recoveryPath() const
    {
        return *editor->session().store().folder() + "/" + LatheDrawingStore::recoveryFileName;
    }
};

TEST_F(EditorFixture, MenuRowsFollowTheDrawing)
{
    EXPECT_GE(editor->commandIds().size(), 15);
    for (const char* id : {"save_as", "generate", "undo", "redo", "clear_all", "delete_selected", "fit"})
        EXPECT_FALSE(editor->commandEnabled(QString::fromUtf8(id))) << id;
    // Save is offered with nothing drawn and says there is nothing to save.
    EXPECT_TRUE(editor->commandEnabled("save"));
    EXPECT_TRUE(editor->commandEnabled("open"));
    editor->runCommand("sample");
    EXPECT_EQ(editor->drawing().elements.size(), 11u);
    for (const char* id : {"save", "save_as", "generate", "undo", "clear_all"})
        EXPECT_TRUE(editor->commandEnabled(QString::fromUtf8(id))) << id;
    editor->runCommand("zoom_in");
    EXPECT_NEAR(editor->drawing().view.zoom, 1.2, 1e-12);
    EXPECT_TRUE(editor->commandEnabled("fit"));
    editor->runCommand("fit");
    EXPECT_TRUE(editor->drawing().view.isReset());
}

// The header menu's rows as the user sees them when it opens: ids in order
// (sections by their key), texts of the rows that carry the drawing's values.
struct MenuRows {
    QStringList ids;
    std::map<QString, QAction*> byId;
};

MenuRows openMenu(LatheCadEditor& editor)
{
    auto* menu = editor.findChild<QMenu*>(QStringLiteral("latheCadMenuPopup"));
    EXPECT_TRUE(menu);
    MenuRows rows;
    if (!menu)
        return rows;
    emit menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        if (a->objectName().isEmpty())
            continue;  // a separator
        rows.ids << a->objectName();
        rows.byId[a->objectName()] = a;
    }
    return rows;
}

TEST_F(EditorFixture, TheMenuListsSectionsToolsAndCommandsWithTheirRules)
{
    services.services().translator = [](const QString& key, const core::TrArgs& args) {
        QString text = key;
        for (const auto& arg : args)
            text += QStringLiteral(" {") + arg.first + QLatin1Char('}');
        return core::fillPlaceholders(text, args);
    };
    MenuRows m = openMenu(*editor);
    const QStringList expected{
        "menuTitle",
        "back_to_dorvilex",
        "back_to_lathe",
        "fresa",
        "menuCurrentSection",
        "section_lathe.cadcam_menuVista",
        "menuTool_select",
        "menuTool_marquee",
        "menuTool_pan",
        "zoom_in",
        "zoom_out",
        "fit",
        "section_lathe.cadcam_menuDisegno",
        "menuTool_line",
        "menuTool_arc",
        "menuTool_circle",
        "menuTool_chamfer",
        "menuTool_obliqueLine",
        "menuTool_groove",
        "menuTool_thread",
        "menuTool_dimension",
        "section_lathe.cadcam_menuModifica",
        "menuTool_eraser",
        "eraserShapeRow",
        "menuTool_scissors",
        "menuTool_snapPoint",
        "menuTool_tracer",
        "undo",
        "redo",
        "section_lathe.cadcam_menuPezzo",
        "rawstock",
        "bore",
        "milling_workpiece",
        "chamfer_angle",
        "titleblock",
        "section_lathe.cadcam_menuFile",
        "new_drawing",
        "open",
        "save",
        "save_as",
        "sample",
        "generate",
        "print",
        "save_pdf",
        "tutorial",
        "delete_selected",
        "delete",
    };
    EXPECT_EQ(m.ids, expected);
    // An untouched editor: save is offered and asks a name ("…"); what needs
    // a drawing is off; the line is the tool.
    EXPECT_EQ(m.byId["save"]->text(), "lathe.cadcam_actionSave…");
    EXPECT_TRUE(m.byId["save"]->isEnabled());
    for (const char* id : {"save_as", "generate", "print", "save_pdf", "delete", "delete_selected"})
        EXPECT_FALSE(m.byId[id]->isEnabled()) << id;
    EXPECT_TRUE(m.byId["menuTool_line"]->font().bold());
    EXPECT_TRUE(m.byId["menuTool_line"]->text().endsWith("✓"));
    EXPECT_FALSE(m.byId["menuTool_arc"]->font().bold());
    EXPECT_EQ(m.byId["menuTool_arc"]->text(), "lathe.cadtool_arc");
    EXPECT_FALSE(m.byId["menuTitle"]->isEnabled());
    EXPECT_EQ(m.byId["rawstock"]->text(), "lathe.cadcam_menuRawItem Ø50×100");
    EXPECT_EQ(m.byId["bore"]->text(), "lathe.cadcam_boreTitle…");
    EXPECT_EQ(m.byId["delete"]->text(), "lathe.cadcam_actionClearAll");
    m.byId["save"]->trigger();
    EXPECT_TRUE(closed.empty()) << "nothing to save, nothing closes";

    // The eraser's shape switch flips the shape and chooses no tool.
    ASSERT_TRUE(editor->controller().state().roundEraser);
    auto* shapeRow = qobject_cast<QWidgetAction*>(m.byId["eraserShapeRow"]);
    ASSERT_TRUE(shapeRow);
    auto* shape = shapeRow->defaultWidget()->findChild<QToolButton*>(QStringLiteral("eraserShape"));
    ASSERT_TRUE(shape);
    shape->click();
    EXPECT_FALSE(editor->controller().state().roundEraser);
    EXPECT_EQ(editor->tool(), DrawingTool::line);
    m = openMenu(*editor);

    // A tool row chooses the tool.
    m.byId["menuTool_arc"]->trigger();
    EXPECT_EQ(editor->tool(), DrawingTool::arc);

    editor->runCommand("sample");
    LatheDrawing& d = editor->drawing();
    d.boreDiameter = 12.5;
    d.partWidthL = 40;
    d.partDepthP = 30;
    d.partHeightH = 25;
    d.profile.manualChain = {d.elements[0].layerId.value_or("")};
    m = openMenu(*editor);
    EXPECT_TRUE(m.byId["menuTool_arc"]->font().bold()) << "the chosen tool is the active row";
    for (const char* id : {"save", "save_as", "generate", "print", "delete"})
        EXPECT_TRUE(m.byId[id]->isEnabled()) << id;
    EXPECT_EQ(m.byId["rawstock"]->text(), "lathe.cadcam_menuRawItem Ø30×58");
    EXPECT_EQ(m.byId["bore"]->text(), "lathe.cad_boreLabel 12.5");
    EXPECT_EQ(m.byId["milling_workpiece"]->text(), "lathe.cad_blockLabel 40 30 25");
    ASSERT_TRUE(m.byId.count("clear_manual_chain")) << "listed while a path stands";
    EXPECT_EQ(m.ids.indexOf("clear_manual_chain"), m.ids.indexOf("menuTool_tracer") + 1);
    m.byId["clear_manual_chain"]->trigger();
    EXPECT_TRUE(d.profile.manualChain.empty());
    m = openMenu(*editor);
    EXPECT_FALSE(m.byId.count("clear_manual_chain"));

    // Delete names what it deletes: a dimension, the selection, else all.
    CadDimension dim;
    dim.start = {20, 0};
    dim.end = {20, 10};
    dim.value = 10;
    d.dimensions.push_back(dim);
    d.selectedDimension = d.dimensions.size() - 1;
    EXPECT_EQ(openMenu(*editor).byId["delete"]->text(), "lathe.cadcam_actionDeleteDimension");
    const std::size_t dims = d.dimensions.size();
    openMenu(*editor).byId["delete"]->trigger();
    EXPECT_EQ(d.dimensions.size(), dims - 1) << "the selected dimension goes";
    d.selectedIndex = 0;
    EXPECT_EQ(openMenu(*editor).byId["delete"]->text(), "lathe.cadcam_actionDeleteMultiple");
    d.selectedIndex.reset();
    openMenu(*editor).byId["delete"]->trigger();
    EXPECT_TRUE(dialog("confirmDialog")) << "nothing selected: all, after asking";

    // Back to the lathe closes at once, without the unsaved-changes question.
    ASSERT_TRUE(d.hasUnsavedChanges);
    if (QDialog* ask = dialog("confirmDialog"))
        ask->reject();
    openMenu(*editor).byId["back_to_lathe"]->trigger();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_FALSE(closed[0]);
    EXPECT_FALSE(dialog("exitDialog"));
}

TEST_F(EditorFixture, SaveAsWritesTheDrawingWithAnOffscreenPreview)
{
    editor->runCommand("sample");
    editor->runCommand("save_as");
    QDialog* ask = dialog("saveAsDialog");
    ASSERT_TRUE(ask);
    auto* name = ask->findChild<QLineEdit*>("drawingName");
    name->setText("   ");
    ask->findChild<QPushButton*>("save")->click();
    EXPECT_TRUE(ask->isVisible()) << "an empty name keeps the dialog open";
    name->setText("  Albero motore ");
    ask->findChild<QPushButton*>("save")->click();
    QApplication::processEvents();

    const DrawingIndex index = editor->session().store().readIndex();
    ASSERT_EQ(index.drawings.size(), 1u);
    EXPECT_EQ(index.drawings[0].name, "Albero motore");
    ASSERT_TRUE(index.drawings[0].imagePath);
    const QImage preview(QString::fromStdString(*index.drawings[0].imagePath));
    ASSERT_FALSE(preview.isNull());
    const QWidget* canvas = editor->findChild<QWidget*>("latheCadCanvas");
    EXPECT_EQ(preview.size(), canvas->size() * 2);
    EXPECT_FALSE(editor->drawing().hasUnsavedChanges);

    // The saved-drawings sheet lists the sample and the saved drawing.
    editor->runCommand("open");
    QDialog* sheet = dialog("savedDrawingsSheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->findChild<QListWidget*>("drawingsList")->count(), 2);
    sheet->reject();
}

TEST_F(EditorFixture, GenerateWithoutThePostProcessorSaysSoAndMakesNoProgram)
{
    editor->runCommand("sample");
    editor->runCommand("generate");
    QDialog* form = dialog("generateDialog");
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->findChild<QWidget*>("generatorMissing"));
    EXPECT_FALSE(form->findChild<QPushButton*>("generate")->isEnabled());
    EXPECT_TRUE(form->findChild<QWidget*>("threadList"));
    form->reject();
    EXPECT_FALSE(dialog("programSheet"));
}

TEST_F(EditorFixture, LeavingWithChangesAsksAndDiscardRemovesTheCopy)
{
    editor->runCommand("sample");
    services.clock.advance(std::chrono::seconds(3));
    ASSERT_TRUE(QFileInfo::exists(recoveryPath()));
    editor->requestExit();
    QDialog* ask = dialog("exitDialog");
    ASSERT_TRUE(ask);
    EXPECT_TRUE(closed.empty());
    ask->findChild<QPushButton*>("discard")->click();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_FALSE(closed[0]);
    EXPECT_FALSE(QFileInfo::exists(recoveryPath()));
}

TEST_F(EditorFixture, ClosingWhileTheRestoreQuestionIsUpKeepsTheCopy)
{
    editor->runCommand("sample");
    services.clock.advance(std::chrono::seconds(3));
    ASSERT_TRUE(QFileInfo::exists(recoveryPath()));
    editor.reset();  // killed with the copy on disk

    open();
    QApplication::processEvents();
    QDialog* ask = dialog("restoreDialog");
    ASSERT_TRUE(ask);
    editor.reset();  // the editor goes while asking
    QApplication::processEvents();
    EXPECT_TRUE(
        QFile::exists(*LatheDrawingStore(services).folder() + "/" + LatheDrawingStore::recoveryFileName));

    open();
    ask = dialog("restoreDialog");
    ASSERT_TRUE(ask);
    const double emptyScale = editor->drawing().view.scaleX;
    ask->findChild<QPushButton*>("yes")->click();
    EXPECT_EQ(editor->drawing().elements.size(), 11u);
    // Saved nowhere but in the copy: leaving asks, and the copy stays meanwhile.
    EXPECT_TRUE(editor->drawing().hasUnsavedChanges);
    // The view follows the restored Ø30 × 58 stock at once.
    EXPECT_GT(editor->drawing().view.scaleX, emptyScale);
    editor->requestExit();
    EXPECT_TRUE(dialog("exitDialog"));
    EXPECT_TRUE(closed.empty());
    EXPECT_TRUE(QFileInfo::exists(recoveryPath()));
}

TEST_F(EditorFixture, BorePartAndChamferDialogsApplyOnlyValidInput)
{
    editor->runCommand("bore");
    QDialog* bore = dialog("boreDialog");
    ASSERT_TRUE(bore);
    EXPECT_FALSE(bore->findChild<QPushButton*>("removeBore")) << "no bore, nothing to remove";
    auto* field = bore->findChild<QLineEdit*>("boreDiameter");
    EXPECT_TRUE(field->text().isEmpty());
    field->setText("50");  // the raw diameter itself
    bore->findChild<QPushButton*>("confirm")->click();
    EXPECT_TRUE(bore->isVisible());
    EXPECT_FALSE(editor->drawing().boreDiameter);
    field->setText("49,9");
    bore->findChild<QPushButton*>("confirm")->click();
    EXPECT_EQ(editor->drawing().boreDiameter, 49.9);
    EXPECT_FALSE(editor->drawing().hasUnsavedChanges) << "a setting, not an edit";

    editor->runCommand("milling_workpiece");
    QDialog* part = dialog("partDimensionsDialog");
    ASSERT_TRUE(part);
    part->findChild<QLineEdit*>("partL")->setText("80");
    part->findChild<QLineEdit*>("partP")->setText("40");
    part->findChild<QLineEdit*>("partH")->setText("30");
    part->findChild<QPushButton*>("apply")->click();
    EXPECT_EQ(editor->drawing().rawLength, 80.0);
    EXPECT_EQ(editor->drawing().rawDiameter, 40.0);

    struct Case {
        const char* text;
        double angle;
    };
    for (const Case& c :
         {Case{"22,5", 22.5}, Case{"90", 22.5}, Case{"0", 22.5}, Case{"-5", 22.5}, Case{" 30 ", 30}}) {
        editor->runCommand("chamfer_angle");
        QDialog* chamfer = dialog("chamferAngleDialog");
        ASSERT_TRUE(chamfer) << c.text;
        chamfer->findChild<QLineEdit*>("chamferAngle")->setText(c.text);
        chamfer->findChild<QPushButton*>("apply")->click();
        QApplication::processEvents();
        EXPECT_EQ(editor->drawing().chamferAngle, c.angle) << c.text;
    }
}

TEST_F(EditorFixture, RawStockDialogTable)
{
    struct Case {
        const char* diameter;
        const char* length;
        bool applied;
        double d, l;
    };
    // Starting from Ø50 × 100 with a bore of 30.
    const Case cases[] = {
        {"0", "120", false, 50, 100}, {"-5", "120", false, 50, 100},    {"abc", "120", false, 50, 100},
        {"", "120", false, 50, 100},  {"80,5", "120", true, 80.5, 120},
    };
    for (const Case& c : cases) {
        editor->drawing().rawDiameter = 50;
        editor->drawing().rawLength = 100;
        editor->runCommand("rawstock");
        QDialog* ask = dialog("rawStockDialog");
        ASSERT_TRUE(ask) << c.diameter;
        ask->findChild<QLineEdit*>("rawDiameter")->setText(c.diameter);
        ask->findChild<QLineEdit*>("rawLength")->setText(c.length);
        ask->findChild<QPushButton*>("apply")->click();
        EXPECT_EQ(ask->isVisible(), !c.applied) << c.diameter;
        EXPECT_EQ(editor->drawing().rawDiameter, c.d) << c.diameter;
        EXPECT_EQ(editor->drawing().rawLength, c.l) << c.diameter;
        if (ask->isVisible())
            ask->reject();
        QApplication::processEvents();
    }
    // A bore as wide as the new stock goes; a narrower one stays.
    for (auto [diameter, kept] : {std::pair{"30", false}, std::pair{"31", true}}) {
        editor->drawing().boreDiameter = 30.0;
        editor->runCommand("rawstock");
        QDialog* ask = dialog("rawStockDialog");
        ASSERT_TRUE(ask);
        ask->findChild<QLineEdit*>("rawDiameter")->setText(diameter);
        ask->findChild<QPushButton*>("apply")->click();
        EXPECT_EQ(editor->drawing().boreDiameter.has_value(), kept) << diameter;
        QApplication::processEvents();
    }
}

TEST_F(EditorFixture, TheWheelTurnedAwayZoomsInAndTowardsZoomsOut)
{
    QWidget* canvas = &editor->canvas();
    const QPointF at(canvas->width() / 2.0, canvas->height() / 2.0);
    const auto turn = [&](int angle) {
        QWheelEvent wheel(at, canvas->mapToGlobal(at), {}, QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
    };
    turn(120);  // away from the user
    EXPECT_DOUBLE_EQ(editor->drawing().view.zoom, 1.12);
    turn(-120);
    EXPECT_DOUBLE_EQ(editor->drawing().view.zoom, 1.12 * 0.89);
}

TEST_F(EditorFixture, ADialogAskedForByAPressOpensAfterTheEvent)
{
    editor->findChild<QToolButton*>("tool_chamfer")->click();
    QWidget* canvas = &editor->canvas();
    const QPoint at(canvas->width() / 2, canvas->height() / 3);
    QTest::mousePress(canvas, Qt::LeftButton, {}, at);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
    // Nothing is made inside the release: the dialog comes from the loop.
    EXPECT_TRUE(editor->drawing().elements.empty());
    EXPECT_TRUE(editor->controller().hasDeferred());
    const auto openDialog = [this](const char* name) -> QDialog* {
        for (auto* d : editor->findChildren<QDialog*>(QLatin1String(name)))
            if (d->isVisible())
                return d;
        return nullptr;
    };
    EXPECT_FALSE(openDialog("newChamferDialog"));
    QApplication::processEvents();
    // The chamfer's own dialog asks first; it creates the chamfer, in one
    // undo step.
    QDialog* ask = openDialog("newChamferDialog");
    ASSERT_TRUE(ask);
    EXPECT_TRUE(editor->drawing().elements.empty());
    ask->findChild<QPushButton*>("apply")->click();
    QApplication::processEvents();
    ASSERT_EQ(editor->drawing().elements.size(), 1u);
    EXPECT_EQ(editor->drawing().elements[0].type, ElementType::chamfer);
    EXPECT_EQ(editor->drawing().undoStack.size(), 1u);

    // A double click on its start point opens that point's dialog after
    // the event, which changes nothing when cancelled.
    editor->findChild<QToolButton*>("tool_select")->click();
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, at);
    EXPECT_FALSE(openDialog("pointEditDialog"));
    QApplication::processEvents();
    QDialog* edit = openDialog("pointEditDialog");
    ASSERT_TRUE(edit);
    edit->findChild<QPushButton*>("cancel")->click();
    QApplication::processEvents();
    EXPECT_EQ(editor->drawing().undoStack.size(), 1u);
    EXPECT_EQ(editor->drawing().elements.size(), 1u);
}

TEST_F(EditorFixture, TheTracerBarConfirmsStepsBackAndCancelsWithTheMouse)
{
    editor->runCommand("sample");
    QApplication::processEvents();
    auto* bar = editor->findChild<QWidget*>(QStringLiteral("tracerBar"));
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible());
    editor->findChild<QToolButton*>(QStringLiteral("tool_tracer"))->click();
    QApplication::processEvents();
    ASSERT_TRUE(bar->isVisible());
    LatheDrawing& d = editor->drawing();
    const CadElement& first = d.elements.at(0);
    ASSERT_EQ(first.type, ElementType::line);
    const auto click = [this](MachinePoint m) {
        const CanvasPoint p = editor->drawing().view.modelToScreen(m);
        QTest::mouseClick(&editor->canvas(), Qt::LeftButton, {}, QPoint(qRound(p.x), qRound(p.y)));
        QApplication::processEvents();
    };
    const auto press = [bar](const char* name) {
        auto* b = bar->findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_TRUE(b) << name;
        b->click();
        QApplication::processEvents();
    };
    click(first.mc.at(0));
    click(first.mc.at(1));
    const ControllerState& s = editor->controller().state();
    ASSERT_EQ(s.tracerPoints.size(), 2u);
    ASSERT_EQ(s.tracerPath.size(), 1u) << "the two ends of the first line";
    press("tracerStepBack");
    EXPECT_EQ(s.tracerPoints.size(), 1u);
    EXPECT_TRUE(s.tracerPath.empty());
    press("tracerCancel");
    EXPECT_FALSE(s.tracerActive);
    EXPECT_TRUE(s.tracerPoints.empty());

    click(first.mc.at(0));
    click(first.mc.at(1));
    press("tracerConfirm");
    ASSERT_TRUE(first.layerId);
    EXPECT_EQ(d.profile.manualChain, std::vector<std::string>{*first.layerId});
    EXPECT_EQ(editor->controller().tool(), AdvancedDrawingTool::select);
    EXPECT_EQ(editor->tool(), DrawingTool::select) << "the tools bar follows";
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(editor->findChild<QToolButton*>(QStringLiteral("tool_select"))->isChecked());
}

TEST_F(EditorFixture, AToolWithoutItsHandlerDrawsNothing)
{
    QWidget* canvas = &editor->canvas();
    editor->setTool(DrawingTool::fillet);  // the line tool was active before
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(canvas, QPoint(500, 200));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(500, 200));
    QApplication::processEvents();
    EXPECT_TRUE(editor->drawing().elements.empty());
    EXPECT_TRUE(editor->drawing().undoStack.empty());
}

TEST(TitleBlockLogo, TheOldLogoGoesOnlyWhenTheNewOneIsStored)
{
    testing::TestServices services;
    const QString folder = services.services().folders.applicationSupport + "/cartiglio";
    QDir().mkpath(folder);
    QFile old(folder + "/logo_1.png");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QImage wide(1600, 400, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    QByteArray bytes;
    {
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        wide.save(&b, "JPG");
    }
    const auto png = logoPng(bytes);
    ASSERT_TRUE(png);
    EXPECT_EQ(QImage::fromData(*png).width(), 1200);
    EXPECT_FALSE(logoPng("not an image"));
    EXPECT_TRUE(QFile::exists(folder + "/logo_1.png"));
    const auto stored = storeLogo(folder, *png, 2);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, folder + "/logo_2.png");
    EXPECT_FALSE(QFile::exists(folder + "/logo_1.png"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"logo_2.png"});
}

TEST(DecimalFields, CommaAndPointBothRead)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    for (const Case& c : {Case{"80,5", 80.5}, Case{"120", 120.0}, Case{" 1.25 ", 1.25},
                          Case{"abc", std::nullopt}, Case{"", std::nullopt}, Case{"1,2,3", std::nullopt}}) {
        EXPECT_EQ(readDecimal(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

// The rows that leave the editor for the home, the mill and the lathe's
// CAD/CAM tutorials: off until the application has them, then each calls
// its section once, and the tutorials open as a page titled for the lathe.
TEST_F(EditorFixture, TheHomeMillAndTutorialRowsReachTheirSections)
{
    ui::HeaderHooks saved = ui::headerHooks();
    ui::headerHooks() = {};
    MenuRows m = openMenu(*editor);
    for (const char* id : {"back_to_dorvilex", "fresa", "tutorial"})
        EXPECT_FALSE(m.byId[id]->isEnabled()) << id;

    int homeAsked = 0;
    int millOpened = 0;
    QStringList topics;
    LatheCadEditor* const shown = editor.get();
    ui::headerHooks().confirmLeaveToHome = [&](QWidget* from) {
        EXPECT_EQ(from, shown);
        ++homeAsked;
    };
    ui::headerHooks().addSimulator({QStringLiteral("fresa"), QStringLiteral("appheader.fresatrice"),
                                    QString(), QString(), [&](QWidget*) { ++millOpened; }});
    ui::headerHooks().tutorialTopic = [&](const QString& category, const QString& titleKey) {
        topics << category + QLatin1Char('|') + titleKey;
        return new QWidget;
    };
    ui::Navigator nav(QStringLiteral("editorTest"));
    nav.push(editor.release(), QStringLiteral("lathe_cad"));
    ASSERT_EQ(nav.topPage(), shown);
    m = openMenu(*shown);
    for (const char* id : {"back_to_dorvilex", "fresa", "tutorial"})
        EXPECT_TRUE(m.byId[id]->isEnabled()) << id;
    EXPECT_EQ(m.byId["back_to_dorvilex"]->text(), "appheader.home");
    EXPECT_EQ(m.byId["fresa"]->text(), "appheader.fresatrice");
    m.byId["back_to_dorvilex"]->trigger();
    m.byId["fresa"]->trigger();
    EXPECT_EQ(homeAsked, 1);
    EXPECT_EQ(millOpened, 1);
    EXPECT_TRUE(closed.empty()) << "the editor stays until the shell leaves";
    m.byId["tutorial"]->trigger();
    EXPECT_EQ(topics, QStringList{"cadcam_tornio|lathe.cad_tutorialLathe"});
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_EQ(nav.topName(), QStringLiteral("tutorial"));
    ui::headerHooks() = saved;
}

// The editor in a root that carries the application's theme, as the
// application's window does.
struct ThemedEditor : ::testing::Test {
    testing::TestServices services;
    ui::ThemeProvider theme{services.services().preferences};
    QWidget root;
    core::Subscription follow{theme, [this] { ui::applyTheme(&root, theme.isDark(false)); }};
    LatheCadEditor* editor = nullptr;

    void SetUp() override
    {
        theme.setThemeMode(ui::ThemeMode::dark);
        ui::ProviderScope::provide(&root, &theme);
        ui::applyTheme(&root, true);
        ui::setAssetRoot(dorvilex::testing::sourceRoot() + "/assets");
        auto* column = new QVBoxLayout(&root);
        editor = new LatheCadEditor(services, {});
        column->addWidget(editor);
        root.resize(1280, 720);
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
        QApplication::processEvents();
    }
};

// The header's menu button and its menu: their icons stand out from their
// ground in both themes (the menu is a window of its own and took the
// platform's light palette), a disabled row is faint (its etched label was
// the brightest of the dark menu), and both follow a switch.
TEST_F(ThemedEditor, TheMenuButtonAndItsMenuReadInBothThemes)
{
    auto* button = editor->findChild<QToolButton*>(QStringLiteral("latheCadMenu"));
    ASSERT_TRUE(button);
    auto* menu = editor->findChild<QMenu*>(QStringLiteral("latheCadMenuPopup"));
    ASSERT_TRUE(menu);
    for (const ui::ThemeMode mode : {ui::ThemeMode::dark, ui::ThemeMode::light, ui::ThemeMode::dark}) {
        theme.setThemeMode(mode);
        QApplication::processEvents();
        const bool dark = mode == ui::ThemeMode::dark;
        const char* what = dark ? "dark" : "light";
        // From the window, the header's ground under the button included.
        const QImage picture = root.grab(QRect(button->mapTo(&root, QPoint(0, 0)), button->size())).toImage();
        // The icon stands first, left to right, after the 6 px padding.
        const testing::InkContrast buttonIcon
            = testing::inkContrast(picture.copy(0, 0, 6 + 20 + 4, picture.height()));
        EXPECT_GE(buttonIcon.contrast, 4.5) << what;
        EXPECT_EQ(testing::relativeLuminance(buttonIcon.background) < 0.2, dark) << what;

        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        QApplication::processEvents();
        const QImage rows = menu->grab().toImage();
        // The line tool's row, its icon at the row's start.
        QAction* lineRow = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String("menuTool_line"))
                lineRow = a;
        ASSERT_TRUE(lineRow);
        const QRect row = menu->actionGeometry(lineRow);
        const testing::InkContrast rowIcon
            = testing::inkContrast(rows.copy(row.left(), row.top(), 32, row.height()));
        EXPECT_GE(rowIcon.contrast, 3.0) << what;
        EXPECT_EQ(testing::relativeLuminance(rowIcon.background) < 0.2, dark) << what;
        // Redo, with nothing to redo, is faint: icon and label.
        QAction* redoRow = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String("redo"))
                redoRow = a;
        ASSERT_TRUE(redoRow && !redoRow->isEnabled());
        const QRect off = menu->actionGeometry(redoRow);
        const QRect on = menu->actionGeometry(lineRow);
        const double offInk = testing::inkContrast(rows.copy(off)).contrast;
        const double onInk = testing::inkContrast(rows.copy(on)).contrast;
        EXPECT_LT(offInk, 3.0) << what;
        EXPECT_GE(onInk, 4.5) << what;
        menu->hide();
    }
}

// The title block's long form scrolls on the dark ground with a scroll bar
// of that ground, not the platform's light one.
TEST_F(ThemedEditor, TheTitleBlockScrollsWithADarkScrollBarInTheDarkTheme)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        root.setLayoutDirection(direction);
        QApplication::processEvents();
        editor->runCommand(QStringLiteral("titleblock"));
        QApplication::processEvents();
        QDialog* form = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w);
                d && d->isVisible() && d->objectName() == "titleBlockDialog")
                form = d;
        ASSERT_TRUE(form);
        form->resize(640, 420);
        QApplication::processEvents();
        auto* scroll = form->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        QScrollBar* bar = scroll->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible()) << "the form is taller than the dialog";
        // From the dialog, the bar and a strip either side of it: no light
        // line there (the platform's bar and frame were near-white, and from
        // right to left the scroll area's own ground showed white beside it).
        const QRect around = QRect(bar->mapTo(form, QPoint(0, 0)), bar->size()).adjusted(-3, 0, 3, 0);
        const QImage picture = form->grab(around).toImage();
        double brightest = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                brightest = std::max(brightest, testing::relativeLuminance(picture.pixel(x, y)));
        EXPECT_LT(brightest, 0.5) << (direction == Qt::LeftToRight ? "left to right" : "right to left");
        form->reject();
        QApplication::processEvents();
    }
}

// A new line is stored black: its layer's type icon is drawn light on the
// dark panel, as the canvas draws the line, and black in the light theme.
TEST_F(ThemedEditor, ABlackLayersTypeIconTakesTheThemesInk)
{
    LatheDrawing& d = editor->drawing();
    CadElement line;
    line.mc = {{20, 0}, {20, 30}};
    d.reproject(line);
    d.addElement(line);
    ASSERT_EQ(d.profile.layers.back().color, 0xFF000000u);
    editor->findChild<QToolButton*>(QStringLiteral("profilePanel"))->click();
    QApplication::processEvents();
    for (const ui::ThemeMode mode : {ui::ThemeMode::dark, ui::ThemeMode::light}) {
        theme.setThemeMode(mode);
        QApplication::processEvents();
        auto* type = editor->findChild<QLabel*>(QStringLiteral("layerType"));
        ASSERT_TRUE(type && type->isVisible());
        const QImage icon = type->pixmap().toImage();
        double brightest = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width() * 13 / 20; ++x)  // left of the connection dot
                if (qAlpha(icon.pixel(x, y)) > 200)
                    brightest = std::max(brightest, testing::relativeLuminance(icon.pixel(x, y)));
        if (mode == ui::ThemeMode::dark)
            EXPECT_GT(brightest, 0.6) << "dark";
        else
            EXPECT_LT(brightest, 0.05) << "light";
    }
}

// What is printed and kept as a saved drawing's preview is a white sheet in
// the dark theme too, without the snap marker under the pointer.
TEST_F(ThemedEditor, ThePrintedAndPreviewedCanvasIsAWhiteSheetWithoutThePointersMarks)
{
    QWidget* canvas = editor->findChild<QWidget*>(QStringLiteral("latheCadCanvas"));
    ASSERT_TRUE(canvas);
    // An empty drawing, the pointer on the stock's corner at Z0: the canvas
    // shows the marker, the only thing drawn in its blue.
    const CanvasPoint corner = editor->drawing().view.modelToScreen({editor->drawing().rawDiameter, 0});
    QTest::mouseMove(canvas, QPoint(qRound(corner.x), qRound(corner.y)));
    QApplication::processEvents();
    const QImage onScreen = canvas->grab().toImage();
    const auto count = [](const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) | 0xFF000000u) == colour;
        return n;
    };
    constexpr QRgb marker = 0xFF2196F3;
    ASSERT_GT(count(onScreen, marker), 0) << "the snap marker is on the canvas";
    const QImage sheet = editor->renderCanvas(1.0);
    EXPECT_EQ(sheet.pixel(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(count(sheet, marker), 0);
}

// In the lathe's page the editor stands beside the machine's panel, on the
// page's dark ground, narrower than the window: in the light theme it keeps
// a ground its dark ink reads on, and its tools scroll sideways with their
// whole names instead of being squeezed.
TEST(EditorInTheLathesPage, KeepsItsGroundAndScrollsItsToolsWithTheirWholeNames)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const char* what = direction == Qt::LeftToRight ? "left to right" : "right to left";
        testing::TestServices services;
        ui::ThemeProvider theme{services.services().preferences};
        theme.setThemeMode(ui::ThemeMode::light);
        QWidget root;
        root.setLayoutDirection(direction);
        ui::ProviderScope::provide(&root, &theme);
        ui::applyTheme(&root, false);
        ui::setAssetRoot(dorvilex::testing::sourceRoot() + "/assets");
        auto* rootColumn = new QVBoxLayout(&root);
        rootColumn->setContentsMargins(0, 0, 0, 0);
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("lathePage"));
        page->setAttribute(Qt::WA_StyledBackground);
        page->setStyleSheet(QStringLiteral("#lathePage { background: #0B1220; }"));
        rootColumn->addWidget(page);
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(8, 8, 8, 8);
        auto* editor = new LatheCadEditor(services, {});
        row->addWidget(editor, 1);
        auto* machinePanel = new QWidget;
        machinePanel->setFixedWidth(320);
        row->addWidget(machinePanel);
        root.resize(1280, 720);
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
        QApplication::processEvents();

        auto* hint = editor->findChild<QLabel*>(QStringLiteral("toolHint"));
        ASSERT_TRUE(hint);
        const QImage hintPicture = root.grab(QRect(hint->mapTo(&root, QPoint(0, 0)), hint->size())).toImage();
        EXPECT_GE(testing::inkContrast(hintPicture).contrast, 4.5) << what;

        auto* scroll = editor->findChild<QScrollArea*>(QStringLiteral("latheCadToolsScroll"));
        ASSERT_TRUE(scroll);
        EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0) << "twenty names do not fit in about 930 px";
        const auto tool
            = [&](const char* name) { return editor->findChild<QToolButton*>(QString::fromLatin1(name)); };
        const auto inSight = [&](QToolButton* b) {
            return scroll->viewport()->rect().contains(
                QRect(b->mapTo(scroll->viewport(), QPoint(0, 0)), b->size()));
        };
        for (auto* b :
             editor->findChild<QWidget*>(QStringLiteral("latheCadTools"))->findChildren<QToolButton*>()) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString() << " " << what;
            EXPECT_GE(b->height(), b->sizeHint().height()) << b->objectName().toStdString() << " " << what;
        }
        // The editor opens on the line tool, in sight at the bar's start.
        ASSERT_TRUE(tool("tool_line") && tool("tool_pan"));
        EXPECT_TRUE(inSight(tool("tool_line"))) << what;
        // Chosen from the menu, the last tool is scrolled into sight.
        editor->setTool(DrawingTool::pan);
        QApplication::processEvents();
        EXPECT_TRUE(inSight(tool("tool_pan"))) << what;
    }
}

}  // namespace
}  // namespace dorvilex::lathe_cad
