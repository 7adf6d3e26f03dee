#pragma once

#include "app/controllers/generation/ControllerModels.h"
#include "app/core/base/Result.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace dorvilex::controllers {

class CNCControl;

// The program text of one controller model: it checks program lines and writes
// tool changes, spindle starts, drilling and tapping cycles and subprogram
// calls in that control's dialect. It keeps no state; every text is one block
// of lines joined by "\n", without a final line break.
//
// Options and arguments are JSON objects (null or absent is the same as empty),
// read in their insertion order. A refusal is a failure whose error is its
// message; a wrapped refusal reads "Failed to generate …: Exception: " and the
// inner message.
class ControlCodes {
public:
    ControlCodes(std::string brand, std::string model);
    explicit ControlCodes(const CNCControl& control);

    const std::string& brand() const { return m_brand; }
    const std::string& model() const { return m_model; }
    // "FANUC 31i-B".
    std::string displayName() const;
    const ControllerModel& forms() const { return *m_forms; }

    bool validateLine(std::string_view line) const;
    std::string generateTappingCycle(long long spindleSpeed, double x, double y, double depth,
                                     double pitch) const;
    std::string generateSubprogramCall(const std::string& program,
                                       const nlohmann::ordered_json& arguments = {}) const;
    core::Result<std::string> generateToolChange(long long tool,
                                                 const nlohmann::ordered_json& options = {}) const;
    core::Result<std::string> generateSpindleStart(long long speed, bool clockwise,
                                                   const nlohmann::ordered_json& options = {}) const;
    std::string generateDrillingCycle(double x, double y, double z, double r, double f) const;

    // One debug line: "FANUC 31i-B: Invalid G-code detected - {code: G999}".
    void logError(std::string_view message, const nlohmann::ordered_json& details) const;

private:
    std::string m_brand;
    std::string m_model;
    const ControllerModel* m_forms;
};

// How an error reads where it is embedded in another message.
inline std::string errorText(const std::string& message) { return "Exception: " + message; }

}  // namespace dorvilex::controllers
