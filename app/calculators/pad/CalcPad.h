#pragma once

#include "app/calculators/scientific/CalcEngine.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"

#include <QString>

#include <functional>
#include <optional>

namespace dorvilex::calculators {

class CalcHistory;

// The scientific calculator's state and what its keys do, without widgets:
// the expression being built, the live preview, the answer after equals,
// memory, angle mode, second functions and the provisional history saves.
// One per pad view; it saves an uncommitted expression when it goes.
class CalcPad : public core::ChangeNotifier {
public:
    static constexpr core::Milliseconds kAutoSaveDelay{3000};

    enum class ResultStyle { preview, final, error };

    // `random` gives values in [0, 1).
    CalcPad(CalcHistory& history, core::Scheduler& clock, std::function<double()> random);
    ~CalcPad() override;
    CalcPad(const CalcPad&) = delete;
    CalcPad& operator=(const CalcPad&) = delete;

    const QString& expression() const { return m_expression; }
    const QString& result() const { return m_result; }
    const std::optional<QString>& error() const { return m_error; }
    bool justEvaluated() const { return m_justEvaluated; }
    bool second() const { return m_second; }
    bool showHistory() const { return m_showHistory; }
    AngleMode angleMode() const { return m_engine.angleMode; }
    double ans() const { return m_engine.ans; }
    double memory() const { return m_engine.memory; }
    bool autoSavePending() const { return m_timer != 0; }
    CalcHistory& history() const { return m_history; }

    // The result line: the error message, the preview ("≈ 5") or the answer.
    ResultStyle resultStyle() const;
    QString resultText() const;

    void appendToExpression(const QString& text, bool startsFresh = false);
    void commitEquals();
    void clearAll();
    void backspace();
    void toggleSign();
    void insertExponent();
    void insertRandom();
    void memoryClear();
    void memoryAdd(bool subtract);
    void memoryRecall();
    void toggleAngleMode();
    void toggleSecond();
    void toggleHistoryPanel();
    void loadExpression(const QString& text);
    // The provisional history save (timer, AC, opening the panel, closing).
    void autoSaveToHistory();
    // A typed character of the physical keyboard; false when it means nothing here.
    bool typeCharacter(const QString& character);

private:
    void refreshPreview();
    void restartAutoSaveTimer();
    void cancelTimer();
    // The value of `text` with ans left as it was.
    std::optional<double> quietValue(const QString& text);
    void changed() { notifyListeners(); }

    CalcHistory& m_history;
    core::Scheduler& m_clock;
    std::function<double()> m_random;
    CalcEngine m_engine;
    QString m_expression;
    QString m_result;
    std::optional<QString> m_error;
    bool m_justEvaluated = false;
    bool m_second = false;
    bool m_showHistory = false;
    std::optional<QString> m_lastAutoSaved;
    // The last answer before the equals that is shown, so that a change of
    // angle mode right after it computes the same expression again.
    double m_ansBeforeEquals = 0;
    core::Scheduler::TimerId m_timer = 0;
};

}  // namespace dorvilex::calculators
