/*
 * Keeps the expression as plain text and edits it at its end, while the engine computes values
 * from it. Most edits follow one path: clear the error, refresh the preview, restart the autosave
 * timer, then notify listeners. Equals evaluates for real, which changes ans, whereas previews,
 * memory and autosaves only peek. The flag m_justEvaluated decides whether the next input replaces
 * the expression, continues from Ans, or edits the old text.
 */
#include "app/calculators/pad/CalcPad.h"

#include "app/calculators/history/CalcHistory.h"
#include "app/calculators/scientific/CalcNumberFormat.h"

#include <QRegularExpression>

namespace dorvilex::calculators {
namespace {

// A single number, constant or Ans, with an optional minus, such as "5" or "-π". Autosave skips
// these because there is no calculation to record.
const QRegularExpression& loneOperand()
{
    static const QRegularExpression re(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+|Ans|π|e|mr)$"));
    return re;
}

// Lets backspace remove a whole function name with its parenthesis. Digits are allowed for names
// such as "log2("; "10^(" does not match, since "^" stands before the parenthesis, and loses one
// character.
const QRegularExpression& functionOpening()
{
    static const QRegularExpression re(QStringLiteral("([a-z0-9]+\\()$"));
    return re;
}

// Postfix "!" and "%" belong to the operand, so a sign change on "5!%" gives "-5!%". An expression
// ending in ")" does not match.
const QRegularExpression& trailingOperand()
{
    static const QRegularExpression re(QStringLiteral("((?:\\d+\\.?\\d*|\\.\\d+|Ans|π|e)!?%?)$"));
    return re;
}

const QRegularExpression& signPosition()
{
    static const QRegularExpression re(QStringLiteral("[+\\-*/^(]$"));
    return re;
}

}  // namespace

CalcPad::CalcPad(CalcHistory& history, core::Scheduler& clock, std::function<double()> random)
    : m_history(history), m_clock(clock), m_random(std::move(random))
{
    m_history.load();
}

// The timer callback captures this, so it must be cancelled before the pad goes. The history is
// held by reference and is written to here, so it must outlive the pad.
CalcPad::~CalcPad()
{
    cancelTimer();
    autoSaveToHistory();
}

CalcPad::ResultStyle CalcPad::resultStyle() const
{
    if (m_error)
        return ResultStyle::error;
    // An empty expression counts as final, so a cleared pad shows a plain "0".
    if (!m_justEvaluated && !m_expression.isEmpty())
        return ResultStyle::preview;
    return ResultStyle::final;
}

QString CalcPad::resultText() const
{
    if (m_error)
        return *m_error;
    if (m_result.isEmpty())
        return QStringLiteral("0");
    return resultStyle() == ResultStyle::preview ? QStringLiteral("≈ ") + m_result : m_result;
}

std::optional<double> CalcPad::quietValue(const QString& text)
{
    try {
        return m_engine.peek(text);
    } catch (const CalcError&) {
        return std::nullopt;
    }
}

void CalcPad::refreshPreview()
{
    if (m_expression.trimmed().isEmpty()) {
        m_result.clear();
        return;
    }
    // A failing preview keeps the last value: 2+ still shows 2.
    if (const std::optional<double> value = quietValue(m_expression))
        m_result = formatCalcNumber(*value);
}

void CalcPad::cancelTimer()
{
    if (m_timer)
        m_clock.cancel(m_timer);
    m_timer = 0;
}

// Each edit starts the wait again, so the save comes kAutoSaveDelay after the last one.
void CalcPad::restartAutoSaveTimer()
{
    cancelTimer();
    if (m_justEvaluated || m_error || m_expression.trimmed().isEmpty())
        return;
    m_timer = m_clock.singleShot(kAutoSaveDelay, [this] {
        // Zeroed first because this timer has already fired; autoSaveToHistory would otherwise
        // cancel a spent id.
        m_timer = 0;
        autoSaveToHistory();
        changed();
    });
}

void CalcPad::autoSaveToHistory()
{
    cancelTimer();
    if (m_justEvaluated || m_error)
        return;
    const QString trimmed = m_expression.trimmed();
    if (trimmed.isEmpty() || loneOperand().match(trimmed).hasMatch())
        return;
    const std::optional<double> value = quietValue(trimmed);
    if (!value)
        return;
    // Passing the previous provisional save lets the history replace it: "2+3" followed by "2+3*4"
    // leaves one entry.
    m_lastAutoSaved = m_history.recordProvisional(trimmed, formatCalcNumber(*value), m_lastAutoSaved);
}

void CalcPad::appendToExpression(const QString& text, bool startsFresh)
{
    // After "2+3=", a fresh "4" gives "4", while "+" gives "Ans+".
    if (m_justEvaluated) {
        m_expression = startsFresh ? QString() : QStringLiteral("Ans");
        m_justEvaluated = false;
    }
    m_expression += text;
    m_error.reset();
    m_showHistory = false;
    refreshPreview();
    restartAutoSaveTimer();
    changed();
}

void CalcPad::commitEquals()
{
    if (m_expression.trimmed().isEmpty())
        return;
    // Read before evaluate, which overwrites ans; toggleAngleMode needs the old value. It is
    // stored only once the evaluation has succeeded.
    const double ansBefore = m_engine.ans;
    try {
        const double value = m_engine.evaluate(m_expression);
        m_ansBeforeEquals = ansBefore;
        m_result = formatCalcNumber(value);
        m_error.reset();
        cancelTimer();
        m_history.recordFinal(m_expression, m_result);
        m_lastAutoSaved.reset();
        m_justEvaluated = true;
    } catch (const CalcError& e) {
        m_error = e.message();
    }
    changed();
}

// The save comes first because it reads the expression about to be cleared. Ans, memory, angle
// mode and second functions are kept.
void CalcPad::clearAll()
{
    autoSaveToHistory();
    m_lastAutoSaved.reset();
    m_expression.clear();
    m_result.clear();
    m_error.reset();
    m_justEvaluated = false;
    changed();
}

void CalcPad::backspace()
{
    // After equals the evaluated text is edited, not replaced by Ans: "2+3" becomes "2+".
    m_justEvaluated = false;
    m_error.reset();
    if (!m_expression.isEmpty()) {
        const QRegularExpressionMatch opening = functionOpening().match(m_expression);
        if (opening.hasMatch())
            m_expression.chop(opening.capturedLength(1));
        else
            m_expression.chop(1);
    }
    refreshPreview();
    restartAutoSaveTimer();
    changed();
}

void CalcPad::toggleSign()
{
    if (m_justEvaluated) {
        m_expression = QStringLiteral("Ans");
        m_justEvaluated = false;
    }
    const QRegularExpressionMatch operand = trailingOperand().match(m_expression);
    if (!operand.hasMatch()) {
        m_expression += QLatin1Char('-');
    } else {
        const qsizetype at = operand.capturedStart(1);
        const QString prefix = m_expression.left(at);
        // Tells a sign from a subtraction. In "3-5" the minus follows "3", so it is an operator
        // and the result is "3--5". Pressed again, the last minus follows "-", so it is a sign and
        // is removed.
        const bool signMinus
            = prefix.endsWith(QLatin1Char('-'))
              && (prefix.size() == 1 || signPosition().match(prefix.left(prefix.size() - 1)).hasMatch());
        if (signMinus)
            m_expression.remove(at - 1, 1);
        else
            m_expression.insert(at, QLatin1Char('-'));
    }
    m_error.reset();
    refreshPreview();
    restartAutoSaveTimer();
    changed();
}

void CalcPad::insertExponent()
{
    // "5" becomes "5e", but after an operator or a result there is no number to extend, so "1e" is
    // inserted.
    const bool afterDigit = !m_expression.isEmpty()
                            && (m_expression.back().isDigit() || m_expression.back() == QLatin1Char('.'));
    if (afterDigit && !m_justEvaluated)
        appendToExpression(QStringLiteral("e"));
    else
        appendToExpression(QStringLiteral("1e"), true);
}

void CalcPad::insertRandom() { appendToExpression(formatCalcNumber(m_random(), 6), true); }

void CalcPad::memoryClear()
{
    m_engine.memory = 0;
    changed();
}

void CalcPad::memoryAdd(bool subtract)
{
    // Ans is used only when the expression is empty. An expression that fails to evaluate leaves
    // memory unchanged.
    double value = m_engine.ans;
    if (!m_expression.trimmed().isEmpty()) {
        const std::optional<double> v = quietValue(m_expression);
        if (!v)
            return;
        value = *v;
    }
    m_engine.memory += subtract ? -value : value;
    changed();
}

void CalcPad::memoryRecall() { appendToExpression(formatCalcNumber(m_engine.memory), true); }

void CalcPad::toggleAngleMode()
{
    m_engine.angleMode = m_engine.angleMode == AngleMode::deg ? AngleMode::rad : AngleMode::deg;
    m_error.reset();
    if (m_justEvaluated) {
        // The answer on show is the one the next operator continues from.
        const double shownAns = m_engine.ans;
        // An expression that reads Ans must see the value it had at equals. For "Ans*3" with 2
        // before and 6 shown, evaluating without this would give 18. If evaluation fails, the
        // shown answer is put back.
        m_engine.ans = m_ansBeforeEquals;
        try {
            m_result = formatCalcNumber(m_engine.evaluate(m_expression));
        } catch (const CalcError&) {
            m_engine.ans = shownAns;
        }
    } else {
        refreshPreview();
    }
    restartAutoSaveTimer();
    changed();
}

void CalcPad::toggleSecond()
{
    m_second = !m_second;
    changed();
}

void CalcPad::toggleHistoryPanel()
{
    // Saving before the panel opens lets it list the current expression.
    if (!m_showHistory)
        autoSaveToHistory();
    m_showHistory = !m_showHistory;
    changed();
}

void CalcPad::loadExpression(const QString& text)
{
    m_expression = text;
    m_justEvaluated = false;
    m_error.reset();
    m_showHistory = false;
    refreshPreview();
    // Forgets the earlier provisional entry, so the next autosave does not replace it with the
    // loaded expression.
    m_lastAutoSaved.reset();
    restartAutoSaveTimer();
    changed();
}

bool CalcPad::typeCharacter(const QString& c)
{
    if (c.size() != 1)
        return false;
    const QChar ch = c.front();
    if (ch == QLatin1Char('=')) {
        commitEquals();
        return true;
    }
    if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.')
        || ch == QLatin1Char(',')) {
        // A comma is taken as the decimal point, so "2,5" is entered as "2.5".
        appendToExpression(ch == QLatin1Char(',') ? QStringLiteral(".") : c, true);
        return true;
    }
    if (QStringLiteral("+-*/^()%!").contains(ch)) {
        appendToExpression(c);
        return true;
    }
    if ((ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
        || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) || ch == QChar(u'π')) {
        appendToExpression(c.toLower(), true);
        return true;
    }
    return false;
}

}  // namespace dorvilex::calculators
