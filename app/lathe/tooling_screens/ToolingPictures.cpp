/*
 * Draws the tooling pictures with QPainter: holders, catalogue tools, the layers of the stick-out
 * view and the touch-off steps. A picture is asked for by a file-like name, which serves purely as
 * a key; no image file is read here. The name first gives a frame size, the painter is then moved
 * and scaled so that this frame fits the caller's box, and a small function draws the picture in
 * fixed frame coordinates. Those functions share a Sketch, which pairs the painter with the
 * colours of the chosen theme. The name list and the table of drawing functions are separate, so a
 * fixed picture needs an entry in both.
 */
#include "app/lathe/tooling_screens/ToolingPictures.h"

#include "app/lathe/view_sync/HolderCatalog.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::tooling_screens {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The coordinates in the drawing functions are written for one of these two frames. Changing a
// frame size doesn't rescale the shapes; it moves them off centre or past the edge.
constexpr QSizeF kPictureFrame(400, 260);
constexpr QSizeF kStickOutFrame(1240, 560);
// Names are built as prefix, then id, then ".png". The same three constants build the tool names
// and cut the id back out in paintInFrame, so the two directions stay in step.
const QString kHolderPrefix = QStringLiteral("portautensile_");
const QString kToolPrefix = QStringLiteral("utensile_");
const QString kPng = QStringLiteral(".png");

// The few colours every picture is drawn with, one set per theme: outlines
// and the work read against the page, the metal keeps its own tones.
struct Ink {
    // inkFor fills these by position, so a colour added or moved here must be added or moved at
    // the same place in both of its lists. A swap would still compile, as the members share one
    // type.
    QColor edge, steelDark, steelLight, castDark, castLight, carbide, carbideLight, brass, work, workLight,
        accent, axis, text;
};

Ink inkFor(bool dark)
{
    if (dark)
        return {QColor(0xCB, 0xD5, 0xE1), QColor(0x5B, 0x67, 0x75), QColor(0xC9, 0xD2, 0xDC),
                QColor(0x3A, 0x44, 0x50), QColor(0x7D, 0x8A, 0x98), QColor(0xB0, 0x8A, 0x2E),
                QColor(0xF2, 0xCF, 0x6E), QColor(0xC8, 0x9B, 0x3C), QColor(0x4E, 0x7A, 0x9E),
                QColor(0x9C, 0xC3, 0xE2), QColor(0x64, 0xB5, 0xF6), QColor(0xEF, 0x9A, 0x9A),
                QColor(0xE2, 0xE8, 0xF0)};
    return {QColor(0x2F, 0x38, 0x42), QColor(0x6F, 0x7B, 0x88), QColor(0xDD, 0xE3, 0xEA),
            QColor(0x45, 0x50, 0x5C), QColor(0x9A, 0xA6, 0xB2), QColor(0x8D, 0x6A, 0x12),
            QColor(0xE8, 0xC1, 0x4F), QColor(0xB0, 0x84, 0x2A), QColor(0x3E, 0x6A, 0x8E),
            QColor(0x90, 0xB8, 0xD8), QColor(0x15, 0x65, 0xC0), QColor(0xE5, 0x39, 0x35),
            QColor(0x1F, 0x29, 0x33)};
}

// A bar lit from above: dark at its edges, bright a third of the way down.
QLinearGradient lit(const QRectF& r, const QColor& darkTone, const QColor& lightTone, bool across = false)
{
    // The gradient runs between absolute coordinates, not relative to the shape that is later
    // filled with it. The rectangle passed in must therefore be the area of that shape, or the
    // bright band lands elsewhere. With `across` the light runs from left to right, which suits
    // parts that stand upright.
    QLinearGradient g
        = across ? QLinearGradient(r.left(), 0, r.right(), 0) : QLinearGradient(0, r.top(), 0, r.bottom());
    g.setColorAt(0.0, darkTone);
    g.setColorAt(0.3, lightTone);
    g.setColorAt(0.6, lightTone.darker(112));
    g.setColorAt(1.0, darkTone);
    return g;
}

// Holds references, so the painter and the Ink must outlive it. Its helpers set the pen and, where
// they fill, the brush they need, and leave them set on the painter. Code that draws through `p`
// directly has to set its own pen and brush first.
class Sketch {
public:
    Sketch(QPainter& p, const Ink& ink) : p(p), ink(ink) {}

