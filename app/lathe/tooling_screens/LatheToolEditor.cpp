/*
 * Shows the editor page for one turret slot, where the user picks a holder and a tool, sets the
 * stick-out and sizes, and applies or cancels. The values live in m_model; the widgets are a view
 * that rebuild() throws away and makes anew. Choices that change what the page offers go into the
 * model and then through rebuildSoon(), while keystrokes and slider moves update the model and
 * repaint the affected picture in place. The tool table is written in apply() alone, and both ways
 * out end in the closed signal.
 */
#include "app/lathe/tooling_screens/LatheToolEditor.h"

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/tooling/ThreadTables.h"
#include "app/lathe/tooling_screens/MarqueeCaption.h"
#include "app/lathe/tooling_screens/PageCarousel.h"
#include "app/lathe/tooling_screens/ToolShapePainters.h"
#include "app/lathe/tooling_screens/ToolSketch.h"
#include "app/lathe/tooling_screens/ToolingPictures.h"
#include "app/lathe/tooling_screens/ToolingTexts.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/PixelFonts.h"
#include "app/ui/widgets/PlainScrollArea.h"
#include "app/ui/widgets/QueuedOnce.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDoubleValidator>
#include <QEasingCurve>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace dorvilex::lathe::tooling_screens {
namespace {

// Translates a key given as a literal. Inside LinesLabel the bare name text means the label's own
// text() instead.
QString text(const char* key) { return core::tr(QString::fromLatin1(key)); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

// Word wrap is on for these captions, so they can grow taller when rebuild() lets them become
// narrow.
QLabel* label(const QString& s, int px, bool bold, QWidget* parent)
{
    QLabel* l = ui::pixelLabel(s, px, bold, parent);
    l->setWordWrap(true);
    return l;
}

// A wrapped caption of at most `lines` lines; what does not fit ends in an ellipsis.
class LinesLabel : public QLabel {
public:
    LinesLabel(QString text, int lines, QWidget* parent)
        : QLabel(parent), m_full(std::move(text)), m_lines(lines)
    {
        // Plain text, so that a caption is not read as markup and cutting it cannot split a tag.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setText(m_full);
    }

protected:
    // Fits from the full text each time, not from what is shown, so a label that grows wider gets
    // its words back. The text is set only when it differs, which avoids a needless new layout
    // pass.
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        const QString shown = fitted(width());
        if (shown != text())
            setText(shown);
    }

private:
    QString fitted(int w) const
    {
        // Without a width there is nothing to fit to, so the full text stands until the label is
        // laid out.
        if (w <= 0)
            return m_full;
        QTextLayout layout(m_full, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        int lastStart = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(w);
            if (++lines == m_lines)
                lastStart = line.textStart();
        }
        layout.endLayout();
        if (lines <= m_lines)
            return m_full;
        // simplified() turns line breaks in the rest into spaces, so that it can be shortened as a
        // single line.
        const QString last
            = QFontMetrics(font()).elidedText(m_full.mid(lastStart).simplified(), Qt::ElideRight, w);
        return m_full.left(lastStart) + last;
    }

    QString m_full;
    int m_lines;
};

// The fit measures with the font the label has when it is resized, so the font should be in place
// before the label is laid out; a font change does not trigger a new fit by itself.
QLabel* linesLabel(const QString& s, int lines, int px, bool bold, QWidget* parent)
{
    auto* l = new LinesLabel(s, lines, parent);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

QWidget* sectionHeader(const QString& title, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 8, 0, 4);
    h->addWidget(label(title, 14, true, w));
    auto* rule = new QFrame(w);
    rule->setFrameShape(QFrame::HLine);
    h->addWidget(rule, 1);
    return w;
}

constexpr int kCarouselHeight = 145;
// How long the insert preview takes to move from the old nose radius to the new one.
constexpr int kNoseMoveMs = 250;

// The curve starts at full pace and slows into its end. It is built on first use and then shared,
// since the nose animation asks for it on each frame.
const QEasingCurve& easeOut()
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve;
}

// Back points to where the reading starts, left or right.
QString backArrow(const QWidget* w)
{
    return w->layoutDirection() == Qt::RightToLeft ? QStringLiteral("▶") : QStringLiteral("◀");
}
QString forwardArrow(const QWidget* w)
{
    return w->layoutDirection() == Qt::RightToLeft ? QStringLiteral("◀") : QStringLiteral("▶");
}

// The holder's own sign and colour; its tile stands in for a photo.
std::pair<QString, QColor> holderIcon(HolderType holder)
{
    switch (holder) {
    case HolderType::frontaleEsterno:
        return {QStringLiteral("➜"), QColor(0x1E, 0x88, 0xE5)};
    case HolderType::frontaleInterno:
        return {QStringLiteral("⬇"), QColor(0x8E, 0x24, 0xAA)};
    case HolderType::esternoRadiale:
        return {QStringLiteral("⬆"), QColor(0x00, 0x89, 0x7B)};
    case HolderType::frontaleInternoMotorizzato:
        return {QStringLiteral("↻"), QColor(0xF4, 0x51, 0x1E)};
    case HolderType::mandrinetto:
        return {QStringLiteral("⟳"), QColor(0xC0, 0x8B, 0x00)};
    // Holder types without a case, such as cuneo, frontaleEsternoL and vuoto, share this grey
    // sign.
    default:
        return {QStringLiteral("⊘"), QColor(0x75, 0x75, 0x75)};
    }
}

