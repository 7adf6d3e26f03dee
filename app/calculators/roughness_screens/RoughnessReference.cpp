/*
 * Builds the roughness page as a scrolling column of cards, and the table view that one of them
 * holds. The page's constructor hands build() to buildColumnPage, which runs it at once and again
 * for each change of language or look; every run discards the old widgets and makes new ones.
 * RoughnessTableView builds the grid and the group cards together in its constructor, then only
 * switches which one is visible as its width changes. Both take their values from the same
 * position table.
 */
#include "app/calculators/roughness_screens/RoughnessReference.h"

#include "app/calculators/roughness/RoughnessTable.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/SmallViews.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::calculators {
namespace {

// Looks the text up at the time of the call, so a rebuild after a language change gets the new
// words.
QString t(const char* key) { return core::tr(QString::fromLatin1(key)); }

const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kGrey(0x9E, 0x9E, 0x9E);

// Works on a copy, so the shared constants stay opaque for icons and badges.
QColor tint(QColor c, float alpha)
{
    c.setAlphaF(alpha);
    return c;
}

// A width of 0 leaves the width to the layout, while the height is always fixed. The grid names
// its value cells so that they can be found by block, class and row.
QLabel* cell(const QString& text, const QColor& fill, int width, int height, int pt, bool bold,
             QWidget* parent, const QString& name = {})
{
    QLabel* label = calcLabel(
        text,
        QStringLiteral("background: %1; font-size: %2pt; font-weight: %3;")
            .arg(cssColor(fill), QString::number(pt), bold ? QStringLiteral("700") : QStringLiteral("400")),
        parent);
    label->setAlignment(Qt::AlignCenter);
    if (width > 0)
        label->setFixedWidth(width);
    label->setFixedHeight(height);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// The grid: class symbols over the columns, each value under its own class.
QWidget* buildGrid(QWidget* parent)
{
    auto* grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("roughnessGrid"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(0);
    layout->setVerticalSpacing(0);
    const QColor clear(Qt::transparent);
    // An empty corner as wide as the row labels; the class symbols start in column 1, hence c + 1
    // below.
    layout->addWidget(cell({}, clear, 60, 40, 14, true, grid), 0, 0);
    for (int c = 0; c < 4; ++c)
        layout->addWidget(
            cell(QString::fromUtf8(finishClasses()[std::size_t(c)].symbol), clear, 80, 40, 14, true, grid), 0,
            c + 1);
    const int rows = roughnessGridRows();
    const struct {
        const char* label;
        QColor color;
        const char* id;
    } blocks[] = {{"Rz", kBlue, "rz"}, {"Ra", kOrange, "ra"}, {"Grade", kGrey, "grade"}};
    // Row 0 holds the symbols. With four rows to a block, Rz takes rows 1–4, Ra 6–9 and the grades
    // 11–14; rows 5 and 10 are the 8 pixel gaps between them.
    int gridRow = 1;
    for (int b = 0; b < 3; ++b) {
        if (b > 0)
            layout->setRowMinimumHeight(gridRow++, 8);
        const QColor fill = tint(blocks[b].color, 0.15f);
        for (int r = 0; r < rows; ++r, ++gridRow) {
            // Only the first row of a block carries its label; the others get an empty cell so the
            // tint runs on down the block.
            layout->addWidget(
                cell(r == 0 ? QString::fromLatin1(blocks[b].label) : QString(), fill, 60, 36, 13, true, grid),
                gridRow, 0);
            for (int c = 0; c < 4; ++c) {
                // Kept in a local variable because `p` refers into it; roughnessColumn returns a
                // new vector at each call.
                const std::vector<RoughnessPosition> column = roughnessColumn(c);
                QString value;
                // A class with fewer positions still gets a cell, left empty: class 0 has three,
                // so rz_0_3 exists without text and the block stays a full rectangle.
                if (r < int(column.size())) {
                    const RoughnessPosition& p = column[std::size_t(r)];
                    value = QString::fromLatin1(b == 0 ? p.rz : b == 1 ? p.ra : p.grade);
                }
                // The name is block, class, row: grade_1_0 holds N9, the first position of the
                // second class.
                layout->addWidget(
                    cell(value, tint(blocks[b].color, 0.06f), 80, 36, 13, false, grid,
                         QStringLiteral("%1_%2_%3").arg(QLatin1String(blocks[b].id)).arg(c).arg(r)),
                    gridRow, c + 1);
            }
        }
    }
    // Column 5 holds nothing and takes any width beyond the cells' 60 + 4 × 80 = 380 pixels, which
    // keeps the value columns together.
    layout->setColumnStretch(5, 1);
    return grid;
}

// One group: its two classes over its positions, in the rows Rz, Ra and grade.
QWidget* buildGroup(QWidget* parent, bool fine)
{
    const QColor color = fine ? QColor(0x4C, 0xAF, 0x50) : QColor(0xF4, 0x43, 0x36);
    QVBoxLayout* column = nullptr;
    QWidget* card = calcCard(parent, tint(color, 0.08f), tint(color, 0.5f), &column);
    card->setObjectName(fine ? QStringLiteral("roughnessFine") : QStringLiteral("roughnessRough"));
    column->addWidget(calcLabel(t(fine ? "calculator.roughnessLavFini" : "calculator.roughnessLavGrossolane"),
                                QStringLiteral("font-weight: 700; font-size: 16pt;"), card));
    std::vector<RoughnessPosition> positions;
    // Comparing the two truth values picks either half with one test: classes 2 and 3 when `fine`
    // is true, giving eight positions, otherwise 0 and 1, giving six.
    for (const RoughnessPosition& p : roughnessPositions())
        if ((p.finishClass >= 2) == fine)
            positions.push_back(p);
    auto* head = new QHBoxLayout;
    head->setSpacing(0);
    head->addWidget(cell({}, Qt::transparent, 40, 30, 20, true, card));
    // Runs over classes 2 and 3 for the fine group, 0 and 1 for the rough one. Width 0 lets the
    // stretch divide the line between them.
    for (int c = fine ? 2 : 0; c < (fine ? 4 : 2); ++c)
        head->addWidget(cell(QString::fromUtf8(finishClasses()[std::size_t(c)].symbol), Qt::transparent, 0,
                             30, 20, true, card),
                        1);
    column->addLayout(head);
    // The order matters, as the loop below picks Rz, Ra or the grade by the row's index.
    const struct {
        const char* label;
        QColor color;
        bool bold;
    } rows[] = {{"Rz", kBlue, true}, {"Ra", kOrange, true}, {"", kGrey, false}};
    for (int r = 0; r < 3; ++r) {
        auto* line = new QHBoxLayout;
        line->setSpacing(2);
        const QColor fill = tint(rows[r].color, 0.15f);
        line->addWidget(cell(QString::fromLatin1(rows[r].label), fill, 0, 36, 11, rows[r].bold, card), 1);
        for (const RoughnessPosition& p : positions) {
            QLabel* value = cell(QString::fromLatin1(r == 0   ? p.rz
                                                     : r == 1 ? p.ra
                                                              : p.grade),
                                 fill, 0, 36, 11, rows[r].bold, card);
            value->setMinimumWidth(0);
            // The text's own width no longer counts, so all values in a line get the same share,
            // "0.025" as much as "1". It also lets eight values shrink into a narrow card instead
            // of forcing the view wider.
            value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            line->addWidget(value, 1);
        }
        column->addLayout(line);
    }
    return card;
}

}  // namespace

RoughnessTableView::RoughnessTableView(QWidget* parent) : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* gridScroll = new QScrollArea(this);
    gridScroll->setFrameShape(QFrame::NoFrame);
    // The view is always made tall enough for the whole grid, so vertical scrolling is left to the
    // page around it.
    gridScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridScroll->setWidget(buildGrid(gridScroll));
    // The symbol row, twelve value rows and two gaps come to 40 + 12 × 36 + 2 × 8 = 488 pixels;
    // with the 18 added the minimum is 506.
    gridScroll->setMinimumHeight(gridScroll->widget()->sizeHint().height() + 18);
    m_grid = gridScroll;
    m_cards = new QWidget(this);
    auto* cards = new QVBoxLayout(m_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);
    cards->addWidget(buildGroup(m_cards, false));
    cards->addWidget(buildGroup(m_cards, true));
    // Both share one layout, in which a hidden widget takes no room.
    stack->addWidget(m_grid);
    stack->addWidget(m_cards);
    // The view starts out with the grid; the first resize event corrects that if the width is too
    // small.
    m_cards->hide();
    setMinimumHeight(m_grid->minimumHeight());
}

// Asks for isHidden, not isVisible: the latter is also false while a parent has not been shown,
// which would report cards before the page first appears.
bool RoughnessTableView::showsGrid() const { return !m_grid->isHidden(); }

QSize RoughnessTableView::sizeHint() const { return {kGridMinWidth, minimumHeight()}; }

// Decides by the view's new width alone: 400 shows the grid, 399 the cards.
void RoughnessTableView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool grid = event->size().width() >= kGridMinWidth;
    // Acts only when the layout really changes. The new minimum height can bring another resize
    // event, and at the same width that one ends here.
    if (grid != showsGrid()) {
        m_grid->setVisible(grid);
        m_cards->setVisible(!grid);
        // The layout above sizes this view by its minimum: that of the layout shown.
        setMinimumHeight(grid ? m_grid->minimumHeight() : m_cards->sizeHint().height());
        // Tells the layout above to ask again, as sizeHint() is based on the minimum height just
        // set.
        updateGeometry();
    }
}

