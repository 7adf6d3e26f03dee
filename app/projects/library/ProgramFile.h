#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/core/base/Result.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace dorvilex::projects {

// The machine a stored program was written for and how many channels of
// code it holds: every program file says so beside what its machine keeps
// in it, so that no store takes a lathe's two channels for granted.
struct ProgramMachine {
    cnc::MachineKind machine = cnc::MachineKind::lathe;
    int channels = 1;
    bool operator==(const ProgramMachine&) const = default;
};

// More channels than any machine simulated has: a file that says so is damaged.
inline constexpr int kMaxProgramChannels = 8;

// "lathe", "mill", "printer": written into the files, so never renamed.
std::string_view machineFileId(cnc::MachineKind machine);
std::optional<cnc::MachineKind> machineFromFileId(std::string_view id);

// Adds "machine" and "channels" after what the file already holds.
void stampProgramMachine(nlohmann::ordered_json& file, const ProgramMachine& machine);

// What a file says of its machine. A file written before it said so is known
// by its layout: "code" is a mill's one channel, "data" the lathe's two. An
// unknown machine, a channel count outside 1 … kMaxProgramChannels or a file
// of neither layout is an error that says why.
core::Result<ProgramMachine> programMachineOf(const nlohmann::ordered_json& file);

}  // namespace dorvilex::projects
