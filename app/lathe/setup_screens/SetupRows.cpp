/*
 * Supplies the material icons and the set-up rows that change a number with a minus and a plus
 * button. A press goes through SteppedRow::step(), which lets the concrete row limit the value,
 * redraws it, and then reports it to the owner's callback. Each refresh() also re-arms the two
 * buttons, since whether a step is possible depends on the value just set. The stepper row shows
 * its value in a label; the grip row leaves that to a bar that reads the row directly.
 */
#include "app/lathe/setup_screens/SetupRows.h"

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/panel/files/MaterialAppearance.h"
#include "app/lathe/setup/WorkholdingDraft.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/NumberFields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace dorvilex::lathe::setup_screens {

namespace {

using Draft = setup::WorkholdingDraft;

// The button starts without an action; armStepButtons() supplies it once the row knows its limits.
ui::RepeatButton* stepButton(core::Scheduler& scheduler, const QString& sign, const char* name,
                             QWidget* parent)
{
    auto* b = new ui::RepeatButton(scheduler, {}, parent);
    b->setText(sign);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(28, 28);
    return b;
}

// A row's layout with its name first: 58 wide, small, wrapped.
QHBoxLayout* rowLayout(const QString& label, QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(6);
    auto* name = new QLabel(label, row);
    name->setFixedWidth(58);
    QFont small = name->font();
    small.setPointSizeF(11);
    name->setFont(small);
    name->setWordWrap(true);
    layout->addWidget(name);
    return layout;
}

// The bar of the grip row: filled to the share of the chuck's range, the
// value written on it.
class GripBar : public QWidget {
public:
    // Keeps a reference to the row and no copy of its value. The row is also the parent, so the
    // bar is deleted along with it.
    explicit GripBar(const GripDiameterRow& row, QWidget* parent) : QWidget(parent), m_row(row)
    {
        setMinimumHeight(24);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ui::AppPalette palette = ui::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the one-pixel outline on pixel centres, where it is drawn
        // sharp and not cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(QColor::fromRgba(palette.border()), 1.0));
        p.setBrush(QColor::fromRgba(palette.background()));
        p.drawRoundedRect(box, 6, 6);
        QRectF filled = box;
        // fill() lies between 0 and 1, so the coloured part cannot run past the frame; 0.5 covers
        // half of it.
        filled.setWidth(box.width() * m_row.fill());
        QColor accent = QColor::fromRgba(palette.accentBlue());
        accent.setAlphaF(0.55);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(filled, 6, 6);
        // The text is drawn last so that it stays on top of the translucent fill.
        p.setPen(QColor::fromRgba(palette.textPrimary()));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter,
                   QString::fromStdString(core::formatFixed(m_row.value(), 0)) + QStringLiteral(" mm"));
    }

private:
    const GripDiameterRow& m_row;
};

}  // namespace

QIcon materialSwatch(WorkpieceMaterialType m)
{
    const panel::MaterialAppearance& a = panel::materialAppearance(m);
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 18, 18);
    g.setColorAt(0, QColor::fromRgba(a.highlight));
    g.setColorAt(1, QColor::fromRgba(a.base));
    p.setBrush(g);
    p.setPen(QPen(QColor::fromRgba(a.edge), 1.2));
    // The circle runs from 1 to 17 and its 1.2 wide outline adds 0.6 on each side, which still
    // fits into the 18 pixels.
    p.drawEllipse(QRectF(1, 1, 16, 16));
    return QIcon(pixmap);
}

// Returns the translation key, not the translated name; the caller has to translate it.
const char* materialKey(WorkpieceMaterialType m) { return panel::materialAppearance(m).labelKey; }

// --- stepped rows ------------------------------------------------------------

SteppedRow::SteppedRow(double value, std::function<void(double)> onChange, QWidget* parent)
    : QWidget(parent), m_value(value), m_onChange(std::move(onChange))
{
}

// For values coming from the owner: it does not call the change callback, so the owner can use it
// without hearing its own change back. The value is not limited here, only in step().
void SteppedRow::setValue(double value)
{
    m_value = value;
    refresh();
}

// Must run before the first refresh(), which arms both buttons through these pointers.
void SteppedRow::addStepButtons(core::Scheduler& scheduler, QHBoxLayout* row, const char* minusName,
                                const char* plusName)
{
    m_minus = stepButton(scheduler, QStringLiteral("−"), minusName, this);
    m_plus = stepButton(scheduler, QStringLiteral("+"), plusName, this);
    row->addWidget(m_minus);
    row->addWidget(m_plus);
}

