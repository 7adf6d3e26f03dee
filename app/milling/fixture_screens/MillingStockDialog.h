#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling/fixture/StockDraft.h"
#include "app/milling/fixture_screens/FixturePage.h"

#include <array>

class QComboBox;
class QLineEdit;

namespace dorvilex::milling::fixture_screens {

// The stock box in a small oblique view with its sizes and the work zero,
// 170 pixels high across the page.
class MillingStockPreview : public QWidget {
    Q_OBJECT
public:
    explicit MillingStockPreview(QWidget* parent = nullptr);
    void setStock(const fixture::StockDraft::Values& values);
    const fixture::StockDraft::Values& stock() const { return m_stock; }
    QSize sizeHint() const override { return {320, 170}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    fixture::StockDraft::Values m_stock;
    bool m_painted = false;
};

// The stock as numbers: size and where it lies from the work zero, a corner
// list that fills the origin, and one button that applies it all (which
// clears what was cut). Leaving without applying changes nothing.
class MillingStockDialog : public FixturePage {
    Q_OBJECT
public:
    MillingStockDialog(MillingState& state, FixturePageServices services, QWidget* parent = nullptr);

    const fixture::StockDraft& draft() const { return m_draft; }
    void setText(fixture::StockDraft::Field field, const QString& text);
    void pickZeroCorner(MillingWorkZero corner);
    void apply();
    MillingStockPreview* preview() const { return m_preview; }

protected:
    void build(QVBoxLayout* column) override;
    void refresh() override;

private:
    void updatePreview();

    fixture::StockDraft m_draft;
    std::array<QLineEdit*, fixture::StockDraft::kFieldCount> m_fields{};
    MillingStockPreview* m_preview = nullptr;
    QComboBox* m_corner = nullptr;
};

}  // namespace dorvilex::milling::fixture_screens
