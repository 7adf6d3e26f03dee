#include "app/milling/programs_screens/SavedProgramListView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/programs_screens/ProgramDialogs.h"
#include "app/milling/programs_screens/SavedProgramsList.h"
#include "app/ui/widgets/AssetIcon.h"

namespace dorvilex::milling {

namespace {

QColor color(ui::Argb argb) { return QColor::fromRgba(argb); }

QFont pixelFont(const QFont& base, int pixelSize)
{
    QFont f = base;
    f.setPixelSize(pixelSize);
    return f;
}

constexpr int kSpacing = 10;
constexpr int kIcon = 22;
constexpr int kDeleteButton = 34;
constexpr int kLoadIcon = 16;
constexpr int kLoadPadX = 12;
constexpr int kLoadPadY = 6;
constexpr int kLoadIconGap = 4;
constexpr int kLineSpacing = 2;

QFont loadFont(const QFont& base)
{
    QFont f = base;
    f.setWeight(QFont::DemiBold);
    return f;
}

}  // namespace

// --- model -------------------------------------------------------------------------------

void SavedProgramListModel::setSelectedName(std::optional<QString> name)
{
    const std::optional<QString> before = std::exchange(m_selected, std::move(name));
    for (int i = 0; i < rowCount(); ++i) {
        const QString& entry = m_records[std::size_t(i)].name;
        if ((entry == before) != (entry == m_selected))
            emit dataChanged(index(i), index(i), {selectedRole});
    }
}

int SavedProgramListModel::selectedRow() const
{
    if (!m_selected)
        return -1;
    return firstRow([&](const StoredMillingProgram& program) { return program.name == *m_selected; });
}

QVariant SavedProgramListModel::roleData(const StoredMillingProgram& program, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return program.name;
    case previewRole:
        return program.previewLine;
    case dateRole:
        return MillingSavedProgramsList::formatDate(program.created);
    case selectedRole:
        return m_selected == program.name;
    default:
        return {};
    }
}

// --- delegate ----------------------------------------------------------------------------

SavedProgramDelegate::SavedProgramDelegate(const ui::AppPalette& palette, QObject* parent)
    : QStyledItemDelegate(parent), m_palette(palette)
{
}

QString SavedProgramDelegate::loadText() const { return core::tr(QStringLiteral("fresa.pl_load")); }

QFont SavedProgramDelegate::monoFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies(
        {QStringLiteral("Geist Mono"), QStringLiteral("JetBrains Mono"), QStringLiteral("monospace")});
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

const QPixmap& SavedProgramDelegate::icon(const QString& name, const QColor& tint, int size,
                                          qreal ratio) const
{
    const QString key = name + QLatin1Char('|') + tint.name(QColor::HexArgb) + QLatin1Char('|')
                        + QString::number(size) + QLatin1Char('|') + QString::number(ratio);
    for (const auto& [k, pixmap] : m_icons)
        if (k == key)
            return pixmap;
    m_icons.emplace_back(key, ui::assetIconPixmap(programIconPath(name), tint, size, ratio));
    return m_icons.back().second;
}

const SavedProgramDelegate::Fonts& SavedProgramDelegate::fonts(const QFont& base) const
{
    if (!m_fonts || m_fonts->base != base) {
        Fonts f;
        f.base = base;
        f.name = monoFont(14, true);
        f.preview = monoFont(11, false);
        f.date = pixelFont(base, 11);
        f.nameHeight = QFontMetrics(f.name).height();
        f.previewHeight = QFontMetrics(f.preview).height();
        f.dateHeight = QFontMetrics(f.date).height();
        m_fonts = f;
    }
    return *m_fonts;
}

