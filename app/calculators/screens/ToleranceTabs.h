#pragma once

#include "app/core/base/UiOnly.h"

#include "app/calculators/tolerances/AnsiFits.h"
#include "app/calculators/tolerances/Iso2768.h"
#include "app/calculators/tolerances/Iso286.h"
#include "app/calculators/tolerances/JisFits.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace dorvilex::calculators::screens {

// What the tabs share: a column of inputs built once (and again on a change
// of language), and a result area rebuilt after every recalculation, so the
// field being typed in keeps its focus.
class ToleranceTabBase : public QWidget {
public:
    explicit ToleranceTabBase(QWidget* parent);
    // Builds the inputs and the result for the current language.
    void rebuild();
    // The text that says why there is no result, or empty.
    virtual QString missMessage() const;

protected:
    virtual void buildInputs(QVBoxLayout* column) = 0;
    virtual void buildResult(QVBoxLayout* column) = 0;
    virtual void recalculate() = 0;
    void showResult();
    QLineEdit* numberField(const QString& text, const QString& hint, QWidget* parent);

    std::optional<ToleranceMiss> m_miss;

private:
    QWidget* m_inputs = nullptr;
    QWidget* m_result = nullptr;
    QVBoxLayout* m_column;
};

class Iso286Tab : public ToleranceTabBase {
public:
    explicit Iso286Tab(const ToleranceCalculator& calculator, QWidget* parent = nullptr);

    void setKind(const QString& kind);  // "hole" or "shaft"; resets the letter
    void setLetter(const QString& letter);
    void setGrade(int grade);
    void setNominalText(const QString& text);
    const std::optional<ToleranceResult>& result() const { return m_result; }
    QString kind() const { return m_kind; }
    QString letter() const { return m_letter; }

protected:
    void buildInputs(QVBoxLayout* column) override;
    void buildResult(QVBoxLayout* column) override;
    void recalculate() override;

private:
    const ToleranceCalculator& m_calc;
    QString m_kind = QStringLiteral("hole");
    QString m_letter = QStringLiteral("H");
    int m_grade = 8;
    QString m_nominal = QStringLiteral("10");
    std::optional<ToleranceResult> m_result;
};

class Iso2768Tab : public ToleranceTabBase {
public:
    explicit Iso2768Tab(const GeneralToleranceCalculator& calculator, QWidget* parent = nullptr);

    void setMode(const QString& mode);  // "linear" or "angular"
    void setClass(const QString& id);
    void setValueText(const QString& text);  // the field the mode shows
    const std::optional<GeneralToleranceResult>& result() const { return m_result; }

protected:
    void buildInputs(QVBoxLayout* column) override;
    void buildResult(QVBoxLayout* column) override;
    void recalculate() override;

private:
    const GeneralToleranceCalculator& m_calc;
    QString m_mode = QStringLiteral("linear");
    QString m_class = QStringLiteral("m");
    QString m_nominal = QStringLiteral("50");
    QString m_side = QStringLiteral("100");
    std::optional<GeneralToleranceResult> m_result;
};

class JisFitsTab : public ToleranceTabBase {
public:
    explicit JisFitsTab(const ToleranceCalculator& calculator, QWidget* parent = nullptr);

    void setType(const QString& type);  // resets the letter to H or h
    void setLetter(const QString& letter);
    void setGrade(const QString& grade);
    void setNominalText(const QString& text);
    const std::optional<JisToleranceResult>& result() const { return m_result; }

protected:
    void buildInputs(QVBoxLayout* column) override;
    void buildResult(QVBoxLayout* column) override;
    void recalculate() override;

private:
    const ToleranceCalculator& m_calc;
    QString m_type = QStringLiteral("hole");
    QString m_letter = QStringLiteral("H");
    QString m_grade = QStringLiteral("IT7");
    QString m_nominal = QStringLiteral("50");
    std::optional<JisToleranceResult> m_result;
};

class AnsiFitsTab : public ToleranceTabBase {
public:
    explicit AnsiFitsTab(QWidget* parent = nullptr);

    void setFitClass(const QString& fitClass);
    // Picks the family's first class ("LC" selects LC1).
    void setFamily(const QString& code);
    void setNominalText(const QString& text);
    QString fitClass() const { return m_class; }
    const std::optional<AnsiToleranceResult>& result() const { return m_result; }
    QString missMessage() const override;

protected:
    void buildInputs(QVBoxLayout* column) override;
    void buildResult(QVBoxLayout* column) override;
    void recalculate() override;

private:
    QString m_nominal = QStringLiteral("1.000");
    QString m_class = QStringLiteral("RC3");
    std::optional<AnsiToleranceResult> m_result;
};

// "+0.021 mm", "-0.041 mm", "+0.000 mm".
QString deviationText(double value);
// "0°20′", "1°30′".
QString degreesMinutesText(int minutes);

}  // namespace dorvilex::calculators::screens
