#include "app/milling/panel/screens/MillingPanelPages.h"

#include "app/cnc/panel_screens/MonitorFrame.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/panel/controller/MillingPanelController.h"
#include "app/milling/panel/controller/MillingPanelPages.h"
#include "app/milling/runner/MillingProgramRunner.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace dorvilex::milling::panel_screens {
namespace {

const QColor kAccent(QStringLiteral("#2ECC71"));
const QColor kGreyBlue(QStringLiteral("#8FA3BF"));
const QColor kCaption(QStringLiteral("#7F8C9A"));
constexpr int kLineHeight = 18;  // size 13 at 1.4

QColor rgb(std::uint32_t v) { return QColor::fromRgb(v); }

QString editorStyle()
{
    return QStringLiteral("QPlainTextEdit { background: transparent; border: none; color: #8FA3BF; "
                          "selection-background-color: #1E3A8A; }");
}

}  // namespace

// Lines of a program in the line style: one row each, cut with an ellipsis,
// the highlighted one bold and green on a faint green band.
class LinesView : public QWidget {
public:
    explicit LinesView(QWidget* parent) : QWidget(parent) {}

    void setLines(std::vector<std::string> lines, std::optional<int> highlighted, double scroll)
    {
        m_lines = std::move(lines);
        m_highlighted = highlighted;
        m_scroll = scroll;
        clampScroll();
        update();
    }
    const std::vector<std::string>& lines() const { return m_lines; }
    std::optional<int> highlighted() const { return m_highlighted; }
    double scroll() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Program text reads left to right in every language; the painter
        // otherwise takes the application's direction.
        p.setLayoutDirection(Qt::LeftToRight);
        const QFont regular = cnc::monitorFont(13);
        const QFont bold = cnc::monitorFont(13, true);
        const int w = width() - 8;
        for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
            const double top = i * kLineHeight - m_scroll;
            if (top + kLineHeight < 0)
                continue;
            if (top > height())
                break;
            const QRectF row(0, top, width(), kLineHeight);
            const bool lit = m_highlighted && *m_highlighted == i;
            if (lit) {
                QColor band = kAccent;
                band.setAlphaF(0.12);
                p.fillRect(row, band);
            }
            p.setFont(lit ? bold : regular);
            p.setPen(lit ? kAccent : kGreyBlue);
            QString text = QString::fromStdString(m_lines[static_cast<std::size_t>(i)]);
            if (text.isEmpty())
                text = QStringLiteral(" ");
            text = p.fontMetrics().elidedText(text, Qt::ElideRight, w);
            p.drawText(row.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextForceLeftToRight,
                       text);
        }
    }
    void wheelEvent(QWheelEvent* event) override
    {
        m_scroll -= event->angleDelta().y() / 120.0 * 3 * kLineHeight;
        clampScroll();
        update();
    }

private:
    void clampScroll()
    {
        const double max = std::max(0.0, static_cast<double>(m_lines.size()) * kLineHeight - height());
        m_scroll = std::clamp(m_scroll, 0.0, max);
    }

    std::vector<std::string> m_lines;
    std::optional<int> m_highlighted;
    double m_scroll = 0.0;
};

