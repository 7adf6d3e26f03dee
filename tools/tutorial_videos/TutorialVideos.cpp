// Makes the tutorial videos of assets/tutorials from frames of the running
// application: each still held a few seconds, or a run of frames of the
// machine at work played in turn, drawn on a canvas in a web view and
// recorded there as WebM (VP8), plus a PNG thumbnail that is one of the
// video's frames. The captions are not drawn: each step's caption is a
// translation key, written with its time span to captions.json, which the
// player shows in the user's language.
// tutorial_videos <recipe.json> <shots-dir> <out-dir> [only-video-name]
#include "tools/tutorial_videos/WebmDuration.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextStream>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstdio>
#include <functional>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

const char kPage[] = R"(<!DOCTYPE html><html><body style="margin:0;background:#000">
<canvas id="c" width="1280" height="720"></canvas>
<script>
const c = document.getElementById('c'), g = c.getContext('2d');
window.__state = 'idle';
window.record = async function (frames, bitrate) {
  const images = await Promise.all(frames.map(f => new Promise((ok, ko) => {
    const i = new Image(); i.onload = () => ok(i); i.onerror = ko; i.src = f.src; })));
  const total = frames.reduce((s, f) => s + f.ms, 0);
  const type = 'video/webm;codecs=vp8';
  if (!MediaRecorder.isTypeSupported(type)) { window.__state = 'error: no vp8'; return; }
  const rec = new MediaRecorder(c.captureStream(25), {mimeType: type, videoBitsPerSecond: bitrate});
  const chunks = [];
  rec.ondataavailable = e => { if (e.data.size) chunks.push(e.data); };
  let index = 0, t0 = 0;
  const draw = () => {
    const t = performance.now() - t0;
    let start = 0; index = 0;
    while (index < frames.length - 1 && t >= start + frames[index].ms) { start += frames[index].ms; ++index; }
    g.drawImage(images[index], 0, 0);
    // The thin bar moves every frame, so the stream never stalls on a still picture.
    g.fillStyle = '#F39C12';
    g.fillRect(0, 716, Math.min(1, t / total) * 1280, 4);
  };
  draw();
  rec.start(1000);
  t0 = performance.now();
  window.__state = 'recording';
  const timer = setInterval(draw, 40);
  await new Promise(ok => setTimeout(ok, total));
  clearInterval(timer);
  draw();
  await new Promise(ok => { rec.onstop = ok; rec.stop(); });
  const blob = new Blob(chunks, {type: 'video/webm'});
  const r = new FileReader();
  r.onload = () => { window.__result = r.result.split(',')[1]; window.__state = 'done'; };
  r.readAsDataURL(blob);
};
</script></body></html>)";

void fail(const QString& why)
{
    std::fprintf(stderr, "tutorial_videos: %s\n", qPrintable(why));
    std::exit(1);
}

