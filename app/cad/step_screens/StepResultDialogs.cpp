/*
 * Builds the dialogs that show the outcome of an analysis: a list to pick one body from, a summary
 * to accept or cancel, and a refusal with its reasons. Each constructor reads the StepAnalysis
 * once and lays out its widgets, keeping only the title and the texts or bodies it needs. Where
 * there is a choice to make, a member takes it before accept() or reject() ends the dialog, so
 * whoever reacts to the close can already read it. A member left empty means that no choice was
 * made.
 */
#include "app/cad/step_screens/StepResultDialogs.h"

#include "app/cad/step/StepResultTexts.h"
#include "app/cad/step_screens/StepDialogParts.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::cad {

namespace {

constexpr char kOrange[] = "#F57C00";
constexpr char kGreen[] = "#2E7D32";
constexpr char kRed[] = "#D32F2F";

QString shown(const StepText& t) { return core::tr(t.key, t.args); }
QString shown(const char* key) { return core::tr(QString::fromLatin1(key)); }

// Names and texts from the file stay plain text.
using step_parts::plainLabel;
using step_parts::titleRow;

void prepare(QDialog& dialog, int width, const QString& title)
{
    dialog.setWindowTitle(title);
    step_parts::prepareDialog(dialog, width);
}

// A scrolling column of the content.
QVBoxLayout* scrollingContent(QVBoxLayout* outer)
{
    auto* area = new QScrollArea;
    // Lets the inner widget follow the area's size; otherwise it would keep its own and not fill
    // the dialog's width.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    // The layout has to be on `inner` before setWidget(), as Qt requires; labels may be added to
    // it later.
    auto* column = new QVBoxLayout(inner);
    area->setWidget(inner);
    // The area takes the spare height, so the title and the buttons stay in view while a long text
    // scrolls.
    outer->addWidget(area, 1);
    return column;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    // The leading stretch pushes the buttons to the trailing edge, which is the left one in a
    // right-to-left layout.
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

}  // namespace

StepBodyChooserDialog::StepBodyChooserDialog(const StepAnalysis& analysis, QWidget* parent)
    : QDialog(parent), m_bodies(analysis.bodies)
{
    // Counts the whole assembly, which can be more than the bodies listed: 5 in the title over 3
    // rows, for example.
    m_title = core::tr(QStringLiteral("lathe.step_assemblyTitle"),
                       {{QStringLiteral("n"), qint64(analysis.totalBodies)}});
    prepare(*this, 460, m_title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(plainLabel(m_title, 16, QFont::DemiBold));
    layout->addWidget(plainLabel(shown("lathe.step_assemblyIntro"), 13));
    m_rows = new QListWidget;
    m_rows->setMaximumHeight(360);
    for (const StepBody& body : m_bodies) {
        const QString name = body.name.isEmpty() ? shown(stepBodyNoName(body)) : body.name;
        // Name and line go in through one arg() call, so a "%3" inside a body's name is not taken
        // for a placeholder.
        auto* item = new QListWidgetItem(
            QStringLiteral("(%1)  %2\n%3").arg(body.index).arg(name, shown(stepBodyLine(body))));
        m_rows->addItem(item);
    }
    connect(m_rows, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Row i stands for m_bodies[i] because the rows were added in that order. Sorting the list
        // or skipping a body would return the wrong one.
        m_chosen = m_bodies.at(static_cast<size_t>(m_rows->row(item)));
        accept();
    });
    layout->addWidget(m_rows);
    auto* cancel = new QPushButton(shown("lathe.step_cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttonRow({cancel}));
}

StepImportSummaryDialog::StepImportSummaryDialog(const StepAnalysis& a, QWidget* parent) : QDialog(parent)
{
    // Any other outcome gets the green success look; the dialog does not check that the part was
    // accepted.
    const bool reserve = a.outcome == StepOutcome::tornitoConRiserva;
    m_title = shown(reserve ? "lathe.step_reserveTitle" : "lathe.step_resultTitle");
    prepare(*this, 480, m_title);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(
        titleRow(reserve ? QStringLiteral("⚠") : QStringLiteral("✔"), reserve ? kOrange : kGreen, m_title));
    QVBoxLayout* content = scrollingContent(layout);
    // Shows a text and records it, so lines() follows the content's order. The title is not among
    // the lines.
    const auto add = [&](const QString& text, double points, int weight = QFont::Normal,
                         const char* colour = nullptr, bool mono = false) {
        QLabel* label = plainLabel(text, points, weight, colour);
        if (mono) {
            // This font replaces the one plainLabel set, weight included, and so needs its point
            // size again.
            QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            f.setPointSizeF(points);
            label->setFont(f);
            label->setContentsMargins(12, 0, 0, 0);
        }
        content->addWidget(label);
        m_lines << text;
    };
    if (!a.fileName.isEmpty())
        add(a.fileName, 13, QFont::Bold);
    if (!a.message.isEmpty())
        add(a.message, 12.5);
    for (const StepText& fact : stepSummaryFacts(a))
        add(QStringLiteral("• ") + shown(fact), 13);
    // A scale of 25.4 mm per unit reads "× 25.4".
    if (a.units.isScaled())
        add(core::tr(QStringLiteral("lathe.step_unitsNote"),
                     {{QStringLiteral("unita"), a.units.unitName},
                      {QStringLiteral("fattore"), formatStepNumber(a.units.mmPerUnit, 4)}}),
            12);
    if (reserve) {
        add(shown("lathe.step_reserveIntro"), 12.5, QFont::Normal, kOrange);
        for (const StepReserveFace& face : a.reserveFaces)
            add(shown(stepReserveFaceText(face)), 11, QFont::Normal, nullptr, true);
    }
    if (a.hasInexactCurves())
        add(core::tr(QStringLiteral("lathe.step_inexactNote"),
                     {{QStringLiteral("n"), qint64(a.inexactCurveCount)}}),
            12);
    add(shown("lathe.step_decisionsNote"), 12, QFont::Normal, "#757575");
    // Keeps a short text at the top instead of spreading it over the area's height.
    content->addStretch(1);
    auto* cancel = new QPushButton(shown("lathe.step_cancel"));
    // The explicit false tells Cancel from Escape, which reaches reject() directly and leaves
    // m_answer empty.
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_answer = false;
        reject();
    });
    m_open = new QPushButton(QStringLiteral("📐 ") + shown("lathe.step_openInCad"));
    m_open->setDefault(true);
    connect(m_open, &QPushButton::clicked, this, [this] {
        m_answer = true;
        accept();
    });
    layout->addLayout(buttonRow({cancel, m_open}));
}

StepRejectDialog::StepRejectDialog(const StepAnalysis& a, QWidget* parent) : QDialog(parent)
{
    m_title = shown(stepRejectTitle(a));
    prepare(*this, 480, m_title);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titleRow(QStringLiteral("⛔"), kRed, m_title));
    QVBoxLayout* content = scrollingContent(layout);
    const auto add
        = [&](const QString& text, double points, int weight = QFont::Normal, const char* colour = nullptr) {
              content->addWidget(plainLabel(text, points, weight, colour));
              m_lines << text;
          };
    if (!a.fileName.isEmpty())
        add(a.fileName, 13, QFont::Bold);
    if (!a.message.isEmpty())
        add(a.message, 12.5);
    for (const StepReason& reason : a.reasons) {
        // A reason without a text of its own here falls back to the words that came with it.
        const auto text = stepReasonText(reason);
        add(QStringLiteral("• ") + (text ? shown(*text) : reason.text), 13);
    }
    add(shown(stepRejectAdvice(a)), 12.5, QFont::Normal, "#757575");
    content->addStretch(1);
    auto* close = new QPushButton(shown("lathe.step_close"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttonRow({close}));
}

}  // namespace dorvilex::cad
