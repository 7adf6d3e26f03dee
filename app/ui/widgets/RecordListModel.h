#pragma once

#include "app/core/base/UiOnly.h"

#include <QAbstractListModel>

#include <vector>

namespace dorvilex::ui {

// A list model over records kept in the order given; a subclass says what
// each role shows of a record.
template <typename Record>
class RecordListModel : public QAbstractListModel {
public:
    explicit RecordListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setRecords(std::vector<Record> records)
    {
        beginResetModel();
        m_records = std::move(records);
        endResetModel();
    }
    const std::vector<Record>& records() const { return m_records; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_records.size());
    }
    QVariant data(const QModelIndex& index, int role) const final
    {
        if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
            return {};
        return roleData(m_records[std::size_t(index.row())], role);
    }
    // The first row whose record `matches`, or -1.
    template <typename Match>
    int firstRow(Match matches) const
    {
        for (std::size_t i = 0; i < m_records.size(); ++i)
            if (matches(m_records[i]))
                return int(i);
        return -1;
    }

protected:
    // What a role shows of a record; nothing for a role it does not know.
    virtual QVariant roleData(const Record& record, int role) const = 0;

    std::vector<Record> m_records;
};

}  // namespace dorvilex::ui
