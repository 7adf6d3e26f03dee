#include "app/cad/sketcher_view/CadCamReport.h"
#include "app/cad/sketcher_view/CadCamSidePanel.h"
#include "app/cad/sketcher_view/CadSketchToolbar.h"
#include "app/cad/sketcher_view/OperationDepthField.h"

#include "app/core/base/PreferencesStore.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "tests/support/InkContrast.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempPreferences.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <QToolButton>

using namespace dorvilex;
using namespace dorvilex::cad;
using Json = nlohmann::ordered_json;

namespace {

viewer::AssetBundle assets()
{
    return viewer::AssetBundle(dorvilex::testing::sourceAssets(), dorvilex::testing::threeRoot());
}

// The text of `layout` as one line in a right-to-left paragraph, where each
// character's cursor place shows the order it is drawn in.
QTextLine rightToLeftLine(QTextLayout& layout)
{
    QTextOption rtl;
    rtl.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(rtl);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    layout.endLayout();
    return line;
}

// A root that provides the theme, dark at first, as the page's window does,
// with the panel or the strip shown in it.
struct ThemedRoot {
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    ui::ThemeProvider theme{prefs.store()};
    QWidget root;

    // `filled`: the root paints its own ground, as the page under the strip.
    explicit ThemedRoot(bool filled = false)
    {
        if (filled)
            root.setAutoFillBackground(true);
        ui::ProviderScope::provide(&root, &theme);
        theme.setThemeMode(ui::ThemeMode::dark);
    }

    CadCamSidePanel* sidePanel()
    {
        return new CadCamSidePanel(
            assets(), [](const QString& k) { return k; }, false, {}, &root);
    }
    // The panel alone in the shown root, both `width` × `height`.
    CadCamSidePanel* shownSidePanel(int width, int height)
    {
        auto* panel = sidePanel();
        panel->resize(width, height);
        root.resize(width, height);
        root.show();
        return panel;
    }
    CadSketchToolbar* toolbar(const SketchToolbarOptions& options)
    {
        return new CadSketchToolbar(
            assets(), [](const QString& k) { return k; }, options, &root);
    }
};

QStringList keysOf(const std::vector<SketchTool>& group)
{
    QStringList out;
    for (const SketchTool& t : group)
        out << QString::fromLatin1(t.key);
    return out;
}

}  // namespace

TEST(SketchToolbar, EachHostSeesItsToolsInGroupsAndEveryIconKeyHasItsFile)
{
    int all = 0;
    for (const auto& g : sketchToolGroups())
        all += int(g.size());
    EXPECT_EQ(all, 35);
    const auto lathe = visibleToolGroups(latheHiddenTools());
    ASSERT_EQ(lathe.size(), 4u);  // the regions group goes whole
    EXPECT_EQ(keysOf(lathe[1]).first(), QStringLiteral("trim"));
    const auto printer = visibleToolGroups(printerHiddenTools());
    ASSERT_EQ(printer.size(), 4u);  // the profile group goes whole
    EXPECT_EQ(keysOf(printer[0]),
              (QStringList{"hand", "select", "line", "obline", "arc", "circle", "facing", "hole"}));

    const std::tuple<const char*, bool, bool, const char*> icons[] = {
        {"groove", true, false, "assets/icons/cadcam/08_gola.svg"},
        {"facing", true, false, "assets/icons/cadcam/tornio/facing.svg"},
        {"dim_diam", true, false, ""},
        {"trace2", true, false, ""},
        {"region", true, true, "assets/icons/cadcam/duotone/region.svg"},
        {"line", true, true, "assets/icons/cadcam/tornio/line.svg"},
        {"open", false, false, "assets/icons/cadcam/16_apri_disegno.svg"},
        {"fillet", false, false, ""},
    };
    for (const auto& [key, duo, lathe3, file] : icons)
        EXPECT_EQ(cadCamIconKey(QString::fromLatin1(key), duo, lathe3), QString::fromLatin1(file)) << key;
    // Every file any lookup can give is there.
    for (const auto& g : sketchToolGroups())
        for (const SketchTool& t : g)
            for (bool duo : {false, true})
                for (bool l : {false, true}) {
                    const QString f = cadCamIconKey(QString::fromLatin1(t.key), duo, l);
                    if (!f.isEmpty()) {
                        EXPECT_TRUE(assets().fileOf(f).has_value()) << f.toStdString();
                    }
                }
}