// Work and machine coordinates on the left, the machine's values on the right.
class PositionView : public QWidget {
public:
    PositionView(MillingState& state, QWidget* parent) : QWidget(parent), m_state(state) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const MillingMachineConfig& config = m_state.machineConfig();
        const std::vector<panel::PositionRow> rows = panel::positionRows(m_state);
        const double leftW = width() * 3.0 / 5.0;
        const int lines = 2 + 2 * static_cast<int>(rows.size());
        const double lineH = std::min(20.0, height() / static_cast<double>(lines));
        const double scale = std::clamp(lineH / 20.0, 0.6, 1.0);
        QFont heading = cnc::monitorFont(static_cast<int>(10 * scale), true);
        QFont letter = font();
        letter.setBold(true);
        letter.setPixelSize(std::max(8, static_cast<int>(13 * scale)));
        const QFont value = cnc::monitorFont(std::max(8, static_cast<int>(13 * scale)));
        double y = 0;
        const auto block = [&](const char* title, bool work) {
            p.setFont(heading);
            p.setPen(kCaption);
            p.drawText(QRectF(4, y, leftW - 8, lineH), Qt::AlignVCenter | Qt::AlignLeft,
                       QString::fromLatin1(title));
            y += lineH;
            for (const panel::PositionRow& r : rows) {
                p.setFont(letter);
                p.setPen(rgb(panel::axisColor(config, r.letter)));
                p.drawText(QRectF(8, y, 24, lineH), Qt::AlignVCenter | Qt::AlignLeft,
                           QString::fromStdString(r.letter));
                p.setFont(value);
                p.setPen(Qt::white);
                p.drawText(QRectF(32, y, leftW - 40, lineH), Qt::AlignVCenter | Qt::AlignRight,
                           QString::fromStdString(panel::axisValueText(work ? r.work : r.machine)));
                y += lineH;
            }
        };
        block("ASSOLUTA", true);
        block("MACCHINA", false);

        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.drawLine(QPointF(leftW, 4), QPointF(leftW, height() - 4));

        const MillingMachineStatus& st = m_state.machineStatus();
        const int load = st.machineLoad();
        const QColor loadColour
            = panel::loadBand(load) == panel::LoadBand::critical ? QColor(QStringLiteral("#F44336"))
              : panel::loadBand(load) == panel::LoadBand::high   ? QColor(QStringLiteral("#FF9800"))
                                                                 : QColor(QStringLiteral("#00BCD4"));
        const struct {
            QString caption;
            QString value;
            QColor colour;
        } values[] = {
            {core::tr(QStringLiteral("fresa.pv_partCount")),
             core::tr(QStringLiteral("fresa.pm_pieces"), {{QStringLiteral("pieceCount"), st.pieceCount()}}),
             Qt::white},
            {core::tr(QStringLiteral("fresa.pm_cycleTime")),
             QString::fromStdString(panel::formatCycleTime(st.cycleTimeMs())), kAccent},
            {QStringLiteral("T. TOTALE"),
             QString::fromStdString(panel::formatWorkingTime(st.totalWorkingTimeMs())), kGreyBlue},
            {QStringLiteral("SLM"), QString::number(load) + QStringLiteral(" %"), loadColour},
            {QStringLiteral("F"), QString::fromStdString(panel::feedText(m_state)),
             QColor(QStringLiteral("#4CAF50"))},
            {QStringLiteral("S"), QString::fromStdString(panel::speedText(m_state)),
             QColor(QStringLiteral("#FF9800"))},
        };
        const double slot = height() / 6.0;
        QFont caption = font();
        caption.setPixelSize(8);
        QFont number = cnc::monitorFont(10, true);
        for (int i = 0; i < 6; ++i) {
            const QRectF area(leftW + 8, i * slot, width() - leftW - 12, slot);
            p.setFont(caption);
            p.setPen(kCaption);
            p.drawText(area.adjusted(0, 0, 0, -slot / 2), Qt::AlignBottom | Qt::AlignLeft,
                       p.fontMetrics().elidedText(values[i].caption, Qt::ElideRight,
                                                  static_cast<int>(area.width())));
            p.setFont(number);
            p.setPen(values[i].colour);
            p.drawText(
                area.adjusted(0, slot / 2, 0, 0), Qt::AlignTop | Qt::AlignLeft,
                p.fontMetrics().elidedText(values[i].value, Qt::ElideRight, static_cast<int>(area.width())));
        }
    }

private:
    MillingState& m_state;
};

namespace {

// The dark rounded ground of the screen.
class ScreenFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(QStringLiteral("#2A6FBF")), 1.5));
        p.setBrush(QColor::fromRgb(cnc::kMonitorGround));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
};

QPlainTextEdit* ownEditor(QWidget* parent, const QString& name)
{
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(name);
    return e;
}

void styleEditor(QPlainTextEdit* e)
{
    e->setFrameShape(QFrame::NoFrame);
    e->setFont(cnc::monitorFont(13));
    e->setStyleSheet(editorStyle() + cnc::darkListStyle());
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, kGreyBlue);
    e->setPalette(pal);
    e->setCursorWidth(2);
}

}  // namespace

