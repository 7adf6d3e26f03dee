// Draws the three pictures of the workholding panel's options tab into a
// folder: the chuck lathe alone ("opt_nessuno.png"), with a tailstock
// ("opt_contropunta.png") and with a sub-spindle ("opt_contromandrino.png").
// The shipped files under assets/tornio_images come from this drawing.
//   lathe_option_pictures <out-dir>
#include "tools/pictures/OutputFolder.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 200;
constexpr double kAxis = 92;

const QColor kEdge(0x2F, 0x38, 0x42);
// The option the picture is about stands out from the machine around it.
const QColor kOptionDark(0x15, 0x65, 0xC0), kOptionLight(0x64, 0xB5, 0xF6);

QLinearGradient vertical(double top, double bottom, const QColor& dark, const QColor& light)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0.0, dark);
    g.setColorAt(0.3, light);
    g.setColorAt(0.55, light.darker(115));
    g.setColorAt(1.0, dark);
    return g;
}

QLinearGradient steel(double top, double bottom)
{
    return vertical(top, bottom, QColor(0x6F, 0x7B, 0x88), QColor(0xDD, 0xE3, 0xEA));
}

QLinearGradient casting(double top, double bottom)
{
    return vertical(top, bottom, QColor(0x45, 0x50, 0x5C), QColor(0x9A, 0xA6, 0xB2));
}

QLinearGradient option(double top, double bottom) { return vertical(top, bottom, kOptionDark, kOptionLight); }

void shape(QPainter& p, const QRectF& r, const QBrush& fill, double radius = 3)
{
    p.setPen(QPen(kEdge, 1.6));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

void bed(QPainter& p)
{
    shape(p, QRectF(6, 152, kWidth - 12, 22), casting(152, 174), 4);
    p.setPen(QPen(QColor(0x2F, 0x38, 0x42, 120), 1));
    for (double x = 30; x < kWidth - 20; x += 36)
        p.drawLine(QPointF(x, 156), QPointF(x, 170));
}

// A headstock with its chuck facing the other way when `mirrored`.
void headstock(QPainter& p, bool mirrored, bool highlighted)
{
    p.save();
    if (mirrored) {
        p.translate(kWidth, 0);
        p.scale(-1, 1);
    }
    const QBrush body = highlighted ? QBrush(option(28, 152)) : QBrush(casting(28, 152));
    shape(p, QRectF(12, 28, 96, 124), body, 6);
    // Spindle nose and chuck.
    shape(p, QRectF(108, 62, 10, 60), steel(62, 122), 2);
    shape(p, QRectF(118, 44, 30, 96), casting(44, 140), 5);
    // Jaws gripping the bar.
    const QBrush jaw = highlighted ? QBrush(option(0, 200)) : QBrush(steel(0, 200));
    shape(p, QRectF(148, kAxis - 30, 14, 17), jaw, 2);
    shape(p, QRectF(148, kAxis + 13, 14, 17), jaw, 2);
    p.restore();
}

void bar(QPainter& p, double from, double to)
{
    shape(p, QRectF(from, kAxis - 13, to - from, 26), steel(kAxis - 13, kAxis + 13), 2);
}

void tailstock(QPainter& p)
{
    shape(p, QRectF(362, 62, 100, 90), option(62, 152), 6);
    shape(p, QRectF(318, kAxis - 10, 44, 20), steel(kAxis - 10, kAxis + 10), 2);
    QPainterPath centre;
    centre.moveTo(318, kAxis - 9);
    centre.lineTo(294, kAxis);
    centre.lineTo(318, kAxis + 9);
    centre.closeSubpath();
    p.setPen(QPen(kEdge, 1.6));
    p.setBrush(steel(kAxis - 9, kAxis + 9));
    p.drawPath(centre);
    // The hand wheel at the back.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kEdge, 3));
    p.drawEllipse(QPointF(462, 96), 5, 18);
}

// The spindle axis, as far as something sits on it.
void centreLine(QPainter& p, double to)
{
    QPen pen(QColor(0xE5, 0x39, 0x35), 1.2, Qt::DashDotLine);
    p.setPen(pen);
    p.drawLine(QPointF(120, kAxis), QPointF(to, kAxis));
}

QImage picture(int kind)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    bed(p);
    headstock(p, false, false);
    if (kind == 1) {
        bar(p, 150, 300);
        tailstock(p);
    } else if (kind == 2) {
        bar(p, 150, 282);
        headstock(p, true, true);
        // The sub-spindle waits for the part with its jaws open.
        p.setPen(QPen(kOptionDark, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(300, 40), QPointF(284, 40));
        p.drawLine(QPointF(284, 40), QPointF(291, 35));
        p.drawLine(QPointF(284, 40), QPointF(291, 45));
    } else {
        bar(p, 150, 270);
    }
    centreLine(p, kind == 0 ? 290 : kWidth - 120);
    p.end();
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const std::optional<QDir> out = dorvilex::tools::outputFolder(argc, argv, "lathe_option_pictures");
    if (!out)
        return 2;
    const char* names[] = {"opt_nessuno.png", "opt_contropunta.png", "opt_contromandrino.png"};
    for (int kind = 0; kind < 3; ++kind)
        if (!picture(kind).save(out->filePath(QString::fromLatin1(names[kind]))))
            return 1;
    return 0;
}