TEST(SketchToolbar, TheHostsToolIsHighlightedAndAPressOnlyCallsTheHostBack)
{
    QStringList pressed;
    SketchToolbarOptions o;
    o.selectedTool = QStringLiteral("line");
    o.duotoneIcons = true;
    o.hiddenTools = millingHiddenTools();
    o.onToolSelected = [&](const QString& k) { pressed << k; };
    CadSketchToolbar bar(
        assets(), [](const QString& k) { return QStringLiteral("T:") + k; }, o);
    bar.resize(60, 900);
    bar.show();
    const auto buttons = bar.widget()->findChildren<QToolButton*>();
    EXPECT_EQ(buttons.size(), 35 - 7);
    EXPECT_EQ(bar.widget()->findChildren<QFrame*>(QStringLiteral("cadSketchDivider")).size(), 4);
    auto* trim = bar.widget()->findChild<QToolButton*>(QStringLiteral("cadTool_trim"));
    ASSERT_TRUE(trim);
    EXPECT_EQ(trim->toolTip(), QStringLiteral("T:lathe.cadt_trim"));
    EXPECT_EQ(bar.widget()->findChild<QToolButton*>(QStringLiteral("cadTool_groove")), nullptr);
    QTest::mouseClick(trim, Qt::LeftButton);
    EXPECT_EQ(pressed, QStringList{QStringLiteral("trim")});
}

TEST(SketchReport, TheReportSplitsIntoEntitiesOperationsLayersPlateAndName)
{
    const Json list = Json::parse(R"([
        {"type":"line","id":1,"layer":"A","pts":[]},
        {"ops":[{"id":"op1","type":"pocket","label":"Tasca prof. 5","suppressed":1,"depth":5,"through":true,"layer":"A"},3]},
        {"layers":[{"name":"A","count":2.9,"hidden":true,"locked":"yes","active":true},"x"]},
        {"plate":{"thickness":-1,"fromDrawing":true}},
        {"doc":{"name":"  Flangia  "}},
        {"type":"circle","id":2,"dxfLayer":"A","opId":"op1"},
        7
    ])");
    const CadCamReport r = readCadCamReport(list);
    ASSERT_EQ(r.entities.size(), 2u);
    ASSERT_EQ(r.operations.size(), 1u);
    EXPECT_EQ(r.operations[0], (CadCamOperation{"op1", "pocket", "Tasca prof. 5", false, 5.0, true, "A"}));
    ASSERT_EQ(r.layers.size(), 1u);
    EXPECT_EQ(r.layers[0], (CadCamLayer{"A", 2, true, false, true}));
    EXPECT_FALSE(r.plateThickness.has_value());
    EXPECT_TRUE(r.plateFromDrawing);
    EXPECT_EQ(r.documentName, QStringLiteral("Flangia"));

    const std::pair<const char*, const char*> names[]
        = {{"Tasca 1 prof. 5", "Tasca 1"}, {" prof. 5", " prof. 5"}, {"Foro", "Foro"}};
    for (const auto& [label, shown] : names)
        EXPECT_EQ(operationDisplayName(QString::fromUtf8(label)), QString::fromUtf8(shown));
    const std::pair<double, const char*> depths[]
        = {{2.0, "2"}, {1.23456, "1.235"}, {0.5, "0.5"}, {10.0005, "10.001"}};
    for (const auto& [mm, text] : depths)
        EXPECT_EQ(depthText(mm), QString::fromLatin1(text)) << mm;
}

