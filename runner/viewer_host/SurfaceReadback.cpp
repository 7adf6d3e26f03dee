#include "runner/viewer_host/SurfaceReadback.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QSurface>

#include <cstring>
#include <vector>

namespace dorvilex::runner {

namespace {
// Desktop OpenGL names the GLES headers may not carry.
constexpr GLenum kBgra = 0x80E1;
constexpr GLenum kUnsignedInt8888Rev = 0x8367;
constexpr GLenum kPackRowLength = 0x0D02;
constexpr GLenum kPackSkipRows = 0x0D03;
constexpr GLenum kPackSkipPixels = 0x0D04;
constexpr GLenum kPackInvertMesa = 0x8758;
constexpr GLenum kPixelPackBuffer = 0x88EB;
constexpr GLenum kPixelPackBufferBinding = 0x88ED;
constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr GLenum kReadFramebufferBinding = 0x8CAA;

struct Attached {
    GLuint texture = 0;
    QSize size;
};

// The texture bound for reading and its size, or nothing if it is not a texture.
Attached boundTexture(QOpenGLExtraFunctions& f)
{
    GLint type = GL_NONE;
    GLint texture = 0;
    GLint level = -1;
    f.glGetFramebufferAttachmentParameteriv(kReadFramebuffer, GL_COLOR_ATTACHMENT0,
                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_TEXTURE)
        return {};
    f.glGetFramebufferAttachmentParameteriv(kReadFramebuffer, GL_COLOR_ATTACHMENT0,
                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &texture);
    f.glGetFramebufferAttachmentParameteriv(kReadFramebuffer, GL_COLOR_ATTACHMENT0,
                                            GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level);
    if (texture <= 0 || level != 0 || f.glIsTexture(GLuint(texture)) == GL_FALSE)
        return {};
    GLint bound = 0;
    f.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    f.glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    GLint width = 0;
    GLint height = 0;
    f.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    f.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    f.glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    return {GLuint(texture), QSize(width, height)};
}

void clearErrors(QOpenGLExtraFunctions& f)
{
    for (int i = 0; i < 16 && f.glGetError() != GL_NO_ERROR; ++i) {}
}

// Turns rows laid bottom first the right way up, in place.
void flipRows(uchar* bits, qsizetype stride, int height)
{
    static thread_local std::vector<uchar> row;
    row.resize(size_t(stride));
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uchar* a = bits + qsizetype(top) * stride;
        uchar* b = bits + qsizetype(bottom) * stride;
        std::memcpy(row.data(), a, size_t(stride));
        std::memcpy(a, b, size_t(stride));
        std::memcpy(b, row.data(), size_t(stride));
    }
}
}  // namespace

SurfaceReader::~SurfaceReader() { drop(); }

bool SurfaceReader::makeCurrent()
{
    if (!m_context || !m_surface)
        return false;
    if (QOpenGLContext::currentContext() == m_context && m_context->surface() == m_surface)
        return true;
    return m_context->makeCurrent(m_surface);
}

void SurfaceReader::drop()
{
    if (m_fence && makeCurrent())
        m_context->extraFunctions()->glDeleteSync(m_fence);
    m_fence = nullptr;
}

bool SurfaceReader::mark(QSize size)
{
    QOpenGLContext* gl = QOpenGLContext::currentContext();
    // BGRA read back is desktop OpenGL's; elsewhere the caller's slower way does it.
    if (!gl || gl->isOpenGLES() || size.isEmpty())
        return false;
    QSurface* surface = gl->surface();
    drop();
    if (QOpenGLContext::currentContext() != gl && !gl->makeCurrent(surface))
        return false;
    QOpenGLExtraFunctions& f = *gl->extraFunctions();
    clearErrors(f);
    GLint framebuffer = 0;
    f.glGetIntegerv(kReadFramebufferBinding, &framebuffer);
    // The window's own surface is not the page's picture.
    if (framebuffer <= 0 || GLuint(framebuffer) == gl->defaultFramebufferObject())
        return false;
    const Attached attached = boundTexture(f);
    if (attached.size != size)
        return false;
    m_fence = f.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!m_fence)
        return false;
    // Sent to the driver now, so that the mark can be seen to pass.
    f.glFlush();
    m_context = gl;
    m_surface = surface;
    m_framebuffer = GLuint(framebuffer);
    m_texture = attached.texture;
    m_size = size;
    return true;
}

bool SurfaceReader::ready()
{
    if (!m_fence || !makeCurrent())
        return false;
    const GLenum state = m_context->extraFunctions()->glClientWaitSync(m_fence, 0, 0);
    return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
}

bool SurfaceReader::read(uchar* into, qsizetype capacity)
{
    if (!m_fence)
        return false;
    if (!makeCurrent()) {
        // The context is out of reach: its mark goes with it.
        m_fence = nullptr;
        return false;
    }
    drop();
    const qsizetype stride = qsizetype(m_size.width()) * 4;
    if (!into || stride * m_size.height() > capacity)
        return false;
    QOpenGLExtraFunctions& f = *m_context->extraFunctions();
    clearErrors(f);
    GLint readBinding = 0;
    f.glGetIntegerv(kReadFramebufferBinding, &readBinding);
    // The frame's surface, if it is still the one marked (a resize makes another).
    bool read = f.glIsFramebuffer(m_framebuffer) == GL_TRUE;
    if (read) {
        f.glBindFramebuffer(kReadFramebuffer, m_framebuffer);
        const Attached attached = boundTexture(f);
        read = attached.texture == m_texture && attached.size == m_size;
    }
    const bool invert = m_context->hasExtension(QByteArrayLiteral("GL_MESA_pack_invert"));
    if (read) {
        GLint packBuffer = 0;
        GLint alignment = 4;
        GLint rowLength = 0;
        GLint skipRows = 0;
        GLint skipPixels = 0;
        f.glGetIntegerv(kPixelPackBufferBinding, &packBuffer);
        f.glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        f.glGetIntegerv(kPackRowLength, &rowLength);
        f.glGetIntegerv(kPackSkipRows, &skipRows);
        f.glGetIntegerv(kPackSkipPixels, &skipPixels);
        f.glBindBuffer(kPixelPackBuffer, 0);
        f.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        f.glPixelStorei(kPackRowLength, 0);
        f.glPixelStorei(kPackSkipRows, 0);
        f.glPixelStorei(kPackSkipPixels, 0);
        // Top row first where the driver can give it so: no pass to turn it over.
        if (invert)
            f.glPixelStorei(kPackInvertMesa, GL_TRUE);
        // 0xAARRGGBB words, as QImage keeps ARGB32 on any byte order.
        f.glReadPixels(0, 0, m_size.width(), m_size.height(), kBgra, kUnsignedInt8888Rev, into);
        read = f.glGetError() == GL_NO_ERROR;
        if (invert)
            f.glPixelStorei(kPackInvertMesa, GL_FALSE);
        f.glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        f.glPixelStorei(kPackRowLength, rowLength);
        f.glPixelStorei(kPackSkipRows, skipRows);
        f.glPixelStorei(kPackSkipPixels, skipPixels);
        f.glBindBuffer(kPixelPackBuffer, GLuint(packBuffer));
    }
    f.glBindFramebuffer(kReadFramebuffer, GLuint(readBinding));
    if (read && !invert)
        flipRows(into, stride, m_size.height());
    return read;
}

}  // namespace dorvilex::runner