// One picture of a screen, fitted to the canvas. No words are drawn on it:
// the captions are a track of their own in the user's language.
QImage composeFrame(const QImage& shot)
{
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    frame.fill(QColor(0x12, 0x12, 0x16));
    QPainter p(&frame);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage fitted = shot.size() == frame.size()
                              ? shot
                              : shot.scaled(frame.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage((kWidth - fitted.width()) / 2, (kHeight - fitted.height()) / 2, fitted);
    return frame;
}

QString jpegDataUrl(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

void waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            fail(QStringLiteral("timed out"));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

QString evaluate(QWebEnginePage* page, const QString& js)
{
    bool ready = false;
    QString value;
    page->runJavaScript(js, [&](const QVariant& v) {
        value = v.toString();
        ready = true;
    });
    waitUntil([&] { return ready; }, 20000);
    return value;
}

// Every step's caption key with the seconds it is on screen, per video:
// {"video": [{"start": 0, "end": 3, "key": "manual.x"}, ...]}.
QJsonObject captionCues(const QJsonArray& recipe)
{
    QJsonObject out;
    for (const QJsonValue& item : recipe) {
        const QJsonObject tutorial = item.toObject();
        const QString name = tutorial.value("video").toString();
        QJsonArray cues;
        double start = 0;
        for (const QJsonValue& value : tutorial.value("frames").toArray()) {
            const QJsonObject step = value.toObject();
            const double end = start + step.value("seconds").toDouble(4);
            const QString key = step.value("caption").toString();
            if (key.isEmpty() || key.contains(QLatin1Char(' ')))
                fail(name + QStringLiteral(": a caption is a translation key, not a text: ") + key);
            cues.append(QJsonObject{{"start", start}, {"end", end}, {"key", key}});
            start = end;
        }
        out.insert(name, cues);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        fail(QStringLiteral("usage: tutorial_videos <recipe.json> <shots-dir> <out-dir> [video]"));
    QFile recipeFile(args[1]);
    if (!recipeFile.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + args[1]);
    const QJsonArray recipe = QJsonDocument::fromJson(recipeFile.readAll()).array();
    const QDir shots(args[2]);
    const QDir out(args[3]);
    if (!QDir().mkpath(out.path()))
        fail(QStringLiteral("cannot create ") + out.path());
    // The timings come from the recipe alone, so they hold for every video
    // even when only one is recorded again.
    QFile captions(out.filePath(QStringLiteral("captions.json")));
    const QByteArray cues = QJsonDocument(captionCues(recipe)).toJson(QJsonDocument::Indented);
    if (!captions.open(QIODevice::WriteOnly) || captions.write(cues) != cues.size())
        fail(QStringLiteral("cannot write ") + captions.fileName());
    captions.close();

    QWebEngineView view;
    view.page()->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    view.resize(kWidth, kHeight);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
    view.setHtml(QString::fromUtf8(kPage), QUrl(QStringLiteral("about:blank")));
    waitUntil([&] { return loaded; }, 30000);

    for (const QJsonValue& item : recipe) {
        const QJsonObject tutorial = item.toObject();
        const QString name = tutorial.value("video").toString();
        if (args.size() > 4 && args[4] != name)
            continue;
        const QJsonArray steps = tutorial.value("frames").toArray();
        QJsonArray frames;
        double totalMs = 0;
        QImage thumbnail;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QJsonObject step = steps[i].toObject();
            // A step is one still, or a run of frames taken while the machine
            // moved ("sequence" NAME, "count" N: NAME_001.png to NAME_00N.png)
            // that share the step's seconds and caption.
            QStringList files;
            const QString sequence = step.value("sequence").toString();
            if (sequence.isEmpty()) {
                files.append(step.value("shot").toString());
            } else {
                for (int n = 1; n <= step.value("count").toInt(0); ++n)
                    files.append(sequence + QStringLiteral("_%1.png").arg(n, 3, 10, QLatin1Char('0')));
                if (files.isEmpty())
                    fail(name + QStringLiteral(": a sequence without a count"));
            }
            const double ms = step.value("seconds").toDouble(4) * 1000 / static_cast<double>(files.size());
            for (qsizetype f = 0; f < files.size(); ++f) {
                const QString shotPath = shots.filePath(files[f]);
                const QImage shot(shotPath);
                if (shot.isNull())
                    fail(QStringLiteral("cannot read ") + shotPath);
                const QImage frame = composeFrame(shot);
                // The list's picture is a frame of the video: the middle one of its step.
                if (i == tutorial.value("thumbnail_frame").toInt(0) && f == files.size() / 2)
                    thumbnail = frame;
                totalMs += ms;
                frames.append(QJsonObject{{"src", jpegDataUrl(frame)}, {"ms", ms}});
            }
        }
        if (!thumbnail.scaled(640, 360, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                 .save(out.filePath(name + ".png"), "PNG"))
            fail(QStringLiteral("cannot write the thumbnail of ") + name);
        const int bitrate = tutorial.value("bitrate").toInt(700000);
        QWebEnginePage* page = view.page();
        evaluate(page, QStringLiteral("window.__state = 'starting'; window.__result = null; "
                                      "window.record(%1, %2).catch(e => window.__state = 'error: ' + e); 1")
                           .arg(QString::fromUtf8(QJsonDocument(frames).toJson(QJsonDocument::Compact)))
                           .arg(bitrate));
        QString state;
        waitUntil(
            [&] {
                state = evaluate(page, QStringLiteral("window.__state"));
                if (state.startsWith(QLatin1String("error")))
                    fail(name + QStringLiteral(": ") + state);
                return state == QLatin1String("done");
            },
            static_cast<int>(totalMs) + 60000);
        const QByteArray webm
            = QByteArray::fromBase64(evaluate(page, QStringLiteral("window.__result")).toLatin1());
        const std::optional<QByteArray> finished = dorvilex::tools::withWebmDuration(webm, totalMs);
        if (!finished)
            fail(name + QStringLiteral(": the recorder's output is not a WebM"));
        QFile video(out.filePath(name + ".webm"));
        if (!video.open(QIODevice::WriteOnly) || video.write(*finished) != finished->size())
            fail(QStringLiteral("cannot write ") + video.fileName());
        std::printf("%s.webm: %.1f s, %lld bytes\n", qPrintable(name), totalMs / 1000,
                    static_cast<long long>(finished->size()));
    }
    return 0;
}
