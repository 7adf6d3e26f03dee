/*
 * Checks the tool editor's model without a window: which catalogue rows a holder offers, how
 * titles and numbers read, and what a built or applied tool contains. Most cases run on the small
 * catalogue from catalog(), while the last one walks the built-in catalogue. The model tests go
 * the way a user does: show a holder page, mount it, show a catalogue page, choose the row, then
 * read builtTool() or call apply(). Showing a page and choosing what it shows are separate steps,
 * and several expectations depend on that.
 */
#include "app/lathe/tooling/ToolEditorModel.h"

#include "app/lathe/machine/Turret.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe::tooling {
namespace {

// Builds one catalogue row with the fields the tests look at; the code starts out equal to the id,
// so a title rule that reads the code sees the id unless a test overwrites it.
HolderCatalogEntry row(std::string id, ToolType type, HolderType holder, double stickOut, double nose,
                       std::vector<HolderType> extra = {})
{
    HolderCatalogEntry e;
    // The node id is composed before the next line moves `id` away.
    e.nodeId = "TCP_" + id;
    e.id = std::move(id);
    e.code = e.id;
    e.description = "desc " + e.id;
    e.type = type;
    e.holderType = holder;
    e.extraHolderTypes = std::move(extra);
    e.sporgenza = stickOut;
    e.noseRadius = nose;
    e.inscribedDiameter = 9.525;
    return e;
}

// A small catalogue that shows every rule: two hands, an internal set in
// the wrong order, a centre drill and a thread tool.
const HolderCatalog& catalog()
{
    // Static, so the entry pointers handed out by the catalogue functions stay valid across a
    // whole test. Row order matters as well: the tests count on it and read row 7 by index.
    static const HolderCatalog c = {
        row("EXT_DX", ToolType::turning, HolderType::frontaleEsterno, 32, 0.8),
        row("EXT_SX", ToolType::turning, HolderType::frontaleEsternoL, 28, 0.4),
        row("WEDGE_N", ToolType::turning, HolderType::cuneo, 35, 0.2),
        row("FILET_SER_DX", ToolType::threadingExternal, HolderType::frontaleEsterno, 30, 0.2),
        row("THREAD_INT_N", ToolType::threadingInternal, HolderType::frontaleInterno, 40, 0.2),
        row("BAR_N", ToolType::internalBoring, HolderType::frontaleInterno, 40, 0.4),
        row("PUNTA_N", ToolType::drilling, HolderType::frontaleInterno, 50, 0.0, {HolderType::mandrinetto}),
        row("CENTRINO_N", ToolType::drilling, HolderType::frontaleInterno, 45, 0.0),
        row("FRESA_N", ToolType::milling, HolderType::mandrinetto, 45, 0.0),
    };
    return c;
}

// Reduces the rows to their ids, so that a failed comparison prints names instead of pointers.
std::vector<std::string> ids(const std::vector<const HolderCatalogEntry*>& rows)
{
    std::vector<std::string> out;
    for (const auto* r : rows)
        out.push_back(r->id);
    return out;
}

using Ids = std::vector<std::string>;

TEST(ToolEditorCatalogue, HoldersTakeTheirRowsInOrder)
{
    EXPECT_EQ(ids(holderCatalogueFor(HolderType::frontaleEsterno, catalog())),
              (Ids{"EXT_DX", "FILET_SER_DX", "EXT_SX"}));
    // The wedge holder offers the front holder's rows and not WEDGE_N, although that row carries
    // the wedge type; the radial holder below is the one that takes it.
    EXPECT_EQ(ids(holderCatalogueFor(HolderType::cuneo, catalog())),
              (Ids{"EXT_DX", "FILET_SER_DX", "EXT_SX"}));
    EXPECT_EQ(ids(holderCatalogueFor(HolderType::esternoRadiale, catalog())),
              (Ids{"EXT_DX", "FILET_SER_DX", "EXT_SX", "WEDGE_N"}));
    // Internal rows come sorted by kind: centre drill, drill, boring bar, thread tool. The
    // catalogue holds them in the opposite order, so an unsorted result would fail here.
    EXPECT_EQ(ids(holderCatalogueFor(HolderType::frontaleInterno, catalog())),
              (Ids{"CENTRINO_N", "PUNTA_N", "BAR_N", "THREAD_INT_N"}));
    // PUNTA_N is an internal row and gets in through its extra holder type mandrinetto; CENTRINO_N
    // has no such extra type and stays out.
    EXPECT_EQ(ids(holderCatalogueFor(HolderType::frontaleInternoMotorizzato, catalog())),
              (Ids{"PUNTA_N", "FRESA_N"}));
    EXPECT_TRUE(holderCatalogueFor(HolderType::vuoto, catalog()).empty());
}

TEST(ToolEditorCatalogue, TitlesAndNumbers)
{
    // This translator returns the key followed by its arguments, so the expected titles show which
    // key was asked for and with what values.
    const LatheText text([](std::string_view key, const TextArgs& args) {
        std::string out(key);
        for (const auto& [k, v] : args)
            out += " " + k + "=" + v;
        return out;
    });
    HolderCatalogEntry e = row("X_SX", ToolType::turning, HolderType::frontaleEsternoL, 30, 0.4);
    e.insertShape = InsertShape::C;
    EXPECT_EQ(catalogueEntryTitle(e, text), "CNMG lathe.ts_handLeft");
    e.insertShape = InsertShape::R;
    EXPECT_EQ(catalogueEntryTitle(e, text), "RNMG lathe.ts_handLeft");
    e.insertShape = InsertShape::D;
    EXPECT_EQ(catalogueEntryTitle(e, text), "DCMT lathe.ts_handLeft");
    // The same insert shape now reads as a grooving tool: the code decides before the shape does.
    e.code = "MGEHR 2525";
    EXPECT_EQ(catalogueEntryTitle(e, text), "lathe.ts_grooving hand=lathe.ts_handLeft");
    EXPECT_EQ(catalogueEntryTitle(catalog()[7], text), "lathe.ts_centerDrill");

    EXPECT_EQ(formatMm(10), "10");
    EXPECT_EQ(formatMm(12.5), "12.5");
    // One decimal at most, rounded: 0.05 becomes 0.1, and whole numbers lose their decimal.
    EXPECT_EQ(formatMm(0.05), "0.1");
}

// Holders without a description of their own show the external holder's;
// a holder value outside the enum reads as the external holder.
TEST(ToolEditorCatalogue, HolderTitleAndDescriptionKeys)
{
    std::vector<std::string> keys;
    for (HolderType holder : {HolderType::cuneo, HolderType::frontaleInternoMotorizzato,
                              HolderType::esternoRadiale, static_cast<HolderType>(kHolderTypeCount)}) {
        keys.push_back(holderTypeTitleKey(holder));
        keys.push_back(holderTypeDescriptionKey(holder));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"lathe.ts_holderWedge", "lathe.ts_holderFrontExtDesc",
                                              "lathe.ts_holderLive", "lathe.ts_holderLiveDesc",
                                              "lathe.ts_holderRadialExt", "lathe.ts_holderRadialExtDesc",
                                              "lathe.ts_holderFrontExt", "lathe.ts_holderFrontExtDesc"}));
}

