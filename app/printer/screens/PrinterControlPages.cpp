#include "app/printer/screens/PrinterControlPages.h"

#include "app/core/base/NumberText.h"
#include "app/printer/machine/PrinterMachine.h"
#include "app/printer/runner/PrinterProgram.h"
#include "app/ui/widgets/PlainTextLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace dorvilex::printer {

namespace {

constexpr char kAxes[4] = {'X', 'Y', 'Z', 'E'};

QString monospace(int px) { return QStringLiteral("font-family: monospace; font-size: %1px;").arg(px); }

// The page's column, clear of the tabs above it and the keys below.
QVBoxLayout* pageColumn(QWidget* page, const QString& name)
{
    page->setObjectName(name);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 4, 0, 4);
    return column;
}

void addTitle(QVBoxLayout* column, const QString& text, QWidget* page)
{
    auto* title = new QLabel(text, page);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(title);
}

}  // namespace

PrinterMdiPage::PrinterMdiPage(PrinterProgram& program, std::function<QString(const QString&)> tr,
                               QWidget* parent)
    : QWidget(parent), m_program(program), m_tr(std::move(tr))
{
    auto* column = pageColumn(this, QStringLiteral("printer_mdi_page"));
    // The hint over the line: as a placeholder it would be cut to the panel's width.
    auto* hint = new QLabel(m_tr(QStringLiteral("stampante.mdi_hint")), this);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    column->addWidget(hint);
    auto* row = new QHBoxLayout;
    m_line = new QLineEdit(this);
    m_line->setObjectName(QStringLiteral("printer_mdi_line"));
    // G-code reads left to right in every language.
    m_line->setLayoutDirection(Qt::LeftToRight);
    m_line->setStyleSheet(monospace(13));
    m_line->setPlaceholderText(QStringLiteral("G1 X10 F3000"));
    row->addWidget(m_line, 1);
    m_run = new QPushButton(m_tr(QStringLiteral("stampante.mdi_run")), this);
    m_run->setObjectName(QStringLiteral("printer_mdi_run"));
    row->addWidget(m_run);
    column->addLayout(row);
    m_answer = ui::wrappedPlainLabel(QStringLiteral("printer_mdi_answer"), this);
    column->addWidget(m_answer);
    addTitle(column, m_tr(QStringLiteral("stampante.mdi_history")), this);
    m_history = new QPlainTextEdit(this);
    m_history->setObjectName(QStringLiteral("printer_mdi_history"));
    m_history->setReadOnly(true);
    m_history->setLayoutDirection(Qt::LeftToRight);
    m_history->setStyleSheet(monospace(12));
    column->addWidget(m_history, 1);
    connect(m_line, &QLineEdit::returnPressed, this, [this] { runLine(); });
    connect(m_run, &QPushButton::clicked, this, [this] { runLine(); });
    m_sub = core::Subscription(m_program, [this] { refresh(); });
    refresh();
}

bool PrinterMdiPage::runLine()
{
    const QString text = m_line->text().trimmed();
    if (text.isEmpty())
        return false;
    const bool ran = m_program.runMdi(text.toStdString());
    if (ran)
        m_line->clear();
    refresh();
    return ran;
}

QString PrinterMdiPage::answerText() const { return m_answer->text(); }

void PrinterMdiPage::refresh()
{
    // A failure outranks the notice it may have left behind.
    const auto& said = m_program.error() ? m_program.error() : m_program.notice();
    m_answer->setText(said ? QString::fromStdString(*said) : QString());
    m_answer->setStyleSheet(m_program.error() ? QStringLiteral("color: #E53935;") : QString());
    const auto& history = m_program.mdiHistory();
    if (history.size() == m_shownHistory && (history.empty() || !m_history->document()->isEmpty()))
        return;
    // At most fifty short lines: written again whole.
    QStringList lines;
    for (const std::string& line : history)
        lines << QString::fromStdString(line);
    m_history->setPlainText(lines.join(QLatin1Char('\n')));
    m_history->moveCursor(QTextCursor::End);
    m_shownHistory = history.size();
}

PrinterPositionPage::PrinterPositionPage(PrinterMachine& machine, std::function<QString(const QString&)> tr,
                                         QWidget* parent)
    : QWidget(parent), m_machine(machine), m_tr(std::move(tr))
{
    auto* column = pageColumn(this, QStringLiteral("printer_position_page"));
    addTitle(column, m_tr(QStringLiteral("stampante.position_machine")), this);
    auto* figures = new QWidget(this);
    // Axis letters and figures read left to right in every language.
    figures->setLayoutDirection(Qt::LeftToRight);
    auto* grid = new QGridLayout(figures);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    for (int i = 0; i < 4; ++i) {
        auto* letter = new QLabel(QString(QLatin1Char(kAxes[i])), figures);
        letter->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
        m_values[i] = new QLabel(figures);
        m_values[i]->setObjectName(QStringLiteral("printer_position_") + QLatin1Char(kAxes[i]));
        m_values[i]->setTextFormat(Qt::PlainText);
        m_values[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_values[i]->setStyleSheet(monospace(22));
        grid->addWidget(letter, i, 0);
        grid->addWidget(m_values[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    column->addWidget(figures);
    m_unhomed = new QLabel(m_tr(QStringLiteral("stampante.position_unhomed")), this);
    m_unhomed->setObjectName(QStringLiteral("printer_position_unhomed"));
    m_unhomed->setWordWrap(true);
    m_unhomed->setStyleSheet(QStringLiteral("color: #FB8C00;"));
    column->addWidget(m_unhomed);
    column->addStretch(1);
    m_sub = core::Subscription(m_machine, [this] { refresh(); });
    refresh();
}

QString PrinterPositionPage::valueText(char axis) const
{
    for (int i = 0; i < 4; ++i)
        if (kAxes[i] == axis)
            return m_values[i]->text();
    return {};
}

bool PrinterPositionPage::homedNoticeShown() const { return !m_unhomed->isHidden(); }

void PrinterPositionPage::refresh()
{
    const double values[4] = {m_machine.x(), m_machine.y(), m_machine.z(), m_machine.e()};
    for (int i = 0; i < 4; ++i)
        m_values[i]->setText(QString::fromStdString(core::formatFixed(values[i], kAxes[i] == 'E' ? 2 : 3)));
    m_unhomed->setHidden(m_machine.homed());
}

}  // namespace dorvilex::printer