MillingPanelPages::MillingPanelPages(MillingState& state, MillingProgramRunner& runner, QWidget* parent)
    : QWidget(parent), m_state(state), m_runner(runner)
{
    setObjectName(QStringLiteral("millingPanelPages"));
    setLayoutDirection(Qt::LeftToRight);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(3);
    m_badge = new cnc::TitleBadge(this);
    outer->addWidget(m_badge, 0, Qt::AlignLeft);
    auto* frame = new ScreenFrame(this);
    outer->addWidget(frame, 1);
    m_stack = new QStackedLayout(frame);
    m_stack->setContentsMargins(8, 6, 8, 6);

    m_graphic = new LinesView(frame);
    m_graphic->setObjectName(QStringLiteral("millingGraphicLines"));
    m_programList = new LinesView(frame);
    m_programList->setObjectName(QStringLiteral("millingProgramLines"));
    m_editHolder = new QWidget(frame);
    (new QVBoxLayout(m_editHolder))->setContentsMargins(0, 0, 0, 0);
    m_position = new PositionView(state, frame);
    m_savedHolder = new QWidget(frame);
    (new QVBoxLayout(m_savedHolder))->setContentsMargins(0, 0, 0, 0);
    m_mdiHolder = new QWidget(frame);
    (new QVBoxLayout(m_mdiHolder))->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(m_graphic), static_cast<QWidget*>(m_programList), m_editHolder,
                       static_cast<QWidget*>(m_position), m_savedHolder, m_mdiHolder})
        m_stack->addWidget(w);

    m_ownProgram = ownEditor(m_editHolder, QStringLiteral("millProgramEditor"));
    m_ownMdi = ownEditor(m_mdiHolder, QStringLiteral("millMdiEditor"));
    setProgramEditor(nullptr);
    setMdiEditor(nullptr);

    m_subs.emplace_back(state, [this] { rebuild(); });
    m_subs.emplace_back(runner, [this] { rebuild(); });
    rebuild();
}

MillingPanelPages::~MillingPanelPages()
{
    m_subs.clear();
    // The workspace's editors and list go back to no parent of ours.
    for (QWidget* w :
         {static_cast<QWidget*>(m_program.data()), static_cast<QWidget*>(m_mdi.data()), m_saved.data()})
        if (w && w != m_ownProgram && w != m_ownMdi) {
            w->hide();
            w->setParent(nullptr);
        }
}

void MillingPanelPages::setProgramEditor(QPlainTextEdit* editor)
{
    if (m_program)
        disconnect(m_program, nullptr, this, nullptr);
    if (m_program && m_program != m_ownProgram) {
        m_program->hide();
        m_program->setParent(nullptr);
    }
    m_program = editor ? editor : m_ownProgram;
    m_ownProgram->setVisible(m_program == m_ownProgram);
    styleEditor(m_program);
    m_program->setParent(m_editHolder);
    m_editHolder->layout()->addWidget(m_program);
    m_program->show();
    connect(m_program, &QPlainTextEdit::textChanged, this, [this] {
        if (m_page == panel::graphicPage || m_page == panel::programPage)
            rebuild();
    });
    rebuild();
}

void MillingPanelPages::setMdiEditor(QPlainTextEdit* editor)
{
    if (m_mdi && m_mdi != m_ownMdi) {
        m_mdi->hide();
        m_mdi->setParent(nullptr);
    }
    m_mdi = editor ? editor : m_ownMdi;
    m_ownMdi->setVisible(m_mdi == m_ownMdi);
    styleEditor(m_mdi);
    m_mdi->setPlaceholderText(core::tr(QStringLiteral("fresa.pm_mdiHint")));
    m_mdi->setParent(m_mdiHolder);
    m_mdiHolder->layout()->addWidget(m_mdi);
    m_mdi->show();
}

