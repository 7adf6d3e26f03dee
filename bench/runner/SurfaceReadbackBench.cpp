// A page's frame from its surface into shared memory, at the 3D views' sizes
// in a 1280 x 720 and a 1600 x 900 window, on the machine's OpenGL (software
// here): read where it lies after the mark, against a read back in the
// surface's own order that is then turned over and converted, as a grab does.
// Needs an X display; without one, each case says so and is skipped.
#include "app/viewer/web/SharedFrames.h"
#include "runner/viewer_host/SurfaceReadback.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QPainter>

#include <memory>
#include <vector>

using namespace dorvilex;

namespace {

// One application for every case, never destroyed.
QGuiApplication* guiApp()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app
        = qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : new QGuiApplication(argc, argv);
    return app;
}

// A texture of the view's size drawn on through a framebuffer, as the page's surface is.
struct Surface {
    QOffscreenSurface offscreen;
    QOpenGLContext context;
    QOpenGLExtraFunctions* f = nullptr;
    GLuint texture = 0;
    GLuint framebuffer = 0;
    QSize size;

    bool make(QSize s)
    {
        size = s;
        offscreen.create();
        if (!context.create() || !context.makeCurrent(&offscreen))
            return false;
        f = context.extraFunctions();
        f->glGenTextures(1, &texture);
        f->glBindTexture(GL_TEXTURE_2D, texture);
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.width(), s.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                        nullptr);
        f->glGenFramebuffers(1, &framebuffer);
        f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        return f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // A new frame: a change of colour over the whole surface.
    void draw(int n)
    {
        f->glClearColor(float(n % 7) / 7.f, 0.4f, 0.6f, 1.f);
        f->glClear(GL_COLOR_BUFFER_BIT);
    }
};

// The case's surface, made at its size once the application is there; none,
// the case skipped saying why, without an X display or OpenGL.
std::unique_ptr<Surface> surfaceFor(benchmark::State& state)
{
    if (!guiApp()) {
        state.SkipWithError("no X display here");
        return nullptr;
    }
    auto s = std::make_unique<Surface>();
    if (!s->make({int(state.range(0)), int(state.range(1))})) {
        state.SkipWithError("no OpenGL here");
        return nullptr;
    }
    return s;
}

void BM_ReadWhereItLies(benchmark::State& state)
{
    const std::unique_ptr<Surface> s = surfaceFor(state);
    if (!s)
        return;
    std::vector<uchar> slot(size_t(s->size.width()) * 4 * s->size.height());
    runner::SurfaceReader reader;
    int n = 0;
    for (auto _ : state) {
        s->draw(++n);
        reader.mark(s->size);
        if (!reader.read(slot.data(), qsizetype(slot.size()))) {
            state.SkipWithError("read refused");
            return;
        }
        benchmark::DoNotOptimize(slot.data());
    }
}
BENCHMARK(BM_ReadWhereItLies)->Args({878, 478})->Args({1198, 658})->Unit(benchmark::kMillisecond);

// As a grab: read back in the surface's order into a buffer of its own,
// turned the right way up, then converted into the slot.
void BM_ReadTurnAndConvert(benchmark::State& state)
{
    const std::unique_ptr<Surface> s = surfaceFor(state);
    if (!s)
        return;
    const QSize size = s->size;
    std::vector<uchar> slot(size_t(size.width()) * 4 * size.height());
    QByteArray read(qsizetype(slot.size()), Qt::Uninitialized);
    int n = 0;
    for (auto _ : state) {
        s->draw(++n);
        s->f->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        const QImage picture = QImage(reinterpret_cast<const uchar*>(read.constData()), size.width(),
                                      size.height(), QImage::Format_RGBA8888_Premultiplied)
                                   .mirrored();
        QImage into(slot.data(), size.width(), size.height(), size.width() * 4, viewer::host::kFrameFormat);
        QPainter painter(&into);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, picture);
        benchmark::DoNotOptimize(slot.data());
    }
}
BENCHMARK(BM_ReadTurnAndConvert)->Args({878, 478})->Args({1198, 658})->Unit(benchmark::kMillisecond);

}  // namespace