// A row is shown from the start, but showing is not choosing: chosenEntry() is null and nothing
// can be applied until a row is chosen. The numbers are the starting values of a new tool, so the
// stick-out is 30 and not the 32 of the shown row.
TEST(ToolEditorModel, AnEmptySlotOpensOnTheFrontHolderWithNothingChosen)
{
    ToolEditorModel m(3, 1, std::nullopt, catalog(), LatheText{});
    EXPECT_EQ(m.holderType(), HolderType::frontaleEsterno);
    EXPECT_EQ(m.holderPage(), 0);
    EXPECT_EQ(m.shownEntry()->id, "EXT_DX");
    EXPECT_EQ(m.chosenEntry(), nullptr);
    EXPECT_FALSE(m.canApply());
    EXPECT_EQ(m.stickOut(), 30.0);
    EXPECT_EQ(m.noseRadius(), 0.4);
    EXPECT_EQ(m.tapPitch(), 1.5);
    EXPECT_EQ(m.section(), GeometrySection::insert);
}

TEST(ToolEditorModel, HandsHoldersAndStickOut)
{
    // A tool saved with the wedge holder opens on the front holder's page and counts as mounted
    // there.
    LatheTool wedge;
    wedge.holderType = HolderType::cuneo;
    wedge.glbToolId = "EXT_DX";
    ToolEditorModel w(1, 1, wedge, catalog(), LatheText{});
    EXPECT_EQ(w.shownHolder(), HolderType::frontaleEsterno);
    EXPECT_TRUE(w.shownHolderMounted());

    ToolEditorModel m(1, 1, std::nullopt, catalog(), LatheText{});
    // The front holder lists EXT_DX, FILET_SER_DX, EXT_SX, so page 2 is the left-hand row with
    // stick-out 28.
    m.showCataloguePage(2);
    EXPECT_EQ(m.stickOut(), 28.0) << "a new tool takes each row's stick-out";
    m.chooseShownEntry();
    EXPECT_EQ(m.holderType(), HolderType::frontaleEsternoL) << "the left-hand row brings its holder";
    // The slider value snaps to half millimetres: 41.26 doubled is 82.52, which rounds to 83 and
    // gives 41.5.
    m.setStickOutFromSlider(41.26);
    EXPECT_EQ(m.stickOut(), 41.5);
    m.showCataloguePage(0);
    EXPECT_EQ(m.stickOut(), 41.5) << "a moved slider keeps its value";

    ToolEditorModel radial(1, 1, std::nullopt, catalog(), LatheText{});
    radial.showHolderPage(2);
    EXPECT_EQ(radial.stickOut(), 32.0) << "swiping takes the first row's stick-out";
    radial.mountShownHolder();
    radial.showCataloguePage(2);
    // EXT_SX is a left-hand row, yet the radial holder stays mounted, because it takes rows of
    // both hands. On the front holder the same row switched the holder.
    radial.chooseShownEntry();
    EXPECT_EQ(radial.holderType(), HolderType::esternoRadiale);

    // Page 1 is the internal holder, whose list does not contain EXT_SX. Mounting it drops the
    // chosen row and puts the stick-out back to 30.
    radial.showHolderPage(1);
    radial.mountShownHolder();
    EXPECT_EQ(radial.chosenEntry(), nullptr) << "a holder that does not take the row clears it";
    EXPECT_EQ(radial.stickOut(), 30.0);
}

