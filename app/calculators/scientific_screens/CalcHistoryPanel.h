#pragma once

#include "app/core/base/UiOnly.h"

#include "app/calculators/history/CalcHistory.h"

#include <QWidget>

#include <functional>

namespace dorvilex::calculators {

// The history in the keypad's place: newest first; a tap inserts an entry's
// result, a long press loads its expression. Built from a copy of the list.
class CalcHistoryPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    struct Actions {
        std::function<void(const CalcHistoryEntry&)> insertResult;
        std::function<void(const CalcHistoryEntry&)> loadExpression;
        std::function<void()> clear;
        std::function<void()> close;
    };

    CalcHistoryPanel(const std::vector<CalcHistoryEntry>& entries, Actions actions,
                     QWidget* parent = nullptr);

private:
    Actions m_actions;
};

}  // namespace dorvilex::calculators
