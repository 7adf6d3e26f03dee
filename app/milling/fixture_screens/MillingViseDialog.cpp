/*
 * Lets the user set how the stock is clamped and placed, and shows the result as text. build()
 * creates the widgets and fills the two lists that do not depend on the state, and refresh()
 * writes the rest from the MillingState. Data goes round in one direction: a handler writes the
 * user's choice into the state and calls changed() to start a save, and the state's subscription
 * calls refresh() to bring the widgets into line. Handlers therefore do not update other widgets
 * themselves. The bench fields are the exception to plain overwriting, since refresh() must not
 * replace text that is still being typed.
 */
#include "app/milling/fixture_screens/MillingViseDialog.h"

#include "app/milling/fixture_screens/MillingStockDialog.h"
#include "app/milling/machine/MillingState.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace dorvilex::milling::fixture_screens {

namespace {

// Qt::UserRole already holds each entry's value, because addItem() and itemData() use it by
// default, so the figure needs a role of its own.
constexpr int kTrailingRole = Qt::UserRole + 1;

// A list entry with a grey figure at its far end (the seat height).
class TrailingTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class goes first because it fills the entry's background and selection, which
        // would otherwise cover the figure.
        QStyledItemDelegate::paint(painter, option, index);
        const QString trailing = index.data(kTrailingRole).toString();
        if (trailing.isEmpty())
            return;
        // The view uses one painter for many entries, so the pen has to be put back or the grey
        // would carry over to the next one.
        painter->save();
        painter->setPen(QColor(0x88, 0x99, 0xAA));
        const Qt::Alignment end = option.direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight;
        painter->drawText(option.rect.adjusted(8, 0, -8, 0), int(end | Qt::AlignVCenter), trailing);
        painter->restore();
    }
};

// The length is passed along because a string_view need not end in a null character. The result is
// a translation key, made of the prefix followed directly by the value's name.
QString key(const char* prefix, std::string_view name)
{
    return QString::fromLatin1(prefix) + QString::fromUtf8(name.data(), static_cast<int>(name.size()));
}

QString whole(double v) { return mm(v, 0); }

QComboBox* list(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // The width hint comes from the ten characters set below and not from the longest entry, so a
    // long translation cannot push the page wider.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(10);
    return c;
}

}  // namespace

// build() and refresh() are virtual and cannot be reached from the base class constructor, so the
// first build is started here. The subscription follows it, so that a state change finds the
// widgets in place.
MillingViseDialog::MillingViseDialog(MillingState& state, FixturePageServices services, QWidget* parent)
    : FixturePage(state, services, parent)
{
    setObjectName(QStringLiteral("millingViseDialog"));
    rebuildNow();
    m_stateSub = core::Subscription(state, [this] { refresh(); });
}

