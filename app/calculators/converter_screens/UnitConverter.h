#pragma once

#include "app/core/base/UiOnly.h"

#include "app/calculators/converter/UnitConversions.h"
#include "app/calculators/page_kit/CalcPageKit.h"
#include "app/core/base/ChangeNotifier.h"

#include <QWidget>

#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;

namespace dorvilex::calculators {

// Two-way conversions of the workshop's units, one tab per category; typing
// in either field of a pair fills the other. Nothing outlives the page.
class UnitConverter : public QWidget {
    Q_OBJECT
public:
    explicit UnitConverter(FooterBuilder footer = {}, QWidget* parent = nullptr);

    void selectCategory(int index);
    int currentCategory() const;
    // The left and right field of a conversion.
    QLineEdit* field(ConversionType type, bool right) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* buildCategory(const ConversionCategory& category);
    void retranslate();
    void rebuildPages();

    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    std::vector<std::pair<QLabel*, QString>> m_texts;  // label, key
    std::vector<std::pair<ConversionType, std::pair<QLineEdit*, QLineEdit*>>> m_pairs;
    core::Subscription m_languageSub;
};

}  // namespace dorvilex::calculators
