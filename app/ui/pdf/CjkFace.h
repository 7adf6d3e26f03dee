#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>

#include <optional>

namespace dorvilex::ui::pdf {

// The face `family` of a font file (a collection or a single font) written
// as a font of its own into `folder`, its character map without the CJK
// radical blocks (U+2E80 to U+2FDF). Those radicals share their glyphs with
// the common ideographs (⻋ and 车, ⼑ and 刀), and Qt's PDF writer maps each
// glyph back to the lowest code point that uses it: without the radicals,
// copied or searched text reads 车刀 again. The copy is named `newFamily`
// (regular or bold), so that Qt never takes the system's copy of the
// collection for it. None when the file cannot be read or holds no such
// face; an up-to-date copy in `folder` is reused.
std::optional<QString> faceWithoutRadicals(const QString& fontPath, const QString& family,
                                           const QString& folder, const QString& newFamily, bool bold);

}  // namespace dorvilex::ui::pdf
