#pragma once

#include "app/core/base/UiOnly.h"

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace dorvilex::viewer::host {

// The pictures of one hosted page, in memory the application and the host
// share: a few slots of the same size, so the application paints one while
// the host writes another. The application creates it (readable only by this
// user, under a name with a random part) and maps it read-only; the host maps
// it to write and removes the name at once, so nothing else can open it.
class SharedFrames {
public:
    // Enough for one slot on screen and two on the way.
    static constexpr int kSlots = 3;

    static std::unique_ptr<SharedFrames> create(qsizetype slotBytes, QString* error = nullptr);
    // The host's side: only a name of ours, only a segment of this user that
    // nobody else may read, of exactly the size announced.
    static std::unique_ptr<SharedFrames> open(const QString& name, qsizetype slotBytes,
                                              QString* error = nullptr);
    ~SharedFrames();
    SharedFrames(const SharedFrames&) = delete;
    SharedFrames& operator=(const SharedFrames&) = delete;

    const QString& name() const { return m_name; }
    qsizetype slotBytes() const { return m_slotBytes; }
    const uchar* slot(int index) const { return m_data + qsizetype(index) * m_slotBytes; }
    uchar* writableSlot(int index) { return m_writable ? m_data + qsizetype(index) * m_slotBytes : nullptr; }

private:
    SharedFrames(QString name, uchar* data, qsizetype slotBytes, bool owner, bool writable);

    QString m_name;
    uchar* m_data;
    qsizetype m_slotBytes;
    bool m_owner;
    bool m_writable;
};

// How the pixels of a picture in a slot are laid out: the order the host reads
// them back from the page's surface in (premultiplied, as drawn), so that no
// conversion stands between the page's drawing and the application's painting.
inline constexpr QImage::Format kFrameFormat = QImage::Format_ARGB32_Premultiplied;

// Where a picture lies in a slot, as a frame message declares it.
struct FrameLayout {
    int generation = 0;
    int slot = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool operator==(const FrameLayout&) const = default;
};

QVariantMap fieldsOf(const FrameLayout& layout);
// The layout a frame message declares, if it lies whole inside one slot of
// `slotBytes`: a picture that would reach past its slot is refused.
std::optional<FrameLayout> frameLayoutOf(const QVariantMap& fields, qsizetype slotBytes);

}  // namespace dorvilex::viewer::host