void MillingViseDialog::build(QVBoxLayout* column)
{
    QWidget* page = column->parentWidget();
    // The bench fields created below start out empty, so the record kept for the old ones is
    // dropped with them.
    m_benchSync = {};

    // Clamping.
    column->addWidget(sectionTitle(tx("fresa.vs_clampingSec"), page));
    QWidget* clamp = card(page);
    // The cast is unchecked: card() has to return a widget whose layout is a QVBoxLayout. The same
    // holds for the part card further down.
    auto* cl = static_cast<QVBoxLayout*>(clamp->layout());
    m_type = list(clamp, "viseType");
    m_type->setItemDelegate(new TrailingTextDelegate(m_type));
    // The enum values must run from 0 to kMillingViseTypeCount - 1 without gaps. The loop number
    // serves as enum value, as stored data and, in setItemData(), as the row, which fits because
    // the list starts empty.
    for (int i = 0; i < kMillingViseTypeCount; ++i) {
        const auto t = static_cast<MillingViseType>(i);
        m_type->addItem(tx(key("fresa.vt_", valueName(t))), i);
        m_type->setItemData(i, whole(MillingVise::seatHeightOf(t)) + QStringLiteral(" mm"), kTrailingRole);
    }
    // activated is sent for a choice by the user and not when code changes the selection. That
    // keeps refresh() from writing its own selection back into the state and starting a save.
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        state().stock().setViseType(static_cast<MillingViseType>(m_type->itemData(index).toInt()));
        changed();
    });
    cl->addWidget(m_type);
    m_typeDescription = new QLabel(clamp);
    m_typeDescription->setObjectName(QStringLiteral("viseTypeDescription"));
    m_typeDescription->setWordWrap(true);
    cl->addWidget(m_typeDescription);
    // Caption and list share one box so that refresh() can hide both at once for a type without a
    // jaw grip.
    m_gripBox = new QWidget(clamp);
    auto* gl = new QVBoxLayout(m_gripBox);
    gl->setContentsMargins(0, 4, 0, 0);
    gl->addWidget(caption(tx("fresa.vs_jawGrip"), m_gripBox));
    m_grip = list(m_gripBox, "jawGrip");
    // The entry carries the grip height as a number, so the unrounded value reaches the state
    // whatever the translated label shows.
    connect(m_grip, &QComboBox::activated, this, [this](int index) {
        state().stock().setViseJawHeight(m_grip->itemData(index).toDouble());
        changed();
    });
    gl->addWidget(m_grip);
    cl->addWidget(m_gripBox);
    column->addWidget(clamp);

    // The part.
    column->addWidget(sectionTitle(tx("fresa.vs_part"), page));
    QWidget* part = card(page);
    auto* pl = static_cast<QVBoxLayout*>(part->layout());
    pl->addWidget(caption(tx("fresa.vs_stockLWH"), part));
    m_size = list(part, "stockSize");
    connect(m_size, &QComboBox::activated, this, [this](int index) {
        const QString value = m_size->itemData(index).toString();
        // This test has to come before the conversion below. Every other entry holds a preset's
        // index as text, so "2" stands for kStockPresets[2]. The custom entry writes no size and
        // starts no save here.
        if (value == QLatin1String(fixture::kCustomStockValue)) {
            refresh();  // the list shows the model's size until the stock page applies
            openStockPage();
            return;
        }
        // The index needs no range check because refresh() makes these entries by walking the same
        // array.
        const fixture::StockPreset& p = fixture::kStockPresets[static_cast<std::size_t>(value.toInt())];
        state().stock().setWorkpieceSize(p.width, p.depth, p.height);
        changed();
    });
    pl->addWidget(m_size);
    pl->addWidget(caption(tx("calculator.materiale"), part));
    m_material = list(part, "material");
    for (int i = 0; i < cnc::kWorkpieceMaterialTypeCount; ++i)
        m_material->addItem(tx(key("fresa.mat_", materialName(static_cast<MillingMaterialType>(i)))), i);
    connect(m_material, &QComboBox::activated, this, [this](int index) {
        state().stock().setMaterial(static_cast<MillingMaterialType>(m_material->itemData(index).toInt()));
        changed();
    });
    pl->addWidget(m_material);
    pl->addWidget(caption(tx("fresa.vs_partZero"), part));
    m_zero = list(part, "workZero");
    connect(m_zero, &QComboBox::activated, this, [this](int index) {
        const auto corner = static_cast<MillingWorkZero>(m_zero->itemData(index).toInt());
        // The custom entry is not passed to setWorkZero(), so picking it leaves the zero where it
        // is and starts no save.
        if (corner == MillingWorkZero::custom)
            return;
        state().stock().setWorkZero(corner);
        changed();
    });
    pl->addWidget(m_zero);

    pl->addWidget(caption(tx("fresa.vs_benchPos"), part));
    auto* bench = new QHBoxLayout;
    // Makes one labelled field and adds it to the shared row. Both fields call the same
    // applyBenchPosition(), which reads X and Y together. editingFinished comes on Enter or when
    // the focus leaves, so a half-typed number is not applied at each key press.
    auto benchField = [this, part, bench](const char* letter, const QColor& colour) {
        auto* label = new QLabel(QString::fromLatin1(letter), part);
        label->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(colour.name()));
        bench->addWidget(label);
        auto* field = new QLineEdit(part);
        field->setObjectName(QStringLiteral("bench") + QString::fromLatin1(letter));
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        connect(field, &QLineEdit::editingFinished, this, [this] { applyBenchPosition(); });
        bench->addWidget(field, 1);
        bench->addWidget(new QLabel(QStringLiteral("mm"), part));
        return field;
    };
    m_benchX = benchField("X", kAxisX);
    m_benchY = benchField("Y", kAxisY);
    pl->addLayout(bench);

    m_centre = new QPushButton(part);
    m_centre->setObjectName(QStringLiteral("centreStock"));
    m_centre->setIcon(
        QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/milling_fixture/center.svg"), kOrange, 18)));
    m_centre->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 6px;"
                       " padding: 7px; background: transparent; }")
            .arg(kOrange.name()));
    connect(m_centre, &QPushButton::clicked, this, [this] {
        state().placement().centerWorkpiece();
        changed();
    });
    pl->addWidget(m_centre);
    // These labels stay empty until refresh() writes them, and they wrap because the sentences are
    // longer than the card is wide on a narrow page.
    auto label = [part, pl](const char* name) {
        auto* l = new QLabel(part);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        pl->addWidget(l);
        return l;
    };
    m_status = label("centringStatus");
    m_travels = label("travels");
    m_summary = label("seatSummary");
    column->addWidget(part);
}

