#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/database/Records.h"

#include <QAbstractListModel>
#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace dorvilex::reference::screens {

// The rows of one code tab: the cards of a list, or for the auxiliary tab a
// section header before each non-empty list. Texts are resolved when the rows
// are set, so painting only reads them.
class CodeListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1,  // "header" or "code"
        BadgeRole,  // the code text, or the section's letter
        TitleRole,
        SubtitleRole,
        ColorRole,
        StandardRole,  // the "Standard" tag
        HighlightRole,  // the search's code
        UserCodeRole,  // edit and delete are offered
        CompactRole,  // the smaller leading box of the auxiliary cards
        ArrowRole,  // a forward arrow in place of the info button (search hits)
        NoInfoRole,  // no info button: the code has nothing more to show
    };

    struct Row {
        bool header = false;
        QString badge;
        QString title;
        QString subtitle;
        QColor color;
        bool standard = false;
        bool highlighted = false;
        bool userCode = false;
        bool compact = false;
        bool arrow = false;
        bool noInfo = false;
        std::optional<codes::Code> code;
        int hit = -1;  // index of a search hit
    };

    using QAbstractListModel::QAbstractListModel;
    void setRows(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return m_rows; }
    const Row* rowAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<Row> m_rows;
};

// Colour of a code type on badges and borders.
QColor typeColor(const std::string& type);

}  // namespace dorvilex::reference::screens