TEST(SketchPanel, RowsFollowTheLayersAndANewReportTouchesOnlyWhatChanged)
{
    const auto tr = [](const QString& k) {
        return k == QLatin1String("lathe.cadt_line") ? QStringLiteral("Linea") : k;
    };
    Json list = Json::parse(R"([
        {"type":"line","id":1,"layer":"A"},{"type":"line","id":2,"layer":"B"},{"type":"line","id":3,"layer":"A"},
        {"type":"circle","id":4,"layer":"A","opId":"op1"},{"type":"gizmo","dxfLayer":"B"},
        {"layers":[{"name":"A","count":2,"active":true},{"name":"B","count":2}]},
        {"ops":[{"id":"op1","type":"pocket","label":"Tasca prof. 2","depth":2,"layer":"A"}]}
    ])");
    QStringList texts;
    for (const PanelRow& r : panelRows(readCadCamReport(list), tr))
        texts << r.text;
    EXPECT_EQ(texts, (QStringList{"A  (2)", "Linea 1", "Linea 3", "B  (2)", "Linea 2", "gizmo 1",
                                  "Tasca \u00b7 2 mm"}));

    QStringList selected;
    QStringList active;
    SidePanelActions a;
    a.onSelectEntity = [&](int id) { selected << QString::number(id); };
    a.onSetActiveLayer = [&](const QString& l) { active << l; };
    CadCamSidePanel panel(assets(), tr, true, a);
    panel.resize(260, 600);
    panel.show();
    panel.setReport(readCadCamReport(list));
    QSignalSpy resets(panel.model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(panel.model(), &QAbstractItemModel::dataChanged);
    // The page selects line 3: one row changes, nothing is rebuilt.
    list[2]["sel"] = true;
    panel.setReport(readCadCamReport(list));
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex().row(), 2);
    EXPECT_EQ(changes[0][1].toModelIndex().row(), 2);
    // A new record changes the rows: the list starts again.
    list.insert(list.begin(), Json::parse(R"({"type":"line","id":9,"layer":"A"})"));
    panel.setReport(readCadCamReport(list));
    EXPECT_EQ(resets.count(), 1);

    QListView* view = panel.list();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(panel.model()->index(1)).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(panel.model()->index(4)).center());
    EXPECT_EQ(selected, QStringList{QStringLiteral("9")});
    EXPECT_EQ(active, QStringList{QStringLiteral("B")});
}

TEST(OperationDepthField, CommitsAnEditedDepthOnceAndRestoresWhatIsNoDepth)
{
    std::vector<std::pair<QString, double>> reported;
    OperationDepthField field(QStringLiteral("op7"), 3.0, QStringLiteral("Prof."),
                              [&](const QString& id, double mm) { reported.emplace_back(id, mm); });
    EXPECT_EQ(field.edit()->text(), QStringLiteral("3"));
    const struct {
        const char* typed;
        std::optional<double> reports;  // none: nothing reported
        const char* textAfter;
    } steps[] = {
        {"2,5", 2.5, "2,5"},  // a decimal comma reads, the text stays as typed
        {"2,5", std::nullopt, "2,5"},  // left again unchanged
        {"2.5000", std::nullopt, "2.5000"},  // the same value
        {"-1", std::nullopt, "3"},  // back to the operation's depth
        {"abc", std::nullopt, "3"},
        {"", std::nullopt, "3"},
        {"0", 0.0, "0"},  // zero is a depth
        {" 4.125 ", 4.125, " 4.125 "},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed);
        const std::size_t before = reported.size();
        field.edit()->setText(QString::fromUtf8(s.typed));
        field.commit();
        ASSERT_EQ(reported.size(), before + (s.reports ? 1 : 0));
        if (s.reports) {
            EXPECT_EQ(reported.back().first, QStringLiteral("op7"));
            EXPECT_DOUBLE_EQ(reported.back().second, *s.reports);
        }
        EXPECT_EQ(field.edit()->text(), QString::fromUtf8(s.textAfter));
    }
    // A depth changed elsewhere shows after the next refused commit.
    field.setOperationDepth(1.2346);
    field.edit()->setText(QStringLiteral("x"));
    field.commit();
    EXPECT_EQ(field.edit()->text(), QStringLiteral("1.235"));
}