// The stick-out panel's composed picture: the tool slides out of its holder
// as the stick-out grows. Its box is 0.5625 of the width it is given, with
// the drawing's proportions.
class StickOutPicture : public QWidget {
public:
    // The stick-out comes through a function that is called while painting, so after a change the
    // caller just asks for a repaint and has no value to hand over.
    StickOutPicture(std::function<double()> stickOut, bool dark, QWidget* parent)
        : QWidget(parent), m_stickOut(std::move(stickOut)), m_dark(dark)
    {
        setObjectName(QStringLiteral("stickOutPicture"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // A first height for an assumed width of 400; resizeEvent() corrects it once the real
        // width is known.
        setFixedHeight(heightFor(400));
    }
    // The drawing's box, centred across the given width. For 400 it is 225 wide, starts at x 87.5
    // and is 225 × 560 / 1240, about 101.6, high.
    static QRectF box(double width)
    {
        const double w = width * 0.5625;
        return {(width - w) / 2, 0, w, w * 560 / 1240};
    }
    // Rounded up, so the fixed height does not cut the bottom of the box: 101.6 becomes 102.
    static int heightFor(int width) { return static_cast<int>(std::ceil(box(width).height())); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintStickOut(p, box(width()), m_stickOut(), m_dark);
    }
    // The height follows the width it is given; a new height never changes the width.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (const int h = heightFor(width()); h != height())
            setFixedHeight(h);
    }

private:
    std::function<double()> m_stickOut;
    bool m_dark;
};

std::optional<double> readNumber(QString s)
{
    s.replace(u',', u'.');
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

QString shortDecimal(double v)
{
    QString s = QString::number(v, 'g', 6);
    if (!s.contains(u'.'))
        s += QStringLiteral(".0");
    return s;
}

// The text a number field starts with, found by the same keys that commitValue() writes by; a new
// field needs an entry in both.
QString fieldText(const tooling::ToolEditorModel& m, const QString& key)
{
    if (key == u"diameter")
        return qs(tooling::formatMm(m.diameter()));
    if (key == u"usefulLength")
        return qs(tooling::formatMm(m.usefulLength()));
    if (key == u"threadNominal")
        return qs(tooling::formatMm(m.threadNominal()));
    if (key == u"insertWidth")
        return qs(tooling::formatMm(m.insertWidth()));
    if (key == u"parabolicTipRadius")
        return qs(tooling::formatMm(m.parabolicTipRadius()));
    // What remains is the segment radius, where 0 counts as not set and shows as an empty field.
    return m.parabolicSegmentRadius() > 0 ? qs(tooling::formatMm(m.parabolicSegmentRadius())) : QString();
}

}  // namespace

// Builds the frame that stays for the editor's life: the scroll area and m_body. The page itself
// hangs below m_body as m_content and is made by rebuild().
LatheToolEditor::LatheToolEditor(LatheState& state, int slot, int channel, std::optional<LatheTool> tool,
                                 QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_model(slot, channel, std::move(tool), builtInHolderCatalog(), latheText())
{
    setObjectName(QStringLiteral("latheToolEditor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = ui::plainScrollArea(this);
    auto* holder = new QWidget(scroll);
    m_body = new QVBoxLayout(holder);
    scroll->setWidget(holder);
    outer->addWidget(scroll);
    rebuild();
}

// Handlers of the page's own widgets ask for a new page through here instead of calling rebuild()
// directly, because rebuild() discards the very widget whose signal is being handled.
void LatheToolEditor::rebuildSoon()
{
    ui::runSoon(this, [this] { rebuild(); });
}

// Makes the page anew from the model. Anything a widget shows that has not reached the model by
// now is lost, and so is the keyboard focus inside the old page.
void LatheToolEditor::rebuild()
{
    // The drawing and the split layouts belong to the page about to go, so they are forgotten
    // first; the build functions below register the new ones.
    m_drawing = nullptr;
    m_splits.clear();
    if (m_content) {
        // deleteLater() waits for the event loop, so the old page is hidden at once to keep it
        // from standing beside the new one until then.
        m_content->hide();
        m_content->deleteLater();
    }
    const bool dark = ui::isDarkView(this);
    setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(ui::themeColors(dark).onSurface.name()));
    m_content = new QWidget(m_body->parentWidget());
    auto* v = new QVBoxLayout(m_content);
    v->setContentsMargins(8, 8, 8, 8);
    m_body->addWidget(m_content);

    auto* head = new QHBoxLayout;
    const QString leave = layoutDirection() == Qt::RightToLeft ? QStringLiteral("→ ") : QStringLiteral("← ");
    auto* back = new QPushButton(leave + text("lathe.ts_toolList"), m_content);
    back->setObjectName(QStringLiteral("editorBack"));
    connect(back, &QPushButton::clicked, this, &LatheToolEditor::cancel);
    head->addWidget(back);
    // The slot is padded to two digits, so slot 3 reads T03, followed by the channel abbreviation
    // and number.
    auto* title = label(QStringLiteral("T%1 — %2%3")
                            .arg(m_model.slot(), 2, 10, QLatin1Char('0'))
                            .arg(text("lathe.mc_chAbbr"))
                            .arg(m_model.channel()),
                        18, true, m_content);
    title->setObjectName(QStringLiteral("editorTitle"));
    head->addWidget(title, 1);
    v->addLayout(head);

    auto* actions = new QHBoxLayout;
    auto* cancelButton = new QPushButton(leave + text("lathe.ts_cancelCaps"), m_content);
    connect(cancelButton, &QPushButton::clicked, this, &LatheToolEditor::cancel);
    actions->addWidget(cancelButton);
    // With the empty holder selected, the same button clears the slot; its caption and the red
    // fill say so. Both are decided here, which is why a change of holder needs a rebuild.
    auto* applyButton
        = new QPushButton(m_model.emptyHolderMode() ? QStringLiteral("🗑 ") + text("lathe.ts_emptySlot")
                                                    : QStringLiteral("🔧 ") + text("lathe.ts_applyTool"),
                          m_content);
    applyButton->setObjectName(QStringLiteral("editorApply"));
    applyButton->setEnabled(m_model.canApply());
    const QColor fill = m_model.emptyHolderMode() ? QColor(0xC6, 0x28, 0x28) : QColor(0x2E, 0x7D, 0x32);
    applyButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: 700;"
                                              " padding: 8px; border-radius: 6px; }"
                                              " QPushButton:disabled { color: rgba(255,255,255,0.45);"
                                              " background: rgba(120,120,120,0.45); }")
                                   .arg(fill.name()));
    connect(applyButton, &QPushButton::clicked, this, &LatheToolEditor::apply);
    actions->addWidget(applyButton, 1);
    v->addLayout(actions);

    // An empty holder has no tool to describe, so the page ends after the holder picker, where
    // mounting a holder leads back to the full page. No split was registered, so there is nothing
    // to place.
    if (m_model.emptyHolderMode()) {
        v->addWidget(sectionHeader(text("lathe.ts_toolHolder"), m_content));
        v->addWidget(buildHolderPicker(dark));
        v->addStretch(1);
        return;
    }
    auto* pickers = new QHBoxLayout;
    // Registered so that placeSplits() can put the two pickers above each other when the editor is
    // narrow.
    m_splits.emplace_back(pickers);
    auto* left = new QVBoxLayout;
    left->addWidget(sectionHeader(text("lathe.ts_toolHolder"), m_content));
    left->addWidget(buildHolderPicker(dark), 1);
    auto* right = new QVBoxLayout;
    right->addWidget(sectionHeader(text("lathe.ts_tool"), m_content));
    // Guards the tool picker as well as the sections below it: buildToolPicker() reads the shown
    // entry without a null check, so it needs at least one row.
    const bool rows = !m_model.catalogue().empty();
    if (rows)
        right->addWidget(buildToolPicker(dark), 1);
    else
        right->addWidget(label(QStringLiteral("ℹ ") + text("lathe.ts_slotEmptyNone"), 13, false, m_content),
                         1);
    pickers->addLayout(left, 1);
    pickers->addLayout(right, 1);
    v->addLayout(pickers);
    if (rows) {
        v->addWidget(sectionHeader(text("lathe.ts_stickout"), m_content));
        v->addWidget(buildStickOut());
        const auto* chosen = m_model.chosenEntry();
        // Drills and the two milling types named here get their own heading; turning, threading
        // and no chosen row share the insert heading.
        const char* key = !chosen                              ? "lathe.ts_insertRadius"
                          : chosen->type == ToolType::drilling ? "lathe.ts_drillSection"
                          : chosen->type == ToolType::milling || chosen->type == ToolType::torusMilling
                              ? "lathe.ts_millSection"
                              : "lathe.ts_insertRadius";
        v->addWidget(sectionHeader(text(key), m_content));
        v->addWidget(buildGeometry());
    }
    v->addStretch(1);
    // The split layouts start side by side, and a rebuild brings no resize of the editor, so they
    // are turned here for the present width.
    placeSplits();
    // Long captions, buttons and lists give way in the narrow side page instead of widening it.
    for (QLabel* l : m_content->findChildren<QLabel*>())
        if (l->sizeHint().width() > 48)
            l->setMinimumWidth(48);
    // The arrow buttons have a fixed width of 32, so their maximum is not QWIDGETSIZE_MAX and they
    // are left out; otherwise this minimum could override that width.
    for (QPushButton* b : m_content->findChildren<QPushButton*>())
        if (b->sizeHint().width() > 44 && b->maximumWidth() == QWIDGETSIZE_MAX)
            b->setMinimumWidth(44);
    for (QComboBox* c : m_content->findChildren<QComboBox*>())
        c->setMinimumWidth(80);
}

void LatheToolEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSplits();
}