// Writes the whole page from the state. It runs after every notification from the state, including
// those caused by this page's own handlers, so it must not change the state itself.
void MillingViseDialog::refresh()
{
    // m_type is null until build() has run, and before that there are no widgets to fill.
    if (!m_type)
        return;
    // While this is set, applyBenchPosition() returns at once, so a bench field that finishes
    // editing during the update cannot write a half-updated pair to the state. A return added
    // before the flag is cleared at the end would leave both fields without effect.
    m_refreshing = true;
    const MillingState& s = state();
    const MillingWorkpiece& wp = s.workpiece();
    const MillingViseType type = s.vise().type;
    selectData(m_type, static_cast<int>(type));
    m_typeDescription->setText(tx(key("fresa.vt_", valueName(type)) + QStringLiteral("_desc")));
    m_typeDescription->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColour().name()));

    m_gripBox->setVisible(fixture::hasJawGrip(type));
    ListEntries grips;
    // The choices depend on the stock height, so the list is made anew each time. For a 40 mm
    // stock, a grip of 15 gives v1 = 15 and v2 = 40 - 15 = 25, the height left free above the
    // jaws. The entry's data is the grip itself.
    for (double g : fixture::jawGripOptions(wp.height))
        grips.emplace_back(tx("fresa.vs_gripFree", {{QStringLiteral("v1"), whole(g)},
                                                    {QStringLiteral("v2"), whole(wp.height - g)}}),
                           g);
    fillList(m_grip, grips, fixture::shownJawGrip(wp.height, s.vise().jawHeight));

    ListEntries sizes;
    for (std::size_t i = 0; i < fixture::kStockPresets.size(); ++i) {
        const fixture::StockPreset& p = fixture::kStockPresets[i];
        sizes.emplace_back(whole(p.width) + QStringLiteral(" × ") + whole(p.depth) + QStringLiteral(" × ")
                               + whole(p.height) + QStringLiteral(" mm"),
                           QString::number(i));
    }
    // The optional is tested for having a value, not for its number, so preset 0 counts as a
    // match. With a match the custom entry has a plain label and the preset is selected. Without
    // one, the custom entry shows the actual size and is selected itself.
    const auto preset = fixture::currentPreset(wp);
    sizes.emplace_back(preset ? tx("fresa.vs_customDots")
                              : tx("fresa.vs_customSize", {{QStringLiteral("w"), whole(wp.width)},
                                                           {QStringLiteral("d"), whole(wp.depth)},
                                                           {QStringLiteral("h"), whole(wp.height)}}),
                       QString::fromLatin1(fixture::kCustomStockValue));
    fillList(m_size, sizes,
             preset ? QString::number(*preset) : QString::fromLatin1(fixture::kCustomStockValue));
    selectData(m_material, static_cast<int>(wp.material));

    // listedCorners() takes the present corner into account, so these entries too are made anew at
    // each refresh.
    const MillingWorkZero corner = wp.zeroCorner();
    ListEntries corners;
    for (MillingWorkZero c : fixture::listedCorners(corner))
        corners.emplace_back(tx(key("fresa.wz_", valueName(c))), static_cast<int>(c));
    fillList(m_zero, corners, static_cast<int>(corner));

    // sync() gets the present texts and may change them in place. The fields are rewritten only
    // when it returns true, since setText() would move the cursor under the user's hands.
    std::string x = m_benchX->text().toStdString(), y = m_benchY->text().toStdString();
    if (m_benchSync.sync(s, x, y)) {
        m_benchX->setText(QString::fromStdString(x));
        m_benchY->setText(QString::fromStdString(y));
    }

    const fixture::CenteringStatus centring = fixture::centeringStatus(s);
    m_centre->setText(centring.rotary ? tx("fresa.vs_centerTable") : tx("fresa.vs_centerBench"));
    m_status->setText(centeringText(centring));
    const QColor normal = ui::themeColors(dark()).onSurface;
    // An unknown status is tested first and shown muted, before warning() is asked. Of the known
    // ones, a warning is orange and bolder, and the rest take the normal text colour.
    m_status->setStyleSheet(!centring.known ? QStringLiteral("color: %1;").arg(mutedColour().name())
                            : centring.warning()
                                ? QStringLiteral("color: %1; font-weight: 600;").arg(kOrange.name())
                                : QStringLiteral("color: %1;").arg(normal.name()));

    // The pairs are unpacked with the maximum first, while the text takes the minimum first, as x1
    // and y1. Swapping the names here would turn the shown range round.
    const auto [xMax, xMin] = s.machineConfig().xRange();
    const auto [yMax, yMin] = s.machineConfig().yRange();
    m_travels->setText(tx("fresa.vs_travels", {{QStringLiteral("x1"), whole(xMin)},
                                               {QStringLiteral("x2"), whole(xMax)},
                                               {QStringLiteral("y1"), whole(yMin)},
                                               {QStringLiteral("y2"), whole(yMax)}})
                       + QLatin1Char(' ') + tx("fresa.vs_zeroFollows"));
    m_travels->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColour().name()));
    const Point3& g54 = s.workOffsets().g54();
    // The top is the seat plus the stock height: a seat at 60 and a stock of 40 give 100.
    m_summary->setText(
        tx("fresa.vs_seatSummary",
           {{QStringLiteral("seat"), whole(s.placement().tableTopZ())},
            {QStringLiteral("top"), whole(s.placement().tableTopZ() + wp.height)},
            {QStringLiteral("zero"),
             fixture::zeroOnTopFace(corner) ? tx("fresa.vs_zeroOnFace") : tx("fresa.vs_zeroOnBase")},
            {QStringLiteral("gx"), mm(g54.x, 1)},
            {QStringLiteral("gy"), mm(g54.y, 1)},
            {QStringLiteral("gz"), mm(g54.z, 1)}}));
    m_refreshing = false;
}

