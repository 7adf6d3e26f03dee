/*
 * Turns asset names into files under one root folder and draws SVG icons from them in a requested
 * colour. renderSvg() resolves the name through assetFile(), takes the source from a cache keyed
 * by full path, recolours a copy and paints it. Changing the root also empties that cache.
 */
#include "app/ui/framework/Assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace dorvilex::ui {

namespace {

QString& overriddenRoot()
{
    static QString root;
    return root;
}

// SVG sources by file, read once; the pictures are small and reused often.
QHash<QString, QByteArray>& svgCache()
{
    static QHash<QString, QByteArray> cache;
    return cache;
}

}  // namespace

QString assetRoot()
{
    if (!overriddenRoot().isEmpty())
        return overriddenRoot();
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString beside = exeDir + QStringLiteral("/data/assets");
    if (QFileInfo::exists(beside))
        return beside;
    // Test binaries live in <build>/tests, the application in <build>/bin.
    return QDir::cleanPath(exeDir + QStringLiteral("/../bin/data/assets"));
}

void setAssetRoot(const QString& root)
{
    overriddenRoot() = root;
    svgCache().clear();
}

QString assetFile(const QString& assetPath)
{
    QString relative = assetPath;
    if (relative.startsWith(QLatin1String("assets/")))
        relative = relative.mid(7);
    if (relative.isEmpty() || relative.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(relative))
        return {};
    const QString root = QDir::cleanPath(assetRoot());
    const QString file = QDir::cleanPath(root + QLatin1Char('/') + relative);
    // Cleaning has already resolved any "..", so the prefix test sees the real target. The added
    // slash keeps a sibling such as "assets2" from matching "assets".
    if (!file.startsWith(root + QLatin1Char('/')))
        return {};
    return file;
}

QPixmap renderSvg(const QString& assetPath, const QColor& color, int size, qreal devicePixelRatio)
{
    const QString file = assetFile(assetPath);
    if (file.isEmpty() || size <= 0)
        return {};
    auto& cache = svgCache();
    auto it = cache.find(file);
    if (it == cache.end()) {
        QFile f(file);
        // A failed open is not cached, so a later call tries the file again.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        it = cache.insert(file, f.readAll());
    }
    // The replacement works on a copy, so the cached source keeps "currentColor" for the next
    // colour.
    QByteArray source = *it;
    source.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return {};
    const int px = qRound(size * devicePixelRatio);
    QPixmap pixmap(px, px);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // HexRgb leaves out the alpha, so it is applied here as opacity.
        if (color.alphaF() < 1.0)
            p.setOpacity(color.alphaF());
        renderer.render(&p, QRectF(0, 0, px, px));
    }
    // Set after painting, since the drawing above counts in device pixels: size 24 at ratio 1.5
    // fills 36 × 36.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

}  // namespace dorvilex::ui
