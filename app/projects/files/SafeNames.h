#pragma once

#include <QString>

#include <optional>

namespace dorvilex::projects {

// Why a text cannot be one component of a path.
enum class NameProblem {
    empty,  // nothing left after trimming blanks
    dotName,  // "." or ".."
    separator,  // "/" or "\"
    forbiddenCharacter,  // NUL and other control characters, or : * ? " < > |
    reservedName,  // a device name on Windows: con, prn, aux, nul, com1-9, lpt1-9
    trailingDotOrSpace,  // Windows drops them, so two names would meet in one file
    tooLong,  // more than kMaxComponentBytes bytes of UTF-8
};

// Room left below the 255 bytes of a file name for an extension, a
// temporary suffix (".tmp-<n>") and a quarantine suffix (".corrotto-<time>").
inline constexpr int kMaxComponentBytes = 180;

// The problem of `text` as one file or folder name, or none when it is usable
// as it stands. Letters of every script are fine.
std::optional<NameProblem> nameProblem(const QString& text);
inline bool isSafeName(const QString& text) { return !nameProblem(text).has_value(); }

// A text that only names a folder (a brand or control of the catalogue) made
// into one safe component: separators and forbidden characters become "_",
// blanks and dots at the ends are dropped, a reserved or dot name gets a
// leading "_", an empty result is "_", and an overlong one is cut at a
// character boundary. Safe texts come back unchanged.
QString folderComponent(const QString& text);

// The file name of a drawing sheet: the name (or "Disegno" without one) with
// each of \ / : * ? " < > | made "_", then ".pdf"; whatever else would not
// be one safe component is made safe as a folder key is.
QString drawingPdfFileName(const QString& name);

// `folder` + "/" + `name` + `suffix` when `name` is a safe name and the path,
// with links resolved as far as they exist, stays inside `folder`.
std::optional<QString> childPath(const QString& folder, const QString& name, const QString& suffix = {});

// True when `path` (an existing file, or a new one whose parent exists) lies
// directly or deeper inside `folder` once links and "." parts are resolved.
bool isInsideFolder(const QString& folder, const QString& path);

// True when both files can be read and hold the same bytes: a file moved
// between folders is known from another of the same name by this.
bool sameFileBytes(const QString& a, const QString& b);

}  // namespace dorvilex::projects