    void block(const QRectF& r, const QBrush& fill, double radius = 4)
    {
        p.setPen(QPen(ink.edge, 2.0));
        p.setBrush(fill);
        p.drawRoundedRect(r, radius, radius);
    }
    void steel(const QRectF& r, bool across = false, double radius = 3)
    {
        block(r, lit(r, ink.steelDark, ink.steelLight, across), radius);
    }
    void casting(const QRectF& r, bool across = false, double radius = 6)
    {
        block(r, lit(r, ink.castDark, ink.castLight, across), radius);
    }
    void polygon(const QPolygonF& poly, const QBrush& fill)
    {
        p.setPen(QPen(ink.edge, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(fill);
        p.drawPolygon(poly);
    }
    void carbide(const QPolygonF& poly)
    {
        const QRectF r = poly.boundingRect();
        polygon(poly, lit(r, ink.carbide, ink.carbideLight));
    }
    void screw(QPointF c, double r)
    {
        p.setPen(QPen(ink.edge, 1.6));
        // The gradient is built from the circle's bounding square, so each screw head gets its
        // full light and dark range whatever its radius.
        p.setBrush(lit(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), ink.steelDark, ink.steelLight));
        p.drawEllipse(c, r, r);
        p.drawLine(c + QPointF(-r * 0.55, 0), c + QPointF(r * 0.55, 0));
    }
    void arrow(QPointF from, QPointF to, const QColor& colour, double width = 3)
    {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(colour);
        p.drawLine(from, to);
        // The head is a triangle with its point at `to` and two corners set back by `s`, each
        // turned 0.45 rad (about 26°) off the shaft. The size grows with the line: width 3 gives 5
        // + 7.5 = 12.5 units.
        const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
        const double s = 5 + width * 2.5;
        QPolygonF head;
        head << to << to - QPointF(s * std::cos(a - 0.45), s * std::sin(a - 0.45))
             << to - QPointF(s * std::cos(a + 0.45), s * std::sin(a + 0.45));
        p.drawPolygon(head);
    }
    void axisLine(QPointF from, QPointF to)
    {
        p.setPen(QPen(ink.axis, 1.4, Qt::DashDotLine));
        p.drawLine(from, to);
    }
    void letter(const QString& s, QPointF centre, double px, const QColor& colour)
    {
        QFont f = p.font();
        // The pixel size is in frame units, because the painter is already scaled, so letters grow
        // and shrink with the picture. The text is centred in a box four sizes wide and two high,
        // which leaves room for a short label.
        f.setPixelSize(static_cast<int>(px));
        f.setBold(true);
        p.setFont(f);
        p.setPen(colour);
        p.drawText(QRectF(centre.x() - px * 2, centre.y() - px, px * 4, px * 2), Qt::AlignCenter, s);
    }

    QPainter& p;
    const Ink& ink;
};

// A rhombic (or trigon) insert of that tip angle, its cutting corner at
// `tip`, its long diagonal pointing back along `heading` (radians).
QPolygonF insert(InsertShape shape, QPointF tip, double size, double heading)
{
    QPolygonF poly;
    // Turns insert coordinates into picture coordinates. Picture y grows downwards, so a positive
    // heading turns clockwise: -pi / 2 puts the insert's body straight above its tip, and a
    // heading of pi puts it to the left.
    auto at = [&](double along, double across) {
        return tip
               + QPointF(along * std::cos(heading) - across * std::sin(heading),
                         along * std::sin(heading) + across * std::cos(heading));
    };
    double angle = 80;
    switch (shape) {
    case InsertShape::D:
        angle = 55;
        break;
    case InsertShape::V:
        angle = 35;
        break;
    case InsertShape::T: {
        // 0.87 is close to half the square root of three, so the three sides come out nearly
        // equal. Size 78 gives a height of about 68 and a base reaching 39 to either side.
        const double h = size * 0.87;
        poly << at(0, 0) << at(h, -size / 2) << at(h, size / 2);
        return poly;
    }
    case InsertShape::S:
        angle = 90;
        break;
    case InsertShape::W: {
        // A trigon: three 80° corners joined by slightly bulging sides.
        const QPointF c = at(size * 0.55, 0);
        // Starting at heading + pi puts the first corner exactly on `tip`, since the centre lies
        // 0.55 of the size further along the heading. Even steps are the corners. Odd steps are
        // the side middles at 0.4, beyond the 0.275 a straight-sided triangle would have there,
        // which makes the sides bulge.
        for (int i = 0; i < 6; ++i) {
            const double a = heading + kPi + i * kPi / 3;
            const double r = i % 2 == 0 ? size * 0.55 : size * 0.4;
            poly << c + QPointF(r * std::cos(a), r * std::sin(a));
        }
        return poly;
    }
    // The remaining shapes, C among them, keep the 80° set above.
    default:
        break;
    }
    // Half the tip angle, in radians. The long diagonal depends on the size alone, so a sharper
    // insert is narrower, not longer. For 80° and size 40 the diagonal is 44 and the half width 22
    // * tan(40°), about 18.5; for 35° the half width is about 7.
    const double half = angle * kPi / 360.0;
    const double len = size * 1.1;
    const double w = len * std::tan(half) / 2;
    poly << at(0, 0) << at(len / 2, -w) << at(len, 0) << at(len / 2, w);
    return poly;
}

// ---- Holders, in the 400 × 260 frame: the turret face on the left ----

void turretFace(Sketch& s)
{
    s.casting(QRectF(8, 20, 44, 220), true, 4);
    s.screw(QPointF(30, 48), 7);
    s.screw(QPointF(30, 212), 7);
}

void holderFrontExternal(Sketch& s)
{
    turretFace(s);
    s.casting(QRectF(52, 70, 200, 130));
    // The square shank in its seat, the insert cutting towards the chuck.
    s.steel(QRectF(110, 104, 230, 36));
    s.carbide(insert(InsertShape::C, QPointF(362, 152), 40, -kPi * 0.82));
    s.screw(QPointF(340, 134), 5);
    for (double x : {120.0, 170.0, 220.0})
        s.screw(QPointF(x, 88), 8);
}

void holderRadialExternal(Sketch& s)
{
    turretFace(s);
    // An L block: the tool stands across the spindle, tip downwards.
    QPainterPath body;
    body.moveTo(52, 40);
    body.lineTo(250, 40);
    body.lineTo(250, 120);
    body.lineTo(150, 120);
    body.lineTo(150, 200);
    body.lineTo(52, 200);
    body.closeSubpath();
    s.p.setPen(QPen(s.ink.edge, 2.0));
    s.p.setBrush(lit(QRectF(52, 40, 198, 160), s.ink.castDark, s.ink.castLight));
    s.p.drawPath(body);
    s.steel(QRectF(180, 60, 36, 160), true);
    // The heading points up, so the insert reaches from its tip at y = 246 back to about 206. It
    // overlaps the end of the shank at 220 and must be drawn after it.
    s.carbide(insert(InsertShape::D, QPointF(196, 246), 36, -kPi / 2));
    for (double y : {80.0, 104.0})
        s.screw(QPointF(236, y), 7);
}

void holderFrontInternal(Sketch& s)
{
    turretFace(s);
    s.casting(QRectF(52, 60, 180, 150));
    // The bore sleeve and the bar it holds on the spindle's line.
    s.steel(QRectF(232, 96, 34, 80), false, 4);
    s.steel(QRectF(260, 117, 118, 38), false, 8);
    s.carbide(insert(InsertShape::C, QPointF(382, 112), 26, kPi * 0.78));
    // The sleeve (96 + 40) and the bar (117 + 19) are both centred on y = 136, the height of this
    // line. Moving one of them means moving all three.
    s.axisLine(QPointF(52, 136), QPointF(396, 136));
    for (double x : {90.0, 190.0})
        s.screw(QPointF(x, 80), 8);
}

void rotation(Sketch& s, QPointF centre, double rx, double ry)
{
    s.p.setPen(QPen(s.ink.accent, 3, Qt::SolidLine, Qt::RoundCap));
    s.p.setBrush(Qt::NoBrush);
    const QRectF r(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
    // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock. A start
    // of 200° and a span of 250° end at 450°, which is 90°, the top of the ellipse. The angle `a`
    // below repeats that end to place the arrowhead, so it must follow a change of start or span.
    s.p.drawArc(r, 200 * 16, 250 * 16);
    const double a = 90 * kPi / 180;
    const QPointF end(centre.x() + rx * std::cos(a), centre.y() - ry * std::sin(a));
    s.arrow(end + QPointF(-6, 0), end + QPointF(4, 0), s.ink.accent, 2);
}

// The parts along the spindle, from the collet to the mill, are centred on y = 145, which is also
// the middle of the holder body and the centre of the rotation mark.
void holderLiveAxial(Sketch& s)
{
    turretFace(s);
    s.casting(QRectF(52, 80, 170, 130));
    // The drive motor on top, the collet nut and an end mill on the axis.
    s.casting(QRectF(70, 26, 120, 54), false, 10);
    for (double x = 84; x < 184; x += 14) {
        s.p.setPen(QPen(s.ink.edge, 1.2));
        s.p.drawLine(QPointF(x, 34), QPointF(x, 72));
    }
    s.steel(QRectF(222, 112, 30, 66), false, 3);
    QPolygonF nut;
    nut << QPointF(252, 118) << QPointF(290, 126) << QPointF(290, 164) << QPointF(252, 172);
    s.polygon(nut, lit(QRectF(252, 118, 38, 54), s.ink.steelDark, s.ink.steelLight));
    s.steel(QRectF(290, 133, 60, 24), false, 2);
    s.block(QRectF(350, 131, 44, 28), lit(QRectF(350, 131, 44, 28), s.ink.carbide, s.ink.carbideLight), 2);
    s.p.setPen(QPen(s.ink.edge, 1.4));
    for (double x = 356; x < 392; x += 10)
        s.p.drawLine(QPointF(x, 131), QPointF(x + 8, 159));
    rotation(s, QPointF(372, 145), 14, 26);
}

// Here the spindle stands upright on x = 168. The parts along it use the `across` light, so they
// are shaded from left to right like round bodies seen upright.
void holderLiveRadial(Sketch& s)
{
    turretFace(s);
    s.casting(QRectF(52, 40, 200, 100));
    s.casting(QRectF(100, 20, 110, 24), false, 6);
    // The spindle turned down, across the work, with its mill.
    s.steel(QRectF(140, 140, 56, 26), true, 3);
    QPolygonF nut;
    nut << QPointF(144, 166) << QPointF(192, 166) << QPointF(184, 196) << QPointF(152, 196);
    s.polygon(nut, lit(QRectF(144, 166, 48, 30), s.ink.steelDark, s.ink.steelLight, true));
    s.steel(QRectF(158, 196, 20, 22), true, 2);
    s.block(QRectF(156, 218, 24, 34), lit(QRectF(156, 218, 24, 34), s.ink.carbide, s.ink.carbideLight, true),
            2);
    s.p.setPen(QPen(s.ink.edge, 1.4));
    for (double y = 222; y < 250; y += 9)
        s.p.drawLine(QPointF(156, y), QPointF(180, y + 6));
    rotation(s, QPointF(168, 234), 26, 10);
    for (double x : {80.0, 226.0})
        s.screw(QPointF(x, 90), 8);
}

// ---- Catalogue tools, in the 400 × 260 frame ----

// A square shank from the left, its head carrying the cutting part; a
// left-hand tool is the mirror image.
void shankWithHead(Sketch& s)
{
    s.steel(QRectF(14, 96, 250, 44));
    QPolygonF head;
    head << QPointF(264, 96) << QPointF(330, 96) << QPointF(346, 140) << QPointF(346, 164)
         << QPointF(300, 164) << QPointF(264, 140);
    s.polygon(head, lit(QRectF(264, 96, 82, 68), s.ink.steelDark, s.ink.steelLight));
    s.p.setPen(QPen(s.ink.edge, 1.2));
    for (double x = 40; x < 240; x += 50)
        s.p.drawLine(QPointF(x, 100), QPointF(x, 136));
}

void turningTool(Sketch& s, InsertShape shape)
{
    shankWithHead(s);
    // The negative heading sends the insert's body up and to the left, over the head. For a C
    // insert of size 78 the tip is at (368, 196) and the far corner near (313, 130), inside the
    // head's outline.
    const QPolygonF poly = insert(shape, QPointF(368, 196), 78, -kPi * 0.72);
    s.carbide(poly);
    s.screw(poly.boundingRect().center(), 7);
}

void groovingTool(Sketch& s)
{
    shankWithHead(s);
    // A thin blade with the square-edged insert at its end.
    s.steel(QRectF(318, 140, 20, 70), true, 2);
    // The insert is two units wider than the blade on both sides and starts at y = 206, above the
    // blade's end at 210, so no gap shows between them.
    s.block(QRectF(316, 206, 24, 30), lit(QRectF(316, 206, 24, 30), s.ink.carbide, s.ink.carbideLight, true),
            1);
}

void threadingTool(Sketch& s)
{
    shankWithHead(s);
    QPolygonF tri;
    tri << QPointF(300, 160) << QPointF(352, 160) << QPointF(326, 215);
    s.carbide(tri);
    s.screw(QPointF(326, 174), 6);
}

// Also stands for internal threading tools that are not taps; see catalogueTool.
void boringBar(Sketch& s)
{
    s.steel(QRectF(14, 108, 340, 40), false, 10);
    s.p.setPen(QPen(s.ink.edge, 1.0));
    s.p.drawLine(QPointF(30, 114), QPointF(150, 114));
    s.carbide(insert(InsertShape::C, QPointF(382, 98), 42, kPi * 0.8));
    s.axisLine(QPointF(8, 128), QPointF(396, 128));
}

// A round tool along the picture, shank on the left; `body` draws what
// lies right of the shank's end.
void roundShank(Sketch& s, double from, double to, double radius)
{
    s.steel(QRectF(from, 130 - radius, to - from, 2 * radius), false, 3);
}

void twistDrill(Sketch& s)
{
    roundShank(s, 14, 150, 22);
    const QRectF flutes(150, 108, 190, 44);
    s.block(flutes, lit(flutes, s.ink.steelDark, s.ink.steelLight), 1);
    s.p.setPen(QPen(s.ink.edge, 1.8));
    for (double x = 160; x < 330; x += 28)
        s.p.drawLine(QPointF(x, 152), QPointF(x + 22, 108));
    QPolygonF point;
    point << QPointF(340, 108) << QPointF(353, 130) << QPointF(340, 152);
    // Reusing the gradient of the flutes is sound because it varies with y alone and the point has
    // the same height, so the shading runs on without a step.
    s.polygon(point, lit(flutes, s.ink.steelDark, s.ink.steelLight));
}

void centreDrill(Sketch& s)
{
    roundShank(s, 40, 300, 28);
    QPolygonF cone;
    cone << QPointF(300, 102) << QPointF(330, 120) << QPointF(330, 140) << QPointF(300, 158);
    s.polygon(cone, lit(QRectF(300, 102, 30, 56), s.ink.steelDark, s.ink.steelLight));
    s.steel(QRectF(330, 122, 34, 16), false, 1);
    QPolygonF tip;
    tip << QPointF(364, 122) << QPointF(372, 130) << QPointF(364, 138);
    s.polygon(tip, s.ink.steelLight);
}

void reamer(Sketch& s)
{
    roundShank(s, 14, 180, 20);
    const QRectF body(180, 108, 170, 44);
    s.block(body, lit(body, s.ink.steelDark, s.ink.steelLight), 1);
    s.p.setPen(QPen(s.ink.edge, 1.6));
    for (double y : {118.0, 130.0, 142.0})
        s.p.drawLine(QPointF(184, y), QPointF(346, y));
    QPolygonF chamfer;
    chamfer << QPointF(350, 108) << QPointF(362, 116) << QPointF(362, 144) << QPointF(350, 152);
    s.polygon(chamfer, lit(body, s.ink.steelDark, s.ink.steelLight));
}

void endMill(Sketch& s)
{
    roundShank(s, 14, 200, 24);
    const QRectF flutes(200, 106, 160, 48);
    s.block(flutes, lit(flutes, s.ink.carbide, s.ink.carbideLight), 2);
    s.p.setPen(QPen(s.ink.edge, 1.8));
    for (double x = 206; x < 350; x += 24)
        s.p.drawLine(QPointF(x, 154), QPointF(x + 18, 106));
}

void chamferMill(Sketch& s)
{
    roundShank(s, 14, 260, 24);
    QPolygonF cone;
    cone << QPointF(260, 96) << QPointF(294, 96) << QPointF(350, 130) << QPointF(294, 164)
         << QPointF(260, 164);
    s.polygon(cone, lit(QRectF(260, 96, 90, 68), s.ink.carbide, s.ink.carbideLight));
    s.p.setPen(QPen(s.ink.edge, 1.4));
    s.p.drawLine(QPointF(294, 96), QPointF(294, 164));
}

void parabolicMill(Sketch& s)
{
    roundShank(s, 14, 200, 22);
    QPainterPath barrel;
    barrel.moveTo(200, 110);
    // The second curve mirrors the first about y = 130: control heights 102 and 112 become 158 and
    // 148. A change to one curve needs the mirrored change in the other to keep the barrel even.
    barrel.cubicTo(QPointF(290, 102), QPointF(350, 112), QPointF(366, 130));
    barrel.cubicTo(QPointF(350, 148), QPointF(290, 158), QPointF(200, 150));
    barrel.closeSubpath();
    s.p.setPen(QPen(s.ink.edge, 2.0));
    s.p.setBrush(lit(QRectF(200, 102, 166, 56), s.ink.carbide, s.ink.carbideLight));
    s.p.drawPath(barrel);
}

void tap(Sketch& s)
{
    roundShank(s, 40, 200, 18);
    s.steel(QRectF(14, 116, 26, 28), false, 1);  // the square drive
    QPolygonF thread;
    const double top = 108, bottom = 152;
    // The outline goes right along the upper crests, round the blunt nose at x = 350, and back
    // left along the lower ones, so it never crosses itself. Each crest stands 5 units out and
    // repeats every 12; drawPolygon closes the shape.
    thread << QPointF(200, top);
    for (double x = 200; x < 330; x += 12)
        thread << QPointF(x + 6, top - 5) << QPointF(x + 12, top);
    thread << QPointF(350, 118) << QPointF(350, 142);
    for (double x = 330; x > 200; x -= 12)
        thread << QPointF(x - 6, bottom + 5) << QPointF(x - 12, bottom);
    s.polygon(thread, lit(QRectF(200, top - 5, 150, 54), s.ink.steelDark, s.ink.steelLight));
}

void catalogueTool(Sketch& s, const HolderCatalogEntry& row)
{
    // The length test keeps size() - 3 from wrapping round on short ids. An id ending in "_SX"
    // with at least one character before it counts as left-hand.
    const bool leftHand = row.id.size() > 3 && row.id.compare(row.id.size() - 3, 3, "_SX") == 0;
    s.p.save();
    if (leftHand) {
        // Together these map x to 400 - x, so a shank starting at 14 ends at 386. The translation
        // has to come first; after the scaling it would push the picture off the left of the
        // frame.
        s.p.translate(kPictureFrame.width(), 0);
        s.p.scale(-1, 1);
    }
    const std::string& node = row.nodeId;
    auto has = [&](const char* word) { return node.find(word) != std::string::npos; };
    // The type picks the family, and for some types a word in the node id picks the picture within
    // it. The search is case-sensitive, and an id without the word falls back to the plain form,
    // such as the twist drill or the end mill.
    switch (row.type) {
    case ToolType::drilling:
        has("CENTRINO") ? centreDrill(s) : twistDrill(s);
        break;
    case ToolType::boring:
        reamer(s);
        break;
    case ToolType::internalBoring:
        boringBar(s);
        break;
    case ToolType::milling:
    case ToolType::torusMilling:
        if (has("FRESASMUSSI"))
            chamferMill(s);
        else if (has("FRESAPARAB"))
            parabolicMill(s);
        else
            endMill(s);
        break;
    case ToolType::threadingInternal:
        has("MASCHIO") ? tap(s) : boringBar(s);
        break;
    case ToolType::threadingExternal:
        threadingTool(s);
        break;
    case ToolType::grooving:
        groovingTool(s);
        break;
    // Types without a case of their own are drawn as turning tools, the one picture that uses the
    // entry's insert shape.
    default:
        turningTool(s, row.insertShape);
        break;
    }
    s.p.restore();
}

// ---- The stick-out layers, in the 1240 × 560 frame ----
// The tool slides along the seat's slope: 3.98649 right for 0.28981 down.

QTransform slide()
{
    QTransform t;
    // The angle is about 4.2°, clockwise on screen. paintStickOut moves the tool layer by the same
    // two numbers; if they differed, the shank would drift sideways out of its seat as it slides.
    t.rotateRadians(std::atan2(0.28981, 3.98649));
    return t;
}

void stickOutHolder(Sketch& s)
{
    s.casting(QRectF(20, 60, 90, 440), true, 6);
    s.casting(QRectF(110, 120, 520, 320));
    // The front face the stick-out is measured from.
    QPen face(s.ink.accent, 4, Qt::DashLine);
    s.p.setPen(face);
    s.p.drawLine(QPointF(630, 90), QPointF(630, 470));
    s.letter(QStringLiteral("0"), QPointF(630, 505), 34, s.ink.accent);
}

void stickOutTool(Sketch& s)
{
    // At no stick-out the insert's corner is at the holder's front face.
    s.p.save();
    // The move comes before the slope, so the offset itself isn't rotated and the tool turns about
    // (-210, 250). The shank then starts some 60 units left of the frame, where the clip in
    // paintStickOut cuts it off.
    s.p.translate(-210, 250);
    s.p.setTransform(slide(), true);
    s.steel(QRectF(150, 0, 540, 92), false, 4);
    QPolygonF head;
    head << QPointF(690, 0) << QPointF(770, 0) << QPointF(800, 92) << QPointF(800, 130) << QPointF(720, 130)
         << QPointF(690, 92);
    s.polygon(head, lit(QRectF(690, 0, 110, 130), s.ink.steelDark, s.ink.steelLight));
    const QPolygonF poly = insert(InsertShape::C, QPointF(836, 170), 120, -kPi * 0.72);
    s.carbide(poly);
    s.screw(poly.boundingRect().center(), 12);
    s.p.restore();
}

// A layer of its own, because it lies over the tool but stays still while the tool slides beneath
// it.
void stickOutWedge(Sketch& s)
{
    // The clamping wedge pressing on the shank's top along its slope, with its two screws.
    QPolygonF wedge;
    wedge << QPointF(180, 190) << QPointF(600, 190) << QPointF(600, 300) << QPointF(180, 270);
    s.polygon(wedge, lit(QRectF(180, 190, 420, 110), s.ink.steelDark, s.ink.steelLight));
    s.screw(QPointF(300, 232), 22);
    s.screw(QPointF(480, 240), 22);
}

// ---- The touch-off steps, in the 400 × 260 frame: chuck left, bar on Z ----

void chuckAndBar(Sketch& s, double barEnd)
{
    s.casting(QRectF(8, 40, 60, 180), true, 6);
    s.steel(QRectF(68, 70, 22, 34), false, 2);
    s.steel(QRectF(68, 156, 22, 34), false, 2);
    const QRectF bar(68, 104, barEnd - 68, 52);
    s.block(bar, lit(bar, s.ink.work, s.ink.workLight), 2);
    s.axisLine(QPointF(68, 130), QPointF(392, 130));
}

// `heading` is the direction in which the tool points, towards the work: half pi points down, pi
// to the left. The shank ends 60 units behind the tip. The insert is about 68 long and is turned
// by pi so that its body runs back from the tip and covers the shank's end.
void touchTool(Sketch& s, QPointF tip, double heading)
{
    const double c = std::cos(heading), sn = std::sin(heading);
    const QPointF back = tip - QPointF(c, sn) * 60;
    s.p.save();
    s.p.translate(back);
    s.p.rotate(heading * 180 / kPi);
    s.steel(QRectF(-140, -16, 140, 32));
    s.p.restore();
    s.carbide(insert(InsertShape::C, tip, 62, heading + kPi));
}

void originX(Sketch& s)
{
    chuckAndBar(s, 300);
    // The tool touches the known diameter from above.
    touchTool(s, QPointF(240, 102), kPi * 0.5);
    s.arrow(QPointF(300, 20), QPointF(300, 80), s.ink.accent);
    s.letter(QStringLiteral("X"), QPointF(330, 40), 26, s.ink.accent);
    s.p.setPen(QPen(s.ink.text, 1.4));
    s.p.drawLine(QPointF(150, 104), QPointF(150, 156));
    s.letter(QStringLiteral("Ø"), QPointF(170, 196), 22, s.ink.text);
}

void originZ(Sketch& s)
{
    chuckAndBar(s, 260);
    // The tool touches the face from the tailstock side.
    touchTool(s, QPointF(262, 120), kPi);
    s.arrow(QPointF(380, 200), QPointF(300, 200), s.ink.accent);
    s.letter(QStringLiteral("Z"), QPointF(340, 228), 26, s.ink.accent);
    s.p.setPen(QPen(s.ink.accent, 2, Qt::DashLine));
    // The dashed line marks the face at x = 260, the `barEnd` passed above. The tip stops at 262,
    // just clear of the outline.
    s.p.drawLine(QPointF(260, 40), QPointF(260, 240));
}

void originY(Sketch& s)
{
    // Seen along the spindle: the bar's end with a flat, touched across Y.
    s.casting(QRectF(60, 20, 220, 220), false, 110);
    QPainterPath end;
    end.addEllipse(QPointF(170, 130), 70, 70);
    QPainterPath cut;
    // Cuts the circle, whose top is at y = 60, down to a flat at y = 82. The tool tip at 80 rests
    // on that flat.
    cut.addRect(QRectF(100, 60, 140, 22));
    s.p.setPen(QPen(s.ink.edge, 2));
    s.p.setBrush(lit(QRectF(100, 60, 140, 140), s.ink.work, s.ink.workLight));
    s.p.drawPath(end.subtracted(cut));
    touchTool(s, QPointF(170, 80), kPi * 0.5);
    s.arrow(QPointF(330, 30), QPointF(330, 90), s.ink.accent);
    s.letter(QStringLiteral("Y"), QPointF(360, 52), 26, s.ink.accent);
}

struct Entry {
    QString name;
    QSizeF frame;
};

// The known names with their frames, in the order toolingPictureNames returns them. Built on the
// first call and kept, so the catalogue is read once.
const std::vector<Entry>& entries()
{
    static const std::vector<Entry> list = [] {
        std::vector<Entry> out;
        for (const char* h : {"f01", "frontale03", "frontale_motorizzato", "motor05", "l02"})
            out.push_back({kHolderPrefix + QLatin1String(h) + kPng, kPictureFrame});
        for (const char* layer : {"sporgenza_holder.png", "sporgenza_tool.png", "sporgenza_cuneo.png"})
            out.push_back({QLatin1String(layer), kStickOutFrame});
        for (const HolderCatalogEntry& row : builtInHolderCatalog())
            out.push_back({toolPictureName(row.id), kPictureFrame});
        for (const char* o : {"origineX.png", "origineZ.png", "origineY.png"})
            out.push_back({QLatin1String(o), kPictureFrame});
        return out;
    }();
    return list;
}

// Draws `name` in its own frame; false when it is not one of ours.
bool paintInFrame(QPainter& p, const QString& name, bool dark)
{
    const Ink ink = inkFor(dark);
    Sketch s(p, ink);
    if (name.startsWith(kToolPrefix) && name.endsWith(kPng)) {
        // Cuts the catalogue id out from between prefix and suffix. "utensile_AB.png" has 15
        // characters, less 9 and 4 leaves 2, so the id is "AB". A name of this form that isn't in
        // the catalogue ends here with false and never reaches the fixed table.
        const QString id = name.mid(kToolPrefix.size(), name.size() - kToolPrefix.size() - kPng.size());
        const HolderCatalogEntry* row = holderCatalogLookup(builtInHolderCatalog(), id.toStdString());
        if (!row)
            return false;
        catalogueTool(s, *row);
        return true;
    }
    using Painter = void (*)(Sketch&);
    // These names must match those in entries(). A name missing there has no frame, so
    // paintToolingPicture turns it away before this table is searched; a name missing here is
    // given a frame but nothing is drawn.
    static const std::vector<std::pair<QString, Painter>> fixed = {
        {kHolderPrefix + QStringLiteral("f01.png"), holderFrontExternal},
        {kHolderPrefix + QStringLiteral("frontale03.png"), holderFrontInternal},
        {kHolderPrefix + QStringLiteral("frontale_motorizzato.png"), holderLiveAxial},
        {kHolderPrefix + QStringLiteral("motor05.png"), holderLiveRadial},
        {kHolderPrefix + QStringLiteral("l02.png"), holderRadialExternal},
        {QStringLiteral("sporgenza_holder.png"), stickOutHolder},
        {QStringLiteral("sporgenza_tool.png"), stickOutTool},
        {QStringLiteral("sporgenza_cuneo.png"), stickOutWedge},
        {QStringLiteral("origineX.png"), originX},
        {QStringLiteral("origineZ.png"), originZ},
        {QStringLiteral("origineY.png"), originY},
    };
    for (const auto& [known, painter] : fixed)
        if (known == name) {
            painter(s);
            return true;
        }
    return false;
}

}  // namespace

const QStringList& toolingPictureNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (const Entry& e : entries())
            out << e.name;
        return out;
    }();
    return names;
}