// Stacks the registered pairs below a width of 480 and sets them side by side from 480 on. It runs
// on each resize, so a layout that already has the right direction is left alone to avoid needless
// layout work.
void LatheToolEditor::placeSplits()
{
    const auto direction = width() < 480 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    for (const auto& split : m_splits)
        if (split && split->direction() != direction)
            split->setDirection(direction);
}

// The holder half of the page: arrows and titles, a carousel of drawings, dots, and the mount
// button. Swiping changes just the page shown; the holder of the tool changes when the mount
// button is pressed. Both go through the model and then rebuild the page, because the tools on
// offer depend on the holder.
QWidget* LatheToolEditor::buildHolderPicker(bool dark)
{
    auto* box = new QFrame(m_content);
    box->setObjectName(QStringLiteral("holderPicker"));
    box->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    auto* prev = new QPushButton(backArrow(this), box);
    prev->setEnabled(m_model.holderPage() >= 1);
    prev->setFixedWidth(32);
    prev->setObjectName(QStringLiteral("holderPrev"));
    auto* next = new QPushButton(forwardArrow(this), box);
    // The arrows' limits are written for five pages, 0 to 4, so a change in the number of editor
    // holders has to be carried over here.
    next->setEnabled(m_model.holderPage() <= 3);
    next->setFixedWidth(32);
    next->setObjectName(QStringLiteral("holderNext"));
    // In empty mode the titles describe the empty holder, though the carousel still stands on one
    // of the real holders.
    const HolderType shown = m_model.emptyHolderMode() ? HolderType::vuoto : m_model.shownHolder();
    auto* titles = new QVBoxLayout;
    auto* t = label(core::tr(qs(tooling::holderTypeTitleKey(shown))), 14, true, box);
    t->setObjectName(QStringLiteral("holderTitle"));
    t->setAlignment(Qt::AlignCenter);
    auto* d = linesLabel(core::tr(qs(tooling::holderTypeDescriptionKey(shown))), 4, 12, false, box);
    d->setObjectName(QStringLiteral("holderDescription"));
    d->setAlignment(Qt::AlignCenter);
    titles->addWidget(t);
    titles->addWidget(d);
    row->addWidget(prev);
    row->addLayout(titles, 1);
    row->addWidget(next);
    v->addLayout(row);
    // Each page is the holder's drawing; a holder without one shows its icon tile.
    auto* carousel = new PageCarousel(m_state.scheduler(), box);
    carousel->setObjectName(QStringLiteral("holderCarousel"));
    carousel->setFixedHeight(kCarouselHeight);
    const QString tileStyle = QStringLiteral("QLabel { background: %1; border-radius: 8px; margin: 0 2px; }")
                                  .arg(dark ? QStringLiteral("#1E293B") : QStringLiteral("#F1F5F9"));
    std::vector<QWidget*> tiles;
    for (HolderType holder : tooling::editorHolderTypes()) {
        auto* tile = new QLabel(carousel);
        tile->setAlignment(Qt::AlignCenter);
        tile->setStyleSheet(tileStyle);
        // Asked for in the screen's pixel ratio so it stays sharp on dense displays, and 10 lower
        // than the carousel so the tile shows around it. A null pixmap sends the tile to the icon
        // below.
        const QPixmap picture = toolingPicture(holderPictureName(holder), QSize(200, kCarouselHeight - 10),
                                               dark, devicePixelRatioF());
        if (!picture.isNull()) {
            tile->setObjectName(QStringLiteral("holderPicture"));
            tile->setPixmap(picture);
        } else {
            const auto [glyph, colour] = holderIcon(holder);
            tile->setTextFormat(Qt::RichText);
            // The tile is rich text, so the translated words are escaped before they go in; a "<"
            // or "&" in a translation would otherwise be read as markup.
            tile->setText(
                QStringLiteral("<p align='center' style='font-size:40px; color:%1; margin:0;'>%2</p>"
                               "<p align='center' style='margin:0;'>%3</p>")
                    .arg(colour.name(), glyph, text("lathe.ts_noPhoto").toHtmlEscaped()));
        }
        tiles.push_back(tile);
    }
    carousel->setPages(std::move(tiles), m_model.holderPage());
    v->addWidget(carousel);
    auto* dots = new QHBoxLayout;
    dots->addStretch(1);
    const auto& holders = tooling::editorHolderTypes();
    for (std::size_t i = 0; i < holders.size(); ++i) {
        const bool here = static_cast<int>(i) == m_model.holderPage();
        // The mounted type is folded first because it may be a variant shown under another
        // holder's page, as a wedge is under the front holder.
        const bool mounted = holders[i] == tooling::foldedHolder(m_model.holderType());
        // Shape and colour say different things: the bar marks the page in view, bold green the
        // mounted holder. The two can sit on different dots while the user is browsing.
        auto* dot = label(here ? QStringLiteral("▬") : QStringLiteral("•"), 12, mounted, box);
        if (mounted)
            dot->setStyleSheet(QStringLiteral("color: #2E7D32;"));
        dots->addWidget(dot);
    }
    dots->addStretch(1);
    v->addLayout(dots);
    {
        // In empty mode no holder counts as mounted, so the button stays enabled and offers a way
        // back from the empty slot.
        const bool mounted = !m_model.emptyHolderMode() && m_model.shownHolderMounted();
        auto* mount = new QPushButton(mounted ? QStringLiteral("✓ ") + text("lathe.ts_holderMounted")
                                              : QStringLiteral("○ ") + text("lathe.ts_mountHolder"),
                                      box);
        mount->setObjectName(QStringLiteral("mountHolder"));
        mount->setEnabled(!mounted);
        if (!mounted)
            mount->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; }")
                                     .arg(holderIcon(m_model.shownHolder()).second.name()));
        v->addWidget(mount);
        QPointer<LatheToolEditor> self = this;
        connect(mount, &QPushButton::clicked, this, [self] {
            if (!self)
                return;
            // Mounting can clear the chosen tool and reset the stick-out when the new holder does
            // not take the row, so the whole page is built again and not just this box.
            self->m_model.mountShownHolder();
            self->rebuildSoon();
        });
    }
    QPointer<LatheToolEditor> self = this;
    // Connected after setPages(), so putting the carousel on its first page cannot come back as a
    // swipe. That matters because showing a page in the model can also change the stick-out of a
    // new tool.
    connect(carousel, &PageCarousel::pageChanged, this, [self](int page) {
        if (!self)
            return;
        self->m_model.showHolderPage(page);
        self->rebuildSoon();
    });
    // The arrows step from the carousel's target, not from the page in view, so two quick clicks
    // during a slide go two pages on. They leave the model alone; it hears of the move through
    // pageChanged like it does for a swipe.
    connect(prev, &QPushButton::clicked, carousel, [carousel] { carousel->slideTo(carousel->target() - 1); });
    connect(next, &QPushButton::clicked, carousel, [carousel] { carousel->slideTo(carousel->target() + 1); });
    return box;
}