TEST(OperationDepthField, SubmittingThenLeavingReportsOnceFromTheRowsField)
{
    std::vector<std::pair<QString, double>> reported;
    SidePanelActions a;
    a.onSetOperationDepth = [&](const QString& id, double mm) { reported.emplace_back(id, mm); };
    QStringList edited;
    a.onEditOperation = [&](const QString& id) { edited << id; };
    CadCamSidePanel panel(
        assets(), [](const QString& k) { return k; }, true, a);
    panel.resize(320, 400);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const Json list = Json::parse(R"([
        {"type":"line","id":1,"layer":"A"},
        {"ops":[{"id":"op1","type":"pocket","label":"Tasca prof. 2","depth":2,"layer":"A"},
                {"id":"op2","type":"drill","label":"Foro prof. 1.25","depth":1.25,"layer":"A"}]}
    ])");
    panel.setReport(readCadCamReport(list));
    QListView* view = panel.list();
    const auto fieldAt = [&](int row) {
        return qobject_cast<OperationDepthField*>(view->indexWidget(panel.model()->index(row)));
    };
    EXPECT_FALSE(fieldAt(0));  // an entity row has none
    ASSERT_TRUE(fieldAt(1));
    ASSERT_TRUE(fieldAt(2));
    EXPECT_EQ(fieldAt(2)->operationId(), QStringLiteral("op2"));
    EXPECT_EQ(fieldAt(2)->edit()->text(), QStringLiteral("1.25"));
    // The row's own text keeps its line above the field, which stays inside the row.
    QApplication::processEvents();
    const QRect rowRect = view->visualRect(panel.model()->index(1));
    const QRect editRect(fieldAt(1)->edit()->mapTo(view->viewport(), QPoint(0, 0)),
                         fieldAt(1)->edit()->size());
    EXPECT_GE(editRect.top(), rowRect.top() + QFontMetrics(view->font()).height())
        << "the field covers the text";
    EXPECT_LE(editRect.bottom(), rowRect.bottom());

    QLineEdit* edit = fieldAt(1)->edit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("3,5"));
    QTest::keyClick(edit, Qt::Key_Return);
    view->setFocus();  // leaving the field
    QApplication::processEvents();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], (std::pair<QString, double>{QStringLiteral("op1"), 3.5}));
    // The same report again keeps the field and its text.
    OperationDepthField* kept = fieldAt(1);
    panel.setReport(readCadCamReport(list));
    EXPECT_EQ(fieldAt(1), kept);
    EXPECT_EQ(kept->edit()->text(), QStringLiteral("3,5"));
    // A click beside the field still reaches the row.
    QTest::mouseClick(kept, Qt::LeftButton, {}, QPoint(4, kept->height() / 2));
    EXPECT_EQ(edited, QStringList{QStringLiteral("op1")});
}

// The side panel beside the page takes the application's theme: its ground
// is dark in the dark theme and light in the light one, and follows a switch.
TEST(SketchPanel, TheGroundFollowsTheApplicationsTheme)
{
    ThemedRoot themed;
    ui::ThemeProvider& theme = themed.theme;
    auto* panel = themed.shownSidePanel(260, 300);
    const auto ground = [&] {
        QCoreApplication::processEvents();
        return panel->grab().toImage().pixelColor(panel->width() - 3, panel->height() - 3);
    };
    // An element row's ink reads on the ground: light on #0b1220, dark on #f1f5f9.
    panel->setReport(readCadCamReport(Json::parse(
        R"([{"type":"line","id":1,"layer":"A"},{"layers":[{"name":"A","count":1,"active":true}]}])")));
    const auto* list = panel->findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    const auto ink = [&] { return list->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(); };
    // #0b1220 and #f1f5f9.
    EXPECT_EQ(ground(), QColor(0x0b, 0x12, 0x20));
    EXPECT_EQ(ink(), QColor(0xe2, 0xe8, 0xf0));
    theme.setThemeMode(ui::ThemeMode::light);
    EXPECT_EQ(ground(), QColor(0xf1, 0xf5, 0xf9));
    EXPECT_EQ(ink(), QColor(0x1e, 0x29, 0x3b));
    theme.setThemeMode(ui::ThemeMode::dark);
    EXPECT_EQ(ground(), QColor(0x0b, 0x12, 0x20));
    EXPECT_EQ(ink(), QColor(0xe2, 0xe8, 0xf0));
}