void MillingPanelPages::setSavedProgramsView(QWidget* view)
{
    if (m_saved && m_saved != view)
        m_saved->deleteLater();
    m_saved = view;
    if (view) {
        view->setParent(m_savedHolder);
        m_savedHolder->layout()->addWidget(view);
        view->show();
    }
}

void MillingPanelPages::setPage(int page)
{
    m_page = page;
    rebuild();
}

QString MillingPanelPages::title() const
{
    const QString label = QString::fromStdString(panel::machineLabel(m_state.machineConfig()));
    if (panel::shownPage(m_page) == panel::savedPage)
        return core::tr(QStringLiteral("fresa.pm_savedPrograms"), {{QStringLiteral("machine"), label}});
    return label + QString::fromStdString(panel::pageTitleSuffix(m_page));
}

std::vector<std::string> MillingPanelPages::shownLines() const
{
    return panel::shownPage(m_page) == panel::programPage ? m_programList->lines() : m_graphic->lines();
}

std::optional<int> MillingPanelPages::highlightedRow() const
{
    return panel::shownPage(m_page) == panel::programPage ? m_programList->highlighted()
                                                          : m_graphic->highlighted();
}

double MillingPanelPages::programScroll() const { return m_programList->scroll(); }

void MillingPanelPages::rebuild()
{
    const int page = panel::shownPage(m_page);
    m_badge->setText(title());
    m_stack->setCurrentIndex(page);
    const std::string text = m_program ? m_program->toPlainText().toStdString() : std::string();
    if (page == panel::graphicPage) {
        const std::vector<std::string> all = panel::programLines(m_runner, text);
        const std::optional<int> current = panel::currentLine(m_runner);
        const panel::LineWindow w = panel::graphicWindow(static_cast<int>(all.size()), current);
        std::vector<std::string> shown(all.begin() + w.first, all.begin() + w.end);
        std::optional<int> lit;
        if (current && *current >= w.first && *current < w.end)
            lit = *current - w.first;
        m_graphic->setLines(std::move(shown), lit, 0.0);
    } else if (page == panel::programPage) {
        std::vector<std::string> all = panel::programLines(m_runner, text);
        const std::optional<int> current = panel::currentLine(m_runner);
        if (current && *current >= 0 && *current < static_cast<int>(all.size()))
            all[static_cast<std::size_t>(*current)] = "▶ " + all[static_cast<std::size_t>(*current)];
        m_programList->setLines(std::move(all), current, panel::programScrollOffset(current));
    } else if (page == panel::positionPage) {
        m_position->update();
    }
}

// --- the editors as the keyboard reaches them -----------------------------------------

QPlainTextEdit* PlainTextEditors::editor(cnc::EditorSlot slot) const
{
    return slot == cnc::EditorSlot::mdi1 || slot == cnc::EditorSlot::mdi2 ? m_mdi.data() : m_program.data();
}

cnc::EditorText PlainTextEditors::read(cnc::EditorSlot slot) const
{
    QPlainTextEdit* e = editor(slot);
    if (!e)
        return {};
    const QTextCursor c = e->textCursor();
    return {e->toPlainText(), c.anchor(), c.position()};
}

void PlainTextEditors::write(cnc::EditorSlot slot, const cnc::EditorText& text)
{
    QPlainTextEdit* e = editor(slot);
    if (!e)
        return;
    if (e->toPlainText() != text.text)
        e->setPlainText(text.text);
    QTextCursor c = e->textCursor();
    const int n = static_cast<int>(text.text.size());
    c.setPosition(std::clamp(text.base < 0 ? n : text.base, 0, n));
    c.setPosition(std::clamp(text.extent < 0 ? n : text.extent, 0, n), QTextCursor::KeepAnchor);
    e->setTextCursor(c);
    e->ensureCursorVisible();
}

void PlainTextEditors::focus(std::optional<cnc::EditorSlot> slot)
{
    if (slot) {
        if (QPlainTextEdit* e = editor(*slot))
            e->setFocus();
    } else if (QPlainTextEdit* e = editor(cnc::EditorSlot::program1); e && e->hasFocus()) {
        e->clearFocus();
    }
}

}  // namespace dorvilex::milling::panel_screens
