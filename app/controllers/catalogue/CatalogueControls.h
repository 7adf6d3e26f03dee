#pragma once

#include "app/codes/database/Records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::controllers {

// The catalogue's rules for the controls it shows. Brand keys are the brand
// text in lower case without blanks ("dmgmori").

// The first id of a brand's catalogue controls (fanuc 10000 … dmgmori 80000,
// pal 95000, any other 90000).
std::int64_t controlIdBase(const std::string& brandKey);
// The fixed id of a catalogue model; none for a model the catalogue lacks.
std::optional<std::int64_t> catalogueControlId(const std::string& brandKey, const std::string& model);
// The "Standard" control of a user's brand: an id of its own per brand, above
// every catalogue id, so it never shares one with a maker's model.
std::int64_t userBrandControlId(std::int64_t brandId);
bool isUserBrandControlId(std::int64_t controlId);
// Ids under which earlier versions stored a control's user codes, favourites
// and order, and which still belong to it (the user brands' "Standard" once had 90000).
std::vector<std::int64_t> legacyControlIds(std::int64_t controlId);
// The control id a user code of a listed control is stored under. A user's
// control is a row of the controls table and keeps its row id; a user brand's
// "Standard" keeps its own id; a catalogue model is no row, and its list id
// (90000 for VEXMOR KWL 2AX) may equal a legacy id or a row's, so its codes
// live in a range of their own above both.
std::int64_t userCodeControlId(const codes::Control& control);
// The stored control ids whose user codes a listed control shows: its own,
// and the legacy ids that still belong to it.
std::vector<std::int64_t> userCodeControlIds(const codes::Control& control);
// Maps a stored id of a brand's favourites or order to today's id of that control.
std::int64_t currentControlId(std::int64_t storedId, bool userBrand, std::int64_t brandId);

// "FANUC Series 31i-B", "SIEMENS 828D", …; any other brand: its name in capitals, a blank, the model.
std::string controlDisplayName(const std::string& brandName, const std::string& model);
cnc::MachineKind machineTypeFor(const std::string& brandKey, const std::string& model);
std::optional<std::string> basedOnLabel(const std::string& brandKey, const std::string& model);
// The model shown when a brand has no model list.
std::string defaultModelFor(const std::string& brandKey);
// The default model of a selected brand for a one-word control name.
std::string defaultSelectedModel(const std::string& brandKey);
// The model part of a control's name ("FANUC Series 31i-B" -> "31i-B").
std::string modelFromControlName(const std::string& controlName, const std::string& selectedBrandKey);

}  // namespace dorvilex::controllers
