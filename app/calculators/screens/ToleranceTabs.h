#pragma once

#include "app/core/base/UiOnly.h"

#include "app/calculators/tolerances/AnsiFits.h"
#include "app/calculators/tolerances/Iso2768.h"
#include "app/calculators/tolerances/Iso286.h"
#include "app/calculators/tolerances/JisFits.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace dorvilex::calculators::screens {

class Card;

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

    // After a change of one input: the result again, the inputs kept.
    void recalculateResult();
    // After a change that alters the inputs shown: both again.
    void recalculateAll();
    QLineEdit* numberField(const QString& text, const QString& hint, QWidget* parent);
    // A card with a title, a number field named `name` and its unit; every
    // edit goes to `edited`.
    Card* numberCard(const QString& title, const QString& text, const QString& hint, const char* name,
                     const QString& unit, std::function<void(const QString&)> edited, QWidget* host);

    std::optional<ToleranceMiss> m_miss;

private:
    QWidget* m_inputs = nullptr;
    QWidget* m_result = nullptr;
    QVBoxLayout* m_column;
};

// A tab with the answer of its standard's table: a result, or in `m_miss`
// why there is none.
template <typename Result>
class ToleranceTab : public ToleranceTabBase {
public:
    using ToleranceTabBase::ToleranceTabBase;
    const std::optional<Result>& result() const { return m_result; }

protected:
    // Forgets the last answer, before the inputs are read again.
    void forgetResult()
    {
        m_miss.reset();
        m_result.reset();
    }
    // `answer` is the table's core::Result of a Result and a ToleranceMiss.
    template <typename Answer>
    void takeResult(const Answer& answer)
    {
        if (answer)
            m_result = answer.value();
        else
            m_miss = answer.error();
    }

    std::optional<Result> m_result;
};

class Iso286Tab : public ToleranceTab<ToleranceResult> {
public:
    explicit Iso286Tab(const ToleranceCalculator& calculator, QWidget* parent = nullptr);

    void setKind(const QString& kind);  // "hole" or "shaft"; resets the letter
    void setLetter(const QString& letter);
    void setGrade(int grade);
    void setNominalText(const QString& text);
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
};

class Iso2768Tab : public ToleranceTab<GeneralToleranceResult> {
public:
    explicit Iso2768Tab(const GeneralToleranceCalculator& calculator, QWidget* parent = nullptr);

    void setMode(const QString& mode);  // "linear" or "angular"
    void setClass(const QString& id);
    void setValueText(const QString& text);  // the field the mode shows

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
};

class JisFitsTab : public ToleranceTab<JisToleranceResult> {
public:
    explicit JisFitsTab(const ToleranceCalculator& calculator, QWidget* parent = nullptr);

    void setType(const QString& type);  // resets the letter to H or h
    void setLetter(const QString& letter);
    void setGrade(const QString& grade);
    void setNominalText(const QString& text);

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
};

class AnsiFitsTab : public ToleranceTab<AnsiToleranceResult> {
public:
    explicit AnsiFitsTab(QWidget* parent = nullptr);

    void setFitClass(const QString& fitClass);
    // Picks the family's first class ("LC" selects LC1).
    void setFamily(const QString& code);
    void setNominalText(const QString& text);
    QString fitClass() const { return m_class; }
    QString missMessage() const override;

protected:
    void buildInputs(QVBoxLayout* column) override;
    void buildResult(QVBoxLayout* column) override;
    void recalculate() override;

private:
    QString m_nominal = QStringLiteral("1.000");
    QString m_class = QStringLiteral("RC3");
};

// "+0.021 mm", "-0.041 mm", "+0.000 mm".
QString deviationText(double value);
// "0°20′", "1°30′".
QString degreesMinutesText(int minutes);

}  // namespace dorvilex::calculators::screens
