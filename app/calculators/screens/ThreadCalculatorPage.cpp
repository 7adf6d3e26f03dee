/*
 * Shows the thread calculator: the user picks a standard, bolt or nut, and a size, and gets the
 * pitch, a drawn profile and a table of dimensions. The choices live in the page's members, and
 * the widgets are only a picture of them. Each select method updates those members, brings the
 * result up to date or clears it, and then calls rebuild(), which replaces the whole body. Because
 * the controls are part of the body being replaced, their signals queue the select call instead of
 * making it directly.
 */
#include "app/calculators/screens/ThreadCalculatorPage.h"

#include "app/calculators/screens/CalcUi.h"
#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/SmallViews.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dorvilex::calculators::screens {

namespace {

// One line of the standard picker, either a section header or a standard.
struct Entry {
    const char* code;  // empty for a section header
    const char* key;  // name key, or the header's title key
    QColor dot;
};
// The picker lists these in this order, so a standard belongs to the header above it. Each
// standard also needs a translation under its key with "Desc" appended, used as tooltip and
// description.
const Entry kEntries[] = {
    {"", "threadingStandardSectionIsoMetric", {}},
    {"M", "threadingStandardM", QColor(76, 175, 80)},
    {"MF", "threadingStandardMF", QColor(139, 195, 74)},
    {"", "threadingStandardSectionBritish", {}},
    {"BSW", "threadingStandardBSW", QColor(244, 67, 54)},
    {"BSF", "threadingStandardBSF", QColor(255, 152, 0)},
    {"BA", "threadingStandardBA", QColor(255, 87, 34)},
    {"G", "threadingStandardG", QColor(33, 150, 243)},
    {"", "threadingStandardSectionUsa", {}},
    {"UNC", "threadingStandardUNC", QColor(63, 81, 181)},
    {"UNF", "threadingStandardUNF", QColor(156, 39, 176)},
    {"UNEF", "threadingStandardUNEF", QColor(103, 58, 183)},
    {"NPT", "threadingStandardNPT", QColor(96, 125, 139)},
    {"", "threadingStandardSectionPowerTransmission", {}},
    {"Tr", "threadingStandardTr", QColor(0, 150, 136)},
    {"ACME", "threadingStandardACME", QColor(0, 188, 212)},
    {"", "threadingStandardSectionSpecial", {}},
    {"PG", "threadingStandardPG", QColor(121, 85, 72)},
};

const QColor kGreen(0x4C, 0xAF, 0x50);

QString value(double v) { return formatThreadValue(v); }

// Holds only the angle and the depth ratio. A new selection gets a new view, while light or dark
// is read at each paint.
class ProfileView : public QWidget {
public:
    ProfileView(double angle, double depthRatio, QWidget* parent)
        : QWidget(parent), m_angle(angle), m_depth(depthRatio)
    {
        setObjectName(QStringLiteral("thr_profile"));
        setMinimumHeight(150);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintThreadProfile(p, size(), m_angle, m_depth, ui::isDarkView(this));
    }

private:
    double m_angle;
    double m_depth;
};

}  // namespace