// A direction that is not possible gets a null action, so a press there cannot reach step().
void SteppedRow::armStepButtons(bool canDecrease, bool canIncrease, double delta)
{
    m_minus->setOnPressed(canDecrease ? std::function<void()>([this, delta] { step(-delta); }) : nullptr);
    m_plus->setOnPressed(canIncrease ? std::function<void()>([this, delta] { step(delta); }) : nullptr);
}

void SteppedRow::step(double delta)
{
    // With a maximum of 50, a step of 1 from 49.5 makes 50.5 and is limited to 50.
    m_value = clampedStep(m_value + delta);
    // Comes before the callback, so the row already shows the new value while the owner reacts to
    // it. The callback runs even if the limit left the value unchanged.
    refresh();
    if (m_onChange)
        m_onChange(m_value);
}

// --- stepper row -------------------------------------------------------------

ValueStepperRow::ValueStepperRow(core::Scheduler& scheduler, const QString& label, double value,
                                 double minimum, double maximum, std::function<void(double)> onChange,
                                 QWidget* parent)
    : SteppedRow(value, std::move(onChange), parent), m_label(label), m_min(minimum), m_max(maximum)
{
    auto* row = rowLayout(label, this);
    m_shown = new QLabel(this);
    m_shown->setObjectName(QStringLiteral("stepperValue"));
    m_shown->setAlignment(Qt::AlignCenter);
    m_shown->setMinimumHeight(28);
    // Numbers and their unit read left to right in every language.
    m_shown->setLayoutDirection(Qt::LeftToRight);
    m_shown->setStyleSheet(
        QStringLiteral("border: 1px solid palette(mid); border-radius: 6px; padding: 0 6px;"));
    row->addWidget(m_shown, 1);
    addStepButtons(scheduler, row, "stepMinus", "stepPlus");
    // Comes last because it needs both the label and the buttons.
    refresh();
}

QString ValueStepperRow::valueText() const
{
    // The row is recognised by its translated label. Only there does a positive value get a plus
    // sign, so 12.5 reads "+12.5 mm"; zero gets none.
    const bool signedZ = m_label == core::tr(QStringLiteral("lathe.ck_posZ")) && m_value > 0.0;
    return (signedZ ? QStringLiteral("+") : QString()) + QString::fromStdString(core::formatFixed(m_value, 1))
           + QStringLiteral(" mm");
}

// std::clamp requires that the minimum is not above the maximum, so the constructor's caller must
// pass them in that order.
double ValueStepperRow::clampedStep(double value) const { return std::clamp(value, m_min, m_max); }

void ValueStepperRow::refresh()
{
    m_shown->setText(valueText());
    armStepButtons(canDecrease(), canIncrease(), 1.0);
}

// --- grip row ----------------------------------------------------------------

GripDiameterRow::GripDiameterRow(core::Scheduler& scheduler, double value,
                                 std::function<void(double)> onChange, QWidget* parent)
    : SteppedRow(value, std::move(onChange), parent)
{
    auto* row = rowLayout(core::tr(QStringLiteral("lathe.ck_gripDiam")), this);
    m_bar = new GripBar(*this, this);
    m_bar->setObjectName(QStringLiteral("gripBar"));
    m_bar->setLayoutDirection(Qt::LeftToRight);
    row->addWidget(m_bar, 1);
    addStepButtons(scheduler, row, "gripMinus", "gripPlus");
    refresh();
}

// The draft's own rule decides whether a step is possible, so the row follows the same limits as
// the draft.
bool GripDiameterRow::canDecrease() const
{
    return Draft::canStepGripDiameter(m_value, -Draft::kGripDiameterStep);
}

bool GripDiameterRow::canIncrease() const
{
    return Draft::canStepGripDiameter(m_value, Draft::kGripDiameterStep);
}

// Position within the chuck's range: halfway between minimum and maximum gives 0.5, and values
// outside it stop at 0 or 1.
double GripDiameterRow::fill() const
{
    return std::clamp(
        (m_value - Draft::kGripDiameterMin) / (Draft::kGripDiameterMax - Draft::kGripDiameterMin), 0.0, 1.0);
}

void GripDiameterRow::paintEvent(QPaintEvent* event) { QWidget::paintEvent(event); }

double GripDiameterRow::clampedStep(double value) const { return Draft::clampGripDiameter(value); }

void GripDiameterRow::refresh()
{
    // A repaint is enough, because the bar asks the row for its value and share each time it
    // paints.
    m_bar->update();
    armStepButtons(canDecrease(), canIncrease(), Draft::kGripDiameterStep);
}

}  // namespace dorvilex::lathe::setup_screens
