#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/view_sync/HolderCatalog.h"

namespace dorvilex::lathe {
class ToolTable;
}

namespace dorvilex::lathe::tooling {

// A number without decimals when whole, else with one ("10", "12.5", "0.1").
std::string formatMm(double value);

// The five holders the editor offers, in the picker's order.
const std::vector<HolderType>& editorHolderTypes();
// frontaleEsternoL and cuneo have no page of their own: they read as frontaleEsterno.
HolderType foldedHolder(HolderType holder);
std::vector<HolderType> compatibleHolderTypes(HolderType holder);
bool isHolderCompatible(HolderType holder, const HolderCatalogEntry& row);
// The rows a holder takes, in catalogue order per compatible holder type; the
// fixed internal holder lists centre drills, drills, reamers, bars, back
// boring bars, grooving and threading tools in that order.
std::vector<const HolderCatalogEntry*> holderCatalogueFor(HolderType holder, const HolderCatalog& catalog);
int frontInternalOrder(const HolderCatalogEntry& row);
std::string catalogueEntryTitle(const HolderCatalogEntry& row, const LatheText& text);
// "lathe.ts_holderFrontExt" and its kin.
std::string holderTypeTitleKey(HolderType holder);
std::string holderTypeDescriptionKey(HolderType holder);

// Which geometry section a chosen row shows.
enum class GeometrySection {
    centreDrill,
    twistDrill,
    reamer,
    boringHead,
    chamferMill,
    parabolicMill,
    endMill,
    tap,
    threadTool,
    grooving,
    insert
};

// The tool editor of one turret position: nothing reaches the machine before
// apply. Values that depend on one another (a thread's pitch on its nominal)
// are settled when a value is committed, not on every keystroke, so a
// half-typed "24" never resets the pitch.
class ToolEditorModel {
public:
    ToolEditorModel(int slot, int channel, std::optional<LatheTool> tool, const HolderCatalog& catalog,
                    LatheText text);

    int slot() const { return m_slot; }
    int channel() const { return m_channel; }
    const std::optional<LatheTool>& tool() const { return m_tool; }

    HolderType holderType() const { return m_holderType; }
    bool emptyHolderMode() const { return m_holderType == HolderType::vuoto; }
    const HolderCatalogEntry* chosenEntry() const { return m_chosen; }
    std::vector<const HolderCatalogEntry*> catalogue() const;
    const HolderCatalogEntry* shownEntry() const;
    GeometrySection section() const;

    int holderPage() const { return m_holderPage; }
    HolderType shownHolder() const { return editorHolderTypes()[static_cast<std::size_t>(m_holderPage)]; }
    void showHolderPage(int page);
    bool shownHolderMounted() const { return shownHolder() == foldedHolder(m_holderType); }
    void mountShownHolder();

    int cataloguePage() const;
    void showCataloguePage(int page);
    bool shownEntryChosen() const;
    void chooseShownEntry();

    double stickOut() const { return m_stickOut; }
    bool stickOutTouched() const { return m_stickOutTouched; }
    // The slider: 0..100, to the nearest 0.5.
    void setStickOutFromSlider(double value);

    double noseRadius() const { return m_noseRadius; }
    void setNoseRadius(double r) { m_noseRadius = r; }
    double pointAngle() const { return m_pointAngle; }
    void setPointAngle(double a) { m_pointAngle = a; }
    double diameter() const { return m_diameter; }
    void setDiameter(double d) { m_diameter = d; }
    double usefulLength() const { return m_usefulLength; }
    void setUsefulLength(double l) { m_usefulLength = l; }
    bool ballNose() const { return m_ballNose; }
    void setBallNose(bool on) { m_ballNose = on; }
    double parabolicTipRadius() const { return m_parabolicTipRadius; }
    void setParabolicTipRadius(double r) { m_parabolicTipRadius = r; }
    double parabolicSegmentRadius() const { return m_parabolicSegmentRadius; }
    void setParabolicSegmentRadius(double r) { m_parabolicSegmentRadius = r; }
    double tapPitch() const { return m_tapPitch; }
    // A tap from the table: its diameter and its coarse pitch.
    void chooseTap(double nominal);
    double threadNominal() const { return m_threadNominal; }
    // The nominal as typed so far; the pitch waits for the commit.
    void editThreadNominal(double nominal) { m_threadNominal = nominal; }
    // The nominal settled: a pitch that the nominal does not offer becomes its first choice.
    void commitThreadNominal(double nominal);
    double threadPitch() const { return m_threadPitch; }
    void setThreadPitch(double p) { m_threadPitch = p; }
    double insertWidth() const { return m_insertWidth; }
    void setInsertWidth(double w) { m_insertWidth = w; }

    bool canApply() const { return emptyHolderMode() || m_chosen != nullptr; }
    // The record apply installs; none in empty-holder mode or without a row.
    std::optional<LatheTool> builtTool() const;
    // Installs the built tool in the slot (or empties it in empty-holder
    // mode) through the tool table, which saves and notifies. False when
    // nothing could be applied.
    bool apply(ToolTable& table) const;

private:
    void takeRowDefaults(const HolderCatalogEntry& row);
    bool isTap(const HolderCatalogEntry& row) const;
    bool isThreadTool(const HolderCatalogEntry& row) const;

    int m_slot;
    int m_channel;
    std::optional<LatheTool> m_tool;
    const HolderCatalog* m_catalog;
    LatheText m_text;

    HolderType m_holderType = HolderType::frontaleEsterno;
    const HolderCatalogEntry* m_chosen = nullptr;
    double m_stickOut = 30.0;
    bool m_stickOutTouched = false;
    double m_noseRadius = 0.4;
    double m_pointAngle = 118.0;
    double m_diameter = 10.0;
    double m_usefulLength = 40.0;
    bool m_ballNose = false;
    double m_parabolicTipRadius = 1.0;
    double m_parabolicSegmentRadius = 0.0;
    double m_tapPitch = 1.25;
    double m_threadNominal = 52.0;
    double m_threadPitch = 2.0;
    double m_insertWidth = 3.0;
    int m_holderPage = 0;
    int m_cataloguePage = 0;
};

}  // namespace dorvilex::lathe::tooling
