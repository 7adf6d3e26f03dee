/*
 * Builds the two static pieces that describe the machine: the info page and the small badge. The
 * page walks a constant table, turns each entry into a label and value pair in a grid, and stacks
 * that grid with two text blocks as cards inside a scroll area. The badge puts a logo, a model
 * name that shortens with its column and a firmware line side by side. Both read their
 * translations once, while being constructed, and keep no link to the translator, so a new
 * language needs new widgets.
 */
#include "app/printer/screens/PrinterInfoSheet.h"

#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/StyledPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::printer {

// The order here is the order on screen, and the position also becomes the number in each value's
// object name. The bound matches the extern declaration: with fewer than nine entries the rest
// would hold null pointers, which the constructor's loop dereferences.
const PrinterSheetRow kPrinterDataSheet[9] = {
    {"stampante.info_model", "DORVILEX KWP-800"},
    {"stampante.info_type", ""},
    {"stampante.info_volume", "800 × 800 × 900 mm"},
    {"stampante.info_bed", "920 × 920 mm"},
    {"stampante.info_nozzles", "2 × Ø 1,0 mm (T0 / T1)"},
    {"stampante.info_maxNozzle", "300 °C"},
    {"stampante.info_maxBed", "120 °C"},
    {"stampante.info_filament", "Ø 1,75 mm"},
    {"stampante.info_firmware", "Marlin 2.x"},
};

namespace {

// A figure with its unit keeps its own order inside a right-to-left line.
QString isolatedLtr(const QString& text) { return QChar(0x2066) + text + QChar(0x2069); }

// A one-line label cut with an ellipsis when its column is narrow.
class ElidedLabel final : public QLabel {
public:
    // The full text is set first so that the label has content before its first resize.
    ElidedLabel(const QString& full, QWidget* parent) : QLabel(parent), m_full(full)
    {
        setTextFormat(Qt::PlainText);
        setText(full);
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QLabel::resizeEvent(e);
        // Cuts from m_full and not from the text now shown, so a column that widens again gets
        // back the letters it lost.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

// Plain text format keeps Qt from reading markup into a translated string. Word wrap lets long
// translations grow downwards instead of widening the panel.
QLabel* plain(const QString& text, const QString& style, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    return l;
}

// Takes over content, which may arrive without a parent: from here on the box owns and deletes it.
QWidget* card(const QString& title, QWidget* content, QWidget* parent)
{
    auto* box
        = ui::styledPanel(QStringLiteral("printerInfoCard"),
                          QStringLiteral("#printerInfoCard { background: #111a2b; border: 1px solid #22304a;"
                                         " border-radius: 10px; }"),
                          parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 12);
    column->addWidget(
        plain(title, QStringLiteral("color: #4DA3FF; font-weight: 700; font-size: 13px;"), box));
    content->setParent(box);
    column->addWidget(content);
    return box;
}

}  // namespace

PrinterInfoSheet::PrinterInfoSheet(std::function<QString(const QString&)> tr, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("printerInfoSheet"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#printerInfoSheet { background: #0b1220; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(
        plain(tr(QStringLiteral("stampante.menu_info")),
              QStringLiteral("color: white; font-weight: 700; font-size: 16px; padding: 10px 8px;"), this));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A scroll bar that is always there keeps the viewport's width constant, so the wrapped labels
    // do not reflow when the content's height changes.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* body = new QWidget(scroll);
    body->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 0, 8, 8);
    column->setSpacing(10);

    // Has no parent until card() adopts it further down.
    auto* rows = new QWidget;
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 4, 0, 0);
    // The labels get four parts of the spare width and the values five.
    grid->setColumnStretch(0, 4);
    grid->setColumnStretch(1, 5);
    int r = 0;
    for (const PrinterSheetRow& row : kPrinterDataSheet) {
        // Tests the first character, so "" picks the translated text while "120 °C" is shown as
        // stored. Only stored values are isolated; the translated one follows the direction of its
        // language.
        const QString value = *row.value ? isolatedLtr(QString::fromUtf8(row.value))
                                         : tr(QStringLiteral("stampante.info_type_value"));
        auto* label = plain(tr(QString::fromLatin1(row.labelKey)), QStringLiteral("color: #8A9BB4;"), rows);
        auto* shown = plain(value, QStringLiteral("color: white;"), rows);
        shown->setObjectName(QStringLiteral("printer_info_value_%1").arg(r));
        grid->addWidget(label, r, 0);
        grid->addWidget(shown, r, 1);
        ++r;
    }
    column->addWidget(card(tr(QStringLiteral("stampante.info_machine")), rows, body));
    column->addWidget(card(tr(QStringLiteral("stampante.info_simulated")),
                           plain(tr(QStringLiteral("stampante.info_simulated_text")),
                                 QStringLiteral("color: #D5DEEA;"), nullptr),
                           body));
    column->addWidget(card(
        tr(QStringLiteral("stampante.info_limits")),
        plain(tr(QStringLiteral("stampante.info_limits_text")), QStringLiteral("color: #D5DEEA;"), nullptr),
        body));
    // Takes up the spare height so that the cards keep their own height at the top of a tall
    // panel.
    column->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
}

PrinterMachineBadge::PrinterMachineBadge(std::function<QString(const QString&)> tr, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("printer_machine_badge"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#printer_machine_badge { background: #0f1726; border: 1px solid #22304a;"
                                 " border-radius: 8px; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(8);
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("printer_machine_badge_logo"));
    const QPixmap image(ui::assetFile(QStringLiteral("assets/logos/vexmor21.png")));
    // Recorded before the pixmap is chosen, because the label holds an image in either case and
    // could not tell a caller which one it got.
    m_logoLoaded = !image.isNull();
    logo->setPixmap(m_logoLoaded ? image.scaledToHeight(18, Qt::SmoothTransformation)
                                 : ui::renderSvg(QStringLiteral("assets/icons/navbar/stampante/box3d.svg"),
                                                 QColor(0x2f, 0x7d, 0xe1), 18, devicePixelRatioF()));
    row->addWidget(logo);
    const QString name = QStringLiteral("DORVILEX KWP-800");
    auto* model = new ElidedLabel(name, this);
    model->setObjectName(QStringLiteral("printer_machine_badge_model"));
    model->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
    model->setMinimumWidth(20);
    // Ignored drops the text's own width from the layout, so the name yields space down to 20
    // pixels and ElidedLabel cuts it. The tooltip keeps the whole name within reach.
    model->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    model->setToolTip(name);
    row->addWidget(model, 1);
    auto* firmware = new QLabel(tr(QStringLiteral("stampante.firmware")) + QLatin1Char(' ')
                                    + isolatedLtr(QStringLiteral("Marlin 2.x")),
                                this);
    firmware->setTextFormat(Qt::PlainText);
    firmware->setStyleSheet(QStringLiteral("color: #8A9BB4;"));
    row->addWidget(firmware);
}

}  // namespace dorvilex::printer
