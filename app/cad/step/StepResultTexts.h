#pragma once

#include "app/cad/step/StepImportFlow.h"

#include <vector>

namespace dorvilex::cad {

// The texts of the result dialogs, built from an analysis: keys and
// arguments, translated by the dialogs.

// A reason's text; `other` has none (its own text is shown as sent).
std::optional<StepText> stepReasonText(const StepReason& reason);
StepText stepReserveFaceText(const StepReserveFace& face);
// A body's title without a name ("Body n"), and its line of figures.
StepText stepBodyNoName(const StepBody& body);
StepText stepBodyLine(const StepBody& body);
// The summary's fact lines, in order.
std::vector<StepText> stepSummaryFacts(const StepAnalysis& analysis);
// The reject dialog's title and advice.
StepText stepRejectTitle(const StepAnalysis& analysis);
StepText stepRejectAdvice(const StepAnalysis& analysis);

}  // namespace dorvilex::cad
