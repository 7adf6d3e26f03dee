// Draws the ten tool pictures of the tool type picker into a folder, as
// "utensile_<type>.png": the shipped files under assets/fresa_images come
// from this drawing, so that a change of style is one run.
//   milling_tool_pictures <out-dir>
#include "app/milling/machine/MillingTypes.h"

#include "tools/pictures/OutputFolder.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

using namespace dorvilex::milling;

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 300;

QLinearGradient steel(double x0, double x1)
{
    QLinearGradient g(x0, 0, x1, 0);
    g.setColorAt(0.0, QColor(0x5F, 0x6B, 0x78));
    g.setColorAt(0.35, QColor(0xDD, 0xE3, 0xEA));
    g.setColorAt(0.6, QColor(0xA7, 0xB2, 0xBE));
    g.setColorAt(1.0, QColor(0x4A, 0x55, 0x62));
    return g;
}

const QColor kEdge(0x2F, 0x38, 0x42);
const QColor kCarbide(0xD4, 0xA0, 0x17);

void body(QPainter& p, const QPainterPath& path, double x0, double x1)
{
    p.setPen(QPen(kEdge, 2));
    p.setBrush(steel(x0, x1));
    p.drawPath(path);
}

QPainterPath rect(double x, double y, double w, double h)
{
    QPainterPath r;
    r.addRect(x, y, w, h);
    return r;
}

// The holder's shank from the top edge down to `y`, `w` wide.
// A round body ±`half` wide from `top` to `shoulder`, narrowing from there
// to ±`tipHalf` at `bottom`.
QPainterPath pointedBody(double cx, double half, double top, double shoulder, double tipHalf, double bottom)
{
    QPainterPath path;
    path.moveTo(cx - half, top);
    path.lineTo(cx - half, shoulder);
    path.lineTo(cx - tipHalf, bottom);
    path.lineTo(cx + tipHalf, bottom);
    path.lineTo(cx + half, shoulder);
    path.lineTo(cx + half, top);
    path.closeSubpath();
    return path;
}

void shank(QPainter& p, double w, double y)
{
    const double cx = kWidth / 2.0;
    body(p, rect(cx - w / 2, 8, w, y - 8), cx - w / 2, cx + w / 2);
}

// Helical flutes across a cylinder from y0 to y1.
void helix(QPainter& p, double cx, double r, double y0, double y1, double pitch)
{
    p.save();
    p.setClipRect(QRectF(cx - r, y0, 2 * r, y1 - y0));
    p.setPen(QPen(QColor(0x2F, 0x38, 0x42, 170), 2.2));
    for (double y = y0 - 2 * r; y < y1 + 2 * r; y += pitch)
        p.drawLine(QPointF(cx - r, y + r * 0.9), QPointF(cx + r, y - r * 0.9));
    p.restore();
}

