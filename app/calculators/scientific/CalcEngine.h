#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <exception>
#include <vector>

namespace dorvilex::calculators {

enum class AngleMode { deg, rad };

// The one error the engine raises; its message is shown to the user as it is.
class CalcError : public std::exception {
public:
    explicit CalcError(QString message) : m_message(std::move(message)) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return "CalcError"; }

private:
    QString m_message;
};

// The names an identifier can stand for, resolved while tokenizing so that
// the parser compares numbers, not texts.
enum class CalcName : std::uint8_t {
    unknown,
    ans,
    memory,  // "m" and "mr"
    pi,
    e,
    mod,
    // The functions, in the order of applyFunction's table.
    sin,
    cos,
    tan,
    asin,
    acos,
    atan,
    sinh,
    cosh,
    tanh,
    asinh,
    acosh,
    atanh,
    sqrt,
    cbrt,
    ln,
    log,
    log2,
    abs,
    exp,
};

bool isCalcFunction(CalcName name);
// The lowercase spelling of a function ("sin"), empty for other names.
const char* calcFunctionName(CalcName name);

struct CalcToken {
    enum class Kind : std::uint8_t { num, ident, op, end };
    Kind kind = Kind::end;
    CalcName name = CalcName::unknown;  // ident
    char16_t op = 0;  // op: one of + - * / ^ ( ) ! %
    double value = 0;  // num
    // Where the token stands in the text (ident: for the error message).
    int start = 0;
    int length = 0;
};

// The text, split into tokens that end with exactly one `end`. Reuses `out`.
void tokenizeExpression(QStringView text, std::vector<CalcToken>& out);

// Evaluates calculator expressions (2sin(30)+Ans, 7 mod -3, 5!%) in 64-bit
// floating point, straight from the tokens. Texts come from the user: their
// length and nesting are bounded, so no input can exhaust the stack.
class CalcEngine {
public:
    // UTF-16 units after trimming: room for 256 parentheses around a number.
    static constexpr int kMaxLength = 540;
    static constexpr int kMaxDepth = 64;  // signs, powers and function words in a row
    static constexpr int kMaxParentheses = 256;

    AngleMode angleMode = AngleMode::deg;
    double ans = 0;
    double memory = 0;

    // The value of `text`; on success it becomes ans. Raises CalcError.
    double evaluate(QStringView text);
    // The value without touching ans (preview, memory keys, history).
    double peek(QStringView text);

    double applyFunction(CalcName name, double x) const;

private:
    std::vector<CalcToken> m_tokens;  // kept between calls: no allocation per edit
    QString m_source;
};

}  // namespace dorvilex::calculators