// Draws a row of equal teeth scaled to the given size, not to the thread's true dimensions. At a
// width of 340, a flank angle of 60 and a ratio of 0.613, the pitch is 250 / 4.5 = 55.6, the depth
// 34.1, each flank runs 19.7 sideways and each flat is 8.1 wide.
void paintThreadProfile(QPainter& p, const QSizeF& size, double flankAngle, double depthRatio, bool dark)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = dark ? QColor(0xE2, 0xE8, 0xF0) : QColor(0x1F, 0x29, 0x37);
    // The wider margin on the right holds the diameter labels, which start 14 px after the last
    // tooth.
    const double left = 20, right = size.width() - 70;
    // Dividing by 4.5 leaves room for four whole teeth; the minimum of 40 means fewer teeth in a
    // narrow view.
    const double pitch = std::max(40.0, (right - left) / 4.5);
    // The clamp keeps very shallow or very deep threads readable, so beyond these limits the
    // drawing no longer follows the ratio.
    const double depth = std::clamp(depthRatio, 0.2, 0.9) * pitch;
    const double top = (size.height() - depth) / 2;
    // The flank angle spans both sides of a tooth, so one flank leans by half of it: depth ×
    // tan(30°) for 60.
    const double run = depth * std::tan(flankAngle / 2 * 3.14159265358979 / 180);
    // What the two flanks leave of a pitch is shared equally between crest and root.
    const double flat = std::max(0.0, (pitch - 2 * run) / 2);
    // The bolt's section: crests on the major diameter, roots on the minor one.
    QPainterPath path;
    path.moveTo(left, top + depth);
    // Only whole teeth are drawn. The half pixel keeps rounding from dropping a last tooth that
    // just fits.
    for (double x = left; x + pitch <= right + 0.5; x += pitch) {
        path.lineTo(x + run, top);
        path.lineTo(x + run + flat, top);
        path.lineTo(x + 2 * run + flat, top + depth);
        path.lineTo(x + pitch, top + depth);
    }
    // The fill needs a closed shape down to the lower edge, while the outline drawn later uses the
    // open path, so no line appears along the sides or the bottom.
    QPainterPath solid = path;
    const double end = path.currentPosition().x();
    solid.lineTo(end, size.height() - 6);
    solid.lineTo(left, size.height() - 6);
    solid.closeSubpath();
    p.fillPath(solid, QColor(kGreen.red(), kGreen.green(), kGreen.blue(), 60));
    p.setPen(QPen(kGreen, 2));
    p.drawPath(path);
    p.setPen(QPen(ink, 1, Qt::DashLine));
    // The dashed line runs at half the tooth depth, level with the "d2" label.
    p.drawLine(QPointF(left, top + depth / 2), QPointF(end + 10, top + depth / 2));
    p.setPen(QPen(ink, 1));
    QFont f = p.font();
    f.setPixelSize(12);
    f.setItalic(true);
    p.setFont(f);
    p.drawText(QPointF(end + 14, top + 4), QStringLiteral("d"));
    p.drawText(QPointF(end + 14, top + depth / 2 + 4), QStringLiteral("d2"));
    p.drawText(QPointF(end + 14, top + depth + 4), QStringLiteral("d3"));
    // The pitch between two crests and the angle between two flanks.
    const double crest = left + run + flat / 2;
    p.drawLine(QPointF(crest, top - 14), QPointF(crest + pitch, top - 14));
    p.drawLine(QPointF(crest, top - 18), QPointF(crest, top - 10));
    p.drawLine(QPointF(crest + pitch, top - 18), QPointF(crest + pitch, top - 10));
    p.drawText(QPointF(crest + pitch / 2 - 4, top - 20), QStringLiteral("P"));
    f.setItalic(false);
    p.setFont(f);
    // Placed inside the second tooth, just above the root line.
    p.drawText(QPointF(left + pitch + run + flat / 2 - 12, top + depth - 6),
               QString::fromStdString(core::formatUpTo3Decimals(flankAngle)) + QChar(0x00B0));
}

ThreadCalculatorPage::ThreadCalculatorPage(QWidget* parent)
    : PageSurface(parent), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("threadCalculatorPage"));
    m_column->setContentsMargins(0, 0, 0, 0);
    // The texts are fixed when the widgets are built, so a language change needs a full rebuild.
    if (auto* l10n = core::LocalizationProvider::instance())
        m_language = core::Subscription(*l10n, [this] { rebuild(); });
    rebuild();
}

// A size key has meaning only within its own standard, so size, pitch and result are all cleared.
// The page then shows no table until a new size is chosen.
void ThreadCalculatorPage::selectStandard(const QString& code)
{
    m_code = code;
    m_size.reset();
    m_pitch.reset();
    m_result.reset();
    rebuild();
}

// Size and pitch stay as they are; only the result depends on bolt or nut.
void ThreadCalculatorPage::selectType(bool bolt)
{
    m_bolt = bolt;
    recompute();
    rebuild();
}

// The pitch follows from the size and isn't chosen by the user. It must be set before recompute(),
// which reads it.
void ThreadCalculatorPage::selectSize(double key)
{
    m_size = key;
    m_pitch = m_standards.pitchFor(m_code, key);
    recompute();
    rebuild();
}