// The tool half of the page, built like the holder picker: paging changes the row shown, and the
// choose button takes it. It needs a non-empty catalogue, which rebuild() checks before calling.
QWidget* LatheToolEditor::buildToolPicker(bool dark)
{
    const auto list = m_model.catalogue();
    const HolderCatalogEntry* shown = m_model.shownEntry();
    auto* box = new QFrame(m_content);
    box->setObjectName(QStringLiteral("toolPicker"));
    box->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    const int index = m_model.cataloguePage();
    auto* prev = new QPushButton(backArrow(this), box);
    prev->setEnabled(index >= 1);
    prev->setFixedWidth(32);
    prev->setObjectName(QStringLiteral("toolPrev"));
    auto* next = new QPushButton(forwardArrow(this), box);
    // The size is cast to int before subtracting, so the comparison with the page index stays
    // signed.
    next->setEnabled(index < static_cast<int>(list.size()) - 1);
    next->setFixedWidth(32);
    next->setObjectName(QStringLiteral("toolNext"));
    auto* titles = new QVBoxLayout;
    auto* t = linesLabel(qs(tooling::catalogueEntryTitle(*shown, latheText())), 2, 14, true, box);
    t->setObjectName(QStringLiteral("toolTitle"));
    t->setAlignment(Qt::AlignCenter);
    auto* code = linesLabel(qs(shown->code), 2, 12, false, box);
    // Replaces the font that linesLabel() set, before the label has been laid out, so the two-line
    // fit measures the fixed-width letters.
    code->setFont(ui::monoFont(12));
    code->setAlignment(Qt::AlignCenter);
    titles->addWidget(t);
    titles->addWidget(code);
    row->addWidget(prev);
    row->addLayout(titles, 1);
    row->addWidget(next);
    v->addLayout(row);
    auto* carousel = new PageCarousel(m_state.scheduler(), box);
    carousel->setObjectName(QStringLiteral("toolCarousel"));
    carousel->setFixedHeight(kCarouselHeight);
    std::vector<QWidget*> pictures;
    for (const HolderCatalogEntry* entry : list) {
        // For a row without a drawing of its own, toolPicture() needs a tool to draw; type and row
        // id are filled in and the other fields keep their defaults.
        LatheTool sample;
        sample.type = entry->type;
        sample.glbToolId = entry->id;
        auto* picture = new QLabel(carousel);
        picture->setAlignment(Qt::AlignCenter);
        picture->setObjectName(QStringLiteral("toolPicture"));
        // A catalogue row's drawing takes the page's width; another tool its square picture.
        QPixmap drawn = toolingPicture(toolPictureName(entry->id), QSize(230, kCarouselHeight - 12), dark,
                                       devicePixelRatioF());
        picture->setPixmap(drawn.isNull() ? toolPicture(sample, kCarouselHeight - 8, latheText(),
                                                        devicePixelRatioF(), 2.4, dark)
                                          : drawn);
        picture->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; margin: 0 2px; }")
                                   .arg(dark ? QStringLiteral("#1E293B") : QStringLiteral("#F1F5F9")));
        pictures.push_back(picture);
    }
    carousel->setPages(std::move(pictures), index);
    v->addWidget(carousel);
    auto* dots = new QHBoxLayout;
    dots->addStretch(1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The chosen row need not be the one in view, so it is looked up by id for each dot. As
        // with the holders, the bar marks the row in view and green the choice.
        const bool chosen = m_model.chosenEntry() && list[i]->id == m_model.chosenEntry()->id;
        auto* dot = label(static_cast<int>(i) == index ? QStringLiteral("▬") : QStringLiteral("•"), 12,
                          chosen, box);
        if (chosen)
            dot->setStyleSheet(QStringLiteral("color: #2E7D32;"));
        dots->addWidget(dot);
    }
    dots->addStretch(1);
    v->addLayout(dots);
    const bool chosen = m_model.shownEntryChosen();
    auto* choose = new QPushButton(chosen ? QStringLiteral("✓ ") + text("lathe.ts_toolChosen")
                                          : QStringLiteral("○ ") + text("lathe.ts_chooseTool"),
                                   box);
    choose->setObjectName(QStringLiteral("chooseTool"));
    choose->setEnabled(!chosen);
    v->addWidget(choose);
    QPointer<LatheToolEditor> self = this;
    auto later = [self] {
        if (self)
            self->rebuildSoon();
    };
    connect(choose, &QPushButton::clicked, this, [self, later] {
        if (self) {
            // Choosing a row can also switch the holder, for instance to the left-hand one, and
            // decides which geometry section appears, so the page is built again.
            self->m_model.chooseShownEntry();
            later();
        }
    });
    connect(carousel, &PageCarousel::pageChanged, this, [self, later](int page) {
        if (self) {
            self->m_model.showCataloguePage(page);
            later();
        }
    });
    connect(prev, &QPushButton::clicked, carousel, [carousel] { carousel->slideTo(carousel->target() - 1); });
    connect(next, &QPushButton::clicked, carousel, [carousel] { carousel->slideTo(carousel->target() + 1); });
    return box;
}

