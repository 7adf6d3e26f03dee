#include "app/projects/library/ProgramFile.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <utility>

namespace dorvilex::projects {

namespace {

constexpr std::array<std::pair<cnc::MachineKind, std::string_view>, 3> kMachineIds{{
    {cnc::MachineKind::lathe, "lathe"},
    {cnc::MachineKind::mill, "mill"},
    {cnc::MachineKind::printer, "printer"},
}};

}  // namespace

std::string_view machineFileId(cnc::MachineKind machine)
{
    for (const auto& [kind, id] : kMachineIds)
        if (kind == machine)
            return id;
    return "lathe";
}

std::optional<cnc::MachineKind> machineFromFileId(std::string_view id)
{
    for (const auto& [kind, name] : kMachineIds)
        if (name == id)
            return kind;
    return std::nullopt;
}

void stampProgramMachine(nlohmann::ordered_json& file, const ProgramMachine& machine)
{
    file["machine"] = std::string(machineFileId(machine.machine));
    file["channels"] = machine.channels;
}

core::Result<ProgramMachine> programMachineOf(const nlohmann::ordered_json& file)
{
    using Failure = core::Result<ProgramMachine>;
    if (!file.is_object())
        return Failure::failure("the file is not a JSON object");
    const auto machine = file.find("machine");
    const auto channels = file.find("channels");
    if (machine == file.end() && channels == file.end()) {
        if (const auto code = file.find("code"); code != file.end())
            return ProgramMachine{cnc::MachineKind::mill, 1};
        if (const auto data = file.find("data"); data != file.end())
            return ProgramMachine{cnc::MachineKind::lathe, 2};
        return Failure::failure("the file holds no program");
    }
    if (machine == file.end() || !machine->is_string())
        return Failure::failure("\"machine\" is missing or not a text");
    const auto kind = machineFromFileId(machine->get_ref<const std::string&>());
    if (!kind)
        return Failure::failure("unknown machine \"" + machine->get<std::string>() + "\"");
    if (channels == file.end() || !channels->is_number_integer())
        return Failure::failure("\"channels\" is missing or not a whole number");
    const auto count = channels->get<long long>();
    if (count < 1 || count > kMaxProgramChannels)
        return Failure::failure("\"channels\" is " + std::to_string(count) + ", not 1 to "
                                + std::to_string(kMaxProgramChannels));
    return ProgramMachine{*kind, static_cast<int>(count)};
}

}  // namespace dorvilex::projects