QSizeF toolingPictureSize(const QString& name)
{
    for (const Entry& e : entries())
        if (e.name == name)
            return e.frame;
    // A default QSizeF counts as empty, and the callers below use isEmpty() as the test for an
    // unknown name.
    return {};
}

bool paintToolingPicture(QPainter& painter, const QRectF& box, const QString& name, bool dark)
{
    const QSizeF frame = toolingPictureSize(name);
    if (frame.isEmpty() || box.isEmpty())
        return false;
    // Keeps the frame's proportions and centres the result. A 400 × 260 picture in an 800 × 600
    // box becomes 800 × 520, with 40 left free above and below.
    const QSizeF fitted = frame.scaled(box.size(), Qt::KeepAspectRatio);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The offset is in the box's units, so it must be applied before the scaling; afterwards it
    // would be multiplied by the scale as well.
    painter.translate(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2));
    painter.scale(fitted.width() / frame.width(), fitted.height() / frame.height());
    const bool drawn = paintInFrame(painter, name, dark);
    // Gives the caller back its transform, pen, brush, font and render hints, also when nothing
    // was drawn.
    painter.restore();
    return drawn;
}

QPixmap toolingPicture(const QString& name, QSize size, bool dark, qreal devicePixelRatio)
{
    if (toolingPictureSize(name).isEmpty() || size.isEmpty())
        return {};
    // `size` is in logical pixels: 100 × 65 at a ratio of 2 allocates 200 × 130. With the ratio
    // set before the painter opens, drawing still uses logical coordinates. The fill is needed
    // because a new pixmap's contents are undefined.
    QPixmap out(size * devicePixelRatio);
    out.setDevicePixelRatio(devicePixelRatio);
    out.fill(Qt::transparent);
    QPainter p(&out);
    paintToolingPicture(p, QRectF(QPointF(0, 0), QSizeF(size)), name, dark);
    return out;
}