SavedProgramDelegate::Parts SavedProgramDelegate::parts(const QStyleOptionViewItem& option,
                                                        const QModelIndex& index) const
{
    // Laid out left to right, then mirrored for a right-to-left view.
    const auto [frame, inner] = ui::CardBox::layout(option.rect, kGap);
    Parts p;
    p.frame = frame;
    p.icon = QRect(inner.left(), inner.top(), kIcon, kIcon);
    int textRight = inner.right();
    if (index.data(SavedProgramListModel::selectedRole).toBool()) {
        const QFontMetrics fm(loadFont(option.font));
        const int loadWidth = 2 * kLoadPadX + kLoadIcon + kLoadIconGap + fm.horizontalAdvance(loadText());
        const int loadHeight = std::max(kLoadIcon, fm.height()) + 2 * kLoadPadY;
        p.load = QRect(inner.right() + 1 - loadWidth, inner.center().y() + 1 - loadHeight / 2, loadWidth,
                       loadHeight);
        p.remove = QRect(p.load.left() - kSpacing - kDeleteButton, inner.center().y() + 1 - kDeleteButton / 2,
                         kDeleteButton, kDeleteButton);
        textRight = p.remove.left() - kSpacing - 1;
    }
    const int textLeft = p.icon.right() + 1 + kSpacing;
    const int width = std::max(0, textRight - textLeft + 1);
    int y = inner.top();
    const Fonts& f = fonts(option.font);
    const int nameHeight = f.nameHeight;
    p.name = QRect(textLeft, y, width, nameHeight);
    y += nameHeight + kLineSpacing;
    if (!index.data(SavedProgramListModel::previewRole).toString().isEmpty()) {
        const int h = f.previewHeight;
        p.preview = QRect(textLeft, y, width, h);
        y += h + kLineSpacing;
    }
    p.date = QRect(textLeft, y, width, f.dateHeight);
    ui::CardBox::mirror(option, frame, {&p.icon, &p.name, &p.preview, &p.date, &p.remove, &p.load});
    return p;
}

QSize SavedProgramDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // One height whether selected or not: a tap repaints, it does not lay out again.
    const Fonts& f = fonts(option.font);
    int column = f.nameHeight + kLineSpacing + f.dateHeight;
    if (!index.data(SavedProgramListModel::previewRole).toString().isEmpty())
        column += f.previewHeight + kLineSpacing;
    const int content = std::max({column, kIcon, kDeleteButton});
    return {option.rect.width(), ui::CardBox::rowHeight(content, kGap)};
}

void SavedProgramDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    const Parts p = parts(option, index);
    const bool selected = index.data(SavedProgramListModel::selectedRole).toBool();
    const QColor accent = color(m_palette.accent());
    const qreal ratio = ui::CardBox::pixelRatio(painter);
    ui::CardBox::beginPaint(painter);

    QColor fill = accent;
    fill.setAlpha(m_palette.dark() ? 60 : 28);
    ui::CardBox::drawFrame(painter, p.frame, selected ? accent : color(m_palette.borderSoft()),
                           selected ? QBrush(fill) : QBrush(Qt::NoBrush));

    painter->drawPixmap(
        p.icon.topLeft(),
        icon(QStringLiteral("description"), selected ? accent : color(m_palette.textMuted()), kIcon, ratio));

    const auto line = [&](const QRect& r, const QFont& font, const QColor& pen, const QString& text) {
        // Kept to the start of its own writing, as a label keeps it: a Latin
        // name to the left of a right-to-left entry too.
        const Qt::Alignment start
            = QStyle::visualAlignment(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, Qt::AlignLeft)
              | Qt::AlignVCenter;
        painter->setFont(font);
        painter->setPen(pen);
        painter->drawText(r, int(start), QFontMetrics(font).elidedText(text, Qt::ElideRight, r.width()));
    };
    const Fonts& f = fonts(option.font);
    line(p.name, f.name, color(m_palette.textPrimary()), index.data(Qt::DisplayRole).toString());
    if (!p.preview.isNull())
        line(p.preview, f.preview, color(m_palette.accentGreen()),
             index.data(SavedProgramListModel::previewRole).toString());
    line(p.date, f.date, color(m_palette.textMuted()),
         index.data(SavedProgramListModel::dateRole).toString());

    if (selected) {
        if (p.remove.contains(m_hover)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(127, 127, 127, 40));
            painter->drawEllipse(p.remove);
        }
        const QPixmap& bin = icon(QStringLiteral("delete"), color(m_palette.danger()), 20, ratio);
        painter->drawPixmap(p.remove.topLeft() + QPoint(7, 7), bin);

        painter->setPen(Qt::NoPen);
        painter->setBrush(accent);
        painter->drawRoundedRect(p.load, 8, 8);
        // Icon then text, centred together, the icon on the reading side's start.
        const QFont font = loadFont(option.font);
        const QString text = loadText();
        const int textWidth = QFontMetrics(font).horizontalAdvance(text);
        const int total = kLoadIcon + kLoadIconGap + textWidth;
        const int left = p.load.left() + (p.load.width() - total) / 2;
        QRect play(left, p.load.center().y() + 1 - kLoadIcon / 2, kLoadIcon, kLoadIcon);
        QRect label(left + kLoadIcon + kLoadIconGap, p.load.top(), textWidth, p.load.height());
        play = QStyle::visualRect(option.direction, p.load, play);
        label = QStyle::visualRect(option.direction, p.load, label);
        painter->drawPixmap(play.topLeft(), icon(QStringLiteral("play"), Qt::white, kLoadIcon, ratio));
        painter->setFont(font);
        painter->setPen(Qt::white);
        painter->drawText(label, Qt::AlignCenter, text);
    }
    painter->restore();
}

