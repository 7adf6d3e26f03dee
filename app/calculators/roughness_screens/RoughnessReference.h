#pragma once

#include "app/core/base/UiOnly.h"

#include "app/calculators/page_kit/CalcPageKit.h"
#include "app/core/base/ChangeNotifier.h"

#include <QWidget>

namespace dorvilex::calculators {

// The roughness table: a grid with a column per finish class from 400 px
// up, two group cards below that.
class RoughnessTableView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGridMinWidth = 400;

    explicit RoughnessTableView(QWidget* parent = nullptr);
    bool showsGrid() const;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_grid;
    QWidget* m_cards;
};

// The reference page on surface roughness: theory, Ra and Rz, the ISO
// table with the finish classes, application notes. Read only.
class RoughnessReference : public QWidget {
    Q_OBJECT
public:
    explicit RoughnessReference(FooterBuilder footer = {}, QWidget* parent = nullptr);

private:
    void build();

    FooterBuilder m_footer;
    QWidget* m_content = nullptr;
    core::Subscription m_languageSub;
};

}  // namespace dorvilex::calculators