TEST(ToolEditorModel, ApplyKeepsOrResetsTheMountAndEmptiesTheSlot)
{
    LatheTool old;
    old.toolNumber = 4;
    old.glbToolId = "EXT_DX";
    old.holderType = HolderType::frontaleEsterno;
    old.offsetX = 0.2;
    old.baseGeometryX = 44;
    // The key names the channel, row, holder and stick-out of the old mount. It has to survive an
    // edit that leaves the mount alone and be replaced when the row changes.
    old.nominalKey = "ch2|EXT_DX@frontaleEsterno|30.00|ext";
    ToolEditorModel same(4, 2, old, catalog(), LatheText{});
    ASSERT_NE(same.chosenEntry(), nullptr);
    const LatheTool kept = *same.builtTool();
    EXPECT_EQ(kept.offsetX, 0.2);
    EXPECT_EQ(kept.baseGeometryX, 44.0);
    EXPECT_EQ(kept.nominalKey, old.nominalKey);
    EXPECT_EQ(kept.name, "desc EXT_DX") << "no translation: the row's description";

    ToolEditorModel other(4, 2, old, catalog(), LatheText{});
    other.showCataloguePage(2);
    other.chooseShownEntry();
    const LatheTool moved = *other.builtTool();
    // Another row means another mount, so the wear offset 0.2 and the base geometry 44 no longer
    // apply and both go to 0.
    EXPECT_EQ(moved.offsetX, 0.0);
    EXPECT_EQ(moved.baseGeometryX, 0.0);
    EXPECT_EQ(moved.nominalKey, "remount");
    // EXT_SX has stick-out 28, but that is taken over for a new tool, not for one that was already
    // in the slot.
    EXPECT_EQ(moved.sporgenza, 30.0) << "an edited tool keeps its stick-out";

    LatheServices services;
    ToolTable table(services);
    table.turret(2).installTool(4, old);
    int saves = 0;
    // The writer adds up turret numbers, so the 2 expected below means one save, for turret 2.
    table.setLibraryWriter([&saves](int turret) { saves += turret; });
    EXPECT_TRUE(other.apply(table));
    EXPECT_EQ(table.turret(2).toolByNumber(4)->glbToolId, "EXT_SX");
    EXPECT_EQ(saves, 2);

    // Applying an empty holder takes the tool out of the slot, which at this point holds the
    // EXT_SX applied above.
    LatheTool empty = old;
    empty.holderType = HolderType::vuoto;
    ToolEditorModel vuoto(4, 2, empty, catalog(), LatheText{});
    EXPECT_TRUE(vuoto.emptyHolderMode());
    EXPECT_TRUE(vuoto.canApply());
    EXPECT_TRUE(vuoto.apply(table));
    EXPECT_EQ(table.turret(2).toolByNumber(4), nullptr);
}

