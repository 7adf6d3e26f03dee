#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/lathe/machine/LatheTypes.h"

namespace dorvilex::lathe {
class LatheState;
struct LatheTool;
class Turret;
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::offsets {

// The leading part of `text` that reads as "-?\d*\.?\d*": 1.2.3 keeps 1.2,
// 12a5 keeps 12, a1 keeps nothing.
std::string numericEntryFilter(std::string_view text);
// Exactly three decimals: -12.5 reads -12.500.
std::string offsetText(double value);

// "G54_X" on channel 1, "CAN2_G54_X" on channel 2.
std::string workOffsetKey(int channel, const std::string& offsetName, char axis);
// "C1_T7_X", "C2_T12_TIP".
std::string toolOffsetKey(int channel, int position, const std::string& field);
// "T01" ... "T99".
std::string toolPositionLabel(int position);

enum class ToolField { X, Y, Z, TIP, R };
inline constexpr ToolField kToolFields[]
    = {ToolField::X, ToolField::Y, ToolField::Z, ToolField::TIP, ToolField::R};
std::string toolFieldName(ToolField field);
// X and Z as totals of base geometry and wear, TIP as its number; a
// position without a tool shows "0.000" ("0" in TIP).
std::string toolFieldText(const LatheTool* tool, ToolField field);
// A copy of `tool` with the entered value: X and Z keep the base geometry
// and store the wear; a TIP without a matching direction keeps the tip.
LatheTool withToolField(const LatheTool& tool, ToolField field, double value);

// The first tool of the turret with that number; none when it holds none.
const LatheTool* toolByNumber(const Turret& turret, int number);

// --- operations on the machine model -------------------------------------------
// The active offset / one offset of channel 1 or 2; an index outside the
// table does nothing.
void selectWorkOffset(LatheState& state, int channel, int index);
void setWorkOffset(LatheState& state, int channel, int index, const Point3& offset);
// Replaces the tool of that number on the channel's turret (nothing when
// there is none), keeping its mount offsets in step with the new wear, asks
// for the turret's library save and notifies. False when nothing changed.
bool setTurretTool(LatheState& state, int channel, int number, const LatheTool& tool,
                   const std::function<void(int turret)>& saveLibrary);

// One entry field of the page. While it has the focus only the user writes
// it: a committed value is shown in its three-decimal form on Enter or when
// the focus leaves, never under the typing cursor.
struct EntryField {
    std::string text;
    bool focused = false;
};

// The offsets page without its widgets: the entry fields of both tabs and
// what each entry, chip and button does to the machine model.
class OffsetsPageModel {
public:
    // `saveLibrary` starts the (coalesced) save of a turret's library file.
    OffsetsPageModel(LatheState& state, std::function<void(int turret)> saveLibrary);

    LatheState& state() { return m_state; }
    // Creates the fields of both channels from the model as it is now.
    void initFields();

    int workOffsetChannel() const { return m_workChannel; }
    int toolOffsetChannel() const { return m_toolChannel; }
    void setWorkOffsetChannel(int channel) { m_workChannel = channel == 2 ? 2 : 1; }
    void setToolOffsetChannel(int channel) { m_toolChannel = channel == 2 ? 2 : 1; }
    // The CAN1/CAN2 chips exist only with a sub-spindle.
    bool hasChannelChips() const;
    // Channel shown by a tab: channel 2 only while chips exist.
    int shownWorkChannel() const;
    int shownToolChannel() const;
    int turretSize(int channel) const;

    const std::map<std::string, EntryField>& workOffsetFields() const { return m_workFields; }
    const std::map<std::string, EntryField>& toolOffsetFields() const { return m_toolFields; }
    const EntryField* field(const std::string& key) const;
    // Enabled unless it is a tool entry whose position holds no tool.
    bool fieldEnabled(const std::string& key) const;

    // --- what the entries do ---
    // New text typed into a field: filtered, kept, committed when it parses.
    // The filtered text is answered (what the field must now show).
    std::string edit(const std::string& key, const std::string& text);
    void setFocused(const std::string& key, bool focused);
    // Enter or focus leaving: the field shows the stored value.
    void finishEditing(const std::string& key);
    // After every notification of the model: fields without the focus show
    // the stored values; positions of a larger turret get their fields.
    void sync();

    // --- chips and buttons ---
    void tapMcs();
    void tapOffsetChip(int index);
    void zeroWorkOffset(int index);
    void resetToolOffsets(int position);

    // The stored value of a field in its text form.
    std::optional<std::string> storedText(const std::string& key) const;

private:
    struct Target {
        bool tool = false;
        int channel = 1;
        int index = 0;  // offset index, or the tool position
        char axis = 'X';
        ToolField field = ToolField::X;
    };
    void addToolFields(int channel);
    void commit(const Target& target, const std::string& text);

    LatheState& m_state;
    std::function<void(int)> m_saveLibrary;
    int m_workChannel = 1;
    int m_toolChannel = 1;
    std::map<std::string, EntryField> m_workFields;
    std::map<std::string, EntryField> m_toolFields;
    std::map<std::string, Target> m_targets;
};

}  // namespace dorvilex::lathe::offsets
