#include "app/printer/screens/PrinterDroOverlay.h"

#include "app/core/base/NumberText.h"
#include "app/printer/machine/PrinterMachine.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace dorvilex::printer {

namespace {

struct Row {
    char letter;
    QRgb color;  // with its alpha: QColor reads no CSS rgba() text
    bool emphasised;
};

const Row kRows[6] = {{'X', 0xFFF44336, true},  {'Y', 0xFF44DD44, true},  {'Z', 0xFF3399FF, true},
                      {'T', 0x8AFFFFFF, false}, {'N', 0xFFFFAB40, false}, {'B', 0xFF69F0AE, false}};

QString degrees(double v) { return QString::fromStdString(core::formatFixed(v, 0)) + QStringLiteral("°"); }

}  // namespace

QString temperaturePair(double actual, double target)
{
    QString s = degrees(actual);
    if (target > 0)
        s += QStringLiteral(" / ") + degrees(target);
    return s;
}

PrinterDroOverlay::PrinterDroOverlay(PrinterMachine& machine, std::function<QString(const QString&)> tr,
                                     QWidget* parent)
    : QWidget(parent), m_machine(machine), m_tr(std::move(tr))
{
    setObjectName(QStringLiteral("printer_pos_overlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Figures and axis letters read left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 12, 8);
    column->setSpacing(2);
    auto* model = new QLabel(QStringLiteral("KWP-800"), this);
    model->setStyleSheet(QStringLiteral(
        "color: rgba(255,255,255,0.45); font-size: 10px; font-weight: 700; letter-spacing: 2px;"));
    column->addWidget(model);
    m_state = new QLabel(this);
    m_state->setTextFormat(Qt::PlainText);
    column->addWidget(m_state);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(1);
    grid->setColumnMinimumWidth(0, 16);
    int line = 0;
    for (int i = 0; i < 6; ++i) {
        const Row& r = kRows[i];
        if (i == 3) {
            auto* divider = new QWidget(this);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.12);"));
            grid->addWidget(divider, line++, 0, 1, 2);
        }
        auto* letter = new QLabel(QString(QLatin1Char(r.letter)), this);
        QColor c = QColor::fromRgba(r.color);
        c.setAlphaF(c.alphaF() * (r.emphasised ? 0.85 : 0.65));
        letter->setStyleSheet(
            QStringLiteral("color: %1; font-weight: 700; font-size: 11px;").arg(c.name(QColor::HexArgb)));
        auto* value = new QLabel(this);
        value->setTextFormat(Qt::PlainText);
        value->setObjectName(QStringLiteral("printer_pos_overlay_") + QChar::fromLatin1(r.letter).toLower());
        value->setStyleSheet(r.emphasised
                                 ? QStringLiteral("color: white; font-size: 13px; font-family: monospace;")
                                 : QStringLiteral("color: %1; font-size: 11px; font-family: monospace;")
                                       .arg(QColor::fromRgba(r.color).name(QColor::HexArgb)));
        grid->addWidget(letter, line, 0);
        grid->addWidget(value, line++, 1);
        m_values[i] = value;
    }
    column->addLayout(grid);
    m_sub = core::Subscription(m_machine, [this] { refresh(); });
    refresh();
}

QString PrinterDroOverlay::stateText() const { return m_state->isVisible() ? m_state->text() : QString(); }

QString PrinterDroOverlay::valueText(char row) const
{
    for (int i = 0; i < 6; ++i)
        if (kRows[i].letter == row)
            return m_values[i]->text();
    return {};
}

void PrinterDroOverlay::refresh()
{
    const PrinterMachine& m = m_machine;
    if (!m.powerOn()) {
        m_state->setObjectName(QStringLiteral("printer_pos_overlay_off"));
        m_state->setText(m_tr(QStringLiteral("stampante.status_off")));
        m_state->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.38); font-size: 11px;"));
        m_state->setVisible(true);
    } else if (!m.homed()) {
        const bool homing = m.homing();
        m_state->setObjectName(homing ? QStringLiteral("printer_pos_overlay_homing")
                                      : QStringLiteral("printer_pos_overlay_not_homed"));
        m_state->setText(m_tr(homing ? QStringLiteral("stampante.status_homing")
                                     : QStringLiteral("stampante.status_notHomed")));
        m_state->setStyleSheet(homing ? QStringLiteral("color: #40C4FF; font-size: 11px;")
                                      : QStringLiteral("color: #FFAB40; font-size: 11px;"));
        m_state->setVisible(true);
    } else {
        m_state->clear();
        m_state->setVisible(false);
    }
    const int t = m.activeTool();
    const auto mm = [](double v) { return QString::fromStdString(core::formatFixed(v, 3)); };
    m_values[0]->setText(mm(m.x()));
    m_values[1]->setText(mm(m.y()));
    m_values[2]->setText(mm(m.z()));
    m_values[3]->setText(QStringLiteral("T%1").arg(t));
    m_values[4]->setText(temperaturePair(m.nozzleTemperature(t), m.nozzleTarget(t)));
    m_values[5]->setText(temperaturePair(m.bedTemperature(), m.bedTarget()));
    adjustSize();
}

void PrinterDroOverlay::paintEvent(QPaintEvent*)
{
    // A black fill at 22 % and a thin white border at 10 % over the view.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    p.setBrush(QColor(0, 0, 0, 56));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

}  // namespace dorvilex::printer