void ThreadCalculatorPage::recompute()
{
    // Cleared first, so that a missing size or pitch leaves no result and not the previous one.
    m_result.reset();
    if (m_size && m_pitch)
        m_result = m_standards.calculate(m_bolt, m_code, *m_size, *m_pitch);
}

// Tells two empty cases apart: "-" while no size is chosen, and the "no data" text when the chosen
// size has no pitch.
QString ThreadCalculatorPage::pitchText() const
{
    if (!m_size)
        return QStringLiteral("-");
    if (!m_pitch)
        return threadingText("threadingNoDataAvailable");
    return QString::fromStdString(core::formatUpTo3Decimals(*m_pitch));
}

// Builds the body from the members and may run at any time, with or without a size or a result.
// The choices survive because no state is read back from the old widgets.
void ThreadCalculatorPage::rebuild()
{
    // Set on the page before the new body is made, so its children inherit the direction of the
    // current language.
    if (auto* l10n = core::LocalizationProvider::instance())
        setLayoutDirection(l10n->layoutDirection());
    retireBody(m_column, m_body);
    m_body = new QWidget(this);
    auto* outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ui::BackHeader(threadingText("threadingTitle"), m_body));
    const auto [scroll, page, column] = scrollColumn(m_body);

    // Standard picker: section headers cannot be chosen.
    auto* picker = new Card(page);
    auto* standards = new QComboBox(picker);
    standards->setObjectName(QStringLiteral("thr_standard"));
    auto* model = new QStandardItemModel(standards);
    QString description;
    for (const Entry& e : kEntries) {
        auto* item = new QStandardItem(threadingText(e.key));
        if (!*e.code) {
            QFont f = item->font();
            f.setBold(true);
            f.setPixelSize(11);
            item->setFont(f);
            // Without flags the line can be neither selected nor activated.
            item->setFlags(Qt::NoItemFlags);
            // Drawn in the page's secondary ink rather than the disabled grey,
            // which does not read on the list's ground.
            item->setForeground(ui::qcolor(ui::paletteOf(this).textSecondary()));
            // The prefix keeps a header's data from matching a standard's code in the findData
            // call below.
            item->setData(QStringLiteral("_header_") + threadingText(e.key), Qt::UserRole);
        } else {
            QPixmap dot(10, 10);
            dot.fill(e.dot);
            item->setIcon(QIcon(dot));
            item->setData(QString::fromLatin1(e.code), Qt::UserRole);
            const QString descKey = QLatin1String(e.key) + QStringLiteral("Desc");
            item->setToolTip(core::tr(QStringLiteral("threading.") + descKey));
            // The chosen standard's tooltip doubles as the description under the picker.
            if (m_code == QLatin1String(e.code))
                description = item->toolTip();
        }
        model->appendRow(item);
    }
    standards->setModel(model);
    standards->setCurrentIndex(standards->findData(m_code));
    // `activated` fires on a user's choice and not on setCurrentIndex, so building the list
    // doesn't trigger another rebuild. The code is read now and passed on by value, because
    // selectStandard retires this combo box. The zero timer lets the combo box finish its own
    // signal first, and with `this` as context it is dropped if the page goes away.
    connect(standards, &QComboBox::activated, this, [this, standards](int i) {
        const QString code = standards->itemData(i).toString();
        QTimer::singleShot(0, this, [this, code] { selectStandard(code); });
    });
    picker->column()->addWidget(standards);
    picker->column()->addWidget(textLabel(description, 12, false, mutedColor(this), picker));
    column->addWidget(picker);

    // Bolt or nut.
    auto* typeCard = new Card(page);
    typeCard->column()->addWidget(
        textLabel(threadingText("selectType"), 13, true, textColor(this), typeCard));
    auto* types = new QHBoxLayout;
    auto* bolt = choiceButton(threadingText("bolt"), m_bolt, kGreen, typeCard);
    auto* nut = choiceButton(threadingText("nut"), !m_bolt, kGreen, typeCard);
    bolt->setObjectName(QStringLiteral("thr_bolt"));
    nut->setObjectName(QStringLiteral("thr_nut"));
    // Deferred like the picker: selectType retires the button that is still handling the click.
    connect(bolt, &QPushButton::clicked, this,
            [this] { QTimer::singleShot(0, this, [this] { selectType(true); }); });
    connect(nut, &QPushButton::clicked, this,
            [this] { QTimer::singleShot(0, this, [this] { selectType(false); }); });
    types->addWidget(bolt, 1);
    types->addWidget(nut, 1);
    typeCard->column()->addLayout(types);
    column->addWidget(typeCard);

    // Size and pitch.
    auto* sizeCard = new Card(page);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->addWidget(textLabel(threadingText("selectDiameter"), 13, true, textColor(this), sizeCard));
    auto* sizes = new QComboBox(sizeCard);
    sizes->setObjectName(QStringLiteral("thr_size"));
    // The blank first line stands for "no size chosen". Its data is invalid, so picking it later
    // is ignored and the current size stays.
    sizes->addItem(QString(), QVariant());
    if (const auto* standard = ThreadStandards::find(m_code))
        for (const ThreadSize& s : standard->sizes)
            sizes->addItem(threadSizeLabel(m_code, s), s.key);
    // The size is found again by its key, not by its position in the list.
    sizes->setCurrentIndex(m_size ? sizes->findData(*m_size) : 0);
    connect(sizes, &QComboBox::activated, this, [this, sizes](int i) {
        const QVariant key = sizes->itemData(i);
        if (key.isValid())
            QTimer::singleShot(0, this, [this, k = key.toDouble()] { selectSize(k); });
    });
    left->addWidget(sizes);
    auto* right = new QVBoxLayout;
    right->addWidget(textLabel(threadingText("pitch"), 13, true, textColor(this), sizeCard));
    auto* pitch = textLabel(pitchText(), 16, m_pitch.has_value(), textColor(this), sizeCard);
    pitch->setObjectName(QStringLiteral("thr_pitch"));
    pitch->setAlignment(Qt::AlignCenter);
    right->addWidget(pitch);
    sizeRow->addLayout(left, 1);
    sizeRow->addLayout(right, 1);
    sizeCard->column()->addLayout(sizeRow);
    column->addWidget(sizeCard);

    // fillTable only appends, so the rows of the previous build have to go first. Without a result
    // the list stays empty.
    m_rows.clear();
    // A standard without a positive flank angle gets no drawing, though its table is still shown.
    // The ratio uses the bolt's thread depth for nuts too: a depth of 0.92 at a pitch of 1.5 gives
    // about 0.613.
    if (m_result && threadFlankAngle(m_code) > 0) {
        auto* picture = new Card(page);
        picture->column()->addWidget(
            new ProfileView(threadFlankAngle(m_code), m_result->boltThreadDepth / m_result->pitch, picture));
        column->addWidget(picture);
    }
    if (m_result) {
        auto* table = new Card(page);
        table->setObjectName(QStringLiteral("thr_table"));
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(12);
        fillTable(grid);
        table->column()->addLayout(grid);
        // The basic dimensions are still listed; the note only explains why the limits are absent.
        if (!m_result->boltPitchDiameter)
            table->column()->addWidget(
                textLabel(threadingText("threadingNoToleranceData"), 12, false, mutedColor(this), table));
        column->addWidget(table);
    }
    // Takes up the spare height, so the cards stay at the top when they don't fill the view.
    column->addStretch(1);
    scroll->setWidget(page);
    page->setAutoFillBackground(false);  // setWidget turns it on
    outer->addWidget(scroll, 1);
    m_column->addWidget(m_body);
}

