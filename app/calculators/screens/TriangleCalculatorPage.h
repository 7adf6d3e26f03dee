#pragma once

#include "app/core/base/UiOnly.h"

#include "app/calculators/geometry/TriangleSolver.h"
#include "app/calculators/screens/CalcUi.h"
#include "app/core/base/ChangeNotifier.h"

#include <QWidget>

#include <array>
#include <optional>

class QLineEdit;
class QMessageBox;
class QPainter;
class QVBoxLayout;

namespace dorvilex::calculators::screens {

// Draws which letter names which element: sides a, b, c, angles α, β, γ, the
// height h from B to its foot D.
void paintTriangle(QPainter& painter, const QSizeF& size, bool dark);

class TrianglePainter : public QWidget {
public:
    explicit TrianglePainter(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Solves a triangle from three of its elements typed by the user.
class TriangleCalculatorPage : public PageSurface {
public:
    explicit TriangleCalculatorPage(QWidget* parent = nullptr);

    // a, b, c, α, β, γ in that order.
    QLineEdit* field(int index) const { return m_fields[std::size_t(index)]; }
    void solve();
    void reset();
    const std::optional<TriangleSolution>& solution() const { return m_solution; }
    // The message of the error dialog last shown, for tests.
    QString lastError() const { return m_lastError; }

protected:
    void restyle() override { rebuild(); }

private:
    void rebuild();
    void showResults();
    void showError(const QString& message);

    std::array<QString, 6> m_texts;
    std::array<QLineEdit*, 6> m_fields{};
    std::optional<TriangleSolution> m_solution;
    QString m_lastError;
    QWidget* m_body = nullptr;
    QWidget* m_results = nullptr;
    QVBoxLayout* m_resultsColumn = nullptr;
    QVBoxLayout* m_column;
    core::Subscription m_language;
};

}  // namespace dorvilex::calculators::screens