// --- view --------------------------------------------------------------------------------

SavedProgramListView::SavedProgramListView(SavedProgramListModel* model, SavedProgramDelegate* delegate,
                                           int longPressMs, QWidget* parent)
    : CardListOf(QStringLiteral("programRows"), model, delegate, parent), m_hold(new QTimer(this))
{
    setFocusPolicy(Qt::StrongFocus);
    m_hold->setSingleShot(true);
    m_hold->setInterval(longPressMs);
    connect(m_hold, &QTimer::timeout, this, [this] {
        m_held = true;
        if (m_pressed >= 0)
            emit longPressed(m_pressed);
    });
}

namespace {

// Which of the selected entry's buttons is under the point: 1 delete, 2 load.
int buttonAt(const SavedProgramDelegate::Parts& parts, const QPoint& point)
{
    if (parts.remove.contains(point))
        return 1;
    if (parts.load.contains(point))
        return 2;
    return 0;
}

}  // namespace

void SavedProgramListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return CardListOf::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    m_pressed = indexAt(at).row();
    m_held = false;
    // A press on a button is the button's: no long press runs under it.
    if (m_pressed >= 0 && buttonAt(cardParts(m_pressed), at) == 0)
        m_hold->start();
}

void SavedProgramListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return CardListOf::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    const int row = indexAt(at).row();
    const int pressed = std::exchange(m_pressed, -1);
    if (row < 0 || row != pressed)
        return m_hold->stop();
    const SavedProgramDelegate::Parts parts = cardParts(row);
    if (const int button = buttonAt(parts, at)) {
        if (!m_held)
            emit(button == 1 ? longPressed(row) : doubleTapped(row));
        return;
    }
    const bool wasHeld = m_held || !m_hold->isActive();
    m_hold->stop();
    if (!wasHeld)
        emit tapped(row);
}

void SavedProgramListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return CardListOf::mouseDoubleClickEvent(event);
    const QPoint at = event->position().toPoint();
    const int row = indexAt(at).row();
    // On a button the second click is a second press of it, as a button does.
    if (row >= 0 && buttonAt(cardParts(row), at) != 0) {
        m_pressed = row;
        m_held = false;
        return;
    }
    m_hold->stop();
    m_held = true;  // the release that follows is no tap
    m_pressed = -1;
    if (row >= 0)
        emit doubleTapped(row);
}

void SavedProgramListView::mouseMoveEvent(QMouseEvent* event)
{
    m_delegate->setHoverPoint(event->position().toPoint());
    const int selected = m_model->selectedRow();
    if (selected >= 0)
        viewport()->update(visualRect(m_model->index(selected)));
}

void SavedProgramListView::leaveEvent(QEvent* event)
{
    m_delegate->setHoverPoint({-1, -1});
    viewport()->update();
    CardListOf::leaveEvent(event);
}

void SavedProgramListView::keyPressEvent(QKeyEvent* event)
{
    const int selected = m_model->selectedRow();
    const int count = m_model->rowCount();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (count == 0)
            break;
        const int step = event->key() == Qt::Key_Up ? -1 : 1;
        const int next = selected < 0 ? 0 : std::clamp(selected + step, 0, count - 1);
        emit tapped(next);
        scrollTo(m_model->index(next));
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (selected >= 0)
            emit doubleTapped(selected);
        return;
    case Qt::Key_Delete:
        if (selected >= 0)
            emit longPressed(selected);
        return;
    default:
        break;
    }
    CardListOf::keyPressEvent(event);
}

}  // namespace dorvilex::milling
