// Reading back a frame where it was drawn, in a real OpenGL context: the
// picture the right way up, in the shared frames' format, whole, or refused.

#include "runner/viewer_host/SurfaceReadback.h"
#include "app/viewer/web/SharedFrames.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <memory>
#include <vector>

using namespace dorvilex;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 40;

// A texture drawn on through a framebuffer, as the page's surface is.
struct Surface : ::testing::Test {
    void SetUp() override
    {
        offscreen.create();
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&offscreen));
        f = context.extraFunctions();
        texture = newTexture(QSize(kWidth, kHeight));
        f->glGenFramebuffers(1, &framebuffer);
        f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        ASSERT_EQ(f->glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    }
    void TearDown() override
    {
        if (f) {
            f->glBindFramebuffer(GL_FRAMEBUFFER, context.defaultFramebufferObject());
            f->glDeleteFramebuffers(1, &framebuffer);
            f->glDeleteTextures(1, &texture);
        }
    }

    GLuint newTexture(QSize size)
    {
        GLuint t = 0;
        f->glGenTextures(1, &t);
        f->glBindTexture(GL_TEXTURE_2D, t);
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width(), size.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                        nullptr);
        f->glBindTexture(GL_TEXTURE_2D, 0);
        return t;
    }

    // A rectangle of colour at picture coordinates (top row first), premultiplied.
    void fill(QRect r, float red, float green, float blue, float alpha)
    {
        f->glEnable(GL_SCISSOR_TEST);
        f->glScissor(r.x(), kHeight - r.y() - r.height(), r.width(), r.height());
        f->glClearColor(red, green, blue, alpha);
        f->glClear(GL_COLOR_BUFFER_BIT);
        f->glDisable(GL_SCISSOR_TEST);
    }

    // Red, a green mark near the top left corner, a translucent blue one at the bottom right.
    void drawFrame()
    {
        fill(QRect(0, 0, kWidth, kHeight), 1, 0, 0, 1);
        fill(QRect(2, 1, 8, 4), 0, 1, 0, 1);
        fill(QRect(kWidth - 6, kHeight - 3, 6, 3), 0, 0, 0.5f, 0.5f);
    }

    QImage read(runner::SurfaceReader& reader, qsizetype capacity = qsizetype(kWidth) * 4 * kHeight)
    {
        bits.assign(size_t(kWidth) * 4 * kHeight + 64, 0xAB);
        if (!reader.read(bits.data(), capacity))
            return {};
        return QImage(bits.data(), kWidth, kHeight, kWidth * 4, viewer::host::kFrameFormat);
    }

    QOffscreenSurface offscreen;
    QOpenGLContext context;
    QOpenGLExtraFunctions* f = nullptr;
    GLuint texture = 0;
    GLuint framebuffer = 0;
    std::vector<uchar> bits;
};

TEST_F(Surface, TheFrameComesOutTheRightWayUpAsItWasDrawn)
{
    drawFrame();
    runner::SurfaceReader reader;
    ASSERT_TRUE(reader.mark(QSize(kWidth, kHeight)));
    EXPECT_TRUE(reader.marked());
    f->glFinish();
    EXPECT_TRUE(reader.ready());
    const QImage picture = read(reader);
    ASSERT_FALSE(picture.isNull());
    EXPECT_FALSE(reader.marked());
    struct Probe {
        QPoint at;
        QRgb expected;
    };
    for (const Probe& p :
         {Probe{{0, 0}, 0xFFFF0000}, Probe{{2, 1}, 0xFF00FF00}, Probe{{9, 4}, 0xFF00FF00},
          Probe{{10, 5}, 0xFFFF0000}, Probe{{2, kHeight - 2}, 0xFFFF0000},
          Probe{{kWidth - 1, kHeight - 1}, 0x80000080}, Probe{{kWidth - 7, kHeight - 1}, 0xFFFF0000},
          Probe{{kWidth - 1, 0}, 0xFFFF0000}}) {
        SCOPED_TRACE(std::to_string(p.at.x()) + "," + std::to_string(p.at.y()));
        // Straight from the words, as the application paints them: premultiplied, nothing converted.
        EXPECT_EQ(reinterpret_cast<const QRgb*>(picture.constScanLine(p.at.y()))[p.at.x()], p.expected);
    }
    // Nothing written past the picture.
    EXPECT_EQ(bits[size_t(kWidth) * 4 * kHeight], 0xAB);
}

// The mark does not wait: a frame drawn after it is what the read gives, whole.
TEST_F(Surface, AFrameDrawnAfterTheMarkIsReadWhole)
{
    drawFrame();
    runner::SurfaceReader reader;
    ASSERT_TRUE(reader.mark(QSize(kWidth, kHeight)));
    fill(QRect(0, 0, kWidth, kHeight), 0, 0, 1, 1);
    const QImage picture = read(reader);
    ASSERT_FALSE(picture.isNull());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(picture.pixel(x, y), 0xFF0000FFu) << x << "," << y;
}

// Only the page's own surface, at its size, into memory that holds it; the
// context's state as it was.
TEST_F(Surface, AnythingButTheMarkedSurfaceIsRefused)
{
    drawFrame();
    runner::SurfaceReader reader;
    EXPECT_FALSE(reader.mark(QSize(kWidth + 1, kHeight)));
    EXPECT_FALSE(reader.mark(QSize()));
    f->glBindFramebuffer(GL_FRAMEBUFFER, context.defaultFramebufferObject());
    EXPECT_FALSE(reader.mark(QSize(kWidth, kHeight)));
    EXPECT_FALSE(reader.marked());
    EXPECT_FALSE(reader.ready());
    EXPECT_TRUE(read(reader).isNull());

    f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    ASSERT_TRUE(reader.mark(QSize(kWidth, kHeight)));
    EXPECT_TRUE(read(reader, qsizetype(kWidth) * 4 * kHeight - 1).isNull());
    EXPECT_EQ(bits[0], 0xAB);

    // The surface made again, as a resize does: the old mark reads nothing.
    ASSERT_TRUE(reader.mark(QSize(kWidth, kHeight)));
    const GLuint other = newTexture(QSize(kWidth, kHeight));
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, other, 0);
    EXPECT_TRUE(read(reader).isNull());
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    f->glDeleteTextures(1, &other);

    // What the caller had set stays set.
    GLuint bound = newTexture(QSize(4, 4));
    f->glBindTexture(GL_TEXTURE_2D, bound);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ASSERT_TRUE(reader.mark(QSize(kWidth, kHeight)));
    f->glBindFramebuffer(GL_FRAMEBUFFER, context.defaultFramebufferObject());
    ASSERT_FALSE(read(reader).isNull());
    GLint value = 0;
    f->glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(GLuint(value), bound);
    f->glGetIntegerv(GL_PACK_ALIGNMENT, &value);
    EXPECT_EQ(value, 1);
    f->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(GLuint(value), context.defaultFramebufferObject());
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glDeleteTextures(1, &bound);
}

}  // namespace