// Collects all rows as text in m_rows first and then lays them out, so a row's index decides its
// object name and its stripe. Needs a result: the caller checks m_result before the call.
void ThreadCalculatorPage::fillTable(QGridLayout* grid)
{
    const ThreadingResult& r = *m_result;
    const QString dash = QStringLiteral("-");
    auto add = [&](const QString& parameter, const QString& symbol, const QString& text) {
        m_rows.push_back({parameter, symbol, text});
    };
    // For NPT only the wording of the pitch diameter row changes, not its value.
    const bool taper = m_code == QLatin1String("NPT");
    add(threadingText("threadingNominalDiameter"), QString(), r.designation);
    add(threadingText("threadingMajorDiameter"), QStringLiteral("d = D"), value(r.majorDiameter));
    add(threadingText("threadingPitch"), QStringLiteral("P"), value(r.pitch));
    add(threadingText(taper ? "threadingPitchDiameterTaper" : "threadingPitchDiameter"),
        QStringLiteral("d2 = D2"), value(r.pitchDiameter));
    // Bolt and nut dimensions each keep their own row, with a dash in the one that doesn't apply.
    // The first nine rows therefore have the same positions for both types. An empty parameter
    // marks a row that continues the one above.
    add(threadingText("threadingMinorDiameter"), QStringLiteral("d3"),
        r.isBolt ? value(r.boltMinorDiameter) : dash);
    add(QString(), QStringLiteral("D1"), r.isBolt ? dash : value(r.nutMinorDiameter));
    add(threadingText("threadingThreadDepthLabel"), QStringLiteral("h3"),
        r.isBolt ? value(r.boltThreadDepth) : dash);
    add(QString(), QStringLiteral("H1"), r.isBolt ? dash : value(r.nutThreadDepth));
    add(threadingText("threadingRadius"), QStringLiteral("r"), r.rootRadius ? value(*r.rootRadius) : dash);
    // Adds a pair of rows, max and then min, with the tolerance class put into the first one's
    // text. Missing limits add nothing, so the table shrinks instead of showing dashes.
    auto limits = [&](const char* key, const QString& cls, const std::optional<ThreadLimits>& l) {
        if (!l)
            return;
        add(core::tr(QStringLiteral("threading.") + QLatin1String(key), {{"class", cls}}),
            QStringLiteral("max"), value(l->max));
        add(QString(), QStringLiteral("min"), value(l->min));
    };
    // Both pitch diameter limits are listed for bolts and nuts alike; the pair after them depends
    // on the type.
    limits("threadingPitchDiameterBoltTolerance", r.boltClass, r.boltPitchDiameter);
    limits("threadingPitchDiameterNutTolerance", r.nutClass, r.nutPitchDiameter);
    if (r.isBolt)
        limits("threadingMajorDiameterBoltTolerance", r.boltClass, r.boltMajorDiameter);
    else
        limits("threadingMinorDiameterNutTolerance", r.nutClass, r.nutMinorLimits);

    const char* heads[3] = {"threadingParameter", "threadingSymbol", "threadingValue"};
    // The labels are made without a parent. They get one when the caller adds the grid to the
    // card's layout.
    for (int c = 0; c < 3; ++c)
        grid->addWidget(textLabel(threadingText(heads[c]), 12, true, mutedColor(this), nullptr), 0, c);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // Row 0 of the grid holds the headings.
        const int row = int(i) + 1;
        auto* parameter = textLabel(m_rows[i][0], 13, false, textColor(this), nullptr);
        auto* symbol = textLabel(m_rows[i][1], 13, false, mutedColor(this), nullptr);
        QFont italic = symbol->font();
        italic.setItalic(true);
        symbol->setFont(italic);
        auto* shown = textLabel(m_rows[i][2], 13, true, textColor(this), nullptr);
        // Counted from the data rows: thr_value_0 is the designation, and limits, if any, start at
        // thr_value_9.
        shown->setObjectName(QStringLiteral("thr_value_%1").arg(i));
        if (i % 2 == 1)
            for (QLabel* l : {parameter, symbol, shown}) {
                // A label doesn't paint its Window colour unless this is on, and the stripe would
                // stay invisible.
                l->setAutoFillBackground(true);
                QPalette p = l->palette();
                QColor tint = kGreen;
                tint.setAlphaF(0.08f);
                p.setColor(QPalette::Window, tint);
                l->setPalette(p);
            }
        grid->addWidget(parameter, row, 0);
        grid->addWidget(symbol, row, 1);
        grid->addWidget(shown, row, 2);
    }
    // Spare width is split 3 to 1 between the names and the values; the symbol column gets no
    // share of it.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(2, 1);
}

}  // namespace dorvilex::calculators::screens
