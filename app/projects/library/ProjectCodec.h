#pragma once

#include "app/core/base/Result.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <concepts>
#include <string>
#include <string_view>

namespace dorvilex::projects {

// One machine's project format, as ProjectManager uses it. The store finds,
// names, lists, deletes and seeds the files; only the codec knows what a
// machine's set-up holds. Each machine writes one beside its model (the
// lathe's is app/lathe/project/LatheProjectCodec.h), a plain class such as:
//
//   class MillingProjectCodec {
//   public:
//       using Project = MillingProject;  // a value with name, description, modified
//       using Machine = MillingState;
//       std::string_view machineId() const { return "milling"; }
//       // Refuses, building nothing, a file that breaks the format.
//       core::Result<MillingProject> fromJson(const nlohmann::ordered_json& file) const;
//       // The whole file text of the machine's set-up now.
//       std::string toJson(MillingState& machine, const std::string& name,
//                          const std::string& description) const;
//       void apply(MillingState& machine, const MillingProject& project) const;
//   };
//
// The machine id names the machine in what the store keeps for it (the
// demo-seed preferences), so it never changes once files exist.
template <typename Codec>
concept ProjectCodec
    = requires(const Codec& codec, const nlohmann::ordered_json& file, typename Codec::Machine& machine,
               const typename Codec::Project& project, const std::string& text)
{
    {
        codec.machineId()
        } -> std::convertible_to<std::string_view>;
    {
        codec.fromJson(file)
        } -> std::same_as<core::Result<typename Codec::Project>>;
    {
        codec.toJson(machine, text, text)
        } -> std::same_as<std::string>;
    codec.apply(machine, project);
    {
        project.name
        } -> std::convertible_to<std::string>;
    {
        project.description
        } -> std::convertible_to<std::string>;
    {
        project.modified
        } -> std::convertible_to<QDateTime>;
};

}  // namespace dorvilex::projects