// The stick-out section: caption, value, picture and slider. The slider counts half millimetres,
// so its 0 to 200 covers 0 to 100 mm.
QWidget* LatheToolEditor::buildStickOut()
{
    auto* box = new QWidget(m_content);
    auto* v = new QVBoxLayout(box);
    auto* top = new QHBoxLayout;
    top->addWidget(new MarqueeCaption(text("lathe.ts_explanatoryImage"), m_state.scheduler(), box), 1);
    auto* value
        = label(QString::fromStdString(core::formatFixed(m_model.stickOut(), 1)) + QStringLiteral(" mm"), 14,
                true, box);
    value->setObjectName(QStringLiteral("stickOutValue"));
    top->addWidget(value);
    v->addLayout(top);
    QPointer<LatheToolEditor> self = this;
    // The picture asks the model for the stick-out at each paint, and gets 0 if the editor is
    // already gone.
    auto* picture = new StickOutPicture([self] { return self ? self->m_model.stickOut() : 0.0; },
                                        ui::isDarkView(this), box);
    v->addWidget(picture);
    auto* slider = new QSlider(Qt::Horizontal, box);
    slider->setObjectName(QStringLiteral("stickOutSlider"));
    slider->setRange(0, 200);
    // Set before the handler is connected, so opening the page does not count as moving the
    // slider. A stick-out of 30 sets it to 60; one of 130 leaves it at its end, 200, while the
    // model and the value label keep 130.
    slider->setValue(static_cast<int>(std::lround(std::clamp(m_model.stickOut(), 0.0, 100.0) * 2.0)));
    v->addWidget(slider);
    auto* ends = new QHBoxLayout;
    ends->addWidget(label(QStringLiteral("0 mm"), 11, false, box));
    ends->addStretch(1);
    ends->addWidget(label(QStringLiteral("100 mm"), 11, false, box));
    v->addLayout(ends);
    // Updates the label and picture in place: a rebuild would remove the slider while the user is
    // still dragging it. Both captured widgets are children of the same box as the slider.
    connect(slider, &QSlider::valueChanged, this, [self, value, picture](int v2) {
        if (!self)
            return;
        self->m_model.setStickOutFromSlider(v2 / 2.0);
        // Reads the value back from the model instead of showing the slider's, so the label shows
        // what the model really kept.
        value->setText(QString::fromStdString(core::formatFixed(self->m_model.stickOut(), 1))
                       + QStringLiteral(" mm"));
        picture->update();
    });
    return box;
}

// Makes one labelled number field with its unit and limits. The key ties it together: fieldText()
// reads the starting text by it, commitValue() writes by it, and commitField() finds the widget by
// the name made from it.
QWidget* LatheToolEditor::numberField(const QString& key, const QString& title, const QString& unit,
                                      double min, double max, double)
{
    auto* box = new QWidget(m_content);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 2, 0, 2);
    v->addWidget(label(title, 12, true, box));
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(fieldText(m_model, key), box);
    edit->setObjectName(QStringLiteral("field_") + key);
    edit->setFont(ui::monoFont(13));
    // Numbers are typed from left to right even when the page reads from right to left.
    edit->setLayoutDirection(Qt::LeftToRight);
    row->addWidget(edit, 1);
    row->addWidget(label(unit, 12, false, box));
    v->addLayout(row);
    v->addWidget(label(QStringLiteral("min ") + qs(tooling::formatMm(min)) + QStringLiteral(" — max ")
                           + qs(tooling::formatMm(max)),
                       10, false, box));
    QPointer<LatheToolEditor> self = this;
    // Each keystroke moves the value; what depends on it waits for Enter.
    connect(edit, &QLineEdit::textEdited, this, [self, key, min, max](const QString& s) {
        if (!self)
            return;
        // A text that is not a number yet leaves the model at its last value. A readable one is
        // clamped for the model while the field keeps what was typed: with limits 3 to 20, typing
        // "1" on the way to "12" sets 3 and then 12.
        if (const auto n = readNumber(s)) {
            const double c = std::clamp(*n, min, max);
            // The thread size is merely edited here, since committing it may replace the pitch;
            // numbers passed through while typing must not do that.
            if (key == u"threadNominal")
                self->m_model.editThreadNominal(c);
            else
                self->commitValue(key, c);
            // Only the drawing is repainted. A rebuild at this point would replace the field under
            // the user's cursor.
            if (self->m_drawing)
                self->m_drawing->update();
        }
    });
    // Qt raises this on Enter and also when the field loses the focus, so leaving the field
    // settles its value too.
    connect(edit, &QLineEdit::editingFinished, this, [self, edit, key, min, max] {
        if (!self)
            return;
        // Here the field has to end in a valid value, so an unreadable or empty text becomes the
        // minimum. With limits 1 to 30, "45" gives 30 and an empty field gives 1.
        const double c = std::clamp(readNumber(edit->text()).value_or(min), min, max);
        if (key == u"threadNominal")
            self->m_model.commitThreadNominal(c);
        else
            self->commitValue(key, c);
        // setText() does not raise textEdited, so writing the corrected number back does not run
        // the handler above.
        edit->setText(qs(tooling::formatMm(c)));
        self->rebuildSoon();
    });
    return box;
}

