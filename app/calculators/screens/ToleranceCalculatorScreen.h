#pragma once

#include "app/core/base/UiOnly.h"

#include "app/calculators/screens/CalcUi.h"
#include "app/core/base/ChangeNotifier.h"

#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace dorvilex::calculators::screens {

class ToleranceTabBase;

// The tolerance calculators: a selector of the standard (ISO 286, ISO 2768,
// ANSI B4.1, JIS B 0401) over the tab of the chosen one. The tables load
// after the page is shown; a table that cannot be used replaces the page by
// its error, which also goes to crash reporting.
class ToleranceCalculatorScreen : public PageSurface {
public:
    // An empty asset root means the application's.
    explicit ToleranceCalculatorScreen(QWidget* parent = nullptr, QString assetRoot = QString());

    void selectStandard(const QString& standard);  // "iso_286", "iso_2768", "ansi_b41", "jis_b0401"
    QString selectedStandard() const { return m_standard; }
    bool isInitialized() const { return m_initialized; }
    const std::optional<QString>& error() const { return m_error; }
    ToleranceTabBase* tab() const { return m_tab; }

protected:
    void restyle() override { rebuild(true); }

private:
    void initialize();
    void rebuild(bool keepTab = false);

    QString m_assetRoot;
    QString m_standard = QStringLiteral("iso_286");
    bool m_initialized = false;
    std::optional<QString> m_error;
    ToleranceTabBase* m_tab = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column;
    core::Subscription m_language;
};

}  // namespace dorvilex::calculators::screens
