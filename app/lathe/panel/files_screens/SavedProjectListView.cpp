#include "app/lathe/panel/files_screens/SavedProjectListView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/cnc/panel/ProgramText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/panel/files_screens/PanelDialog.h"
#include "app/ui/widgets/AssetIcon.h"

namespace dorvilex::lathe::panel {

namespace {

constexpr ui::Argb kDeleteRed = 0xFFE53935;

constexpr int kSpacing = 12;
constexpr int kLeading = 40;
constexpr int kFolderIcon = 24;
constexpr int kBinIcon = 22;
constexpr int kBinButton = kBinIcon + 2 * 6;
constexpr int kLineSpacing = 1;
// The description's one line is cut where the card's label cut it.
constexpr int kDescriptionWidth = 300;

QFont sized(const QFont& base, int pixelSize, bool bold = false)
{
    QFont f = base;
    f.setPixelSize(pixelSize);
    if (bold)
        f.setWeight(QFont::Bold);
    return f;
}

// A wrapped text's height at a width, as a word-wrapped label takes it.
int wrappedHeight(const QFont& font, int width, const QString& text)
{
    const QFontMetrics fm(font);
    if (text.isEmpty())
        return fm.height();
    return std::max(
        fm.height(),
        fm.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text).height());
}

// The width the texts get in a card as wide as `cardWidth`.
int textWidth(int cardWidth)
{
    return cardWidth - 2 * ui::CardBox::kBorder - ui::CardBox::kStartMargin - ui::CardBox::kMargin - kLeading
           - kBinButton - 2 * kSpacing;
}

int viewWidth(const QStyleOptionViewItem& option)
{
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

}  // namespace

// --- model -------------------------------------------------------------------------------

int SavedProjectListModel::rowOfPath(const QString& path) const
{
    return firstRow([&](const SavedProjectView& project) { return project.path == path; });
}

QVariant SavedProjectListModel::roleData(const SavedProjectView& project, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return project.name;
    case Qt::ToolTipRole:
        return project.description.isEmpty() ? QVariant() : QVariant(project.description);
    case descriptionRole:
        return project.description.section(QLatin1Char('\n'), 0, 0);
    case infoRole:
        return projectInfoLine(project, [](int count) {
            return core::tr(QStringLiteral("lathe.pm_toolsCount"), {{QStringLiteral("toolCount"), count}});
        });
    case dateRole:
        return cnc::formatProjectDate(project.modified);
    default:
        return {};
    }
}

// --- delegate ----------------------------------------------------------------------------

SavedProjectCardDelegate::SavedProjectCardDelegate(const ui::AppPalette& palette, const QColor& text,
                                                   QObject* parent)
    : QStyledItemDelegate(parent), m_palette(palette), m_text(text)
{
}

void SavedProjectCardDelegate::setColors(const ui::AppPalette& palette, const QColor& text)
{
    m_palette = palette;
    m_text = text;
    m_folder = QPixmap();
}

const QPixmap& SavedProjectCardDelegate::pixmap(QPixmap& cache, const QString& icon, const QColor& color,
                                                int size, qreal ratio) const
{
    if (cache.isNull() || !qFuzzyCompare(cache.devicePixelRatio(), ratio))
        cache = ui::assetIconPixmap(panelIconPath(icon), color, size, ratio);
    return cache;
}

SavedProjectCardDelegate::Parts SavedProjectCardDelegate::parts(const QStyleOptionViewItem& option,
                                                                const QModelIndex& index) const
{
    // Laid out left to right, then mirrored for a right-to-left view.
    const auto [frame, inner] = ui::CardBox::layout(option.rect, kGap);
    Parts p;
    p.frame = frame;
    const int middle = inner.top() + inner.height() / 2;
    p.leading = QRect(inner.left(), middle - kLeading / 2, kLeading, kLeading);
    p.remove = QRect(inner.right() + 1 - kBinButton, middle - kBinButton / 2, kBinButton, kBinButton);
    const int left = p.leading.right() + 1 + kSpacing;
    const int width = std::max(0, p.remove.left() - kSpacing - left);
    int y = inner.top();
    const auto next = [&](int height) {
        const QRect r(left, y, width, height);
        y += height + kLineSpacing;
        return r;
    };
    p.title = next(wrappedHeight(sized(option.font, 14, true), width, index.data().toString()));
    if (!index.data(SavedProjectListModel::descriptionRole).toString().isEmpty())
        p.description = next(QFontMetrics(sized(option.font, 12)).height());
    p.info = next(
        wrappedHeight(sized(option.font, 11), width, index.data(SavedProjectListModel::infoRole).toString()));
    p.date = next(QFontMetrics(sized(option.font, 11)).height());
    ui::CardBox::mirror(option, frame, {&p.leading, &p.title, &p.description, &p.info, &p.date, &p.remove});
    // A Latin name keeps to the reading side's start of a right-to-left card too.
    p.textAlignment
        = Qt::AlignAbsolute | (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    return p;
}

QSize SavedProjectCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int cardWidth = viewWidth(option);
    const int width = std::max(1, textWidth(cardWidth));
    int column = wrappedHeight(sized(option.font, 14, true), width, index.data().toString()) + kLineSpacing;
    if (!index.data(SavedProjectListModel::descriptionRole).toString().isEmpty())
        column += QFontMetrics(sized(option.font, 12)).height() + kLineSpacing;
    column += wrappedHeight(sized(option.font, 11), width,
                            index.data(SavedProjectListModel::infoRole).toString())
              + kLineSpacing + QFontMetrics(sized(option.font, 11)).height();
    const int content = std::max({column, kLeading, kBinButton});
    return {cardWidth, ui::CardBox::rowHeight(content, kGap)};
}

void SavedProjectCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const Parts p = parts(option, index);
    const QColor accent = toColor(m_palette.accent());
    const qreal ratio = ui::CardBox::pixelRatio(painter);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const bool keyboard = option.state.testFlag(QStyle::State_HasFocus);
    ui::CardBox::beginPaint(painter);
    ui::CardBox::drawFrame(painter, p.frame, hovered || keyboard ? accent : toColor(m_palette.borderSoft()),
                           toColor(cardSurface(m_palette)));

    QColor tint = accent;
    tint.setAlphaF(0.15f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    painter->drawRoundedRect(p.leading, 8, 8);
    const int inset = (kLeading - kFolderIcon) / 2;
    painter->drawPixmap(p.leading.topLeft() + QPoint(inset, inset),
                        pixmap(m_folder, QStringLiteral("folder"), accent, kFolderIcon, ratio));
    const int binInset = (kBinButton - kBinIcon) / 2;
    painter->drawPixmap(p.remove.topLeft() + QPoint(binInset, binInset),
                        pixmap(m_bin, QStringLiteral("delete"), toColor(kDeleteRed), kBinIcon, ratio));

    const int align = int((p.textAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    const QColor muted = toColor(m_palette.textMuted());
    painter->setFont(sized(option.font, 14, true));
    painter->setPen(m_text);
    painter->drawText(p.title, align | Qt::TextWordWrap, index.data().toString());
    if (!p.description.isNull()) {
        const QFont font = sized(option.font, 12);
        painter->setFont(font);
        const QString line = index.data(SavedProjectListModel::descriptionRole).toString();
        painter->drawText(p.description, align,
                          QFontMetrics(font).elidedText(line, Qt::ElideRight,
                                                        std::min(kDescriptionWidth, p.description.width())));
    }
    painter->setFont(sized(option.font, 11));
    painter->setPen(muted);
    painter->drawText(p.info, align | Qt::TextWordWrap,
                      index.data(SavedProjectListModel::infoRole).toString());
    painter->drawText(p.date, align, index.data(SavedProjectListModel::dateRole).toString());
    painter->restore();
}

// --- view --------------------------------------------------------------------------------

SavedProjectListView::SavedProjectListView(const ui::AppPalette& palette, const QColor& text, QWidget* parent)
    : CardListOf(QStringLiteral("savedProjectList"), new SavedProjectListModel,
                 new SavedProjectCardDelegate(palette, text), parent)
{
    // Made before the view is, so they are given to it here.
    m_model->setParent(this);
    m_delegate->setParent(this);
    viewport()->setAttribute(Qt::WA_Hover);
}

void SavedProjectListView::setProjects(std::vector<SavedProjectView> projects)
{
    const QModelIndex current = currentIndex();
    const QString kept = current.isValid() ? m_model->records()[std::size_t(current.row())].path : QString();
    m_model->setRecords(std::move(projects));
    const int row = kept.isEmpty() ? -1 : m_model->rowOfPath(kept);
    if (row >= 0)
        setCurrentIndex(m_model->index(row));
}

void SavedProjectListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return CardListOf::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    m_pressed = indexAt(at).row();
    m_pressedBin = m_pressed >= 0 && cardParts(m_pressed).remove.contains(at);
    if (m_pressed >= 0)
        setCurrentIndex(m_model->index(m_pressed));
}

void SavedProjectListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return CardListOf::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    const int pressed = std::exchange(m_pressed, -1);
    if (pressed < 0 || indexAt(at).row() != pressed)
        return;
    // The bin is a button of its own: pressed and let go on it, it asks to delete.
    const bool onBin = cardParts(pressed).remove.contains(at);
    if (m_pressedBin && onBin)
        emit deleteAsked(pressed);
    else if (!m_pressedBin)
        emit picked(pressed);
}

void SavedProjectListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Each click of a double click is a tap of its own, as on the card.
    mousePressEvent(event);
}

void SavedProjectListView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current.isValid())
            emit picked(current.row());
        return;
    case Qt::Key_Delete:
        if (current.isValid())
            emit deleteAsked(current.row());
        return;
    default:
        CardListOf::keyPressEvent(event);
    }
}

}  // namespace dorvilex::lathe::panel