RoughnessReference::RoughnessReference(FooterBuilder footer, QWidget* parent)
    : QWidget(parent), m_footer(std::move(footer))
{
    // Must come before buildColumnPage, whose first build writes this name into the page's style
    // sheet.
    setObjectName(QStringLiteral("roughnessReference"));
    // The subscription is kept in a member because language changes reach the page only as long as
    // it lives.
    m_languageSub = buildColumnPage(this, [this] { build(); });
}

void RoughnessReference::build()
{
    QVBoxLayout* column = clearColumnPage(this);
    const ui::AppPalette palette = ui::paletteOf(this);
    const ui::ThemeColors& colors = ui::themeColors(palette.dark());
    column->addWidget(new ui::BackHeader(t("calculator.roughnessTitle"), this));
    // `body` has no parent until the last line of this method, which sets it into the scroll area.
    const auto [scroll, body, rows] = scrollingColumn(this, QMargins(20, 16, 20, 20), 24);
    rows->addWidget(calcLabel(t("calculator.roughnessTitle"),
                              QStringLiteral("font-size: 24pt; font-weight: 700;"), body));
    // Adds a card with icon and heading to the page and returns its inner column, which the
    // sections below go on filling.
    const auto card = [&](const char* icon, const QColor& iconColor, const char* heading) {
        QVBoxLayout* content = nullptr;
        rows->addWidget(calcCard(body, colors.cardBackground, colors.cardBorder, &content));
        auto* head = new QHBoxLayout;
        head->addWidget(new ui::AssetIcon(QString::fromLatin1(icon), iconColor, 24, body));
        head->addWidget(calcLabel(t(heading), QStringLiteral("font-size: 20pt; font-weight: 700;"), body), 1);
        content->addLayout(head);
        return content;
    };
    const auto paragraph = [&](QVBoxLayout* into, const char* key, int pt) {
        QLabel* label = calcLabel(t(key), QStringLiteral("font-size: %1pt;").arg(pt), body);
        // Without wrapping, a long paragraph would ask for its full length on one line and push
        // the content beyond the viewport.
        label->setWordWrap(true);
        into->addWidget(label);
        return label;
    };
    const QColor primary = colors.primary;
    QVBoxLayout* theory = card("assets/icons/calculators/science.svg", primary, "calculator.roughnessTeoria");
    paragraph(theory, "calculator.roughnessDesc1", 16);
    paragraph(theory, "calculator.roughnessDesc2", 16);

    QVBoxLayout* compare
        = card("assets/icons/calculators/compare.svg", primary, "calculator.roughnessRaVsRz");
    // Nests a tinted card in the comparison card: a solid badge and a name in one line, then the
    // bullets as a wrapped paragraph.
    const auto parameter = [&](const char* badge, const QColor& color, const char* label,
                               const char* bullets) {
        QVBoxLayout* box = nullptr;
        compare->addWidget(calcCard(body, tint(color, 0.10f), tint(color, 0.5f), &box));
        auto* head = new QHBoxLayout;
        QLabel* mark
            = calcLabel(QString::fromLatin1(badge),
                        QStringLiteral("background: %1; color: white; font-weight: 700; border-radius: 6px;"
                                       " padding: 2px 8px;")
                            .arg(color.name()),
                        body);
        head->addWidget(mark);
        head->addWidget(calcLabel(t(label), QStringLiteral("font-size: 14pt; font-weight: 700;"), body), 1);
        box->addLayout(head);
        paragraph(box, bullets, 13);
    };
    parameter("Ra", kBlue, "calculator.roughnessRaMediaAritm", "calculator.roughnessRaBullets");
    parameter("Rz", kOrange, "calculator.roughnessRzAltezzaMedia", "calculator.roughnessRzBullets");

    QVBoxLayout* tables
        = card("assets/icons/calculators/table.svg", primary, "calculator.roughnessTabelleIso");
    QVBoxLayout* symbols = nullptr;
    tables->addWidget(calcCard(body, tint(primary, 0.06f), colors.cardBorder, &symbols));
    symbols->addWidget(calcLabel(t("calculator.roughnessSimboliLav"),
                                 QStringLiteral("font-size: 16pt; font-weight: 700;"), body));
    // Sets the four classes out two to a line: pair 0 takes classes 0 and 1, pair 1 takes 2 and 3.
    for (int pair = 0; pair < 2; ++pair) {
        auto* line = new QHBoxLayout;
        for (int i = pair * 2; i < pair * 2 + 2; ++i) {
            const FinishClass& fc = finishClasses()[std::size_t(i)];
            auto* entry = new QHBoxLayout;
            entry->addWidget(calcLabel(QString::fromUtf8(fc.symbol),
                                       QStringLiteral("font-size: 16pt; font-weight: 700;"), body));
            QLabel* description = calcLabel(t(fc.descriptionKey), QStringLiteral("font-size: 11pt;"), body);
            description->setWordWrap(true);
            // Caps the description at four line spacings plus 4 pixels, for example 4 × 20 + 4 =
            // 84, so a long translation cannot stretch the line further.
            description->setMaximumHeight(description->fontMetrics().lineSpacing() * 4 + 4);
            entry->addWidget(description, 1);
            line->addLayout(entry, 1);
        }
        symbols->addLayout(line);
    }
    // The view goes by its own width, not the page's. The page margins of 20 and card margins of
    // 14 on both sides take 68 pixels, so the grid needs a page at least 468 wide.
    tables->addWidget(new RoughnessTableView(body));

    QVBoxLayout* notes = card("assets/icons/calculators/lightbulb.svg", QColor(0xFF, 0xC1, 0x07),
                              "calculator.roughnessNoteApplicative");
    notes->addWidget(calcLabel(t("calculator.roughnessLineeGuida"),
                               QStringLiteral("font-size: 16pt; font-weight: 700;"), body));
    paragraph(notes, "calculator.roughnessBulletGuide", 14);
    QVBoxLayout* warning = nullptr;
    notes->addWidget(calcCard(body, tint(kOrange, 0.12f), kOrange, &warning));
    auto* warn = new QHBoxLayout;
    warn->addWidget(
        new ui::AssetIcon(QStringLiteral("assets/icons/calculators/warning.svg"), kOrange, 20, body), 0,
        Qt::AlignTop);
    QLabel* note = calcLabel(t("calculator.roughnessNota"), QStringLiteral("font-size: 14pt;"), body);
    note->setWordWrap(true);
    warn->addWidget(note, 1);
    warning->addLayout(warn);
    // Comes last because it closes the column with its stretch; a card added to `rows` afterwards
    // would land below that.
    placeScrollingColumn(column, {scroll, body, rows}, m_footer, this);
}

}  // namespace dorvilex::calculators