// The layer and operation rows take the theme with the rest of the panel, at
// once both ways: their ground is the theme's (no navy band left on the
// light panel) and their names and icons read on it.
TEST(SketchPanel, LayerAndOperationRowsReadOnTheThemesGroundInBothThemes)
{
    ThemedRoot themed;
    ui::ThemeProvider& theme = themed.theme;
    auto* panel = themed.shownSidePanel(300, 400);
    // An active layer, a plain one, a hidden one, a live and a suppressed operation.
    panel->setReport(readCadCamReport(Json::parse(R"([{"type":"line","id":1,"layer":"A"},
        {"ops":[{"id":"op1","type":"pocket","label":"Tasca","depth":2,"layer":"A"},
                {"id":"op2","type":"drill","label":"Foratura","depth":4,"layer":"B","suppressed":true}]},
        {"layers":[{"name":"A","count":1,"active":true},{"name":"B","count":0},
                   {"name":"C","count":0,"hidden":true}]}])")));
    auto* list = panel->findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    // Rows: layer A, its line, layer B, layer C, then the two operations.
    ASSERT_EQ(list->model()->rowCount(), 6);
    struct Row {
        int row;
        const char* what;
        double text;  // the least contrast of the name against the row's ground
    } rows[] = {{0, "active layer", 4.5},
                {2, "layer", 4.5},
                {4, "operation", 4.5},
                {3, "hidden layer", 1.5},
                {5, "suppressed operation", 1.5}};
    for (const ui::ThemeMode mode : {ui::ThemeMode::light, ui::ThemeMode::dark, ui::ThemeMode::light}) {
        theme.setThemeMode(mode);
        QCoreApplication::processEvents();
        const bool dark = mode == ui::ThemeMode::dark;
        const QImage shot = list->viewport()->grab().toImage();
        for (const Row& r : rows) {
            const QRect cell = list->visualRect(list->model()->index(r.row, 0));
            ASSERT_TRUE(cell.isValid()) << r.what;
            const char* themeName = dark ? "dark" : "light";
            // The row's ground, at its far end past the text.
            const QColor ground = shot.pixelColor(cell.right() - 3, cell.center().y());
            const double lum = dorvilex::testing::relativeLuminance(ground.rgb());
            if (dark)
                EXPECT_LT(lum, 0.1) << r.what << " " << ground.name().toStdString();
            else
                EXPECT_GT(lum, 0.6) << r.what << " " << ground.name().toStdString();
            // The icon at the row's start, then the name after it.
            const int iconEnd = cell.left() + cell.height() + 4;
            const auto icon = dorvilex::testing::inkContrast(
                shot.copy(QRect(cell.left(), cell.top(), iconEnd - cell.left(), cell.height())));
            const auto name = dorvilex::testing::inkContrast(
                shot.copy(QRect(iconEnd, cell.top(), cell.width() - (iconEnd - cell.left()), cell.height())));
            EXPECT_EQ(QColor(name.background), ground) << r.what << " " << themeName;
            EXPECT_GE(name.contrast, r.text) << r.what << " " << themeName;
            EXPECT_GE(icon.contrast, r.text == 4.5 ? 3.0 : 1.3) << r.what << " icon " << themeName;
        }
    }
}

// The plate's thickness reads "10 mm" from left to right in a right-to-left
// panel too: laid out as the Arabic panel lays it, the figure stands left of
// its unit (it stood right of it, "mm 10").
TEST(SketchPanel, ThePlatesThicknessReadsLeftToRightInArabic)
{
    SidePanelActions a;
    a.onAskPlateThickness = [] {};
    CadCamSidePanel panel(
        assets(),
        [](const QString&) {
            return QStringLiteral("\u0633\u0645\u0627\u0643\u0629 \u0627\u0644\u0644\u0648\u062d");
        },
        false, a);
    panel.setReport(readCadCamReport(Json::parse(R"([{"plate":{"thickness":10,"fromDrawing":false}}])")));
    const auto* plate = panel.findChild<QPushButton*>(QStringLiteral("cadCamPlate"));
    ASSERT_NE(plate, nullptr);
    const QString text = plate->text();
    QTextLayout layout(text, plate->font());
    const QTextLine line = rightToLeftLine(layout);
    const int one = int(text.indexOf(QLatin1Char('1')));
    const int unit = int(text.indexOf(QStringLiteral("mm")));
    ASSERT_GE(one, 0);
    ASSERT_GT(unit, one);
    // Inside the figure and inside the unit, where a cursor has one place.
    EXPECT_LT(line.cursorToX(one + 1), line.cursorToX(unit + 1)) << text.toStdString();
}

// In Arabic an operation's row reads from the right: its name first, at the
// right, then its depth; a Latin name and "5 mm" keep their own order inside
// (the depth read "mm 5" and stood apart from the name).
TEST(SketchPanel, AnOperationsRowReadsRightToLeftWithItsNameAndDepthAsRuns)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    struct Restore {
        ~Restore() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } restore;
    CadCamSidePanel panel(assets(), [](const QString& k) { return k; }, false, {});
    ASSERT_EQ(panel.layoutDirection(), Qt::RightToLeft);
    const auto shown = [&](const char* label) {
        Json list = Json::array();
        list.push_back(
            {{"ops", Json::array({{{"id", "op1"}, {"type", "pocket"}, {"label", label}, {"depth", 5}}})}});
        panel.setReport(readCadCamReport(list));
        const QModelIndex last = panel.model()->index(panel.model()->rowCount() - 1);
        return panel.model()->data(last, Qt::DisplayRole).toString();
    };
    struct Case {
        const char* label;
        const char* firstLetters;  // the name's first two letters, in reading order
    };
    for (const Case c : {Case{"TASCA prof. 5", "TA"}, Case{"\u062c\u064a\u0628 prof. 5", "\u062c\u064a"}}) {
        const QString text = shown(c.label);
        SCOPED_TRACE(text.toStdString());
        QTextLayout layout(text, panel.font());
        const QTextLine line = rightToLeftLine(layout);
        const QString first = QString::fromUtf8(c.firstLetters);
        const int name = int(text.indexOf(first));
        const int five = int(text.indexOf(QLatin1Char('5')));
        const int unit = int(text.indexOf(QStringLiteral("mm")));
        ASSERT_GE(name, 0);
        ASSERT_GT(five, name);
        ASSERT_GT(unit, five);
        // Cursor places inside each run: the name stands right of the depth,
        // the figure left of its unit.
        const qreal inName = line.cursorToX(name + 1);
        EXPECT_GT(inName, line.cursorToX(five + 1));
        EXPECT_GT(inName, line.cursorToX(unit + 1));
        EXPECT_LT(line.cursorToX(five + 1), line.cursorToX(unit + 1));
        // A Latin name keeps its letters left to right, an Arabic one right to left.
        const bool latin = first.at(0).unicode() < 0x80;
        EXPECT_EQ(line.cursorToX(name + 1) < line.cursorToX(name + 2), latin);
    }
}

