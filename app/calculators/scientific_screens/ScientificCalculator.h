#pragma once

#include "app/core/base/UiOnly.h"

#include "app/calculators/pad/CalcPad.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace dorvilex::calculators {

class CalcHistory;
class CalcHistoryPanel;
struct CalcKeyDef;

// The scientific calculator: status badges, expression and result over the
// keypad or the history. Keys on screen click; the physical keyboard types.
class ScientificCalculator : public QWidget {
    Q_OBJECT
public:
    struct Env {
        CalcHistory* history = nullptr;
        core::Scheduler* clock = nullptr;
        std::function<void()> keyClick;  // the key sound
        std::function<double()> random;  // [0, 1); a seeded generator when empty
    };

    explicit ScientificCalculator(Env env, QWidget* parent = nullptr);
    ~ScientificCalculator() override;

    CalcPad& pad() { return *m_pad; }
    // The on-screen key shown as `label` now, as a user would press it.
    bool pressKey(const QString& label);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildKeypad();
    void refresh();
    void refreshKeys();
    void refreshHistory();
    void styleKeys();

    Env m_env;
    std::unique_ptr<CalcPad> m_pad;
    core::Subscription m_padSub;
    core::Subscription m_historySub;
    core::Subscription m_languageSub;
    QLabel* m_radBadge = nullptr;
    QLabel* m_secondBadge = nullptr;
    QLabel* m_memoryBadge = nullptr;
    QToolButton* m_historyButton = nullptr;
    QToolButton* m_copyButton = nullptr;
    QLabel* m_expression = nullptr;
    QLabel* m_result = nullptr;
    QStackedLayout* m_lower = nullptr;
    QWidget* m_keypad = nullptr;
    QPointer<CalcHistoryPanel> m_historyPanel;
    std::vector<std::pair<const CalcKeyDef*, QPushButton*>> m_keys;
    bool m_historyShown = false;
    int m_keyLook = -1;
    int m_pageLook = -1;
};

}  // namespace dorvilex::calculators
