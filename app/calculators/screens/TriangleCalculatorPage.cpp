/*
 * Lets the user type some of a triangle's sides and angles, solves it and lists the resulting
 * elements with the area, below a drawing that names the letters. rebuild() lays out the page and
 * runs again on a change of language, so the typed texts and the last solution are kept in members
 * that outlive the widgets. The calculate button leads to solve(), which reads the fields, calls
 * solveTriangle and ends in showResults() or an error box. Labels, fields and solver inputs share
 * one order, a, b, c, α, β, γ, and have to change together.
 */
#include "app/calculators/screens/TriangleCalculatorPage.h"

#include "app/calculators/screens/CalcUi.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/SmallViews.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace dorvilex::calculators::screens {

namespace {

const QColor kRed(0xE5, 0x39, 0x35);
const QColor kBlue(0x1E, 0x88, 0xE5);
const QColor kOrange(0xEF, 0x6C, 0x00);
const QColor kAmber(0xFF, 0xB3, 0x00);

QColor nearBlack(bool dark)
{
    // Black at 87 % in the light theme; on a dark card the same role needs the light ink.
    return dark ? QColor(255, 255, 255, 222) : QColor(0, 0, 0, 222);
}

// drawText places the baseline, so the font's ascent is added to let callers give the top of the
// text. The painter keeps this font and pen afterwards, so a line drawn later needs its own pen.
void text(QPainter& p, const QPointF& topLeft, const QString& s, const QColor& c, int px, bool bold)
{
    QFont f = p.font();
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    const QFontMetricsF m(f);
    p.drawText(QPointF(topLeft.x(), topLeft.y() + m.ascent()), s);
}

void arc(QPainter& p, const QPointF& at, const QPointF& from, const QPointF& to)
{
    const double start = std::atan2(from.y() - at.y(), from.x() - at.x());
    double sweep = std::atan2(to.y() - at.y(), to.x() - at.x()) - start;
    // Brings the turn into -180° to 180°, so the arc runs inside the triangle and not round the
    // outside. On a 480 by 200 drawing, C sees A at 180° and B at about -153.4°; the difference of
    // -333.4° becomes 26.6°.
    while (sweep > std::numbers::pi)
        sweep -= 2 * std::numbers::pi;
    while (sweep < -std::numbers::pi)
        sweep += 2 * std::numbers::pi;
    // Both angles are negated below because atan2 worked with y down. At A on the same drawing, B
    // lies at about -42.9° and C at 0°, so drawArc starts at 686 sixteenths and turns by -686.
    const QRectF box(at.x() - 20, at.y() - 20, 40, 40);
    // Qt counts angles counter-clockwise in 1/16 degree with y up.
    p.drawArc(box, int(-start * 180 / std::numbers::pi * 16), int(-sweep * 180 / std::numbers::pi * 16));
}

}  // namespace

void paintTriangle(QPainter& p, const QSizeF& size, bool dark)
{
    // The base lies 20 px above the bottom of `size` and B stands 0.65 of the height above it, so
    // the sketch does not depend on the typed values. D takes its x from B, which keeps h upright.
    // A size of 480 by 200 gives A (40, 180), C (440, 180), B (180, 50) and D (180, 180).
    const double w = size.width(), h = size.height(), y0 = h - 20;
    const QPointF A(40, y0), C(w - 40, y0), B(40 + 0.35 * (w - 80), y0 - 0.65 * h), D(B.x(), y0);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = nearBlack(dark);
    p.setPen(QPen(kRed, 2.5));
    p.drawLine(B, C);
    p.setPen(QPen(kBlue, 2.5));
    p.drawLine(A, C);
    p.setPen(QPen(ink, 2.5));
    p.drawLine(A, B);
    p.setPen(QPen(ink, 1.5));
    p.drawLine(B, D);
    p.drawPolyline(QPolygonF({QPointF(D.x() - 8, y0), QPointF(D.x() - 8, y0 - 8), QPointF(D.x(), y0 - 8)}));
    p.setPen(QPen(kAmber, 1.5));
    arc(p, A, B, C);
    arc(p, B, C, A);
    arc(p, C, A, B);
    text(p, {65, y0 - 18}, QStringLiteral("α"), kOrange, 15, true);
    text(p, {B.x() - 18, B.y() + 22}, QStringLiteral("β"), kOrange, 15, true);
    text(p, {w - 78, y0 - 20}, QStringLiteral("γ"), kOrange, 15, true);
    text(p, {(B.x() + C.x()) / 2 + 22, (B.y() + y0) / 2 - 8}, QStringLiteral("a"), kRed, 16, true);
    text(p, {(C.x() + 40) / 2 - 8, y0 + 2}, QStringLiteral("b"), kBlue, 16, true);
    text(p, {(40 + B.x()) / 2 - 20, (B.y() + y0) / 2 - 5}, QStringLiteral("c"), ink, 16, true);
    const QColor label = dark ? Qt::white : QColor(0, 0, 0, 222);
    text(p, {B.x() + 10, (B.y() + y0) / 2}, QStringLiteral("h"), label, 16, true);
    text(p, {20, y0 + 2}, QStringLiteral("A"), label, 16, true);
    text(p, {B.x() - 8, B.y() - 20}, QStringLiteral("B"), label, 16, true);
    text(p, {C.x() + 12, y0 + 2}, QStringLiteral("C"), label, 16, true);
    text(p, {B.x() - 8, y0 + 2}, QStringLiteral("D"), label, 16, true);
    text(p, {B.x() - 28, y0 - 15}, QStringLiteral("90°"), ink, 12, false);
}