// The scroll bars of the palette's strip and of the side panel's rows take
// the theme's ground: the native ones stood light on the dark theme.
TEST(SketchPanel, TheScrollBarsOfTheStripAndTheRowsTakeTheTheme)
{
    ThemedRoot themed(true);
    ui::ThemeProvider& theme = themed.theme;
    QWidget& root = themed.root;
    auto* panel = themed.sidePanel();
    panel->setGeometry(0, 0, 260, 200);
    std::string records = "[";
    for (int i = 1; i <= 40; ++i)
        records += "{\"type\":\"line\",\"id\":" + std::to_string(i) + "},";
    records.back() = ']';
    panel->setReport(readCadCamReport(Json::parse(records)));
    SketchToolbarOptions o;
    o.latheIcons = true;
    auto* bar = themed.toolbar(o);
    bar->setGeometry(300, 0, bar->width(), 200);
    root.resize(400, 220);
    root.show();
    auto* list = panel->findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    for (const ui::ThemeMode mode : {ui::ThemeMode::dark, ui::ThemeMode::light, ui::ThemeMode::dark}) {
        theme.setThemeMode(mode);
        const bool dark = mode == ui::ThemeMode::dark;
        // The page's own ground under the strip: #0d1520 dark, #f8fafc light.
        QPalette pal = root.palette();
        pal.setColor(QPalette::Window, dark ? QColor(0x0d, 0x15, 0x20) : QColor(0xf8, 0xfa, 0xfc));
        root.setPalette(pal);
        QCoreApplication::processEvents();
        const QImage shot = root.grab().toImage();
        for (QScrollBar* s : {list->verticalScrollBar(), bar->verticalScrollBar()}) {
            ASSERT_TRUE(s->isVisible()) << (s == list->verticalScrollBar() ? "rows" : "strip");
            // The bar as it shows over what lies under it: its most frequent colour.
            const auto look
                = dorvilex::testing::inkContrast(shot.copy(QRect(s->mapTo(&root, QPoint(0, 0)), s->size())));
            const double lum = dorvilex::testing::relativeLuminance(look.background);
            const char* which = s == list->verticalScrollBar() ? "rows" : "strip";
            if (dark)
                EXPECT_LT(lum, 0.1) << which << " " << QColor(look.background).name().toStdString();
            else
                EXPECT_GT(lum, 0.6) << which << " " << QColor(look.background).name().toStdString();
        }
    }
}

