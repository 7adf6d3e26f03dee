#include "app/reference/screens/CodeListModel.h"

#include "app/codes/database/BrandRules.h"

namespace dorvilex::reference::screens {

void CodeListModel::setRows(std::vector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const CodeListModel::Row* CodeListModel::rowAt(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? &m_rows[static_cast<std::size_t>(row)]
                                                             : nullptr;
}

int CodeListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant CodeListModel::data(const QModelIndex& index, int role) const
{
    const Row* row = rowAt(index.row());
    if (!row)
        return {};
    switch (role) {
    case KindRole:
        return row->header ? QStringLiteral("header") : QStringLiteral("code");
    case Qt::DisplayRole:
    case TitleRole:
        return row->title;
    case BadgeRole:
        return row->badge;
    case SubtitleRole:
        return row->subtitle;
    case ColorRole:
        return row->color;
    case StandardRole:
        return row->standard;
    case HighlightRole:
        return row->highlighted;
    case UserCodeRole:
        return row->userCode;
    case CompactRole:
        return row->compact;
    case ArrowRole:
        return row->arrow;
    case NoInfoRole:
        return row->noInfo;
    default:
        return {};
    }
}

QColor typeColor(const std::string& type)
{
    const std::string t = codes::toUpper(type);
    if (t == "G")
        return QColor(0x21, 0x96, 0xF3);
    if (t == "M")
        return QColor(0x4C, 0xAF, 0x50);
    if (t == "T")
        return QColor(0x9C, 0x27, 0xB0);
    if (t == "S")
        return QColor(0xFF, 0x98, 0x00);
    if (t == "F")
        return QColor(0x00, 0x96, 0x88);
    if (t == "H")
        return QColor(0x3F, 0x51, 0xB5);
    return QColor(0x60, 0x7D, 0x8B);
}

}  // namespace dorvilex::reference::screens
