/*
 * Shows the eight-step lathe setup wizard and turns the user's answers, held in one
 * SetupWizardState, into a LatheWizardConfig. Control runs in a loop: a handler changes m_state
 * and calls refresh(), which discards the step pages and builds them again from the state, so
 * nothing that must last may live in a step's widgets. Typed fields write to the state on each
 * keystroke and put off or skip that rebuild, which would take their focus. DXF files and photos
 * are read by jobs off the UI thread, and their answers are checked against the current step
 * before they are used. The result leaves once, through close() or the destructor, with m_closed
 * shared between the two. openSetupWizard() is the way in: it pushes the page on the root
 * navigator and passes the configuration on as text.
 */
#include "app/lathe/wizard_screens/SetupWizardPage.h"

#include "app/cad/dxf/DxfArc.h"
#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/core/services/Services.h"
#include "app/lathe/setup_screens/BarFeedAxesPainter.h"
#include "app/lathe/setup_screens/StockPainter.h"
#include "app/lathe/setup_screens/WorkholdingPainter.h"
#include "app/lathe/wizard_screens/WizardDialogs.h"
#include "app/lathe/wizard_screens/WizardPhoto.h"
#include "app/lathe/wizard_screens/WizardTheme.h"
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "app/lathe_cad/store/LatheDrawingStore.h"
#include "app/lathe_wizard/wizard/ImageAnalysis.h"
#include "app/projects/library/ProjectManager.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/JobProgressBar.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace dorvilex::lathe_wizard {

namespace {

// Toast colours for snack(), packed with the alpha byte first: 0xFF4CAF50 is opaque, with red 4C,
// green AF and blue 50, the same green the style sheets write as #4CAF50.
constexpr std::uint32_t kGreen = 0xFF4CAF50;
constexpr std::uint32_t kOrange = 0xFFFF9800;
constexpr std::uint32_t kRed = 0xFFF44336;

// The accent of a chosen card where a step sets no colour of its own. The style sheets in this
// file spell the same blue as #1976D2, so a change here has to be made there too.
const QColor kBlue(0x19, 0x76, 0xD2);

QString q(const std::string& s) { return QString::fromStdString(s); }

// One decimal, to match the tenth of a millimetre that lengthSlider() works in. whole() is the
// coarser form, used where the text is only a summary.
QString mm1(double v) { return q(core::formatFixed(v, 1)) + QStringLiteral(" mm"); }

QLabel* label(const QString& text, QWidget* parent, const QString& style = {})
{
    auto* l = new QLabel(text, parent);
    // QLabel guesses the format by default and would render text that looks like HTML. Names typed
    // by the user and messages from files pass through here, so they are shown literally.
    l->setTextFormat(Qt::PlainText);
    // Translations differ in length, so labels wrap unless the caller switches it off, as the
    // summary values of the profile step do.
    l->setWordWrap(true);
    if (!style.isEmpty())
        l->setStyleSheet(style);
    return l;
}

QLabel* title(const QString& text, QWidget* parent)
{
    auto* l = label(text, parent, QStringLiteral("font-weight: 700; font-size: 18px;"));
    l->setObjectName(QStringLiteral("stepTitle"));
    return l;
}

// A secondary line in the theme's muted colour.
QLabel* muted(const QString& text, QWidget* parent, const QString& style)
{
    QLabel* l = label(text, parent, style);
    // The colour is left to the theme through this property, so the style string passed in should
    // hold only size and slant. A colour written there would no longer follow a switch between
    // light and dark.
    l->setProperty("muted", true);
    return l;
}

QLabel* subtitle(const QString& text, QWidget* parent)
{
    return muted(text, parent, QStringLiteral("font-size: 12px;"));
}

// A panel on the theme's card ground.
QFrame* card(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setProperty("wizardCard", true);
    return f;
}

// A frame of that name, outlined in `colour`.
QFrame* outlinedFrame(const QString& name, const QString& colour, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    // The selector names this one frame. A bare QFrame rule would also reach the children, and
    // since QLabel derives from QFrame each label inside would get an outline of its own.
    f->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 8px; }").arg(name, colour));
    return f;
}

// A step's page on the theme's page ground.
QWidget* stepPage()
{
    // Created without a parent: rebuildStep() hands the page to its scroll area, and
    // QScrollArea::setWidget() takes ownership.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("wizardPage"));
    return page;
}

// A step page's column, with the step's title and, where it has one, the
// line under it.
QVBoxLayout* stepColumn(QWidget* page, const QString& heading = {}, const QString& sub = {})
{
    // Passing the page to the layout's constructor installs it, so a page may go through here
    // once. The machine configuration step passes no heading, because it builds a tinted header of
    // its own.
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(16, 12, 16, 12);
    if (!heading.isEmpty())
        col->addWidget(title(heading, page));
    if (!sub.isEmpty())
        col->addWidget(subtitle(sub, page));
    return col;
}

// A selectable card or row: its frame and tint say whether it is chosen.
QPushButton* choice(bool dark, const QString& name, const QString& text, bool selected, QColor accent,
                    QWidget* parent, int height = 0)
{
    // The object name identifies the option in the widget tree, while the look depends only on
    // `selected`, which the caller works out from the state at each build.
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // A click flips the check mark before the handlers run. The handlers therefore have to end in
    // refresh(), which builds a new button whose mark comes from the state, even if the tap was
    // refused.
    b->setCheckable(true);
    b->setChecked(selected);
    // A height of 0 keeps the button's natural size, as for the work offset chips and the solid
    // and tube buttons.
    if (height > 0)
        b->setMinimumHeight(height);
    const QString tint
        = QStringLiteral("rgba(%1,%2,%3,40)").arg(accent.red()).arg(accent.green()).arg(accent.blue());
    // Both looks have a 3 px border, transparent when not chosen, so the text does not shift when
    // the selection moves. The tint is the accent at alpha 40 of 255, about 16 percent, and the
    // text goes through readableInk() to stay legible on it in either theme.
    b->setStyleSheet(
        selected ? QStringLiteral("QPushButton { border: 3px solid %3; background: %2; color: %1;"
                                  " font-weight: 700; padding: 8px; text-align: center; }")
                       .arg(readableInk(accent, dark).name(), tint, accent.name())
                 : QStringLiteral("QPushButton { border: 3px solid transparent; background: "
                                  "rgba(128,128,128,40); color: %1; padding: 8px; text-align: center; }")
                       .arg(ui::themeColors(dark).onSurface.name()));
    return b;
}

QWidget* infoBox(const QString& text, QColor accent, QWidget* parent, const QString& name)
{
    // The sign is isolated: a circled Latin letter would make an Arabic
    // sentence run left to right.
    auto* box = label(QStringLiteral("\u2068ⓘ\u2069  ") + text, parent,
                      QStringLiteral("background: rgba(%1,%2,%3,40); border-radius: 8px; padding: 10px;")
                          .arg(accent.red())
                          .arg(accent.green())
                          .arg(accent.blue()));
    // The name lets a particular box be found in the widget tree, since a page can hold several at
    // once: the profile step may show its profile banner and the analysis banner together.
    box->setObjectName(name);
    return box;
}

QColor axisColour(std::size_t index)
{
    // Indexed by the axis's position in m_state.axes, not by its letter, so renaming an axis keeps
    // its colour. The seventh position and beyond share the grey.
    static const QColor colours[]
        = {QColor(0xE5, 0x39, 0x35), QColor(0x43, 0xA0, 0x47), QColor(0x1E, 0x88, 0xE5),
           QColor(0x8E, 0x24, 0xAA), QColor(0xFB, 0x8C, 0x00), QColor(0xD8, 0x1B, 0x60)};
    return index < 6 ? colours[index] : QColor(0x75, 0x75, 0x75);
}

const char* axisColourKey(std::size_t index)
{
    // Runs parallel to the table in axisColour(): entry i names the colour at entry i there, and
    // both fall back to grey from index 6. Reordering one without the other would print the wrong
    // colour name beside a badge.
    static const char* keys[]
        = {"lathe.wizard_axisColorRosso", "lathe.wizard_axisColorVerde",     "lathe.wizard_axisColorBlu",
           "lathe.wizard_axisColorViola", "lathe.wizard_axisColorArancione", "lathe.wizard_axisColorRosa"};
    return index < 6 ? keys[index] : "lathe.wizard_axisColorGrigio";
}

QString whole(double v) { return q(wholeMillimetres(v)); }

// A slider over [minimum, maximum] in tenths of a millimetre, so that a
// drag stores fractions as they come.
QSlider* lengthSlider(const QString& name, double minimum, double maximum, double value, QWidget* parent)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    // Ends and value are rounded rather than cut, because a product such as x * 10 may land just
    // under a whole number. A range of 4 to 37.5 mm becomes 40 to 375, and the handlers divide by
    // 10.0 to get millimetres back.
    s->setRange(static_cast<int>(std::lround(minimum * 10)), static_cast<int>(std::lround(maximum * 10)));
    // std::clamp needs a minimum no greater than the maximum and has no defined result otherwise,
    // so a caller with a computed maximum must see to that, as the grip slider does with std::max.
    s->setValue(static_cast<int>(std::lround(std::clamp(value, minimum, maximum) * 10)));
    return s;
}

}  // namespace

// The preview's strokes, drawn once for a drawing, a size and a theme: a
// drawing of a million lines takes a good part of a second to stroke, and
// the steps are rebuilt at every tap.
struct DxfPictureCache {
    // A weak pointer, so the cache does not keep a replaced drawing in memory. Once that drawing
    // is gone lock() gives null, which differs from the preview's non-null pointer, so a new
    // drawing at the same address is not mistaken for the old one.
    std::weak_ptr<const cad::DxfDrawing> of;
    // In device pixels, not widget units, so moving the window to a screen of another density
    // makes the picture stale as well.
    QSize size;
    bool dark = false;
    QImage image;
};

