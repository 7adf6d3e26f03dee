#pragma once

#include "app/lathe/workspace/CadCamActions.h"
#include "app/lathe_cam/post/LathePostProcessor.h"

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::lathe::workspace {

// What the post dialog is opened with: the sections the job needs and the
// numbers its first texts come from.
struct CamPostDialogInputs {
    bool hasInternal = false;
    bool hasRadialHoles = false;
    bool hasRadialSlots = false;
    bool hasThreads = false;
    bool hasChannel2 = false;
    double maxDiameter = 0.0;
    double rawLength = 0.0;
    double bore1 = 0.0;
    double bore2 = 0.0;
};

// The dialog's fields by id ("programNumber", "rawD", "tRough" …), as typed.
using CamPostFieldTexts = std::map<std::string, QString>;

enum class CamPostFieldKind { text, whole, real };

struct CamPostField {
    const char* id;
    const char* labelKey;  // a translation key, or the label itself where it has none
    CamPostFieldKind kind;
    // The text the dialog opens with, which is also the value of a text that
    // does not read; none for the stock's sizes, which come from the job.
    const char* firstText = nullptr;
};

// Every field in the dialog's order, hidden sections included.
const std::vector<CamPostField>& camPostFields();

// A whole value without decimals (40), any other with two (40.50).
QString formatCompactNumber(double value);
// "O" and the text trimmed, padded with "0" to four characters.
std::string camProgramName(const QString& text);
CamPostFieldTexts camPostFirstTexts(const CamPostDialogInputs& inputs);
// Reads every field (a text that does not read gives its default) into the
// answer; `channel2Choice` is the dialog's tick.
CamPostSettings camPostSettingsFrom(const CamPostFieldTexts& texts, bool channel2Choice,
                                    const CamPostDialogInputs& inputs);

// The first depth, feed or speed of a section the job shows whose text reads
// as zero or less (no cut), by id; a text that does not read keeps its
// default and is not refused.
std::optional<std::string> camPostRefusedField(const CamPostFieldTexts& texts,
                                               const CamPostDialogInputs& inputs);

// The answer's part of one channel's post input: options, program name,
// stock, the bar's bore, the radial sections' options and, with a second
// channel, the pickup.
void applyCamPostSettings(const CamPostSettings& settings, int channel, lathe_cam::LathePostInput& input);

}  // namespace dorvilex::lathe::workspace
