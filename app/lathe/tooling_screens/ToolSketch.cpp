/*
 * Draws a small picture of a lathe tool, taking a stored image when one can be painted and
 * otherwise sketching the tool from its template. In the sketch, template sizes are scaled into
 * scene units, built into corner points around a position, projected to the painter's plane and
 * filled as flat-coloured polygons. Nothing is sorted by depth, so the order of the calls decides
 * what covers what, and holders are therefore filled before their cutting tips. The widget and the
 * pixmap route share the same sketch painter, which also keeps a count of the faces filled in its
 * latest run.
 */
#include "app/lathe/tooling_screens/ToolSketch.h"

#include "app/lathe/tooling_screens/ToolingPictures.h"
#include "app/projects/files/SafeNames.h"
#include "app/ui/framework/Assets.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace dorvilex::lathe::tooling_screens {
namespace {

using tooling::ToolTemplateType;

// Template size to scene units: a length of 100 becomes 30, which is also 30 painter units at
// depth zero, where the perspective factor is 1.
constexpr double kScale = 0.3;
constexpr double kPi = 3.14159265358979323846;

// Maps a scene point to the painter's plane by turning it about the vertical axis, tilting it
// about the horizontal one and applying perspective. The scene origin lands on centre.
struct Projector {
    QPointF centre;
    double cosT = std::cos(-30.0 * kPi / 180.0);
    double sinT = std::sin(-30.0 * kPi / 180.0);
    double cosP = std::cos(20.0 * kPi / 180.0);
    double sinP = std::sin(20.0 * kPi / 180.0);

    std::optional<QPointF> operator()(const QVector3D& p) const
    {
        const double x1 = p.x() * cosT - p.z() * sinT;
        const double z1 = p.x() * sinT + p.z() * cosT;
        const double y2 = p.y() * cosP - z1 * sinP;
        const double z2 = p.y() * sinP + z1 * cosP;
        // Depth z2 grows away from the viewer: 0 gives a factor of 1, 50 gives 0.75 and -50 gives
        // 1.5.
        const double s = 150.0 / (z2 + 150.0);
        // A point at depth -150 divides by zero and one nearer still turns negative, which would
        // mirror it through the centre. The negated test also catches NaN.
        if (!(s > 0.0) || !std::isfinite(s))
            return std::nullopt;
        // Scene y points up while painter y points down, hence the subtraction.
        return QPointF(centre.x() + x1 * s, centre.y() - y2 * s);
    }
};

// Holds references only, so the painter, projector and counter must outlive it.
class FaceDrawer {
public:
    FaceDrawer(QPainter& p, const Projector& project, int& count) : m_p(p), m_project(project), m_count(count)
    {
    }

    void face(std::initializer_list<QVector3D> corners, const QColor& colour)
    {
        QPainterPath path;
        bool first = true;
        for (const QVector3D& c : corners) {
            const auto image = m_project(c);
            // One corner without an image drops the whole face, before anything is filled or
            // counted.
            if (!image)
                return;
            if (first)
                path.moveTo(*image);
            else
                path.lineTo(*image);
            first = false;
        }
        path.closeSubpath();
        m_p.fillPath(path, colour);
        ++m_count;
    }
    // Corner i + 4 must lie opposite corner i, and each group of four must run around its end; the
    // bar builders keep to this numbering.
    void box(const std::array<QVector3D, 8>& b, const QColor& c)
    {
        face({b[4], b[5], b[6], b[7]}, c);
        face({b[0], b[3], b[2], b[1]}, c);
        face({b[4], b[7], b[3], b[0]}, c);
        face({b[1], b[2], b[6], b[5]}, c);
        face({b[0], b[4], b[5], b[1]}, c);
        face({b[3], b[7], b[6], b[2]}, c);
    }
    // Fills three sides of a tetrahedron. The side t0, t1, t3 is left open, as that is where the
    // tip meets its holder.
    void tip(const QVector3D& t0, const QVector3D& t1, const QVector3D& t2, const QVector3D& t3,
             const QColor& c)
    {
        face({t0, t1, t2}, c);
        face({t0, t2, t3}, c);
        face({t1, t3, t2}, c);
    }

private:
    QPainter& m_p;
    const Projector& m_project;
    int& m_count;
};

// The bar runs from p back to px - d. Here w and h are half sizes, along y and z, so callers pass
// W / 2 and H / 2.
std::array<QVector3D, 8> barAlongX(const QVector3D& p, float d, float w, float h)
{
    const float px = p.x(), py = p.y(), pz = p.z();
    std::array<QVector3D, 8> b{QVector3D(px, py - w, pz - h), QVector3D(px, py + w, pz - h),
                               QVector3D(px, py + w, pz + h), QVector3D(px, py - w, pz + h)};
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(i + 4)]
            = QVector3D(px - d, b[static_cast<std::size_t>(i)].y(), b[static_cast<std::size_t>(i)].z());
    return b;
}