// Joins three parts: where the centre is, whether the part sits on it, and a closing hint. With a
// known centre, no rotary table and an offset of dx 2.5 and dy -1, it takes the bench centre, then
// the offset text with both values, then the start point hint.
QString MillingViseDialog::centeringText(const fixture::CenteringStatus& c) const
{
    if (!c.known)
        return tx("fresa.vs_centerMeasuring");
    QString text = c.rotary ? tx("fresa.vs_rotaryCenter", {{QStringLiteral("x"), mm(c.centre.x, 1)},
                                                           {QStringLiteral("y"), mm(c.centre.y, 1)},
                                                           {QStringLiteral("z"), mm(c.rotaryZ, 1)}})
                            : tx("fresa.vs_benchCenter", {{QStringLiteral("x"), mm(c.centre.x, 1)},
                                                          {QStringLiteral("y"), mm(c.centre.y, 1)}});
    text += QStringLiteral(" — ");
    text += c.centred ? tx("fresa.vs_partCentered")
                      : tx("fresa.vs_partOffset",
                           {{QStringLiteral("v1"), mm(c.dx, 1)}, {QStringLiteral("v2"), mm(c.dy, 1)}});
    text += QStringLiteral(". ");
    // Without a rotary table the hint is the same whether the part is centred or not; centring
    // changes it just for the rotary case.
    text += !c.rotary   ? tx("fresa.vs_startPoint")
            : c.centred ? tx("fresa.vs_caRotateHere")
                        : tx("fresa.vs_caRotateTable");
    return text;
}

void MillingViseDialog::applyBenchPosition()
{
    if (m_refreshing)
        return;
    // The qualifier is needed: the bare name would find this member function and not the one in
    // the fixture namespace.
    fixture::applyBenchPosition(state(), m_benchX->text().toStdString(), m_benchY->text().toStdString());
    changed();
}

// The new page works on the same state and services as this one. The size list ignores the result,
// so without a navigator picking the custom entry just leaves the list on the state's size.
bool MillingViseDialog::openStockPage()
{
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (!navigator)
        return false;
    navigator->push(new MillingStockDialog(state(), m_services), QStringLiteral("stock"));
    return true;
}

// Called after a handler has written to the state. It does not refresh, as the widgets follow
// through the subscription.
void MillingViseDialog::changed() { startSave(); }

}  // namespace dorvilex::milling::fixture_screens