TEST(SketchToolbar, TheStripAndItsIconsReadOnThePageInBothThemes)
{
    // The page's own ground under the strip: #0d1520 dark, #f8fafc light.
    ThemedRoot themed(true);
    ui::ThemeProvider& theme = themed.theme;
    QWidget& root = themed.root;
    SketchToolbarOptions o;
    o.latheIcons = true;
    o.hiddenTools = latheHiddenTools();
    auto* bar = themed.toolbar(o);
    bar->setGeometry(10, 10, bar->width(), 400);
    root.resize(200, 420);
    root.show();
    struct Look {
        ui::ThemeMode mode;
        QColor page, ground;
    } looks[] = {
        // 80 % of #0d1520 over itself; 85 % white over #f8fafc.
        {ui::ThemeMode::dark, QColor(0x0d, 0x15, 0x20), QColor(0x0d, 0x15, 0x20)},
        {ui::ThemeMode::light, QColor(0xf8, 0xfa, 0xfc), QColor(254, 254, 254)},
        {ui::ThemeMode::dark, QColor(0x0d, 0x15, 0x20), QColor(0x0d, 0x15, 0x20)},
    };
    for (const Look& look : looks) {
        theme.setThemeMode(look.mode);
        QPalette pal = root.palette();
        pal.setColor(QPalette::Window, look.page);
        root.setPalette(pal);
        QCoreApplication::processEvents();
        const QImage shot = root.grab().toImage();
        const auto* line = bar->widget()->findChild<QToolButton*>(QStringLiteral("cadTool_line"));
        ASSERT_NE(line, nullptr);
        const QPoint corner = line->mapTo(&root, QPoint(0, 0));
        // The strip's ground just left of the button, inside the row's margin.
        const QColor ground = shot.pixelColor(corner + QPoint(-2, 18));
        EXPECT_NEAR(ground.red(), look.ground.red(), 2) << ground.name().toStdString();
        EXPECT_NEAR(ground.green(), look.ground.green(), 2) << ground.name().toStdString();
        EXPECT_NEAR(ground.blue(), look.ground.blue(), 2) << ground.name().toStdString();
        // The icon of a tool not chosen stands out at least 3 : 1, as graphics must.
        const auto icon
            = dorvilex::testing::inkContrast(shot.copy(QRect(corner + QPoint(9, 9), QSize(18, 18))));
        EXPECT_EQ(QColor(icon.background), ground);
        EXPECT_GE(icon.contrast, 3.0) << (look.mode == ui::ThemeMode::dark ? "dark" : "light");
    }
}
