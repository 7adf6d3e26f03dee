#pragma once

#include "app/core/base/UiOnly.h"

#include "app/calculators/screens/CalcUi.h"
#include "app/calculators/threads/ThreadStandards.h"
#include "app/core/base/ChangeNotifier.h"

#include <QWidget>

#include <optional>
#include <vector>

class QGridLayout;
class QPainter;
class QVBoxLayout;

namespace dorvilex::calculators::screens {

// A few teeth of the thread's profile with its flank angle and the
// diameters d, d2 and d3 marked; `depthRatio` is the thread depth over the pitch.
void paintThreadProfile(QPainter& painter, const QSizeF& size, double flankAngle, double depthRatio,
                        bool dark);

// Thread data: a standard, bolt or nut, a size; the page shows the pitch and
// a table of the thread's dimensions.
class ThreadCalculatorPage : public PageSurface {
public:
    explicit ThreadCalculatorPage(QWidget* parent = nullptr);

    void selectStandard(const QString& code);
    void selectType(bool bolt);
    void selectSize(double key);
    const std::optional<ThreadingResult>& result() const { return m_result; }
    // The shown table as rows of parameter, symbol and value, for tests.
    std::vector<std::array<QString, 3>> rows() const { return m_rows; }
    QString pitchText() const;

protected:
    void restyle() override { rebuild(); }

private:
    void rebuild();
    void recompute();
    void fillTable(QGridLayout* grid);

    ThreadStandards m_standards;
    QString m_code = QStringLiteral("M");
    bool m_bolt = true;
    std::optional<double> m_size;
    std::optional<double> m_pitch;
    std::optional<ThreadingResult> m_result;
    std::vector<std::array<QString, 3>> m_rows;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column;
    core::Subscription m_language;
};

}  // namespace dorvilex::calculators::screens