void draw(QPainter& p, MillingToolType type)
{
    const double cx = kWidth / 2.0;
    switch (type) {
    case MillingToolType::endMill: {
        shank(p, 56, 150);
        body(p, rect(cx - 28, 150, 56, 130), cx - 28, cx + 28);
        helix(p, cx, 28, 150, 280, 26);
        break;
    }
    case MillingToolType::faceMill: {
        shank(p, 60, 150);
        QPainterPath disc;
        disc.addRoundedRect(QRectF(cx - 100, 150, 200, 90), 6, 6);
        body(p, disc, cx - 100, cx + 100);
        p.setPen(QPen(kEdge, 1.5));
        p.setBrush(kCarbide);
        for (int k = 0; k < 5; ++k)
            p.drawRect(QRectF(cx - 92 + k * 38, 222, 26, 22));
        break;
    }
    case MillingToolType::ballEndMill: {
        shank(p, 50, 140);
        QPainterPath b;
        b.moveTo(cx - 25, 140);
        b.lineTo(cx - 25, 255);
        b.arcTo(QRectF(cx - 25, 230, 50, 50), 180, 180);
        b.lineTo(cx + 25, 140);
        b.closeSubpath();
        body(p, b, cx - 25, cx + 25);
        helix(p, cx, 25, 140, 265, 24);
        break;
    }
    case MillingToolType::chamferMill: {
        shank(p, 50, 150);
        QPainterPath c;
        c.moveTo(cx - 60, 150);
        c.lineTo(cx + 60, 150);
        c.lineTo(cx + 6, 270);
        c.lineTo(cx - 6, 270);
        c.closeSubpath();
        body(p, c, cx - 60, cx + 60);
        p.setPen(QPen(QColor(0x2F, 0x38, 0x42, 170), 2));
        p.drawLine(QPointF(cx, 152), QPointF(cx, 268));
        break;
    }
    case MillingToolType::drillBit: {
        shank(p, 36, 110);
        QPainterPath d;
        d.moveTo(cx - 18, 110);
        d.lineTo(cx - 18, 258);
        d.lineTo(cx, 258 + 18 / std::tan(59.0 * M_PI / 180.0));
        d.lineTo(cx + 18, 258);
        d.lineTo(cx + 18, 110);
        d.closeSubpath();
        body(p, d, cx - 18, cx + 18);
        helix(p, cx, 18, 110, 262, 30);
        break;
    }
    case MillingToolType::tap: {
        shank(p, 34, 130);
        body(p, pointedBody(cx, 20, 130, 250, 12, 280), cx - 20, cx + 20);
        p.setPen(QPen(QColor(0x2F, 0x38, 0x42, 190), 1.6));
        for (double y = 136; y < 276; y += 7)
            p.drawLine(QPointF(cx - 20, y), QPointF(cx + 20, y + 3));
        break;
    }
    case MillingToolType::reamer: {
        shank(p, 36, 120);
        body(p, pointedBody(cx, 20, 120, 270, 14, 280), cx - 20, cx + 20);
        p.setPen(QPen(QColor(0x2F, 0x38, 0x42, 170), 2));
        for (double x : {cx - 10, cx, cx + 10})
            p.drawLine(QPointF(x, 124), QPointF(x, 276));
        break;
    }
    case MillingToolType::boring: {
        shank(p, 60, 120);
        body(p, rect(cx - 22, 120, 44, 140), cx - 22, cx + 22);
        QPainterPath head;
        head.moveTo(cx + 10, 248);
        head.lineTo(cx + 48, 248);
        head.lineTo(cx + 56, 262);
        head.lineTo(cx + 10, 262);
        head.closeSubpath();
        p.setPen(QPen(kEdge, 1.5));
        p.setBrush(kCarbide);
        p.drawPath(head);
        break;
    }
    case MillingToolType::tSlotCutter: {
        shank(p, 50, 140);
        body(p, rect(cx - 16, 140, 32, 100), cx - 16, cx + 16);
        QPainterPath disc;
        disc.addRoundedRect(QRectF(cx - 80, 236, 160, 40), 4, 4);
        body(p, disc, cx - 80, cx + 80);
        p.setPen(QPen(QColor(0x2F, 0x38, 0x42, 170), 2));
        for (double x = cx - 70; x <= cx + 70; x += 20)
            p.drawLine(QPointF(x, 238), QPointF(x + 8, 274));
        break;
    }
    case MillingToolType::parabolicMill: {
        shank(p, 44, 120);
        QPainterPath b;
        b.moveTo(cx - 22, 120);
        b.cubicTo(QPointF(cx - 62, 170), QPointF(cx - 62, 240), QPointF(cx - 14, 282));
        b.lineTo(cx + 14, 282);
        b.cubicTo(QPointF(cx + 62, 240), QPointF(cx + 62, 170), QPointF(cx + 22, 120));
        b.closeSubpath();
        body(p, b, cx - 48, cx + 48);
        break;
    }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const std::optional<QDir> folder = dorvilex::tools::outputFolder(argc, argv, "milling_tool_pictures");
    if (!folder)
        return 2;
    for (int k = 0; k < kMillingToolTypeCount; ++k) {
        const auto type = static_cast<MillingToolType>(k);
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, type);
        p.end();
        const QString path = folder->filePath(
            QStringLiteral("utensile_") + QString::fromUtf8(valueName(type).data()) + QStringLiteral(".png"));
        if (!image.save(path))
            return 1;
    }
    return 0;
}