namespace {

// The drawing as read, centred in its box with a 20 px margin and the DXF's
// Y upwards; the arcs sweep counter-clockwise from their start to their end.
class DxfPreview : public QWidget {
public:
    // Takes its own share of the drawing and a copy of the bounds instead of a reference to the
    // result. The old page is deleted later, from the event loop, when the state may already hold
    // another DXF or none.
    DxfPreview(const DxfImportResult& result, bool dark, std::shared_ptr<DxfPictureCache> cache,
               QWidget* parent)
        : QWidget(parent),
          m_drawing(result.drawing),
          m_bounds(result.bounds),
          m_dark(dark),
          m_cache(std::move(cache))
    {
        setObjectName(QStringLiteral("dxfPreview"));
        // As high as the profilePreview label that takes this widget's place when there is an
        // image. With the 20 px margins it leaves 110 px for the drawing.
        setFixedHeight(150);
    }

protected:
    // Draws the card directly and the strokes from the shared cache. Each refresh() creates a new
    // DxfPreview, so a cache inside the widget would be lost at every tap; the page owns it and
    // passes it in.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ui::ThemeColors& colours = ui::themeColors(m_dark);
        p.setPen(QPen(colours.cardBorder, 1));
        p.setBrush(colours.surface);
        // The half pixel inset puts the 1 px outline on pixel centres, where antialiasing leaves
        // it sharp, and keeps it inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // Without bounds or a drawing only the empty card is shown. stroke() dereferences both, so
        // this test has to stay ahead of it.
        if (!m_bounds || !m_drawing)
            return;
        const qreal dpr = devicePixelRatioF();
        // A widget of 300 x 150 units at a ratio of 2 gives a picture of 600 x 300 pixels, so the
        // lines stay crisp on a dense screen.
        const QSize pixels = (QSizeF(size()) * dpr).toSize();
        if (m_cache->of.lock() != m_drawing || m_cache->size != pixels || m_cache->dark != m_dark) {
            m_cache->image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            // Set before the painter is opened, so that painter works in widget units. stroke()
            // computes with width() and height() and would fill only a corner of a dense picture
            // otherwise.
            m_cache->image.setDevicePixelRatio(dpr);
            // A QImage made from a size alone has undefined pixels, so it is cleared first.
            // Transparent, because the card painted above has to show through.
            m_cache->image.fill(Qt::transparent);
            QPainter strokes(&m_cache->image);
            strokes.setRenderHint(QPainter::Antialiasing);
            stroke(strokes, colours.onSurface);
            // The key is recorded together with the finished picture. Whatever else comes to
            // affect the strokes has to be added here and to the test above, or an old picture
            // would be reused.
            m_cache->of = m_drawing;
            m_cache->size = pixels;
            m_cache->dark = m_dark;
        }
        p.drawImage(QPointF(0, 0), m_cache->image);
    }

private:
    // Fits the bounds into the box with one scale for both directions, so circles stay round, and
    // then draws the records. Needs m_bounds and m_drawing to be set.
    void stroke(QPainter& p, const QColor& ink) const
    {
        const DxfBounds& b = *m_bounds;
        const double bw = b.maxX - b.minX, bh = b.maxY - b.minY;
        // 40 is the 20 px margin on both sides. In a widget 340 wide and 150 high, w is 300 and h
        // is 110; a drawing of 100 x 50 could grow by 3 across but only by 2.2 upwards, so g
        // becomes 2.2.
        const double w = width() - 40.0, h = height() - 40.0;
        // A box of no height is scaled by its width alone, and the reverse.
        double g = std::min(bw > 0 ? w / bw : 1e300, bh > 0 ? h / bh : 1e300);
        // Reached when the bounds have neither width nor height, for instance a single point: both
        // candidates stay at 1e300 and a scale of 1 is used. Written as a negation so that a NaN
        // ends up here too.
        if (!(g < 1e300))
            g = 1.0;
        // Centres the scaled drawing and shifts its lower left corner to the margin. For a 100 x
        // 50 drawing at scale 2.2 with its corner at the origin, offX is (300 - 220) / 2 + 20 = 60
        // and offY is 20.
        const double offX = (w - bw * g) / 2 + 20 - b.minX * g;
        const double offY = (h - bh * g) / 2 + 20 - b.minY * g;
        const auto at
            = [&](cnc::PlanePoint q) { return QPointF(q.u * g + offX, height() - (q.v * g + offY)); };
        // The scale is applied to the points and not to the painter, so the pen stays 1 px wide
        // however large the drawing is.
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::NoBrush);
        for (const cad::DxfRecord& r : m_drawing->records) {
            // The point count is tested before pts is read. Records of another type, or with too
            // few points, are passed over without stopping the rest.
            if (r.type == cad::DxfRecordType::Line && r.pointCount >= 2) {
                p.drawLine(at(r.pts[0]), at(r.pts[1]));
            } else if (r.type == cad::DxfRecordType::Arc && r.pointCount >= 3) {
                const std::optional<cad::DxfArc> a = cad::arcThroughThreePoints(r.pts[0], r.pts[1], r.pts[2]);
                // Three points may define no arc, in which case there is no value to draw from and
                // only this record is left out.
                if (!a)
                    continue;
                // From 350 to 10 degrees the difference is -340, which becomes a sweep of 20.
                // Equal angles give 0 and so a full turn of 360.
                double sweep = std::fmod(a->endDeg - a->startDeg, 360.0);
                if (sweep <= 0)
                    sweep += 360.0;
                const QPointF c = at(a->centre);
                const double rr = a->radius * g;
                // Qt counts arc angles counter-clockwise from three o'clock in sixteenths of a
                // degree, so 90 degrees is 1440. That is already the direction of the DXF angles,
                // which is why only the centre goes through the Y flip and the angles keep their
                // sign.
                p.drawArc(QRectF(c.x() - rr, c.y() - rr, 2 * rr, 2 * rr),
                          static_cast<int>(std::lround(a->startDeg * 16)),
                          static_cast<int>(std::lround(sweep * 16)));
            } else if (r.type == cad::DxfRecordType::Circle && r.pointCount >= 2) {
                const QPointF c = at(r.pts[0]);
                // The first point is the centre and the second lies on the rim. Points (0, 0) and
                // (3, 4) give a radius of 5, times the scale.
                const double rr = std::hypot(r.pts[1].u - r.pts[0].u, r.pts[1].v - r.pts[0].v) * g;
                p.drawEllipse(c, rr, rr);
            }
        }
    }

    std::shared_ptr<const cad::DxfDrawing> m_drawing;
    std::optional<DxfBounds> m_bounds;
    bool m_dark;
    // Shared with the page and with previews of earlier builds that still wait to be deleted.
    std::shared_ptr<DxfPictureCache> m_cache;
};

// Where a tool type's entry keeps its description.
constexpr int kDescriptionRole = Qt::UserRole + 1;

// A tool type's entry in the turret menu: its name and, under it in smaller
// muted type, what the type is for.
class ToolTypeDelegate : public QStyledItemDelegate {
public:
    // The two inks are taken from the theme once. That is enough because a theme switch rebuilds
    // the turret step, and with it the combo boxes and their delegates.
    ToolTypeDelegate(bool dark, QObject* parent)
        : QStyledItemDelegate(parent),
          m_text(ui::themeColors(dark).onSurface),
          m_muted(ui::themeColors(dark).secondary)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString description = index.data(kDescriptionRole).toString();
        // The entry for an empty slot carries no description and is drawn in the standard way, on
        // one line.
        if (description.isEmpty()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        o.text.clear();
        QStyledItemDelegate::paint(p, o, QModelIndex());
        // The same 3 px at top and bottom are part of the 8 extra pixels sizeHint() asks for;
        // changing one without the other would cut the second line.
        const QRect r = option.rect.adjusted(8, 3, -8, -3);
        const bool chosen = option.state & QStyle::State_Selected;
        // The painter goes on to other rows, so the pen and fonts set here are undone by
        // restore().
        p->save();
        // On the selected row both lines take the highlight's text colour, since the theme's inks
        // are chosen for the normal background.
        p->setPen(chosen ? option.palette.highlightedText().color() : m_text);
        p->setFont(option.font);
        const int line = QFontMetrics(option.font).height();
        p->drawText(QRect(r.left(), r.top(), r.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(Qt::DisplayRole).toString());
        QFont small = option.font;
        small.setPointSizeF(small.pointSizeF() * 0.85);
        p->setFont(small);
        p->setPen(chosen ? option.palette.highlightedText().color() : m_muted);
        // The description gets one line and is elided to the row's width. The whole text is still
        // at hand as the entry's tooltip, which buildTurretStep() sets from the same string.
        p->drawText(QRect(r.left(), r.top() + line, r.width(), r.height() - line),
                    Qt::AlignLeft | Qt::AlignTop,
                    QFontMetrics(small).elidedText(description, Qt::ElideRight, r.width()));
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Two lines in the main font and 8 px of padding. With a font 16 px high the row is 40,
        // and after the 3 px insets 34 remain: 16 for the name and 18 for the smaller description.
        if (!index.data(kDescriptionRole).toString().isEmpty())
            size.setHeight(QFontMetrics(option.font).height() * 2 + 8);
        return size;
    }

private:
    QColor m_text;
    QColor m_muted;
};

}  // namespace

