#pragma once

#include <QByteArray>
#include <QString>

namespace dorvilex::core {

// Writes bytes beside the target as "<target>.tmp-<pid><n>", flushes them to
// disk, renames over the target and syncs the folder, so readers see the old
// file or the new one, never a half-written one, and a rename reported done
// survives a power loss. Creates missing parent folders. On failure before
// the rename the target is untouched, the temporary file is removed and
// `error` (when given) says why.
//
// The writer holds a lock on its temporary file until the rename; a
// temporary file of this pattern whose lock nobody holds was left by a writer
// that died, and is removed when the folder is next written.
bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Removes the temporary files of writeFileAtomic left in `folder` by writers
// that no longer run; a live writer's file stays. Answers how many it removed.
int removeStaleAtomicTemporaries(const QString& folder);

}  // namespace dorvilex::core