QString holderPictureName(HolderType holder)
{
    switch (holder) {
    case HolderType::frontaleEsterno:
        return kHolderPrefix + QStringLiteral("f01.png");
    case HolderType::frontaleInterno:
        return kHolderPrefix + QStringLiteral("frontale03.png");
    case HolderType::frontaleInternoMotorizzato:
        return kHolderPrefix + QStringLiteral("frontale_motorizzato.png");
    case HolderType::mandrinetto:
        return kHolderPrefix + QStringLiteral("motor05.png");
    case HolderType::esternoRadiale:
        return kHolderPrefix + QStringLiteral("l02.png");
    // Other holder types have no picture and get an empty name.
    default:
        return {};
    }
}

// The reverse of the id cut in paintInFrame. The id isn't checked here; an unknown one shows up
// when the picture is painted, as a false result.
QString toolPictureName(const std::string& catalogueId)
{
    return kToolPrefix + QString::fromStdString(catalogueId) + kPng;
}

void paintStickOut(QPainter& painter, const QRectF& box, double stickOut, bool dark)
{
    if (box.isEmpty())
        return;
    // Frame units to box units, taken from the width. It equals the scale of the pictures when the
    // width is what limits their fit, so the box should be at least 560/1240 as high as it is
    // wide.
    const double k = box.width() / kStickOutFrame.width();
    // Not-a-number would pass through the clamp, since its comparisons are false, so non-finite
    // input is turned into 0 first. That includes infinity, which gives 0 and not 100.
    const double s = std::clamp(std::isfinite(stickOut) ? stickOut : 0.0, 0.0, 100.0);
    painter.save();
    painter.setClipRect(box);
    paintToolingPicture(painter, box, QStringLiteral("sporgenza_holder.png"), dark);
    // One unit of stick-out moves the tool about 4 frame units along the slope. With 50 in a box
    // 620 wide, k is 0.5 and the layer moves about 99.7 right and 7.2 down. It is painted between
    // the holder and the wedge so that it covers the one and passes under the other.
    paintToolingPicture(painter, box.translated(3.98649 * s * k, 0.28981 * s * k),
                        QStringLiteral("sporgenza_tool.png"), dark);
    paintToolingPicture(painter, box, QStringLiteral("sporgenza_cuneo.png"), dark);
    painter.restore();
}

}  // namespace dorvilex::lathe::tooling_screens