// Passes a number to the model's setter for its key; an unknown key changes nothing. Limits are
// not checked here, so callers clamp first.
void LatheToolEditor::commitValue(const QString& key, double value)
{
    if (key == u"diameter")
        m_model.setDiameter(value);
    else if (key == u"usefulLength")
        m_model.setUsefulLength(value);
    else if (key == u"insertWidth")
        m_model.setInsertWidth(value);
    else if (key == u"parabolicTipRadius")
        m_model.setParabolicTipRadius(value);
    else if (key == u"parabolicSegmentRadius")
        m_model.setParabolicSegmentRadius(value);
    else if (key == u"threadNominal")
        m_model.commitThreadNominal(value);
}

// Enters a value into a field from code as if it had been typed and confirmed. setText() raises
// neither of the signals the field listens to, so both are raised by hand, in the order typing
// would give. If the current section has no such field, nothing happens.
void LatheToolEditor::commitField(const QString& key, const QString& typed)
{
    auto* edit = findChild<QLineEdit*>(QStringLiteral("field_") + key);
    if (!edit)
        return;
    edit->setText(typed);
    emit edit->textEdited(typed);
    emit edit->editingFinished();
}

// Builds the inputs for the chosen kind of tool, with its drawing beside them where there is one.
// The local helpers each append one kind of input to the column `v`, so the order of calls in a
// case is the order on the page.
QWidget* LatheToolEditor::buildGeometry()
{
    using S = tooling::GeometrySection;
    auto* box = new QFrame(m_content);
    box->setObjectName(QStringLiteral("geometrySection"));
    box->setFrameShape(QFrame::StyledPanel);
    auto* columns = new QHBoxLayout(box);
    m_splits.emplace_back(columns);
    columns->setSpacing(12);
    auto* v = new QVBoxLayout;
    columns->addLayout(v, 5);
    QPointer<LatheToolEditor> self = this;
    auto later = [self] {
        if (self)
            self->rebuildSoon();
    };
    // Adds a titled list whose entries pair a number with its caption; the number is kept as the
    // item's data and handed to `set` when picked.
    auto combo = [&](const QString& title, const std::vector<std::pair<double, QString>>& values,
                     double current, std::function<void(double)> set) {
        v->addWidget(label(title, 12, true, box));
        auto* c = new QComboBox(box);
        int at = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            c->addItem(values[i].second, values[i].first);
            // Compared with a small tolerance because these are floating-point numbers. If nothing
            // matches, the first entry is shown, but the model keeps its own value until the user
            // picks one.
            if (std::abs(values[i].first - current) < 0.001)
                at = static_cast<int>(i);
        }
        c->setCurrentIndex(at);
        v->addWidget(c);
        // activated is raised by the user's choice and not by setCurrentIndex(), so filling the
        // list does not write to the model.
        connect(c, &QComboBox::activated, this, [c, set, later](int i) {
            set(c->itemData(i).toDouble());
            later();
        });
    };
    auto chips = [&](const std::vector<double>& radii) {
        v->addWidget(label(text("lathe.ts_noseRadius"), 12, true, box));
        // Four chips to a line, so that six never widen a narrow editor.
        auto* row = new QGridLayout;
        row->setSpacing(8);
        int at = 0;
        for (double r : radii) {
            QString name = QStringLiteral("r") + shortDecimal(r);
            // The chip captions use a decimal comma, so 0.8 reads "r0,8".
            name.replace(u'.', u',');
            auto* b = new QPushButton(name, box);
            b->setCheckable(true);
            // A radius that is not among the chips leaves them all unchecked instead of marking
            // the nearest one.
            b->setChecked(std::abs(r - m_model.noseRadius()) < 0.01);
            connect(b, &QPushButton::clicked, this, [self, r, later] {
                if (self) {
                    self->m_model.setNoseRadius(r);
                    later();
                }
            });
            // Six radii fill columns 0 to 3 of the first line and columns 0 and 1 of the second.
            row->addWidget(b, at / 4, at % 4);
            ++at;
        }
        // Column 4 holds no chip and takes the spare width, which keeps the chips together at the
        // start of the line.
        row->setColumnStretch(4, 1);
        v->addLayout(row);
    };
    auto hint = [&](const char* key) {
        auto* l = label(text(key), 10, false, box);
        l->setWordWrap(true);
        l->setObjectName(QStringLiteral("hint"));
        v->addWidget(l);
    };
    auto angles = [](std::initializer_list<int> list) {
        std::vector<std::pair<double, QString>> out;
        for (int a : list)
            out.emplace_back(a, QString::number(a) + QStringLiteral("°"));
        return out;
    };
    const QString dia = text("lathe.ts_diameterCaps");
    const QString len = text("lathe.ts_usefulLength");
    // The sizes and the point angle most of the kinds ask for, each kind with its own limits.
    auto diameter = [&](const QString& caption, double min, double max) {
        v->addWidget(numberField(QStringLiteral("diameter"), caption, QStringLiteral("Ø mm"), min, max, 0));
    };
    auto usefulLength = [&](double min, double max) {
        v->addWidget(numberField(QStringLiteral("usefulLength"), len, QStringLiteral("mm"), min, max, 0));
    };
    auto pointAngle = [&](std::initializer_list<int> choices) {
        combo(text("lathe.ts_pointAngle"), angles(choices), m_model.pointAngle(),
              [self](double a) { self->m_model.setPointAngle(a); });
    };
    // The section follows from the chosen row, and the limits given in each case are the ones its
    // number fields clamp to. The same diameter key thus allows 1 to 10 for a centre drill and 6
    // to 100 for a boring head.
    switch (m_model.section()) {
    case S::centreDrill: {
        diameter(text("lathe.ts_drillDiamD1"), 1, 10);
        // The body is shown as 2.5 times the drill diameter, so 4 gives 10. The text is made while
        // building and therefore follows the field when it is confirmed, not at each keystroke.
        auto* body
            = label(core::tr(QStringLiteral("lathe.ts_centerDrillBody"),
                             {{QStringLiteral("v1"), qs(tooling::formatMm(m_model.diameter() * 2.5))}}),
                    12, false, box);
        body->setObjectName(QStringLiteral("centreDrillBody"));
        v->addWidget(body);
        break;
    }
    case S::twistDrill:
        pointAngle({90, 118, 135});
        diameter(dia, 1, 30);
        usefulLength(5, 300);
        break;
    case S::reamer:
        diameter(dia, 3, 20);
        usefulLength(10, 200);
        break;
    case S::boringHead:
        v->addWidget(buildInsertPreview(box));
        diameter(text("lathe.ts_headDiam"), 6, 100);
        hint("lathe.ts_headDiamHint");
        usefulLength(3, 200);
        hint("lathe.ts_insertPenetrationHint");
        chips({0.2, 0.4, 0.8, 1.2});
        break;
    case S::chamferMill:
        pointAngle({60, 90, 120});
        diameter(dia, 3, 20);
        usefulLength(5, 20);
        break;
    case S::parabolicMill:
        diameter(dia, 2, 32);
        usefulLength(2, 200);
        v->addWidget(numberField(QStringLiteral("parabolicTipRadius"), text("lathe.ts_parabTipRadius"),
                                 QStringLiteral("r mm"), 0.05, 12, 0));
        // The minimum of 0 means no segment radius, so clearing this field is a valid answer: an
        // empty text is committed as 0 and the field shows empty again after the rebuild.
        v->addWidget(numberField(QStringLiteral("parabolicSegmentRadius"), text("lathe.ts_parabSegRadius"),
                                 QStringLiteral("R mm"), 0, 5000, 0));
        break;
    case S::endMill:
        // The list helper works on numbers, so flat and ball end are coded as 0 and 1, and 0.5
        // parts them when reading back.
        combo(text("lathe.ts_typeCaps"), {{0, text("lathe.ts_flatEnd")}, {1, text("lathe.ts_ballNose")}},
              m_model.ballNose() ? 1 : 0, [self](double b) { self->m_model.setBallNose(b > 0.5); });
        diameter(dia, 1, 30);
        usefulLength(5, 300);
        break;
    case S::tap: {
        std::vector<std::pair<double, QString>> taps;
        // Taps are offered as fixed pairs of size and coarse pitch, such as M12 × 1.75. The entry
        // carries just the nominal size, and chooseTap() receives that.
        for (const auto& row : tooling::tapCoarsePitchTable())
            taps.emplace_back(row.nominal, QStringLiteral("M") + qs(tooling::formatMm(row.nominal))
                                               + QStringLiteral(" × ") + shortDecimal(row.pitch));
        combo(text("lathe.ts_threadCaps"), taps, m_model.diameter(),
              [self](double d) { self->m_model.chooseTap(d); });
        usefulLength(5, 150);
        break;
    }
    case S::threadTool: {
        v->addWidget(numberField(QStringLiteral("threadNominal"), text("lathe.ts_nominalThread"),
                                 QStringLiteral("mm"), 4, 500, 0));
        // The pitches on offer depend on the thread size, which is one reason why confirming the
        // size field builds the page again.
        const auto choices = tooling::threadPitchChoices(m_model.threadNominal());
        std::vector<std::pair<double, QString>> pitches;
        for (double p : choices)
            pitches.emplace_back(p, qs(tooling::formatMm(p)) + QStringLiteral(" mm  (")
                                        + text(std::abs(p - choices.front()) < 0.001 ? "lathe.ts_pitchCoarse"
                                                                                     : "lathe.ts_pitchFine")
                                        + QStringLiteral(")"));
        combo(text("lathe.ts_pitchCaps"), pitches, m_model.threadPitch(),
              [self](double p) { self->m_model.setThreadPitch(p); });
        // Sums up the thread in one line. An internal M24 × 2 adds a hole of about 24 - 2 = 22 mm,
        // and the thread height is given as 0.65 times the pitch, here 1.30 mm.
        QString line = QStringLiteral("M") + qs(tooling::formatMm(m_model.threadNominal()))
                       + QStringLiteral(" × ") + qs(tooling::formatMm(m_model.threadPitch()));
        if (m_model.chosenEntry()->type == ToolType::threadingInternal)
            line += QStringLiteral("  (")
                    + core::tr(QStringLiteral("lathe.ts_holeApprox"),
                               {{QStringLiteral("v1"),
                                 qs(tooling::formatMm(m_model.threadNominal() - m_model.threadPitch()))}})
                    + QStringLiteral(")");
        line += QStringLiteral("  —  H ≈ ") + qs(core::formatFixed(m_model.threadPitch() * 0.65, 2))
                + QStringLiteral(" mm");
        auto* l = label(line, 12, false, box);
        l->setObjectName(QStringLiteral("threadLine"));
        l->setFont(ui::monoFont(12));
        v->addWidget(l);
        break;
    }
    case S::grooving:
        v->addWidget(buildInsertPreview(box));
        v->addWidget(numberField(QStringLiteral("insertWidth"), text("lathe.ts_insertWidth"),
                                 QStringLiteral("mm"), 0.5, 12, 0));
        hint("lathe.ts_insertWidthHint");
        // Grooving is the section whose chips include a nose radius of 0.
        chips({0.0, 0.2, 0.4, 0.8});
        break;
    case S::insert: {
        auto* caption = new MarqueeCaption(text("lathe.ts_explanatoryImage"), m_state.scheduler(), box);
        caption->setObjectName(QStringLiteral("insertCaption"));
        v->addWidget(caption);
        v->addWidget(buildInsertPreview(box));
        chips({0.2, 0.4, 0.8, 1.2, 1.6, 2.4});
        break;
    }
    }
    // Kinds with an insert get no drawing here and keep a single column. For the others the
    // stretch holds the inputs at the top, and m_drawing lets the number fields repaint the view
    // as the user types.
    if (QWidget* drawing = buildDrawing(box)) {
        v->addStretch(1);
        columns->addWidget(drawing, 6, Qt::AlignTop);
        m_drawing = drawing;
    }
    return box;
}