TEST(ToolEditorModel, KindsOfToolBuildTheirFields)
{
    ToolEditorModel m(2, 1, std::nullopt, catalog(), LatheText{});
    m.showHolderPage(1);
    m.mountShownHolder();
    // The internal list is CENTRINO_N, PUNTA_N, BAR_N, THREAD_INT_N, so page 0 is the centre drill
    // here and page 3 the thread tool further down.
    m.showCataloguePage(0);
    m.chooseShownEntry();
    EXPECT_EQ(m.section(), GeometrySection::centreDrill);
    m.setPointAngle(135);
    m.setDiameter(3);
    EXPECT_EQ(m.builtTool()->tipAngle, 60.0) << "a centre drill is always 60°";
    EXPECT_EQ(m.builtTool()->drillDiameter, 3.0);

    m.showCataloguePage(3);
    m.chooseShownEntry();
    EXPECT_EQ(m.section(), GeometrySection::threadTool);
    m.commitThreadNominal(10);
    EXPECT_EQ(m.threadPitch(), 1.5) << "pitch 2 is not offered for M10";
    m.setThreadPitch(1.0);
    // Passing through 2 and 24 imitates typing. If editing adjusted the pitch as committing does,
    // a half-typed number could replace the pitch the user had chosen.
    m.editThreadNominal(2);
    m.editThreadNominal(24);
    EXPECT_EQ(m.threadPitch(), 1.0) << "keystrokes leave the pitch alone";
    m.commitThreadNominal(24);
    EXPECT_EQ(m.threadPitch(), 1.0) << "M24 offers 1.0";
    const LatheTool thread = *m.builtTool();
    EXPECT_EQ(thread.drillDiameter, 24.0);
    EXPECT_EQ(thread.threadPitch, 1.0);
    EXPECT_EQ(thread.cuttingLength, 0.0);
}

// The rotating tools of the internal and live holders as a user finds them in
// the pickers of the shipped catalogue, and what choosing each one saves.
TEST(ToolEditorModel, TheShippedCatalogueOffersEveryRotatingKind)
{
    struct Case {
        int holderPage;
        std::string id;
        GeometrySection section;
        const char* titleKey;
        double tipAngle;
        double drillDiameter, millingDiameter, cuttingLength;
    };
    // Drills and reamers save their size as the drill diameter and leave the milling diameter at
    // 0; the two mills do the reverse. A size in the wrong field would therefore fail.
    const std::vector<Case> cases = {
        {1, "CENTRINO_D4_N", GeometrySection::centreDrill, "[lathe.ts_centerDrill]", 60, 10, 0, 40},
        {1, "ALESATORE_D10_N", GeometrySection::reamer, "[lathe.ts_reamer]", 0, 10, 0, 40},
        {4, "FRESASMUSSI_D10_N", GeometrySection::chamferMill, "[lathe.tcat_FRESASMUSSI_D10_N_name]", 118, 0,
         10, 40},
        {4, "FRESAPARAB_D10_N", GeometrySection::parabolicMill, "[lathe.ts_parabolicMill]", 0, 0, 10, 40},
    };
    const LatheText keys([](std::string_view key, const TextArgs&) { return "[" + std::string(key) + "]"; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ToolEditorModel m(3, 1, std::nullopt, builtInHolderCatalog(), keys);
        m.showHolderPage(c.holderPage);
        m.mountShownHolder();
        int page = 0;
        const int rows = static_cast<int>(m.catalogue().size());
        // Pages forward as a user would. The bound is tested first, so a row that is not offered
        // ends the loop at page == rows and the assertion below reports it.
        while (page < rows && m.shownEntry()->id != c.id)
            m.showCataloguePage(++page);
        ASSERT_LT(page, rows) << "not offered on holder page " << c.holderPage;
        m.chooseShownEntry();
        EXPECT_EQ(m.section(), c.section);
        EXPECT_EQ(catalogueEntryTitle(*m.chosenEntry(), keys), c.titleKey);
        const LatheTool t = *m.builtTool();
        EXPECT_EQ(t.glbToolId, c.id);
        EXPECT_EQ(t.tipAngle, c.tipAngle);
        EXPECT_EQ(t.drillDiameter, c.drillDiameter);
        EXPECT_EQ(t.millingDiameter, c.millingDiameter);
        EXPECT_EQ(t.cuttingLength, c.cuttingLength);
    }
    ToolEditorModel internal(3, 1, std::nullopt, builtInHolderCatalog(), keys);
    internal.showHolderPage(1);
    internal.mountShownHolder();
    EXPECT_EQ(internal.catalogue().front()->id, "CENTRINO_D4_N")
        << "the centre drill leads the internal holder";
}

}  // namespace
}  // namespace dorvilex::lathe::tooling
