#pragma once

#include "app/core/base/UiOnly.h"

#include <QPointer>
#include <QSize>
#include <QtGlobal>

class QOpenGLContext;
class QSurface;
struct __GLsync;

namespace dorvilex::runner {

// Reads back what was drawn on a texture in an OpenGL context without holding
// the thread while the driver finishes the drawing: a frame is marked at once
// after it was drawn, with its surface still bound, and read once the driver
// is past the mark. Reading then only copies. A frame drawn on the same
// texture after the mark is read instead, whole: the newer picture. The pixels
// come out as drawn (premultiplied, 0xAARRGGBB words: the shared frames'
// format), with no second drawing and no conversion.
class SurfaceReader {
public:
    SurfaceReader() = default;
    ~SurfaceReader();
    SurfaceReader(const SurfaceReader&) = delete;
    SurfaceReader& operator=(const SurfaceReader&) = delete;

    // Marks the frame on the surface bound for reading in the current context,
    // if it is a texture of exactly `size`, in place of any frame marked before.
    // False when it cannot be read this way (no such surface, or a context that
    // cannot give this format).
    bool mark(QSize size);
    // A frame is marked and not yet read.
    bool marked() const { return m_fence != nullptr; }
    // The size of the marked frame.
    QSize size() const { return m_size; }
    // The driver is past the mark; never waits.
    bool ready();
    // Reads the marked frame into `into`, top row first, `width * 4` bytes a
    // row, waiting for the driver if it is not ready yet, and forgets the mark.
    // False if nothing is marked, `capacity` is too small, or the surface went.
    bool read(uchar* into, qsizetype capacity);
    // Forgets the mark.
    void drop();

private:
    bool makeCurrent();

    QPointer<QOpenGLContext> m_context;
    // The surface the context was current on when marking; it goes no sooner
    // than the context (both belong to the window's renderer), which is
    // checked first.
    QSurface* m_surface = nullptr;
    __GLsync* m_fence = nullptr;
    unsigned m_framebuffer = 0;
    unsigned m_texture = 0;
    QSize m_size;
};

}  // namespace dorvilex::runner