// Gives the drawing for the current section, or null for the sections that show the insert preview
// or have no drawing.
QWidget* LatheToolEditor::buildDrawing(QWidget* parent)
{
    using S = tooling::GeometrySection;
    const auto& m = m_model;
    const ui::AppPalette palette = ui::paletteOf(this);
    // Makes the painter anew at each paint from the live model, so a changed size needs just an
    // update() of the view. The model is held by reference, while the palette is a copy taken now
    // and changes with the next rebuild.
    auto view = [&](int height, auto makePainter) -> QWidget* {
        auto* w = new ToolShapeView(
            height,
            [&m, palette, makePainter](QPainter& p, QSizeF size) { makePainter(m, palette).paint(p, size); },
            parent);
        w->setObjectName(QStringLiteral("toolDrawing"));
        return w;
    };
    using M = tooling::ToolEditorModel;
    switch (m.section()) {
    case S::centreDrill:
        return view(230,
                    [](const M& e, ui::AppPalette pal) { return CenterDrillPainter(e.diameter(), pal); });
    case S::twistDrill:
    case S::chamferMill:
        return view(230, [](const M& e, ui::AppPalette pal) {
            return PointedToolPainter(e.diameter(), e.usefulLength(), e.pointAngle(), pal);
        });
    case S::reamer:
        return view(230, [](const M& e, ui::AppPalette pal) {
            return ReamerPainter(e.diameter(), e.usefulLength(), pal);
        });
    case S::parabolicMill:
        return view(300, [](const M& e, ui::AppPalette pal) {
            // The model writes "no segment radius" as 0, the envelope as an empty optional, so it
            // is translated here.
            const double seg = e.parabolicSegmentRadius();
            return ParabolicMillPainter(
                cnc::ToolEnvelope(e.diameter(), e.parabolicTipRadius(), e.usefulLength(),
                                  seg > 0 ? std::optional<double>(seg) : std::nullopt),
                pal);
        });
    case S::endMill:
        return view(230, [](const M& e, ui::AppPalette pal) {
            return EndMillPainter(e.diameter(), e.usefulLength(), e.ballNose(), pal);
        });
    case S::tap:
        return view(230, [](const M& e, ui::AppPalette pal) {
            return TapPainter(e.diameter(), e.usefulLength(), e.tapPitch(), pal);
        });
    case S::threadTool:
        return view(190, [](const M& e, ui::AppPalette pal) {
            const bool internal = e.chosenEntry() && e.chosenEntry()->type == ToolType::threadingInternal;
            return ThreadFormPainter(e.threadNominal(), e.threadPitch(), internal, pal);
        });
    default:
        return nullptr;
    }
}