// The bar runs from py - d up to p, with half sizes w along x and h along z. Corners 0 to 3 are
// the lower end.
std::array<QVector3D, 8> barAlongY(const QVector3D& p, float d, float w, float h)
{
    const float px = p.x(), py = p.y(), pz = p.z();
    std::array<QVector3D, 8> b{QVector3D(px - w, py - d, pz - h), QVector3D(px + w, py - d, pz - h),
                               QVector3D(px + w, py - d, pz + h), QVector3D(px - w, py - d, pz + h)};
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(i + 4)]
            = QVector3D(b[static_cast<std::size_t>(i)].x(), py, b[static_cast<std::size_t>(i)].z());
    return b;
}

}  // namespace

IsometricToolPainter::IsometricToolPainter(tooling::ToolTemplate tmpl, QVector3D position)
    : m_template(std::move(tmpl)), m_position(position)
{
}

bool IsometricToolPainter::shouldRepaint(const IsometricToolPainter& old) const
{
    return m_template.id != old.m_template.id || m_template.length != old.m_template.length
           || m_template.width != old.m_template.width || m_template.height != old.m_template.height
           || m_template.type != old.m_template.type || m_position != old.m_position;
}

void IsometricToolPainter::paint(QPainter& painter, const QSizeF& size) const
{
    // Reset on every run, so the count never adds up over repeated paints.
    m_faces = 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Projector project{QPointF(size.width() / 2.0, size.height() / 2.0)};
    FaceDrawer draw(painter, project, m_faces);
    // fromRgba keeps the alpha stored in the template's colour.
    const QColor body = QColor::fromRgba(m_template.bodyColor);
    const QColor tipColour = QColor::fromRgba(m_template.tipColor);
    const float k = static_cast<float>(kScale);
    const float L = static_cast<float>(m_template.length) * k;
    const float W = static_cast<float>(m_template.width) * k;
    const float H = static_cast<float>(m_template.height) * k;
    const QVector3D& P = m_position;
    const float px = P.x(), py = P.y(), pz = P.z();
    // A type without a case here draws nothing and leaves the face count at zero.
    switch (m_template.type) {
    case ToolTemplateType::roughingExternal: {
        const float d = 0.6f * L, w = W / 2, h = H / 2, X0 = px - d;
        draw.box(barAlongX(P, d, w, h), body);
        const float a = 0.7f * W, q = a / 4;
        // The apex height is measured from the bar's axis, not its side. A template width of 20
        // gives W = 6, w = 3 and a = 4.2, so the apex at 3.36 stands 0.36 clear of the bar.
        draw.tip({X0 + q, py - w, pz - q}, {X0 + q, py - w, pz + q}, {X0 - q, py - 0.8f * a, pz},
                 {X0 - q, py - w, pz}, tipColour);
        break;
    }
    case ToolTemplateType::finishingExternal: {
        const float d = 0.6f * L, w = 0.8f * W / 2, h = 0.8f * H / 2, X0 = px - d;
        draw.box(barAlongX(P, d, w, h), body);
        const float a = 0.55f * 0.8f * W, q = a / 5;
        draw.tip({X0 + q, py - w, pz - q}, {X0 + q, py - w, pz + q}, {X0 - a / 4, py - 1.1f * a, pz},
                 {X0 - a / 4, py - w, pz}, tipColour);
        break;
    }
    case ToolTemplateType::boringInternal: {
        const float d = 0.8f * L, w = 0.6f * W / 2, h = 0.6f * H / 2;
        draw.box(barAlongY(P, d, w, h), body);
        const float a = 0.5f * W;
        // A single flat triangle in the plane z = pz, standing on the bar's upper end.
        draw.face({{px - a / 3, py, pz}, {px + a / 3, py, pz}, {px, py + 1.2f * a, pz}}, tipColour);
        break;
    }
    case ToolTemplateType::drilling: {
        const float r = W / 2, l = 0.7f * L;
        auto at = [&](int j, float radius, float y) {
            const double a = 2.0 * kPi * j / 8.0;
            return QVector3D(px + radius * static_cast<float>(std::cos(a)), y,
                             pz + radius * static_cast<float>(std::sin(a)));
        };
        // Eight flat sides approximate the cylinder. At j = 7 the next corner is at a full turn,
        // which closes the ring onto corner 0.
        for (int j = 0; j < 8; ++j)
            draw.face({at(j, r, py - l), at(j + 1, r, py - l), at(j + 1, r, py), at(j, r, py)}, body);
        // The point starts at 0.8 of the body's radius, leaving a small step, and rises 1.5 radii
        // above it.
        for (int j = 0; j < 8; ++j)
            draw.face({at(j, 0.8f * r, py), at(j + 1, 0.8f * r, py), QVector3D(px, py + 1.5f * r, pz)},
                      tipColour);
        break;
    }
    case ToolTemplateType::grooving: {
        const float d = 0.6f * L, w = W / 2, h = H / 2, X0 = px - d;
        draw.box(barAlongX(P, d, w, h), body);
        const float e = 0.9f * H / 2, X1 = X0, X2 = X0 - 0.18f * W;
        // The blade is a second box sitting just past the bar's far end, 0.18 W thick, and
        // reaching from the bar's side to twice its half width. Corners i and i + 4 differ in x
        // only, as box needs.
        draw.box({QVector3D(X1, py - w, pz - e), QVector3D(X1, py - w, pz + e),
                  QVector3D(X1, py - 2 * w, pz + e), QVector3D(X1, py - 2 * w, pz - e),
                  QVector3D(X2, py - w, pz - e), QVector3D(X2, py - w, pz + e),
                  QVector3D(X2, py - 2 * w, pz + e), QVector3D(X2, py - 2 * w, pz - e)},
                 tipColour);
        break;
    }
    case ToolTemplateType::threadingExternal: {
        const float d = 0.65f * L, w = W / 2, h = H / 2, X0 = px - d;
        draw.box(barAlongX(P, d, w, h), body);
        const float a = 0.6f * W, q = a / 4;
        const QVector3D t0(X0 + q, py - w + q, pz - a / 3), t2(X0 - a / 5, py - w - 0.9f * a, pz);
        draw.tip(t0, {X0 + q, py - w + q, pz + a / 3}, t2, {X0 - a / 5, py - w, pz}, tipColour);
        // Projected again because the stroke is drawn directly, outside the face drawer; it is
        // skipped if either end has no image and doesn't enter the count.
        const auto i0 = project(t0), i2 = project(t2);
        if (i0 && i2) {
            QColor line = tipColour;
            line.setAlphaF(0.6f);
            painter.setPen(QPen(line, 1.0));
            painter.drawLine(*i0, *i2);
        }
        break;
    }
    case ToolTemplateType::threadingInternal: {
        const float d = 0.8f * L, w = 0.55f * W / 2, h = 0.55f * H / 2;
        draw.box(barAlongY(P, d, w, h), body);
        const float a = 1.1f * 0.55f * W;
        // This tip hangs below the bar's lower end at py - d, whereas the boring tip stands on the
        // upper end.
        draw.tip({px - a / 2, py - d, pz}, {px + a / 2, py - d, pz}, {px, py - d - 0.85f * a, pz},
                 {px, py - d, pz + a / 3}, tipColour);
        break;
    }
    case ToolTemplateType::profiling: {
        const float d = 0.6f * L, w = 0.88f * W / 2, h = 0.88f * H / 2, X0 = px - d;
        draw.box(barAlongX(P, d, w, h), body);
        const float a = 0.65f * 0.88f * W;
        draw.tip({X0 + a / 3, py - w, pz - a / 4}, {X0 + a / 3, py - w, pz + a / 4},
                 {X0 - a / 5, py - w - 0.95f * a, pz}, {X0 - a / 5, py - w, pz}, tipColour);
        break;
    }
    }
    // Gives the caller back its own pen and render hints.
    painter.restore();
}

