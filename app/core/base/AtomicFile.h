#pragma once

#include <QByteArray>
#include <QString>

namespace dorvilex::core {

// Writes bytes beside the target as "<target>.tmp-<n>", flushes them to disk
// and renames over the target, so readers see the old file or the new one,
// never a half-written one. Creates missing parent folders. On failure the
// target is untouched, the temporary file is removed and `error` (when given)
// says why.
bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace dorvilex::core