// At this minimum paintEvent passes on a height of 160: the base falls at y = 140 and B at 36,
// which leaves space for the letter above B and those below the base.
TrianglePainter::TrianglePainter(QWidget* parent) : QWidget(parent) { setMinimumHeight(180); }

void TrianglePainter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Labels under the base need room: the drawing keeps 160 px for the figure.
    paintTriangle(p, QSizeF(width(), height() - 20), ui::isDarkView(this));
}

TriangleCalculatorPage::TriangleCalculatorPage(QWidget* parent)
    : PageSurface(parent), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("triangleCalculatorPage"));
    m_column->setContentsMargins(0, 0, 0, 0);
    // Without a provider the page is still built, just with no callback. The callback captures
    // `this`; m_language is the last member declared, so it is destroyed before the members that
    // rebuild() uses.
    if (auto* l10n = core::LocalizationProvider::instance())
        m_language = core::Subscription(*l10n, [this] { rebuild(); });
    rebuild();
}

void TriangleCalculatorPage::rebuild()
{
    if (auto* l10n = core::LocalizationProvider::instance())
        setLayoutDirection(l10n->layoutDirection());
    // The typed text is saved before the old body is retired, as the new fields are filled from
    // m_texts. On the first call the pointers are null and the texts stay empty.
    for (std::size_t i = 0; i < 6; ++i)
        if (m_fields[i])
            m_texts[i] = m_fields[i]->text();
    retireBody(m_column, m_body);
    m_body = new QWidget(this);
    auto* outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ui::BackHeader(calculatorText("triangleTitle"), m_body));
    const auto [scroll, page, column] = scrollColumn(m_body);
    column->addWidget(textLabel(calculatorText("triangleTitle"), 22, true, textColor(this), page));

    auto* drawing = new Card(page);
    drawing->column()->addWidget(new TrianglePainter(drawing));
    column->addWidget(drawing);

    auto* inputs = new Card(page);
    inputs->column()->addWidget(
        textLabel(calculatorText("triangleParametri"), 15, true, textColor(this), inputs));
    const char* labels[6] = {"triangleLatoA",       "triangleLatoB",      "triangleLatoC",
                             "triangleAngoloAlpha", "triangleAngoloBeta", "triangleAngoloGamma"};
    for (int group = 0; group < 2; ++group) {
        inputs->column()->addWidget(
            textLabel(calculatorText(group == 0 ? "triangleLatiMm" : "triangleAngoliGradi"), 13, true,
                      group == 0 ? kBlue : kOrange, inputs));
        auto* row = new QGridLayout;
        for (int i = 0; i < 3; ++i) {
            // Group 0 holds the sides and group 1 the angles: β is group 1, i 1, so k is 4 and the
            // field is named tri_field_4. solve() reads the fields by the same index.
            const std::size_t k = std::size_t(group * 3 + i);
            row->addWidget(textLabel(calculatorText(labels[k]), 12, false, mutedColor(this), inputs), 0, i);
            auto* f = new QLineEdit(m_texts[k], inputs);
            f->setObjectName(QStringLiteral("tri_field_%1").arg(k));
            // A hint for on-screen keyboards; it does not reject other characters, so solve()
            // still has to read free text.
            f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            f->setMinimumHeight(32);
            m_fields[k] = f;
            row->addWidget(f, 1, i);
        }
        inputs->column()->addLayout(row);
    }
    inputs->column()->addWidget(
        textLabel(calculatorText("triangleHint"), 12, false, mutedColor(this), inputs));
    column->addWidget(inputs);

    auto* buttons = new QHBoxLayout;
    auto* calc = new QPushButton(calculatorText("triangleCalcola"), page);
    calc->setObjectName(QStringLiteral("tri_calculate"));
    calc->setDefault(true);
    calc->setMinimumHeight(38);
    auto* clear = new QPushButton(calculatorText("triangleReset"), page);
    clear->setObjectName(QStringLiteral("tri_reset"));
    clear->setMinimumHeight(38);
    connect(calc, &QPushButton::clicked, this, [this] { solve(); });
    connect(clear, &QPushButton::clicked, this, [this] { reset(); });
    buttons->addWidget(calc, 1);
    buttons->addWidget(clear, 1);
    column->addLayout(buttons);

    // An empty holder that showResults() fills. It must exist before the call at the end, which
    // puts a solution found earlier back on the rebuilt page, with its labels in the current
    // language.
    m_results = new QWidget(page);
    m_resultsColumn = new QVBoxLayout(m_results);
    m_resultsColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_results);
    column->addStretch(1);
    scroll->setWidget(page);
    page->setAutoFillBackground(false);  // setWidget turns it on
    outer->addWidget(scroll, 1);
    m_column->addWidget(m_body);
    showResults();
}

