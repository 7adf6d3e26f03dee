#pragma once

#include "app/core/base/UiOnly.h"

#include "app/calculators/cutting/CuttingDataService.h"
#include "app/calculators/page_kit/CalcPageKit.h"
#include "app/core/base/ChangeNotifier.h"

#include <QString>
#include <QWidget>

#include <optional>

class QTabBar;
class QVBoxLayout;

namespace dorvilex::core {
class Scheduler;
}

namespace dorvilex::calculators {

// Recommended cutting data for eight kinds of job, one tab each. Every tab
// works on the same inputs; the result belongs to the tab that computed it.
class CuttingParametersCalculator : public QWidget {
    Q_OBJECT
public:
    struct Env {
        core::Scheduler* clock = nullptr;  // the page bar's, when not embedded
        FooterBuilder footer;
    };

    CuttingParametersCalculator(bool embedded, Env env, QWidget* parent = nullptr);

    // What the user can set; the texts are the fields' own.
    struct Inputs {
        QString material = QStringLiteral("steel");
        QString operation = QStringLiteral("roughing");
        QString toolMaterial = QStringLiteral("hss");
        ThreadForm threadForm = ThreadForm::metric;
        QString diameter = QStringLiteral("10");
        QString teeth = QStringLiteral("2");
        QString depth = QStringLiteral("2");
        QString width = QStringLiteral("5");
        QString pitch = QStringLiteral("1.5");
    };
    Inputs& inputs() { return m_inputs; }
    int currentTab() const { return m_tab; }
    void selectTab(int tab);
    // The Calculate button of the current tab.
    void calculate();
    // The last result and its tab.
    const std::optional<CuttingResult>& result() const { return m_result; }
    int resultTab() const { return m_resultTab; }
    // Rebuilds the current tab from the inputs.
    void rebuild();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* buildTab(int tab);
    QWidget* buildResults(QWidget* parent, int tab);
    void fail(const QString& key);

    bool m_embedded;
    Env m_env;
    Inputs m_inputs;
    CuttingDataService m_service;
    int m_tab = 0;
    std::optional<CuttingResult> m_result;
    int m_resultTab = -1;
    QTabBar* m_tabs = nullptr;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_current = nullptr;
    core::Subscription m_languageSub;
};

}  // namespace dorvilex::calculators