ToolPreview::ToolPreview(tooling::ToolTemplate tmpl, int size, QWidget* parent)
    : QWidget(parent), m_painter(std::move(tmpl))
{
    setFixedSize(size, size);
}

void ToolPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_painter.paint(p, QSizeF(size()));
}

QPixmap toolPicture(const LatheTool& tool, int size, const LatheText& text, qreal devicePixelRatio,
                    double sketchZoom, bool dark)
{
    // Allocated in device pixels, while the ratio set next lets all later drawing use logical
    // ones: size 64 at ratio 2 holds 128 by 128 pixels.
    QPixmap out(QSize(size, size) * devicePixelRatio);
    out.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined until filled, and the pictures don't cover all of it.
    out.fill(Qt::transparent);
    QPainter p(&out);
    const QString id = QString::fromStdString(tool.glbToolId);
    // The id becomes part of a file name below, so an empty or rejected one goes straight to the
    // sketch.
    if (!id.isEmpty() && projects::isSafeName(id)) {
        const double margin = size * 0.06;
        const QRectF box(margin, margin, size - 2 * margin, size - 2 * margin);
        // Sources are tried in order: the tooling picture, then the image file, then the sketch.
        // The first that succeeds ends the search.
        if (paintToolingPicture(p, box, toolPictureName(tool.glbToolId), dark))
            return out;
        const QString file = ui::assetFile(QStringLiteral("assets/tornio_images/utensile_") + id + ".png");
        QPixmap picture;
        if (!file.isEmpty() && QFileInfo::exists(file) && picture.load(file)) {
            // Fits the image inside the box without distortion: 200 by 100 in a box of 88 becomes
            // 88 by 44, then is centred.
            const QSizeF fitted = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
                         picture, QRectF(picture.rect()));
            return out;
        }
    }
    // Zero, negative and NaN zooms all fall back to 1.
    const double zoom = sketchZoom > 0 ? sketchZoom : 1.0;
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(zoom, zoom);
    // Dividing the size by the zoom keeps the sketch centred: at size 100 and zoom 2 the painter
    // sees 50, and its centre of 25 scales back to 50.
    IsometricToolPainter(tooling::templateForToolType(tool.type, text)).paint(p, QSizeF(size, size) / zoom);
    return out;
}

// Pads to two digits, so 5 gives "T05" and 12 gives "T12"; longer numbers are kept whole.
QString positionLabel(int position) { return QStringLiteral("T%1").arg(position, 2, 10, QLatin1Char('0')); }

}  // namespace dorvilex::lathe::tooling_screens