void TriangleCalculatorPage::solve()
{
    TriangleInput in;
    std::optional<double>* targets[6] = {&in.a, &in.b, &in.c, &in.alpha, &in.beta, &in.gamma};
    for (std::size_t i = 0; i < 6; ++i)
        *targets[i] = fieldNumber(m_fields[i]->text());
    const auto r = solveTriangle(in);
    // A failed attempt returns before m_solution is touched, so the results of the last success
    // stay on the page.
    if (!r) {
        switch (r.error()) {
        case TriangleError::tooFewValues:
            showError(calculatorText("triangleMinValues"));
            break;
        case TriangleError::invalidValue:
            showError(calculatorText("triangleInvalidValues"));
            break;
        case TriangleError::invalidTriangle:
            showError(calculatorText("triangleInvalidTriangle"));
            break;
        case TriangleError::notSolvable:
            showError(calculatorText("triangleCalcError"));
            break;
        }
        return;
    }
    m_solution = r.value();
    showResults();
}

void TriangleCalculatorPage::reset()
{
    // The constructor's rebuild() has set all six pointers, so no null check is needed here or in
    // solve().
    for (QLineEdit* f : m_fields)
        f->clear();
    m_texts = {};
    m_solution.reset();
    showResults();
}

// Returns at once: open() shows the box as a modal window without waiting for an answer. The box
// therefore lives on the heap and deletes itself when closed.
void TriangleCalculatorPage::showError(const QString& message)
{
    m_lastError = message;
    auto* box = new QMessageBox(QMessageBox::Warning, calculatorText("triangleErrorTitle"), message,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("triangleErrorBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own: the calculator's theme, not the desktop's grey.
    ui::followTheme(box);
    box->open();
}

void TriangleCalculatorPage::showResults()
{
    // takeAt hands over the layout item but not its widget, so the two are released separately.
    // deleteLater puts off the widget's end until control is back in the event loop. After a
    // rebuild the column is new and the loop finds nothing.
    while (QLayoutItem* item = m_resultsColumn->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (!m_solution)
        return;
    auto* card = new Card(m_results);
    card->setObjectName(QStringLiteral("tri_results"));
    card->column()->addWidget(textLabel(QStringLiteral("✓ ") + calculatorText("triangleRisultati"), 15, true,
                                        textColor(this), card));
    auto row = [&](const QString& letter, double value, const QString& unit, const char* name) {
        auto* r = new ToleranceResultRow(letter + QLatin1Char(':'), fixed(value, 2) + unit, card);
        r->setObjectName(QLatin1String(name));
        card->column()->addWidget(r);
    };
    card->column()->addWidget(textLabel(calculatorText("triangleLati"), 13, true, kBlue, card));
    row(QStringLiteral("a"), m_solution->a, QStringLiteral(" mm"), "tri_a");
    row(QStringLiteral("b"), m_solution->b, QStringLiteral(" mm"), "tri_b");
    row(QStringLiteral("c"), m_solution->c, QStringLiteral(" mm"), "tri_c");
    card->column()->addWidget(textLabel(calculatorText("triangleAngoli"), 13, true, kOrange, card));
    row(QStringLiteral("α"), m_solution->alpha, QStringLiteral(" °"), "tri_alpha");
    row(QStringLiteral("β"), m_solution->beta, QStringLiteral(" °"), "tri_beta");
    row(QStringLiteral("γ"), m_solution->gamma, QStringLiteral(" °"), "tri_gamma");
    row(calculatorText("triangleArea"), m_solution->area, QStringLiteral(" mm²"), "tri_area");
    m_resultsColumn->addWidget(card);
}

}  // namespace dorvilex::calculators::screens
