#pragma once

#include "app/core/base/Folders.h"
#include "app/core/base/Result.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::cad {

// The folders of the drawing editors under the user's Documents folder,
// created when missing. Asked anew for every file operation, so a folder
// removed while the application runs comes back on the next use.
core::Result<QString> savedDrawingsDir(const core::Folders& folders);  // "saved_drawings": lathe
core::Result<QString> millingDrawingsDir(const core::Folders& folders);  // "milling_drawings"

// Whether `id` is `prefix` followed by one to nineteen digits (a time in
// milliseconds): the only names the editors give their drawings, so that an
// id read from a file or a caller never names another path.
bool isNumberedDrawingId(std::string_view id, std::string_view prefix);
// A new drawing's id: `prefix` and the time in milliseconds, counted on past
// the drawings already in `folder` (two saves within one millisecond must not
// share a file).
std::string freshDrawingId(const QString& folder, std::string_view prefix, const QDateTime& now);
// Whether `path`, resolved, stays inside `folder`: the second fence after the
// id check.
bool isInsideFolder(const QString& folder, const QString& path);

// Where and when a save into one of the editors' folders happens: after
// the save's breadcrumb, the folder `folderOf` the user's folders and the
// time now. A save does not start without its folder, nor with a given id
// that is not `prefix` and digits.
struct SaveStart {
    QString dir;
    QDateTime now;
};
core::Result<SaveStart> startSave(const core::Services& services,
                                  core::Result<QString> (*folderOf)(const core::Folders&),
                                  const std::optional<std::string>& givenId, std::string_view prefix);

// The drawing of `drawings` with this id, taken out of the list.
template <typename Drawings>
auto takeDrawing(Drawings&& drawings, const std::string& id)
    -> std::optional<typename std::remove_reference_t<Drawings>::value_type>
{
    for (auto& d : drawings)
        if (d.id == id)
            return std::move(d);
    return std::nullopt;
}

// A drawing, index or recovery file's JSON, read and decoded as the
// project files are (a damaged file is set aside); none with `error` set when
// it does not read.
std::optional<nlohmann::ordered_json> readDrawingJson(const QString& path, const core::Services& services,
                                                      std::string* error);

// The time the recovery copy at `path` was written; none when it does not
// read or has no time.
std::optional<QDateTime> recoveryCopyTime(const QString& path, const core::Services& services);

// Reads the recovery copy at `path` with `read`, which throws
// record_json::ReadError on a value it refuses; false, with the reason logged
// after `logPrefix`, when the copy does not read or is not a map.
bool readRecoveryCopy(const QString& path, const core::Services& services, const std::string& logPrefix,
                      const std::function<void(const nlohmann::ordered_json&)>& read);

}  // namespace dorvilex::cad