// Builds the parts that stay for the page's whole life: bar, progress, navigation and one scroll
// area per step. The clock and breadcrumb functions given to the state capture `services` by
// reference, so that object has to outlive the page. Whether the language is Italian is settled
// here, once, for the state.
SetupWizardPage::SetupWizardPage(const core::Services& services, QString controlName, QString brandName,
                                 SetupWizardEnv env, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_env(std::move(env)),
      m_state(controlName.toStdString(), brandName.toStdString(),
              WizardEnv{[&services] { return services.scheduler.now(); },
                        core::italianOrEnglish(QStringLiteral("it"), QStringLiteral("en"))
                            == QStringLiteral("it"),
                        [&services](const std::string& c) { services.breadcrumb(q(c)); }})
{
    setObjectName(QStringLiteral("setupWizard"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("wizardAppBar"));
    auto* barRow = new QHBoxLayout(bar);
    m_leave = new QToolButton(bar);
    m_leave->setObjectName(QStringLiteral("wizardLeave"));
    m_leave->setAutoRaise(true);
    // Goes through a lambda to leave(), which closes with no configuration, so the caller is told
    // the wizard was abandoned.
    connect(m_leave, &QToolButton::clicked, this, [this] { leave(); });
    barRow->addWidget(m_leave);
    m_title = label({}, bar, QStringLiteral("font-weight: 600; font-size: 16px;"));
    m_title->setObjectName(QStringLiteral("wizardTitle"));
    // The title takes the spare width, which keeps the leave button at its natural size at the
    // edge.
    barRow->addWidget(m_title, 1);
    col->addWidget(bar);

    auto* progress = new QWidget(this);
    auto* pcol = new QVBoxLayout(progress);
    pcol->setContentsMargins(16, 4, 16, 4);
    auto* bars = new QHBoxLayout;
    bars->setSpacing(4);
    // One bar per step, created once and only recoloured by refresh().
    for (int i = 0; i < kWizardStepCount; ++i) {
        m_bars[static_cast<std::size_t>(i)] = new QFrame(progress);
        m_bars[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("progressBar%1").arg(i));
        m_bars[static_cast<std::size_t>(i)]->setFixedHeight(4);
        bars->addWidget(m_bars[static_cast<std::size_t>(i)], 1);
    }
    pcol->addLayout(bars);
    m_progress = muted({}, progress, QStringLiteral("font-size: 11px;"));
    m_progress->setObjectName(QStringLiteral("wizardProgress"));
    pcol->addWidget(m_progress);
    col->addWidget(progress);

    auto* nav = new QWidget(this);
    nav->setObjectName(QStringLiteral("wizardNavigation"));
    auto* navRow = new QHBoxLayout(nav);
    navRow->setContentsMargins(16, 6, 16, 6);
    m_back = new QPushButton(nav);
    m_back->setObjectName(QStringLiteral("wizardBack"));
    connect(m_back, &QPushButton::clicked, this, [this] { back(); });
    navRow->addWidget(m_back);
    m_next = new QPushButton(nav);
    m_next->setObjectName(QStringLiteral("wizardNext"));
    m_next->setStyleSheet(QStringLiteral("QPushButton { background: #1976D2; color: white; padding: 8px; "
                                         "font-weight: 600; border-radius: 6px; }"));
    connect(m_next, &QPushButton::clicked, this, [this] { next(); });
    navRow->addWidget(m_next, 1);
    col->addWidget(nav);

    // The stack is added to the column last, so the navigation row stands above the pages and does
    // not move when a step grows or shrinks.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("wizardPages"));
    for (int i = 0; i < kWizardStepCount; ++i) {
        // The scroll areas are kept while their contents are replaced, which is what lets
        // rebuildStep() read the scroll position before the swap and set it again afterwards.
        auto* scroll = new QScrollArea(m_pages);
        scroll->setObjectName(QStringLiteral("wizardStep%1").arg(i + 1));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        m_scrolls[static_cast<std::size_t>(i)] = scroll;
        m_pages->addWidget(scroll);
    }
    // Belongs to the page and not to the profile step, because the step's widgets are replaced by
    // each refresh() while a DXF may still be loading.
    m_dxfProgress = new ui::JobProgressBar(this);
    m_dxfProgress->setObjectName(QStringLiteral("dxfProgress"));
    m_dxfProgress->cancelButton()->setObjectName(QStringLiteral("dxfCancel"));
    m_dxfProgress->setContentsMargins(16, 0, 16, 6);
    col->addWidget(m_dxfProgress);
    col->addWidget(m_pages, 1);
    // Done before the first refresh(), so the stock step already shows the suggested name. An
    // empty suggestion leaves the state's own program number in place.
    if (m_env.nextProgramName) {
        const QString name = m_env.nextProgramName();
        if (!name.isEmpty())
            m_state.programNumber = name.toStdString();
    }
    applyWizardTheme(this, dark());
    // The theme above the wizard is known once it is placed, and may switch.
    new ui::ThemeFollower(this, [this] {
        // Restyling alone would not do: many step widgets have colours worked out from dark()
        // written into their own style sheets, and those only change when the steps are built
        // again.
        applyWizardTheme(this, dark());
        refresh();
    });
    refresh();
}

// Destruction counts as an answer only if close() has not run. close() sets m_closed before it
// pops the page, so the destructor that follows stays silent and the caller is not told twice.
SetupWizardPage::~SetupWizardPage()
{
    // Gone without Finish (the platform's back, the navigator cleared): no answer.
    if (!m_closed && onClose) {
        m_closed = true;
        onClose(std::nullopt);
    }
}

QString SetupWizardPage::text(const char* key, const core::TrArgs& args) const
{
    return m_services.tr(QString::fromUtf8(key), args);
}

void SetupWizardPage::snack(const QString& message, std::uint32_t colour) const
{
    // The last argument keeps the message up for four seconds. The toast is attached to the wizard
    // page and not to a step, so the refresh() that often comes just before or after does not
    // remove it.
    ui::showTopToast(this, message, colour, std::nullopt, core::Milliseconds(4000));
}

// Asked afresh each time instead of being stored, since the answer depends on where the page is
// placed and may change while it is open.
bool SetupWizardPage::dark() const { return wizardDark(this); }

void SetupWizardPage::changeEvent(QEvent* event)
{
    // The base class handles the event first, so the rebuild below already sees the new language,
    // palette or direction.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::LayoutDirectionChange)
        refresh();
}

// The one path from m_state to the screen. It rebuilds all the steps, also the hidden ones, so
// focus and open menus in them are lost; a handler that must keep the user's cursor should store
// its value without calling this.
void SetupWizardPage::refresh()
{
    m_title->setText(
        text("lathe.wizard_appBarTitle", {{QStringLiteral("controlName"), q(m_state.controlName)}}));
    for (int i = 0; i < kWizardStepCount; ++i) {
        const StepBar b = m_state.barState(i);
        m_bars[static_cast<std::size_t>(i)]->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 2px;")
                .arg(b == StepBar::done      ? QStringLiteral("#4CAF50")
                     : b == StepBar::current ? QStringLiteral("#1976D2")
                                             : QStringLiteral("#BDBDBD")));
        m_bars[static_cast<std::size_t>(i)]->setProperty("state", b == StepBar::done      ? "done"
                                                                  : b == StepBar::current ? "current"
                                                                                          : "todo");
    }
    // currentStep counts from 0 and is shown from 1. The total is written out as 8 and has to
    // follow kWizardStepCount if a step is added.
    m_progress->setText(
        text("lathe.wizard_stepProgress",
             {{QStringLiteral("current"), m_state.currentStep + 1}, {QStringLiteral("total"), 8}}));
    // The first step has nothing before it, so Back is hidden there and not just disabled.
    m_back->setVisible(m_state.currentStep > 0);
    // The arrows point the way the pages go, also right to left.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_leave->setText(rtl ? QStringLiteral("→") : QStringLiteral("←"));
    m_back->setText((rtl ? QStringLiteral("→ ") : QStringLiteral("← ")) + text("lathe.wizard_navBtnBack"));
    m_next->setText(m_state.isLastStep() ? QStringLiteral("✓ ") + text("lathe.wizard_navBtnFinish")
                                         : text("lathe.wizard_navBtnNext")
                                               + (rtl ? QStringLiteral(" ←") : QStringLiteral(" →")));
    // A drawing still being read is dropped with the step it was for.
    if (m_dxfJob && m_state.currentStep != 5) {
        // m_jobs is sure to exist here, because importDxfFile() creates it before it stores a job
        // id. Step 5, counted from 0, is the profile step.
        m_jobs->cancel(*m_dxfJob);
        // The id is dropped along with the job, so a later refresh() does not cancel it again.
        m_dxfJob.reset();
        m_dxfProgress->finish();
    }
    for (int i = 0; i < kWizardStepCount; ++i)
        rebuildStep(i);
    // Switched after the rebuild, so the step that comes into view is already the new one.
    m_pages->setCurrentIndex(m_state.currentStep);
}

void SetupWizardPage::onTap(QAbstractButton* button, std::function<void()> change)
{
    // `change` runs before refresh(), so the new pages show its effect. The button is on a page
    // that refresh() replaces while this handler is still running, which works because
    // rebuildStep() puts off the deletion.
    connect(button, &QAbstractButton::clicked, this, [this, change = std::move(change)] {
        change();
        refresh();
    });
}

void SetupWizardPage::onRelease(QSlider* slider, std::function<void(int value)> store)
{
    // The value is stored when the handle is let go and not while it moves: storing ends in
    // refresh(), which would replace the slider in the middle of the drag.
    connect(slider, &QSlider::sliderReleased, this, [this, slider, store = std::move(store)] {
        store(slider->value());
        refresh();
    });
}

void SetupWizardPage::refreshLater()
{
    // Runs refresh() from the event loop, after the sender has finished its own handling. Combo
    // boxes and the axis name field use it, since they go on working after their signal. With
    // `this` as context the call is dropped if the page is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void SetupWizardPage::rebuildStep(int index)
{
    // The index must lie within the scroll areas, 0 to kWizardStepCount - 1; there is no check
    // before the array is read.
    QScrollArea* scroll = m_scrolls[static_cast<std::size_t>(index)];
    // Read before takeWidget(), because the bar's range belongs to the old page. Without it a tap
    // far down a long step would throw the user back to the top.
    const int position = scroll->verticalScrollBar()->value();
    // The old page may be running the handler that asked for this.
    if (QWidget* old = scroll->takeWidget()) {
        // takeWidget() gives up ownership, so the old page has to be disposed of here. It is
        // hidden at once and deleted later, from the event loop.
        old->hide();
        old->deleteLater();
    }
    scroll->setWidget(buildStep(index));
    // The bar limits the value to its range, so a page that has become shorter ends at its bottom.
    scroll->verticalScrollBar()->setValue(position);
}

QWidget* SetupWizardPage::buildStep(int index)
{
    using Build = void (SetupWizardPage::*)(QWidget * page);
    // The position in this table is the step number that m_state.currentStep uses. Other code
    // relies on the order: 5 is taken to be the profile step in refresh(), finish() and the
    // answers of both jobs.
    static constexpr Build steps[kWizardStepCount]
        = {&SetupWizardPage::buildMachineTypeStep,   &SetupWizardPage::buildAxesStep,
           &SetupWizardPage::buildLiveToolingStep,   &SetupWizardPage::buildTailstockStep,
           &SetupWizardPage::buildRawStockStep,      &SetupWizardPage::buildProfileStep,
           &SetupWizardPage::buildMachineConfigStep, &SetupWizardPage::buildTurretStep};
    // Past the last step (or before the first) is the turret's.
    const bool known = index >= 0 && index < kWizardStepCount;
    QWidget* page = stepPage();
    (this->*steps[known ? index : kWizardStepCount - 1])(page);
    return page;
}

void SetupWizardPage::next()
{
    // Ends the editing of a focused field before the step changes, so its editingFinished comes
    // while the state still stands on the step the field belongs to.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    // goToNextStep() returns true when there is no step left to go to. finish() then takes over,
    // and the page stays as it is until the configuration has been made.
    if (m_state.goToNextStep()) {
        finish();
        return;
    }
    refresh();
}

void SetupWizardPage::back()
{
    // As in next(), a focused field is left before the step changes.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    m_state.goToPreviousStep();
    refresh();
}

void SetupWizardPage::leave() { close(std::nullopt); }

// The common exit for Finish and for leaving: it answers at most once, pops the page and then
// calls the owner back. An empty optional means the wizard ended without a configuration.
void SetupWizardPage::close(std::optional<LatheWizardConfig> config)
{
    if (m_closed)
        return;
    m_closed = true;
    // Copied to a local because popping may destroy this page and onClose with it. After the pop
    // no member is touched.
    auto done = onClose;
    if (ui::Navigator* nav = ui::Navigator::of(this))
        nav->pop();
    // Called after the pop, so a screen opened by the owner's callback is not the one that gets
    // popped.
    if (done)
        done(std::move(config));
}

void SetupWizardPage::finish()
{
    // Used directly when there is a profile and by the confirmation dialog otherwise. The dialog
    // may answer after the page has gone, hence the guard instead of a plain `this`.
    const auto run = [guard = ui::StillShown<SetupWizardPage>(this)] {
        if (!guard)
            return;
        SetupWizardPage* self = guard.get();
        // A failed result leaves the wizard open with the state as it was, so the user can correct
        // it and press Finish again.
        core::Result<LatheWizardConfig> config = self->m_state.finishWizard();
        if (!config) {
            // An error starting with "wz_" is a translation key: "wz_x" is looked up as
            // "lathe.wz_x". rfind() from position 0 is a starts-with test. Other errors are put as
            // they are into the general failure message.
            const std::string& e = config.error();
            // The stock problems are ours; anything else is the post's own message.
            const QString message = e.rfind("wz_", 0) == 0
                                        ? self->text(("lathe." + e).c_str())
                                        : self->text("lathe.wz_postFailed", {{QStringLiteral("e"), q(e)}});
            self->snack(message, kRed);
            return;
        }
        // The configuration is moved out and the page may be gone when this returns, so what
        // follows must not use `self`.
        self->close(std::move(config).value());
        core::debugLog("🏁 Wizard: pop eseguito");
    };
    if (m_state.hasProfile()) {
        run();
        return;
    }
    // Said plainly before anything is written: without a profile the lathe
    // opens set up but with no program to cut.
    askWizardConfirm(this, m_services, text("lathe.wz_noProfileTitle"), text("lathe.wz_noProfileText"),
                     text("lathe.wz_noProfileChoose"), text("lathe.wz_noProfileFinish"), run);
    // The dialog offers no callback for its other button, so that button is looked up by name
    // right after the dialog is opened. This relies on the names wizardConfirm and confirmCancel;
    // if either changes, the button no longer leads to the profile step.
    if (auto* d = findChild<QWidget*>(QStringLiteral("wizardConfirm"))) {
        if (auto* choose = d->findChild<QPushButton*>(QStringLiteral("confirmCancel"))) {
            // Counted from 0, so this is step 6, where a profile is chosen. onTap() adds the
            // refresh() that brings it into view.
            onTap(choose, [this] { m_state.currentStep = 5; });
        }
    }
}

void SetupWizardPage::showLockedOption(const QString& titleText, const QString& message)
{
    // An empty message stands for the general notice that the option is not available yet.
    showWizardNotice(this, m_services, titleText,
                     message.isEmpty() ? text("lathe.wz_notYetAvailable") : message);
}

void SetupWizardPage::askRawValue(const QString& titleText, double value, double minimum, double maximum,
                                  QColor accent, std::function<void(double)> save)
{
    // Opens the number dialog and passes the value to `save`. The callers' `save` functions hold a
    // plain `this`, so the guard is tested before one of them runs, and refresh() then updates
    // sliders, chips and pictures together.
    askWizardValue(this, m_services, titleText, value, minimum, maximum, accent,
                   [guard = ui::StillShown<SetupWizardPage>(this), save](double v) {
                       if (!guard)
                           return;
                       save(v);
                       guard->refresh();
                   });
}

// Step 1.
void SetupWizardPage::buildMachineTypeStep(QWidget* page)
{
    auto* col = stepColumn(page, text("lathe.wizard_step1Title"));
    auto* cards = new QHBoxLayout;
    // One entry per machine card. `locked` marks a type that is shown but cannot be chosen.
    struct Card {
        const char* name;
        const char* titleKey;
        const char* subtitleKey;
        WizardMachineType value;
        bool locked;
    };
    const Card list[] = {
        {"machineTradizionale", "lathe.wizard_machineTypeTradizionale",
         "lathe.wizard_machineTypeTradizionaleSubtitle", WizardMachineType::mandrinoTornio, false},
        {"machineFantinaMobile", "lathe.wizard_machineTypeFantinaMobile",
         "lathe.wizard_machineTypeFantinaMobileSubtitle", WizardMachineType::fantinaMobile, true},
    };
    for (const Card& c : list) {
        // A locked card is not drawn as chosen even if the state holds its type.
        const bool selected = !c.locked && m_state.machineType == c.value;
        QString body = text(c.titleKey) + QStringLiteral("\n") + text(c.subtitleKey);
        if (c.locked)
            body = QStringLiteral("⊘ ") + body;
        QPushButton* b = choice(dark(), QString::fromUtf8(c.name), body, selected, kBlue, page, 120);
        // Not onTap(), because a locked card changes nothing. Its refresh() is still needed: the
        // click has flipped the button's check mark, and the rebuild clears it.
        connect(b, &QPushButton::clicked, this, [this, c] {
            if (c.locked) {
                showLockedOption(text(c.titleKey), text("lathe.wz_swissLocked"));
                refresh();
                return;
            }
            m_state.setMachineType(c.value);
            refresh();
        });
        cards->addWidget(b, 1);
    }
    col->addLayout(cards);
    col->addWidget(label(text("lathe.wizard_axisCountTitle"), page, QStringLiteral("font-weight: 600;")));
    col->addWidget(subtitle(text("lathe.wizard_axisCountSubtitle"), page));
    auto* tiles = new QHBoxLayout;
    for (int n = 2; n <= 6; ++n) {
        // Whether a count is locked depends on the machine type, so the tiles follow from the card
        // chosen above. The handler captures this value, which stays correct because a change of
        // type rebuilds the tiles.
        const bool locked = SetupWizardState::isAxisCountLocked(n, m_state.machineType);
        const bool selected = !locked && n == m_state.axisCount;
        QString body = QString::number(n) + QStringLiteral("\n") + text("lathe.wizard_axisCountLabel");
        if (locked)
            body = QStringLiteral("⊘ ") + body;
        QPushButton* b
            = choice(dark(), QStringLiteral("axisCount%1").arg(n), body, selected, kBlue, page, 70);
        connect(b, &QPushButton::clicked, this, [this, n, locked] {
            if (locked) {
                // The notice is worded for the sixth axis, so a rule that locked another count
                // would need a text of its own.
                showLockedOption(text("lathe.wz_sixthAxis"), text("lathe.wz_sixthAxisLocked"));
                refresh();
                return;
            }
            m_state.setAxisCount(n);
            refresh();
        });
        tiles->addWidget(b, 1);
    }
    col->addLayout(tiles);
    col->addWidget(infoBox(text(m_state.machineType == WizardMachineType::fantinaMobile
                                    ? "lathe.wizard_machineInfoFantina"
                                    : "lathe.wizard_machineInfoTradizionale"),
                           kBlue, page, QStringLiteral("machineInfo")));
    col->addStretch(1);
}

// Step 2.
void SetupWizardPage::buildAxesStep(QWidget* page)
{
    auto* col = stepColumn(page, text("lathe.wizard_step2Title"));
    lathe::setup_screens::AxisDiagramInput in;
    in.dark = dark();
    in.axisCount = m_state.axisCount;
    // The diagram gets its own list of names, functions and directions and keeps no link to the
    // state. It shows a change of direction because the tap rebuilds the step.
    for (const WizardAxisEntry& a : m_state.axes)
        in.axes.push_back({a.name, a.function, a.isPositive});
    // The bar feed is drawn only when the state names an axis for it; the optional holds that
    // axis's index in m_state.axes.
    if (const std::optional<std::size_t> feed = m_state.barFeedAxis())
        in.barFeed = {true, m_state.axes[*feed].name, m_state.axes[*feed].isPositive};
    auto* diagram = new lathe::setup_screens::BarFeedAxesView(page);
    diagram->setPainter(lathe::setup_screens::BarFeedAxesPainter(in));
    col->addWidget(diagram);
    // Two passes over the same axes, linear first and rotary second, each with its own heading.
    for (const bool rotary : {false, true}) {
        std::vector<std::size_t> rows;
        // Collects indices and not copies, since colour, object name and handlers all depend on
        // the position in m_state.axes. With linear axes at 0 and 1 and a rotary one at 2, the
        // second pass holds just the 2, and that row still gets the third colour.
        for (std::size_t i = 0; i < m_state.axes.size(); ++i)
            if (SetupWizardState::isRotaryAxisName(m_state.axes[i].name) == rotary)
                rows.push_back(i);
        // A machine without rotary axes gets no empty heading.
        if (rows.empty())
            continue;
        col->addWidget(label(text(rotary ? "lathe.wizard_rotaryAxesLabel" : "lathe.wizard_linearAxesLabel"),
                             page, QStringLiteral("font-weight: 600;")));
        for (std::size_t i : rows) {
            const WizardAxisEntry& a = m_state.axes[i];
            const QColor c = axisColour(i);
            auto* row = new QFrame(page);
            row->setObjectName(QStringLiteral("axisRow%1").arg(i));
            // Limited to the row by its name, so the labels inside get no border. The alpha of 102
            // out of 255 is 40 percent.
            row->setStyleSheet(QStringLiteral("QFrame#axisRow%1 { border: 1px solid rgba(%2,%3,%4,102); "
                                              "border-radius: 6px; }")
                                   .arg(i)
                                   .arg(c.red())
                                   .arg(c.green())
                                   .arg(c.blue()));
            auto* r = new QHBoxLayout(row);
            auto* badge = label(q(a.name), row,
                                QStringLiteral("background: %1; color: white; font-weight: 700; "
                                               "min-width: 28px; max-width: 28px; min-height: 28px;")
                                    .arg(c.name()));
            badge->setAlignment(Qt::AlignCenter);
            r->addWidget(badge);
            r->addWidget(muted(text(axisColourKey(i)), row, QStringLiteral("font-size: 11px;")));
            auto* name = new QLineEdit(q(a.name), row);
            name->setObjectName(QStringLiteral("axisName"));
            // An axis name is held to a single character.
            name->setMaxLength(1);
            name->setFixedWidth(36);
            name->setAlignment(Qt::AlignCenter);
            // textEdited is sent for the user's typing and not for setText(), so building the row
            // does not rename anything. The name is stored at once, but the badge, the grouping
            // and the diagram wait for editingFinished, since a rebuild now would take the field
            // away under the cursor.
            connect(name, &QLineEdit::textEdited, this,
                    [this, i](const QString& t) { m_state.renameAxis(i, t.toStdString()); });
            connect(name, &QLineEdit::editingFinished, this, [this] { refreshLater(); });
            r->addWidget(name);
            QString note;
            // Only rotary axes have a note: one text for an axis named C and another for the other
            // names.
            if (rotary)
                note = text(a.name == "C" ? "lathe.wizard_axisOrientationMandrinoC"
                                          : "lathe.wizard_axisOrientationTorrettaB");
            r->addWidget(muted(note, row, QStringLiteral("font-style: italic; font-size: 11px;")), 1);
            for (const bool plus : {true, false}) {
                auto* b = new QPushButton(plus ? QStringLiteral("+") : QStringLiteral("-"), row);
                b->setObjectName(plus ? QStringLiteral("axisPlus") : QStringLiteral("axisMinus"));
                // Exactly one of the two buttons is active, since both are compared with the same
                // flag.
                const bool active = a.isPositive == plus;
                b->setFixedSize(32, 32);
                b->setStyleSheet(active
                                     ? QStringLiteral("background: %1; color: white; font-weight: 700;")
                                           .arg(plus ? QStringLiteral("#4CAF50") : QStringLiteral("#FF9800"))
                                     : QStringLiteral("color: %1; font-weight: 700;")
                                           .arg(ui::themeColors(dark()).secondary.name()));
                b->setProperty("active", active);
                // Captures the index and not a reference to the entry, so the handler does not
                // depend on where the vector keeps its elements.
                onTap(b, [this, i, plus] { m_state.axes[i].isPositive = plus; });
                r->addWidget(b);
            }
            col->addWidget(row);
        }
    }
    col->addStretch(1);
}

// Step 3.
void SetupWizardPage::buildLiveToolingStep(QWidget* page)
{
    auto* col = stepColumn(page, text("lathe.wizard_step3Title"), text("lathe.wizard_step3Subtitle"));
    auto* cards = new QHBoxLayout;
    // Two cards over a single flag: one is chosen exactly when the other is not, and tapping the
    // chosen one again changes nothing.
    QPushButton* yes = choice(dark(), QStringLiteral("liveToolingYes"),
                              QStringLiteral("⚙\n") + text("lathe.wizard_liveToolingYes")
                                  + QStringLiteral("\n") + text("lathe.wizard_liveToolingYesDesc"),
                              m_state.hasLiveTooling, QColor(0x4C, 0xAF, 0x50), page, 180);
    QPushButton* no = choice(dark(), QStringLiteral("liveToolingNo"),
                             QStringLiteral("⛔\n") + text("lathe.wizard_liveToolingNo") + QStringLiteral("\n")
                                 + text("lathe.wizard_liveToolingNoDesc"),
                             !m_state.hasLiveTooling, QColor(0x75, 0x75, 0x75), page, 180);
    onTap(yes, [this] { m_state.hasLiveTooling = true; });
    onTap(no, [this] { m_state.hasLiveTooling = false; });
    cards->addWidget(yes, 1);
    cards->addWidget(no, 1);
    col->addLayout(cards);
    // The explanation appears only while live tooling is chosen; the refresh() after a tap adds or
    // removes it.
    if (m_state.hasLiveTooling)
        col->addWidget(infoBox(text("lathe.wizard_liveToolingInfoText"), QColor(0x4C, 0xAF, 0x50), page,
                               QStringLiteral("liveToolingInfo")));
    col->addStretch(1);
}

// Step 4.
void SetupWizardPage::buildTailstockStep(QWidget* page)
{
    auto* col = stepColumn(page, text("lathe.wizard_step4Title"), text("lathe.wizard_step4Subtitle"));
    struct Row {
        const char* name;
        const char* labelKey;
        const char* descKey;
        WizardTailstock value;
    };
    // The order here is the order on the page, and one of the three is marked as chosen by
    // comparison with the state.
    const Row rows[] = {
        {"tailstockNone", "lathe.wizard_tailstockNone", "lathe.wizard_tailstockNoneDesc",
         WizardTailstock::none},
        {"tailstockTailstock", "lathe.wizard_tailstockTailstock", "lathe.wizard_tailstockTailstockDesc",
         WizardTailstock::tailstock},
        {"tailstockSubSpindle", "lathe.wizard_tailstockSubSpindle", "lathe.wizard_tailstockSubSpindleDesc",
         WizardTailstock::subSpindle},
    };
    for (const Row& r : rows) {
        const bool selected = m_state.tailstockType == r.value;
        QPushButton* b = choice(dark(), QString::fromUtf8(r.name),
                                text(r.labelKey) + QStringLiteral("\n") + text(r.descKey)
                                    + (selected ? QStringLiteral("   ✔") : QString()),
                                selected, kBlue, page, 70);
        // The row is captured by value because the array is local to this function and gone by the
        // time the button is tapped.
        onTap(b, [this, r] { m_state.tailstockType = r.value; });
        col->addWidget(b);
    }
    col->addStretch(1);
}

// Step 5.
void SetupWizardPage::buildRawStockStep(QWidget* page)
{
    auto* col = stepColumn(page, text("lathe.wizard_step5Title"));
    auto* cards = new QHBoxLayout;
    // Builds one card: heading, a chip that shows the value and opens the dialog, and the slider.
    // It captures by reference, so it may be called only while the step is being built;
    // `openDialog` is copied into the connection and lives on.
    const auto lengthCard = [&](const QString& heading, const QString& chipName, double value, QColor accent,
                                QSlider* slider, std::function<void()> openDialog) {
        QFrame* box = card(page);
        auto* c = new QVBoxLayout(box);
        auto* head = new QHBoxLayout;
        head->addWidget(
            label(heading, box,
                  QStringLiteral("font-weight: 700; color: %1;").arg(readableInk(accent, dark()).name())));
        auto* chip = new QPushButton(mm1(value) + QStringLiteral("  ✎"), box);
        chip->setObjectName(chipName);
        connect(chip, &QPushButton::clicked, this, openDialog);
        head->addWidget(chip);
        c->addLayout(head);
        // The slider is created without a parent by the caller and gets its owner here.
        slider->setParent(box);
        c->addWidget(slider);
        cards->addWidget(box, 1);
    };
    auto* diameter = new QSlider(Qt::Horizontal);
    diameter->setObjectName(QStringLiteral("diameterSlider"));
    diameter->setRange(4, 500);
    // The slider moves in whole millimetres while the dialog may store fractions. At 42.5 it
    // stands on 43 and the chip still reads 42.5: setting a value here does not emit
    // sliderReleased, so the rounding is not written back to the state.
    diameter->setValue(static_cast<int>(std::lround(m_state.rawDiameter)));
    onRelease(diameter, [this](int v) { m_state.setRawDiameter(v); });
    lengthCard(QStringLiteral("Ø"), QStringLiteral("diameterChip"), m_state.rawDiameter, kBlue, diameter,
               [this] {
                   // The limits match the slider's range. A dialog that let through more would
                   // give values the slider could not show.
                   askRawValue(text("lathe.wizard_rawDiameterDialogTitle"), m_state.rawDiameter, 4, 500,
                               kBlue, [this](double v) { m_state.setRawDiameter(v); });
               });
    auto* length = new QSlider(Qt::Horizontal);
    length->setObjectName(QStringLiteral("lengthSlider"));
    length->setRange(20, 3000);
    // Brought into the allowed range first and then rounded, for the handle only; the chip shows
    // the stored length.
    length->setValue(static_cast<int>(std::lround(SetupWizardState::clampRawLength(m_state.rawLength))));
    onRelease(length, [this](int v) { m_state.setRawLength(v); });
    lengthCard(QStringLiteral("L"), QStringLiteral("lengthChip"), m_state.rawLength, QColor(0x4C, 0xAF, 0x50),
               length, [this] {
                   askRawValue(text("lathe.wizard_rawLengthDialogTitle"), m_state.rawLength, 20, 3000,
                               QColor(0x4C, 0xAF, 0x50), [this](double v) { m_state.setRawLength(v); });
               });
    col->addLayout(cards);

    QFrame* type = outlinedFrame(QStringLiteral("stockType"), QStringLiteral("#FF9800"), page);
    auto* t = new QVBoxLayout(type);
    auto* buttons = new QHBoxLayout;
    QPushButton* solid
        = choice(dark(), QStringLiteral("rawSolid"), QStringLiteral("● ") + text("lathe.wizard_rawTypeSolid"),
                 m_state.isSolid, QColor(0x4C, 0xAF, 0x50), type);
    QPushButton* tube = choice(dark(), QStringLiteral("rawTube"),
                               QStringLiteral("○ ") + text("lathe.wizard_rawTypeTubular"), !m_state.isSolid,
                               QColor(0xFF, 0x98, 0x00), type);
    onTap(solid, [this] { m_state.setSolid(true); });
    onTap(tube, [this] { m_state.setSolid(false); });
    buttons->addWidget(solid, 1);
    buttons->addWidget(tube, 1);
    t->addLayout(buttons);
    // The bore exists only for a tube. For solid stock neither slider nor chip is built, and the
    // stored inner diameter is left alone.
    if (!m_state.isSolid) {
        auto* inner = new QHBoxLayout;
        inner->addWidget(label(text("lathe.wz_innerDiamShort"), type));
        // The upper end is asked from the state at each build, so it follows a change of the outer
        // diameter. Unlike the two sliders above this one counts tenths: 125 is stored as 12.5 mm.
        QSlider* s = lengthSlider(QStringLiteral("innerSlider"), 4, m_state.maxRawInnerDiameter(),
                                  m_state.rawInnerDiameter, type);
        onRelease(s, [this](int v) { m_state.setRawInnerDiameter(v / 10.0); });
        inner->addWidget(s, 1);
        auto* chip = new QPushButton(mm1(m_state.rawInnerDiameter) + QStringLiteral("  ✎"), type);
        chip->setObjectName(QStringLiteral("innerChip"));
        // Reads the value and the limit when the chip is tapped, not when it was built.
        connect(chip, &QPushButton::clicked, this, [this] {
            askRawValue(text("lathe.wizard_rawInnerDiameterDialogTitle"), m_state.rawInnerDiameter, 4,
                        m_state.maxRawInnerDiameter(), QColor(0xFF, 0x98, 0x00),
                        [this](double v) { m_state.setRawInnerDiameter(v); });
        });
        inner->addWidget(chip);
        t->addLayout(inner);
    }
    col->addWidget(type);

    QFrame* program = outlinedFrame(QStringLiteral("programCard"), QStringLiteral("#9C27B0"), page);
    auto* p = new QVBoxLayout(program);
    p->addWidget(label(QStringLiteral("# ") + text("lathe.wizard_programLabel"), program,
                       QStringLiteral("font-weight: 600; color: %1;")
                           .arg(readableInk(QColor(0x9C, 0x27, 0xB0), dark()).name())));
    auto* fields = new QHBoxLayout;
    auto* number = new QLineEdit(q(m_state.programNumber), program);
    number->setObjectName(QStringLiteral("programNumber"));
    number->setPlaceholderText(text("lathe.wizard_programNumberLabel"));
    number->setFixedWidth(80);
    // Stored on each keystroke without a refresh(), so the cursor stays where it is. The value is
    // thus already in the state if the user goes straight to Next.
    connect(number, &QLineEdit::textEdited, this,
            [this](const QString& v) { m_state.programNumber = v.toStdString(); });
    fields->addWidget(number);
    auto* project = new QLineEdit(q(m_state.projectTitle), program);
    project->setObjectName(QStringLiteral("projectTitle"));
    project->setPlaceholderText(text("lathe.wizard_projectTitleHint"));
    project->setToolTip(text("lathe.wizard_projectTitleLabel"));
    connect(project, &QLineEdit::textEdited, this,
            [this](const QString& v) { m_state.projectTitle = v.toStdString(); });
    fields->addWidget(project, 1);
    p->addLayout(fields);
    col->addWidget(program);

    auto* stock = new lathe::setup_screens::StockView(page);
    stock->setMinimumHeight(180);
    // The picture is given the current values and is not updated afterwards; it changes because a
    // released slider or a confirmed dialog rebuilds the step.
    stock->setPainter(lathe::setup_screens::StockPainter(m_state.rawDiameter, m_state.rawLength, dark(),
                                                         m_state.isSolid, m_state.rawInnerDiameter));
    // Takes the height left over, in place of the empty stretch that closes the other steps.
    col->addWidget(stock, 1);
}

QString SetupWizardPage::profileStatusText() const
{
    // The count is worked out by the state to suit the current status, so the three texts below
    // can share it.
    const core::TrArgs count = {{QStringLiteral("count"), m_state.profileStatusCount()}};
    switch (m_state.profileStatus()) {
    case ProfileStatus::drawn:
        return text("lathe.wizard_profileStatusDrawn", count);
    case ProfileStatus::dxf:
        return text("lathe.wizard_profileStatusDxf", count);
    case ProfileStatus::analysed:
        return text("lathe.wizard_profileStatusAnalyzed", count);
    case ProfileStatus::imageLoaded:
        return text("lathe.wizard_profileStatusImageLoaded");
    // Leaves the switch for the text after it. There is no default branch, so a compiler can point
    // out a status added later and not handled here.
    case ProfileStatus::undefined:
        break;
    }
    return text("lathe.wizard_profileStatusUndefined");
}

// Step 6.
void SetupWizardPage::buildProfileStep(QWidget* page)
{
    auto* col = stepColumn(page, text("lathe.wizard_step6Title"), text("lathe.wizard_step6Subtitle"));
    // The step has two faces: the grid of sources while no source has been chosen, or a preview
    // with its buttons. The banners and the summary below are common to both.
    if (m_state.showsProfileOptions()) {
        auto* grid = new QGridLayout;
        grid->setSpacing(6);
        // Holds a pointer to the member function that opens the source, so a new source needs a
        // row in the table and a method, and the loop stays as it is.
        struct Card {
            const char* name;
            const char* key;
            const char* icon;
            QColor accent;
            void (SetupWizardPage::*action)();
        };
        const Card cards[] = {
            {"profileDraw", "lathe.wizard_profileOptionDraw", "✏", QColor(0x19, 0x76, 0xD2),
             &SetupWizardPage::drawProfile},
            {"profileSaved", "lathe.wizard_profileOptionSaved", "📂", QColor(0x00, 0x96, 0x88),
             &SetupWizardPage::loadSavedDrawing},
            {"profileManual", "lathe.wizard_profileOptionManual", "📝", QColor(0x8E, 0x24, 0xAA),
             &SetupWizardPage::openManualProfileEditor},
            {"profileDxf", "lathe.wizard_profileOptionDxf", "📄", QColor(0xFB, 0x8C, 0x00),
             &SetupWizardPage::importDxfProfile},
            {"profileGCode", "lathe.wizard_profileOptionGCode", "</>", QColor(0x3F, 0x51, 0xB5),
             &SetupWizardPage::openProgramEditor},
            {"profileGallery", "lathe.wizard_profileOptionGallery", "🖼", QColor(0xD8, 0x1B, 0x60),
             &SetupWizardPage::pickImage},
        };
        int i = 0;
        for (const Card& c : cards) {
            auto* b = new QPushButton(QString::fromUtf8(c.icon) + QStringLiteral("\n") + text(c.key), page);
            b->setObjectName(QString::fromUtf8(c.name));
            b->setMinimumHeight(80);
            b->setStyleSheet(
                QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 10px; "
                               "background: rgba(%2,%3,%4,30); color: %5; font-weight: 600; padding: 6px; }")
                    .arg(c.accent.name())
                    .arg(c.accent.red())
                    .arg(c.accent.green())
                    .arg(c.accent.blue())
                    .arg(ui::themeColors(dark()).onSurface.name()));
            // Copied out of the table entry, which is local to this build, so the handler keeps a
            // pointer that stays valid.
            const auto action = c.action;
            connect(b, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
            // Three cards to a row: the fifth, with i = 4, lands in row 1, column 1, counted from
            // 0.
            grid->addWidget(b, i / 3, i % 3);
            ++i;
        }
        col->addLayout(grid);
    } else {
        // A DXF is drawn from its own geometry unless the state also has an image path; the image
        // then has priority and the label below shows it.
        if (m_state.dxfProfile && !(m_state.drawingImagePath && !m_state.drawingImagePath->empty())) {
            if (!m_dxfPicture)
                m_dxfPicture = std::make_shared<DxfPictureCache>();
            col->addWidget(new DxfPreview(*m_state.dxfProfile, dark(), m_dxfPicture, page));
        }
        auto* preview = new QLabel(page);
        preview->setObjectName(QStringLiteral("profilePreview"));
        // The exact opposite of the condition above, so one of the two previews is seen and the
        // other is not. Changing one test means changing both.
        preview->setVisible(!m_state.dxfProfile
                            || (m_state.drawingImagePath && !m_state.drawingImagePath->empty()));
        preview->setFixedHeight(150);
        preview->setAlignment(Qt::AlignCenter);
        preview->setStyleSheet(QStringLiteral("border: 1px solid #BDBDBD; border-radius: 8px;"));
        const QString imagePath = m_state.drawingImagePath ? q(*m_state.drawingImagePath) : QString();
        // A photo still being read gets its picture from the job.
        if (!imagePath.isEmpty() && imagePath != m_previewPath) {
            // The path is remembered, so the image is decoded once and not at each refresh().
            // drawProfile() and loadSavedDrawing() clear it when the file may have new contents,
            // and pickImage() sets it in advance so that a large photo is not decoded on the UI
            // thread.
            m_previewPath = imagePath;
            m_preview = QPixmap::fromImage(scaledPicture(imagePath, kProfilePreviewBox));
        }
        // Three cases: the picture if it is there, an empty box while a photo is still being
        // analysed, and otherwise the number of profile elements. The last also covers an image
        // that could not be read.
        if (!imagePath.isEmpty() && !m_preview.isNull())
            preview->setPixmap(m_preview);
        else if (!imagePath.isEmpty() && m_state.isAnalyzingImage)
            preview->clear();
        else
            preview->setText(
                text("lathe.wz_elementsCount",
                     {{QStringLiteral("length"), static_cast<int>(m_state.profileSegments.size())}}));
        col->addWidget(preview);
        auto* row = new QHBoxLayout;
        auto* clear = new QPushButton(
            (layoutDirection() == Qt::RightToLeft ? QStringLiteral("→ ") : QStringLiteral("← "))
                + text("lathe.wizard_profileBtnBack"),
            page);
        clear->setObjectName(QStringLiteral("profileClear"));
        // Clears the profile at once, while the delete button further on asks first; both end in
        // clearProfile().
        onTap(clear, [this] { m_state.clearProfile(); });
        auto* edit = new QPushButton(QStringLiteral("✏ ") + text("lathe.wizard_profileBtnEdit"), page);
        edit->setObjectName(QStringLiteral("profileEdit"));
        // Without onTap(), because nothing has changed yet: the editor's callback refreshes if a
        // drawing comes back.
        connect(edit, &QPushButton::clicked, this, [this] { drawProfile(); });
        auto* del = new QToolButton(page);
        del->setObjectName(QStringLiteral("profileDelete"));
        del->setText(QStringLiteral("🗑"));
        del->setFixedWidth(44);
        del->setStyleSheet(
            QStringLiteral("color: %1;").arg(readableInk(QColor(0xD3, 0x2F, 0x2F), dark()).name()));
        connect(del, &QToolButton::clicked, this, [this] { confirmDeleteProfile(); });
        row->addWidget(clear, 1);
        row->addWidget(edit, 1);
        row->addWidget(del);
        col->addLayout(row);
    }
    // Tells which way Finish will go: with a profile finish() runs straight on, and without one it
    // asks first.
    if (m_state.hasProfile())
        col->addWidget(
            infoBox(text("lathe.wizard_profileElementsExtracted",
                         {{QStringLiteral("count"), static_cast<int>(m_state.profileSegments.size())}}),
                    QColor(0x4C, 0xAF, 0x50), page, QStringLiteral("profileBanner")));
    else
        // Finish without a profile sets the lathe up with no program: said here.
        col->addWidget(infoBox(text("lathe.wz_noProfileBanner"), QColor(0xFF, 0x98, 0x00), page,
                               QStringLiteral("noProfileBanner")));
    if (m_state.isAnalyzingImage)
        col->addWidget(
            infoBox(text("lathe.wizard_analyzingImage"), kBlue, page, QStringLiteral("analysingBanner")));

    QFrame* summary = card(page);
    summary->setObjectName(QStringLiteral("profileSummary"));
    auto* s = new QGridLayout(summary);
    s->addWidget(label(text("lathe.wizard_summaryTitle"), summary, QStringLiteral("font-weight: 700;")), 0, 0,
                 1, 2);
    QStringList names;
    for (const WizardAxisEntry& a : m_state.axes)
        names << q(a.name);
    // The count followed by the names in brackets: three axes named X, Z and C read "3 (X, Z, C)".
    const QString axes = QString::number(m_state.axisCount) + QStringLiteral(" (")
                         + names.join(QStringLiteral(", ")) + QStringLiteral(")");
    // Solid stock is put together here, so a bar of 40 by 100 starts "Ø40 x 100 mm (". A tube has
    // a third measure and uses a translated sentence with its own places for the numbers.
    const QString raw
        = m_state.isSolid
              ? QStringLiteral("Ø") + whole(m_state.rawDiameter) + QStringLiteral(" x ")
                    + whole(m_state.rawLength) + QStringLiteral(" mm (")
                    + text("lathe.wizard_rawTypeSolid").toLower() + QStringLiteral(")")
              : text("lathe.wz_rawTubeSummary", {{QStringLiteral("v1"), whole(m_state.rawDiameter)},
                                                 {QStringLiteral("v2"), whole(m_state.rawLength)},
                                                 {QStringLiteral("v3"), whole(m_state.rawInnerDiameter)}});
    const std::pair<const char*, QString> rows[] = {{"lathe.wizard_summaryAxes", axes},
                                                    {"lathe.wizard_summaryRaw", raw},
                                                    {"lathe.wizard_summaryProfile", profileStatusText()}};
    // Row 0 holds the title across both columns, so the values start at 1. The same number forms
    // the object names summary1 to summary3.
    int r = 1;
    for (const auto& [key, value] : rows) {
        s->addWidget(muted(text(key), summary, {}), r, 0);
        QLabel* v = label(value, summary, QStringLiteral("font-weight: 600;"));
        // The value stands at the right edge on one line; with wrapping on, the narrow column
        // would break it.
        v->setWordWrap(false);
        v->setObjectName(QStringLiteral("summary%1").arg(r));
        s->addWidget(v, r, 1, Qt::AlignRight);
        ++r;
    }
    col->addWidget(summary);
    col->addStretch(1);
}

// Step 7.
void SetupWizardPage::buildMachineConfigStep(QWidget* page)
{
    auto* col = stepColumn(page);
    // This one flag decides the accent, the texts, the tiles, the sliders and the drawing, so the
    // two kinds of machine share the step but not its fields.
    const bool bush = m_state.machineType == WizardMachineType::fantinaMobile;
    const QColor accent = bush ? kBlue : QColor(0xFF, 0x98, 0x00);
    auto* header = new QFrame(page);
    header->setObjectName(QStringLiteral("configHeader"));
    header->setStyleSheet(
        QStringLiteral("QFrame#configHeader { background: rgba(%1,%2,%3,40); border-radius: 8px; }")
            .arg(accent.red())
            .arg(accent.green())
            .arg(accent.blue()));
    auto* h = new QVBoxLayout(header);
    h->addWidget(
        label(text(bush ? "lathe.wizard_step7HeaderFantina" : "lathe.wizard_step7HeaderTradizionale"), header,
              QStringLiteral("font-weight: 700;")));
    h->addWidget(subtitle(
        text(bush ? "lathe.wizard_step7SubtitleFantina" : "lathe.wizard_step7SubtitleTradizionale"), header));
    col->addWidget(header);
    col->addWidget(label(text("lathe.wizard_step7ConfigTitle"), page, QStringLiteral("font-weight: 600;")));
    // A read-only value in a card. The derived ones, such as colletGrip() and chuckOverhang(), are
    // asked from the state at each build and so follow the sliders once they are released.
    const auto tile = [&](QHBoxLayout* row, const char* key, const QString& value, const QString& name) {
        QFrame* box = card(page);
        auto* b = new QVBoxLayout(box);
        b->addWidget(label(text(key), box, QStringLiteral("font-size: 11px;")));
        QLabel* v = label(value, box, QStringLiteral("font-weight: 700;"));
        v->setObjectName(name);
        b->addWidget(v);
        row->addWidget(box, 1);
    };
    // A label, a slider in tenths and the value beside it. `store` receives millimetres and is
    // copied into the handler, as the parameter itself is gone when the slider is used.
    const auto sliderRow = [&](const char* key, const QString& name, double minimum, double maximum,
                               double value, std::function<void(double)> store) {
        col->addWidget(label(text(key), page));
        auto* row = new QHBoxLayout;
        QSlider* s = lengthSlider(name, minimum, maximum, value, page);
        // Back from tenths: a slider standing at 123 stores 12.3, while the label beside it shows
        // the length through whole().
        onRelease(s, [store](int v) { store(v / 10.0); });
        row->addWidget(s, 1);
        QLabel* v = label(whole(value) + QStringLiteral(" mm"), page);
        v->setObjectName(name + QStringLiteral("Value"));
        v->setFixedWidth(60);
        row->addWidget(v);
        col->addLayout(row);
    };
    auto* tiles = new QHBoxLayout;
    if (bush) {
        tile(tiles, "lathe.wizard_rawStockLabel", whole(m_state.rawLength) + QStringLiteral(" mm"),
             QStringLiteral("stockTile"));
        tile(tiles, "lathe.wizard_presaPinzaLabel", whole(m_state.colletGrip()) + QStringLiteral(" mm"),
             QStringLiteral("colletTile"));
        col->addLayout(tiles);
        sliderRow("lathe.wizard_bussoleLengthLabel", QStringLiteral("bushSlider"), 15, 40,
                  m_state.lunghezzaBussola, [this](double v) { m_state.lunghezzaBussola = v; });
        sliderRow("lathe.wizard_margineLabel", QStringLiteral("marginSlider"), 2, 10, m_state.margineBussola,
                  [this](double v) { m_state.margineBussola = v; });
        sliderRow("lathe.wizard_sporgenzaBussolaLabel", QStringLiteral("stickOutSlider"), 2, 15,
                  m_state.sporgenzaBussola, [this](double v) { m_state.sporgenzaBussola = v; });
        // Both places in the text take the same length: the bush's stick-out is also the distance
        // named by zNeg.
        col->addWidget(infoBox(text("lathe.wizard_z0InfoFantina",
                                    {{QStringLiteral("sporgenza"), whole(m_state.sporgenzaBussola)},
                                     {QStringLiteral("zNeg"), whole(m_state.sporgenzaBussola)}}),
                               QColor(0xFF, 0x98, 0x00), page, QStringLiteral("z0Info")));
    } else {
        tile(tiles, "lathe.wizard_rawStockLabel",
             QStringLiteral("Ø") + whole(m_state.rawDiameter) + QStringLiteral(" x ")
                 + whole(m_state.rawLength) + QStringLiteral(" mm"),
             QStringLiteral("stockTile"));
        tile(tiles, "lathe.wizard_sporgenzaLabel", whole(m_state.chuckOverhang()) + QStringLiteral(" mm"),
             QStringLiteral("overhangTile"));
        col->addLayout(tiles);
        // The maximum depends on the stock and may fall below 5. Raising it to 5 keeps the range
        // valid for lengthSlider(): with a maximum of 3 the slider runs from 5 to 5 and cannot be
        // moved.
        sliderRow("lathe.wizard_gripLengthLabel", QStringLiteral("gripSlider"), 5,
                  std::max(5.0, m_state.gripMaximum()), m_state.gripLength,
                  [this](double v) { m_state.setGripLength(v); });
        col->addWidget(infoBox(text("lathe.wizard_gripInfoText",
                                    {{QStringLiteral("sporgenza"), whole(m_state.chuckOverhang())}}),
                               QColor(0x4C, 0xAF, 0x50), page, QStringLiteral("gripInfo")));
    }
    col->addWidget(label(text("lathe.wizard_schemaZ0Title"), page, QStringLiteral("font-weight: 600;")));
    auto* schema = new lathe::setup_screens::WorkholdingView(page);
    // Receives the measures of both kinds of machine, and `bush` tells the painter which kind to
    // draw.
    schema->setPainter(lathe::setup_screens::WorkholdingPainter(
        dark(), m_state.rawLength, bush, m_state.gripLength, m_state.lunghezzaBussola, m_state.margineBussola,
        m_state.sporgenzaBussola));
    col->addWidget(schema);
    col->addWidget(label(text("lathe.wizard_workOffsetLabel"), page, QStringLiteral("font-weight: 600;")));
    auto* chips = new QHBoxLayout;
    // G54 to G59 are the six standard work offsets, one chip for each; the number is both the
    // label and the value stored.
    for (int code = 54; code <= 59; ++code) {
        QPushButton* b
            = choice(dark(), QStringLiteral("workOffset%1").arg(code), QStringLiteral("G%1").arg(code),
                     code == m_state.workOffsetCode, QColor(0xFF, 0x98, 0x00), page);
        onTap(b, [this, code] { m_state.selectWorkOffset(code); });
        chips->addWidget(b, 1);
    }
    col->addLayout(chips);
    col->addStretch(1);
}

// Step 8.
void SetupWizardPage::buildTurretStep(QWidget* page)
{
    auto* col = stepColumn(page, text("lathe.wizard_step8Title"), text("lathe.wizard_step8Subtitle"));
    QFrame* turret = card(page);
    auto* c = new QHBoxLayout(turret);
    auto* texts = new QVBoxLayout;
    texts->addWidget(
        label(text("lathe.wizard_turretPositions", {{QStringLiteral("count"), m_state.turretSlotCount}}),
              turret, QStringLiteral("font-weight: 600;")));
    QLabel* configured = label(text("lathe.wizard_turretConfiguredTools",
                                    {{QStringLiteral("count"), m_state.configuredSlotCount()}}),
                               turret);
    configured->setObjectName(QStringLiteral("configuredTools"));
    texts->addWidget(configured);
    c->addLayout(texts, 1);
    auto* count = new QComboBox(turret);
    count->setObjectName(QStringLiteral("turretCount"));
    // The number is stored as the item's data, so the handler does not have to read it back from
    // the text.
    for (int n : {8, 10, 12, 16, 20, 24, 30, 40})
        count->addItem(QString::number(n), n);
    // findData() gives -1 for a count that is not in the list, and the box then shows no choice
    // instead of a wrong one.
    count->setCurrentIndex(count->findData(m_state.turretSlotCount));
    // activated is sent for the user's choice and not for setCurrentIndex(), so building the step
    // does not set the count again. The refresh is queued because the box is still closing its
    // menu.
    connect(count, &QComboBox::activated, this, [this, count](int index) {
        m_state.setTurretSlotCount(count->itemData(index).toInt());
        refreshLater();
    });
    c->addWidget(count);
    col->addWidget(turret);
    // The slot's index goes into the handlers; the reference `slot` serves only while this tile is
    // built, since changing the turret size may move the entries.
    for (std::size_t i = 0; i < m_state.turretSlots.size(); ++i) {
        const WizardTurretSlot& slot = m_state.turretSlots[i];
        auto* tileFrame = new QFrame(page);
        tileFrame->setObjectName(QStringLiteral("slot%1").arg(slot.position));
        // A tool in the slot turns the frame green. The position is part of both the object name
        // and the selector, and the two have to agree for the rule to apply.
        tileFrame->setStyleSheet(slot.isConfigured()
                                     ? QStringLiteral("QFrame#slot%1 { border: 1px solid #4CAF50; "
                                                      "background: rgba(76,175,80,30); border-radius: 6px; }")
                                           .arg(slot.position)
                                     : QStringLiteral("QFrame#slot%1 { background: rgba(128,128,128,30); "
                                                      "border-radius: 6px; }")
                                           .arg(slot.position));
        auto* row = new QHBoxLayout(tileFrame);
        QLabel* badge = label(q(slot.label()), tileFrame,
                              slot.isConfigured()
                                  ? QStringLiteral("background: #FF9800; color: #000000; font-weight: 700;")
                                  : QStringLiteral("background: #9E9E9E; color: #212121;"));
        badge->setFixedSize(50, 50);
        badge->setAlignment(Qt::AlignCenter);
        row->addWidget(badge);
        auto* type = new QComboBox(tileFrame);
        type->setObjectName(QStringLiteral("slotType"));
        // The empty entry comes first and carries -1, a value no tool type has because those count
        // from 0.
        type->addItem(QStringLiteral("⊖ ") + text("lathe.wizard_turretSlotEmpty"), -1);
        for (int k = 0; k < kWizardToolTypeCount; ++k) {
            const auto tt = static_cast<WizardToolType>(k);
            type->addItem(text(("lathe." + toolTypeKey(tt)).c_str()), k);
            const QString description = text(("lathe." + toolTypeKey(tt) + "_desc").c_str());
            // Attached to the item just added, the last in the list. The delegate draws this copy,
            // and the tooltip below shows the same text in full where the row had to cut it.
            type->setItemData(type->count() - 1, description, kDescriptionRole);
            type->setItemData(type->count() - 1, description, Qt::ToolTipRole);
        }
        // Owned by the combo box, so it goes when the step is rebuilt and a new one takes the
        // theme of that moment.
        type->setItemDelegate(new ToolTypeDelegate(dark(), type));
        // The empty entry shifts the types down by one: type 0 stands in row 1, and a slot without
        // a tool selects row 0.
        type->setCurrentIndex(slot.toolType ? static_cast<int>(*slot.toolType) + 1 : 0);
        connect(type, &QComboBox::activated, this, [this, i, type](int index) {
            const int k = type->itemData(index).toInt();
            // A negative number is the empty entry and clears the slot; others are cast back to
            // the type they were made from in the loop above.
            m_state.setSlotToolType(i, k < 0 ? std::nullopt : std::optional(static_cast<WizardToolType>(k)));
            refreshLater();
        });
        row->addWidget(type, 1);
        col->addWidget(tileFrame);
    }
    QFrame* legend = card(page);
    auto* l = new QVBoxLayout(legend);
    l->addWidget(label(text("lathe.wizard_toolTypesTitle"), legend, QStringLiteral("font-weight: 600;")));
    QStringList kinds;
    // These names come straight from toolTypeName(), not through text(), so this line does not
    // follow the translations the menus above use.
    for (int k = 0; k < kWizardToolTypeCount; ++k)
        kinds << QString::fromUtf8(toolTypeName(static_cast<WizardToolType>(k)));
    l->addWidget(label(kinds.join(QStringLiteral(" · ")), legend, QStringLiteral("font-size: 11px;")));
    col->addWidget(legend);
    col->addStretch(1);
}

// The profile sources.
void SetupWizardPage::drawProfile()
{
    // If the owner gave no way to open the editor, the standard one is installed on first use and
    // kept in m_env. It captures `this`, which holds because m_env belongs to the page.
    if (!m_env.openEditor)
        m_env.openEditor = [this](QWidget* over, lathe_cad::LatheCadEditorArgs args,
                                  std::function<void(std::optional<lathe_cad::LatheRecoveryRecord>)> done) {
            // The root navigator is used so that the editor covers the whole window and not just
            // the area the wizard lives in.
            ui::Navigator* nav = ui::Navigator::rootOf(over);
            if (!nav)
                return;
            auto* editor = new lathe_cad::LatheCadEditor(m_services, std::move(args));
            // The editor may be closed after the navigator has been destroyed, and the weak
            // pointer then skips the pop. The result is delivered in both cases.
            QPointer<ui::Navigator> navGuard = nav;
            editor->onClose = [navGuard, done](std::optional<lathe_cad::LatheRecoveryRecord> result) {
                if (navGuard)
                    navGuard->pop();
                done(std::move(result));
            };
            nav->push(editor, QStringLiteral("/lathe-cad"));
        };
    lathe_cad::LatheCadEditorArgs args;
    args.rawDiameter = m_state.rawDiameter;
    args.rawLength = m_state.rawLength;
    args.initialDrawing = m_state.drawnProfile;
    args.fromWizard = true;
    // The arguments may start with axes of their own, so the list is emptied before the wizard's
    // are added.
    args.axes.clear();
    for (const WizardAxisEntry& a : m_state.axes)
        args.axes.push_back({a.name, a.function, a.isPositive});
    m_env.openEditor(
        this, std::move(args),
        [guard = ui::StillShown<SetupWizardPage>(this)](std::optional<lathe_cad::LatheRecoveryRecord> r) {
            // No record means the editor was closed without a drawing, and the profile chosen
            // before stays as it is.
            if (!guard || !r)
                return;
            guard->m_state.setDrawnProfile(std::move(*r));
            // A drawing saved again keeps its picture's path with new pixels.
            guard->m_previewPath.clear();
            guard->refresh();
        });
}

void SetupWizardPage::loadSavedDrawing()
{
    // Shared because both callbacks use the store after this function has returned: one deletes a
    // drawing from the list, the other loads the one picked.
    auto store = std::make_shared<lathe_cad::LatheDrawingStore>(m_services);
    std::vector<lathe_cad::LatheCadDrawing> drawings = store->readIndex().drawings;
    askSavedDrawing(
        this, m_services, std::move(drawings), [store](const std::string& id) { return store->remove(id); },
        [guard = ui::StillShown<SetupWizardPage>(this), store](const lathe_cad::LatheCadDrawing& picked) {
            if (!guard)
                return;
            // The list came from the index; the drawing itself is read only now, so it may be
            // missing or unreadable even though it was listed. The state is changed only after a
            // successful load.
            std::optional<lathe_cad::LatheRecoveryRecord> record = store->load(picked.id);
            if (!record) {
                guard->snack(guard->text("lathe.wz_drawingNotLoaded"), kRed);
                return;
            }
            guard->m_state.setDrawnProfile(std::move(*record));
            // Forces the preview to be read again, as after drawProfile().
            guard->m_previewPath.clear();
            guard->refresh();
        });
}

void SetupWizardPage::openManualProfileEditor()
{
    askManualProfile(
        this, m_services, m_state.rawDiameter, m_state.rawLength,
        [guard = ui::StillShown<SetupWizardPage>(this)](std::vector<cad::ContourSegment> segments) {
            // An empty list is treated like a cancelled dialog: the profile already there is not
            // replaced by nothing.
            if (!guard || segments.empty())
                return;
            // Counted before the list is moved into the state, since the vector must not be relied
            // on afterwards.
            const int n = static_cast<int>(segments.size());
            guard->m_state.setManualProfile(std::move(segments));
            guard->refresh();
            guard->snack(guard->text("lathe.wizard_profileCreated", {{QStringLiteral("count"), n}}), kGreen);
        });
}

std::optional<QString> SetupWizardPage::askForFile(const SetupWizardEnv::FilePicker& picker,
                                                   const QString& titleText, const QString& filter)
{
    // A picker supplied by the owner takes the place of the system dialog. It receives no filter,
    // so the callers still check the file they get.
    if (picker)
        return picker(this, titleText);
    const QString chosen = QFileDialog::getOpenFileName(this, titleText, QString(), filter);
    // QFileDialog returns an empty string on cancel; it becomes an empty optional, so the callers
    // have one test for both ways of asking.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

void SetupWizardPage::importDxfProfile()
{
    const std::optional<QString> path = askForFile(m_env.pickDxf, text("lathe.wz_pickDxf"));
    if (path)
        importDxfFile(*path);
}

void SetupWizardPage::importDxfFile(const QString& path)
{
    // The cheap checks come first and on the UI thread, before a job is started or a running one
    // is replaced. A wrong file therefore does not disturb a drawing that is still being read.
    if (!hasDxfExtension(path.toStdString())) {
        snack(text("lathe.wizard_dxfWrongExtension"), kOrange);
        return;
    }
    QFile file(path);
    if (!file.exists()) {
        snack(text("lathe.wizard_dxfImportError",
                   {{QStringLiteral("message"),
                     text("lathe.dx_fileNotFound", {{QStringLiteral("filePath"), path}})}}),
              kRed);
        return;
    }
    // Created on first use and shared with pickImage(), so a wizard that reads no file has no job
    // runner. Both places must create it in the same way.
    if (!m_jobs)
        m_jobs = std::make_unique<core::Jobs>(m_services.scheduler, 1);
    // A newer pick replaces the drawing still being read.
    if (m_dxfJob) {
        m_jobs->cancel(*m_dxfJob);
        m_dxfJob.reset();
    }
    // A drawing of a million entities takes a moment: read and converted off
    // the UI thread, with its progress and Cancel, dropped when the page goes.
    struct Read {
        // Set when the file could not be opened. It is kept apart from `result` because a file
        // that was read but not understood gets a different message.
        std::optional<QString> readError;
        DxfImportResult result;
    };
    // Translated here, on the UI thread, and passed as a plain string, so the job does not call
    // into the page.
    const std::string doing = text("lathe.wz_dxfImporting").toStdString();
    const core::Jobs::JobId id = m_jobs->start<std::shared_ptr<Read>>(
        this,
        [path, doing](core::JobControl& control) {
            auto out = std::make_shared<Read>();
            QFile f(path);
            // The file was there a moment ago but may be locked or gone by now. The error travels
            // back in `out`, and the toast is shown by the callback on the page.
            if (!f.open(QIODevice::ReadOnly)) {
                out->readError = f.errorString();
                return out;
            }
            control.report(0.1, doing);
            // The reader gets a view into these bytes and not a copy, so they have to stay alive
            // until the parse has returned.
            const QByteArray bytes = f.readAll();
            // Checked between the two long parts, so a cancel during the read does not start a
            // parse.
            if (control.cancelled())
                return out;
            control.report(0.4, doing);
            // The reader stops within milliseconds of a cancel and moves the
            // bar from 0.4 on as it goes.
            out->result = parseDxfProfile(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                [&control] { return control.cancelled(); },
                [&control, &doing](double f) { control.report(0.4 + 0.55 * f, doing); });
            control.report(1.0, doing);
            return out;
        },
        m_dxfProgress->callbacks<std::shared_ptr<Read>>([this](std::shared_ptr<Read> read) {
            // The id goes first, before the other ways out, so that a later pick or step change
            // does not try to cancel a job that has ended.
            m_dxfJob.reset();
            // The user has moved to another step in the meantime, so the drawing is dropped
            // without a message.
            if (m_state.currentStep != 5)
                return;
            if (read->readError) {
                snack(text("lathe.wizard_dxfImportError",
                           {{QStringLiteral("message"),
                             text("lathe.dx_readError", {{QStringLiteral("e"), *read->readError}})}}),
                      kRed);
                return;
            }
            DxfImportResult& result = read->result;
            if (!result.success) {
                snack(text("lathe.wizard_dxfImportError",
                           {{QStringLiteral("message"),
                             text("lathe.dx_parseError", {{QStringLiteral("e"), q(result.message)}})}}),
                      kRed);
                return;
            }
            // Both facts are taken before the result is moved into the state, which would leave
            // nothing to count.
            const int entities = static_cast<int>(result.entityCount);
            const bool noProfile = result.segments.empty();
            m_state.setDxfProfile(std::move(result));
            // Refreshed before the toast, so the message appears over the step that already shows
            // the preview.
            refresh();
            // A drawing with no line or arc gives no profile: said, not counted as one.
            if (noProfile)
                snack(text("lathe.wz_dxfNoProfile", {{QStringLiteral("count"), entities}}), kOrange);
            else
                snack(text("lathe.wizard_dxfImportedSuccess", {{QStringLiteral("count"), entities}}), kGreen);
        }));
    m_dxfJob = id;
    // Cancel leaves the step as it was, its sources ready for another pick.
    m_dxfProgress->track(*m_jobs, id, [guard = ui::StillShown<SetupWizardPage>(this)] {
        // Runs when the user cancels from the bar. Only the id is cleared; m_state has not been
        // touched yet, because the drawing is stored by the success callback alone.
        if (guard)
            guard->m_dxfJob.reset();
    });
    // Shows the bar at once instead of waiting for the job's first report.
    m_dxfProgress->showProgress({0.0, doing});
}

void SetupWizardPage::openProgramEditor()
{
    // The editor starts with the program text already in the state, so opening it again continues
    // the earlier work.
    askProgramText(this, m_services, m_state.channel1Program, q(m_state.programNumber),
                   [guard = ui::StillShown<SetupWizardPage>(this)](const QString& program) {
                       // An empty text counts as no change, and the stored program is kept.
                       if (!guard || program.isEmpty())
                           return;
                       guard->m_state.setProgramFromEditor(program.toStdString());
                       guard->refresh();
                       guard->snack(guard->text("lathe.wizard_gcodeSaved"), kGreen);
                   });
}

void SetupWizardPage::pickImage()
{
    const std::optional<QString> path
        = askForFile(m_env.pickImage, text("lathe.wz_pickImage"),
                     QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.webp)"));
    if (!path)
        return;
    // Only the file's header is read here: the pixels are decoded by the job.
    const std::int64_t pixels = photoPixels(*path);
    // A size of zero or less means the file gave no usable picture size. It is refused here,
    // before a copy is made or the present profile is cleared.
    if (pixels <= 0) {
        snack(text("lathe.wz_imageNotRead"), kRed);
        return;
    }
    // Also decided from the header, so a huge photo is refused without its pixels being loaded
    // into memory.
    if (refuseOversize(pixels, 1)) {
        snack(photoTooLargeText(pixels), kOrange);
        return;
    }
    // The job keeps its own copy: the picked file may move or change, and a
    // stored record's path is never taken as it stands.
    const QString dir = QDir(m_services.folders.documents).filePath(QStringLiteral("wizard_images"));
    // Creates the folder and its missing parents. If that fails the copy below fails too, and its
    // message covers both.
    QDir().mkpath(dir);
    const QString suffix = QFileInfo(*path).suffix().toLower();
    // The name starts empty, so the loop runs at least once. The first try has no counter and
    // later ones add it: drawing_1000.jpg, then drawing_1000_1.jpg. A free name is needed because
    // QFile::copy() does not overwrite.
    QString copy;
    for (int n = 0; copy.isEmpty() || QFile::exists(copy); ++n)
        copy = QDir(dir).filePath(QStringLiteral("drawing_%1%2.%3")
                                      .arg(m_services.scheduler.now().toMSecsSinceEpoch())
                                      .arg(n ? QStringLiteral("_%1").arg(n) : QString())
                                      .arg(suffix));
    if (!QFile::copy(*path, copy)) {
        snack(text("lathe.wz_imageNotRead"), kRed);
        return;
    }
    // Reached only when the copy is in place, so a failed pick leaves the old profile alone. It
    // comes before the fields below, so that what it resets cannot take the new values with it.
    m_state.clearProfile();
    m_state.drawingImagePath = copy.toStdString();
    m_state.isAnalyzingImage = true;
    // Identifies the newest photo job. If a second photo is picked while the first is being
    // analysed, the first one's answer finds another path here and is not applied.
    m_photoJobPath = copy;
    // Set in advance together with an empty pixmap: buildProfileStep() then takes the picture as
    // already loaded, leaves the box blank and does not decode the photo itself.
    m_previewPath = copy;
    m_preview = QPixmap();
    refresh();
    if (!m_jobs)
        m_jobs = std::make_unique<core::Jobs>(m_services.scheduler, 1);
    // Off the UI thread: a 12 MP photo takes a few hundred milliseconds.
    m_jobs->start<PhotoAnalysis>(
        this,
        [copy](core::JobControl& control) {
            // The job works on the copied path alone and captures nothing of the page. The cancel
            // test is passed on so that the analysis can stop partway.
            return analysePhotoFile(copy, [&control] { return control.cancelled(); });
        },
        core::Jobs::Callbacks<PhotoAnalysis>{
            {}, [this, copy](PhotoAnalysis photo) {
                // The preview is tied to its own path and does not depend on the analysis
                // succeeding, so a photo that yields no lines is still shown.
                if (m_previewPath == copy && !photo.thumbnail.isNull())
                    m_preview = QPixmap::fromImage(photo.thumbnail);
                // An older photo's answer neither ends the banner of the
                // newer one nor lands on it.
                const bool latest = m_photoJobPath == copy;
                if (latest) {
                    // Cleared before the tests below, so the waiting banner goes even if the user
                    // has left the step or cleared the profile.
                    m_state.isAnalyzingImage = false;
                    m_photoJobPath.clear();
                }
                // Applied only while the profile step still shows this photo.
                if (!latest || m_state.currentStep != 5 || m_state.drawingImagePath != copy.toStdString()) {
                    // Nothing is stored, but the banner or the thumbnail may have changed above,
                    // so the pages are built again.
                    refresh();
                    return;
                }
                const ImageAnalysisResult& result = photo.result;
                // Only the number of lines is kept, also when the analysis failed. profileSegments
                // is not touched here, so a photo by itself does not add profile elements.
                m_state.imageAnalysis = ImageAnalysisSummary{static_cast<int>(result.lines.size())};
                refresh();
                // Three endings: lines found, a photo refused for its size with the pixel count in
                // the message, or another failure with its own text.
                if (result.success)
                    snack(text("lathe.wz_photoLines",
                               {{QStringLiteral("count"), static_cast<int>(result.lines.size())}}),
                          kOrange);
                else if (result.refusedPixels > 0)
                    snack(photoTooLargeText(result.refusedPixels), kOrange);
                else
                    snack(text("lathe.wz_photoFailed", {{QStringLiteral("message"), q(result.message)}}),
                          kOrange);
            }});
}

QString SetupWizardPage::photoTooLargeText(std::int64_t pixels) const
{
    // Given in millions of pixels: 12345678 is shown as 12.3.
    return text("lathe.wz_photoTooLarge",
                {{QStringLiteral("pixels"), QString::number(static_cast<double>(pixels) / 1e6, 'f', 1)},
                 {QStringLiteral("max"), QString::number(kMaxImagePixels / 1'000'000)}});
}

void SetupWizardPage::confirmDeleteProfile()
{
    // Nothing is cleared until the user confirms. The guard covers a page that was closed while
    // the question was open.
    askWizardConfirm(
        this, m_services, text("lathe.wizard_deleteProfileDialogTitle"),
        text("lathe.wizard_deleteProfileDialogContent"), text("lathe.wizard_deleteProfileBtnCancel"),
        text("lathe.wizard_deleteProfileBtnConfirm"), [guard = ui::StillShown<SetupWizardPage>(this)] {
            if (!guard)
                return;
            guard->m_state.clearProfile();
            guard->refresh();
        });
}

QString nextLatheProgramName(const core::Services& services, const QString& brandName,
                             const QString& controlName)
{
    // Only the program library is read: no examples are copied, no own model is needed.
    projects::ProjectManager library(services, QString(), QString());
    // The control is set before the name is asked for, since the library has to know whose
    // programs it is looking at.
    library.setControl(brandName, controlName);
    return library.nextProgramName();
}

void openSetupWizard(QWidget* view, const core::Services& services, const QString& controlName,
                     const QString& brandName, std::function<void(std::optional<QString> config)> done,
                     SetupWizardEnv env)
{
    // With no view, or a view outside a navigator, the wizard cannot be shown. The caller is then
    // answered at once as if it had been left, so code waiting on `done` goes on.
    ui::Navigator* nav = view ? ui::Navigator::rootOf(view) : nullptr;
    if (!nav) {
        if (done)
            done(std::nullopt);
        return;
    }
    // `services` is passed by reference and used for as long as the wizard is open, so the caller
    // must keep it alive beyond this call.
    auto* page = new SetupWizardPage(services, controlName, brandName, std::move(env));
    // Set before the page is pushed, so there is an answer however early the page closes. The
    // page's destructor uses it too, which is why leaving by the platform's back also reaches
    // `done`.
    page->onClose = [done](std::optional<LatheWizardConfig> config) {
        if (!done)
            return;
        // The configuration crosses to the caller as text from toString(), so the caller does not
        // need the wizard's own type. An abandoned wizard gives an empty optional, not an empty
        // string.
        if (config)
            done(q(config->toString()));
        else
            done(std::nullopt);
    };
    nav->push(page, QStringLiteral("/setup-wizard"));
}

}  // namespace dorvilex::lathe_wizard