// Draws the insert and lets its nose radius glide to a new value. Picking a radius rebuilds the
// page, so the old preview cannot animate itself; m_drawnNose carries the last radius across, and
// the new preview starts from there.
QWidget* LatheToolEditor::buildInsertPreview(QWidget* parent)
{
    const HolderCatalogEntry* row = m_model.chosenEntry();
    // With no row chosen there is still a picture to show, and shape V fills in.
    const InsertShape shape = row ? row->insertShape : InsertShape::V;
    const double target = m_model.noseRadius();
    // Shared by the painter and the timer: the timer writes the radius and the next paint reads
    // it. On the first build there is no earlier radius, so it starts at the target and nothing
    // moves.
    auto drawn = std::make_shared<double>(m_drawnNose.value_or(target));
    const ui::AppPalette palette = ui::paletteOf(this);
    auto* preview = new ToolShapeView(
        150,
        [shape, drawn, palette](QPainter& p, QSizeF size) {
            InsertShapePainter(shape, *drawn, palette).paint(p, size);
        },
        parent);
    preview->setObjectName(QStringLiteral("insertPreview"));
    // A timer from the previous page may still be running for a preview that is on its way out, so
    // it is stopped before a new one can start.
    m_noseFrames.cancel();
    if (std::abs(*drawn - target) > 1e-9) {
        core::Scheduler& clock = m_state.scheduler();
        const std::int64_t start = clock.monotonicMs();
        const double from = *drawn;
        QPointer<ToolShapeView> view = preview;
        QPointer<LatheToolEditor> self = this;
        m_noseFrames = core::ScopedTimer(
            clock, clock.repeating(core::Milliseconds(16), [self, view, drawn, from, target, start, &clock] {
                // Both are watched, because the preview can be replaced by a rebuild while the
                // editor lives on.
                if (!self || !view)
                    return;
                // Progress is taken from the clock and not from a count of frames, so late frames
                // make the move coarser but not longer. The clamp makes the last step exactly 1,
                // which lands on the target.
                const double t = std::clamp((clock.monotonicMs() - start) / double(kNoseMoveMs), 0.0, 1.0);
                *drawn = from + (target - from) * easeOut().valueForProgress(t);
                view->update();
                if (t >= 1.0)
                    self->m_noseFrames.cancel();
            }));
    }
    // Stores the target at once instead of the radius being drawn, so a rebuild for another reason
    // in the middle of a move shows the final radius without starting over.
    m_drawnNose = target;
    return preview;
}

// Writes the tool to the table, asks for a save and reports success, in that order, so whoever
// hears closed(true) finds the table up to date.
void LatheToolEditor::apply()
{
    // A field that still has the focus may hold an unconfirmed number. Finishing it first brings
    // the clamped value into the model before the tool is built.
    if (auto* focused = qobject_cast<QLineEdit*>(focusWidget()); focused && isAncestorOf(focused))
        emit focused->editingFinished();
    // Checked again after the field was finished, since a disabled button does not stop a direct
    // call.
    if (!m_model.canApply())
        return;
    m_model.apply(m_state.toolTable);
    m_state.saving.scheduleSave();
    emit closed(true);
}

// The changes so far exist only in the model, so leaving needs no undo: the tool table has not
// been touched.
void LatheToolEditor::cancel() { emit closed(false); }

}  // namespace dorvilex::lathe::tooling_screens
