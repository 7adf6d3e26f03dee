/*
 * Evaluates the text of a calculator expression in two passes: tokenizeExpression cuts it into
 * tokens, and ExpressionParser computes the value while it descends through them, without building
 * a tree. CalcEngine::evaluate calls peek, which runs both passes, and the parser calls back into
 * applyFunction for function words. The parser reads ans and memory from the engine, and
 * applyFunction reads its angle mode, while the engine's token vector is refilled at each peek.
 * Failures leave as CalcError from whichever stage meets them, and infinite or NaN results are
 * refused at the end of peek.
 */
#include "app/calculators/scientific/CalcEngine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace dorvilex::calculators {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
// Folds ASCII letters and passes other units through unchanged.
char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }

struct NameEntry {
    const char* text;
    CalcName name;
};

// Spellings must be lowercase, because resolveName folds the typed word but not the table. When
// two rows share a CalcName, as "m" and "mr" do, calcFunctionName would return the first.
constexpr NameEntry kNames[] = {
    {"ans", CalcName::ans},     {"m", CalcName::memory},    {"mr", CalcName::memory},
    {"pi", CalcName::pi},       {"e", CalcName::e},         {"mod", CalcName::mod},
    {"sin", CalcName::sin},     {"cos", CalcName::cos},     {"tan", CalcName::tan},
    {"asin", CalcName::asin},   {"acos", CalcName::acos},   {"atan", CalcName::atan},
    {"sinh", CalcName::sinh},   {"cosh", CalcName::cosh},   {"tanh", CalcName::tanh},
    {"asinh", CalcName::asinh}, {"acosh", CalcName::acosh}, {"atanh", CalcName::atanh},
    {"sqrt", CalcName::sqrt},   {"cbrt", CalcName::cbrt},   {"ln", CalcName::ln},
    {"log", CalcName::log},     {"log2", CalcName::log2},   {"abs", CalcName::abs},
    {"exp", CalcName::exp},
};

// Case-insensitive match of an ASCII identifier against the table.
CalcName resolveName(QStringView word)
{
    // π lies outside ASCII and cannot be in the char table. The size test means that "π2" is not
    // pi.
    if (word.size() == 1 && word.front() == u'π')
        return CalcName::pi;
    for (const NameEntry& entry : kNames) {
        qsizetype i = 0;
        for (; entry.text[i] && i < word.size(); ++i)
            if (lower(word[i].unicode()) != char16_t(entry.text[i]))
                break;
        // Both texts must end together. For "sin" against "sinh" the loop stops at i = 3 with 'h'
        // still to come, so a prefix is no match.
        if (!entry.text[i] && i == word.size())
            return entry.name;
    }
    return CalcName::unknown;
}

// Sine and cosine of an angle in degrees. The angle is reduced modulo 360
// in degrees, where that is exact, and then to an octant around a multiple
// of 90 degrees, so a whole turn added never costs digits and the quadrant
// angles give exact zeros and ones; only the display rounds.
struct DegreeSinCos {
    double sin;
    double cos;
};

DegreeSinCos degreeSinCos(double x)
{
    // Leaves before fmod, whose NaN for an infinite angle would reach the cast to int in the
    // switch, where the conversion is undefined.
    if (!std::isfinite(x))
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    const double turn = std::fmod(x, 360.0);  // exact, sign of x
    // Between -4 and 4, since turn lies strictly between -360 and 360. Halves round away from
    // zero: -135 / 90 = -1.5 gives -2, which leaves a rest of 45.
    const double quadrants = std::round(turn / 90.0);
    const double rest = turn - quadrants * 90.0;  // exact, in [-45, 45]
    double s = 0;
    double c = 1;
    if (std::abs(rest) == 45.0) {
        // Both legs the same value, so tan(45) is exactly 1.
        s = std::copysign(std::sqrt(0.5), rest);
        c = std::sqrt(0.5);
    } else if (rest != 0.0) {
        // The conversion to radians happens after the reduction, so the rounding of pi touches an
        // angle of at most 45 degrees, however large x was.
        const double r = (rest * kPi) / 180;
        s = std::sin(r);
        c = std::cos(r);
    }
    // The remainder keeps the sign of its left side in C++, hence the + 4 before the second % 4:
    // -1 becomes 3. For x = -90 the rest is 0, so case 3 returns {-1, 0}.
    switch ((static_cast<int>(quadrants) % 4 + 4) % 4) {
    case 1:
        // Adding 0.0 turns a negative zero into a positive one. At 90 degrees s is 0, and -s alone
        // would give a cosine of -0.
        return {c, -s + 0.0};
    case 2:
        return {-s + 0.0, -c};
    case 3:
        return {-c, s};
    default:
        return {s + 0.0, c};
    }
}

// The power of ten of a decimal text's first significant digit ("0.001" is
// -3, "12e5" is 6): tells an underflow from an overflow, whichever way the
// magnitude was written.
long long decimalExponent(const char* digits, qsizetype length)
{
    qsizetype i = 0;
    long long integerDigits = 0;
    long long firstInteger = -1;  // index of the first significant integer digit
    for (; i < length && digits[i] >= '0' && digits[i] <= '9'; ++i) {
        // Leading zeros count as digits but not as the first significant one: "0012" has four
        // digits and firstInteger 2, so its magnitude is 4 - 1 - 2 = 1.
        if (firstInteger < 0 && digits[i] != '0')
            firstInteger = integerDigits;
        ++integerDigits;
    }
    long long magnitude = 0;
    if (firstInteger >= 0) {
        magnitude = integerDigits - 1 - firstInteger;
    } else {
        magnitude = 0;  // a zero stays a zero, whatever the exponent
        if (i < length && digits[i] == '.')
            ++i;
        bool seen = false;
        // Goes on after the first nonzero digit so that i ends up behind the fraction, where the
        // exponent may start.
        for (long long f = 1; i < length && digits[i] >= '0' && digits[i] <= '9'; ++i, ++f) {
            if (!seen && digits[i] != '0') {
                seen = true;
                magnitude = -f;
            }
        }
        if (!seen)
            return 0;
    }
    // Skips a fraction that follows a significant integer part, since it cannot change the
    // magnitude.
    while (i < length && digits[i] != 'e' && digits[i] != 'E')
        ++i;
    long long exponent = 0;
    if (i < length) {
        ++i;
        const bool negative = i < length && digits[i] == '-';
        if (i < length && (digits[i] == '-' || digits[i] == '+'))
            ++i;
        // The cap keeps a long exponent from overflowing. It still outweighs any magnitude that a
        // text of kMaxLength units can hold, so the sign of the sum stays right.
        for (; i < length; ++i)
            exponent = std::min(exponent * 10 + (digits[i] - '0'), 1000000LL);
        if (negative)
            exponent = -exponent;
    }
    return magnitude + exponent;
}

// Recursive descent with one method per precedence level, from the loosest to the tightest: sum,
// product, sign, power, postfix, primary. Each method returns the value of what it read and leaves
// m_index on the first token it did not use. The tokens, the text and the engine are held by
// reference or view and must outlive the parser. The tokens must end with an `end` token, and
// their positions must refer to the same text.
class ExpressionParser {
public:
    ExpressionParser(const std::vector<CalcToken>& tokens, QStringView text, const CalcEngine& engine)
        : m_tokens(tokens), m_text(text), m_engine(engine)
    {
    }

    // Reads one sum and then requires the end token. A ")" stops every level below, so in "2)" it
    // is still current here and gets its own message.
    double parse()
    {
        const double value = parseSum();
        const CalcToken& t = current();
        if (t.kind != CalcToken::Kind::end) {
            if (t.kind == CalcToken::Kind::op && t.op == u')')
                throw CalcError(QStringLiteral("Parentesi \")\" di troppo"));
            throw CalcError(QStringLiteral("Espressione incompleta"));
        }
        return value;
    }

private:
    // Every rule that can recurse into itself passes through here: signs,
    // powers and function words chain up to kMaxDepth between two
    // parentheses, and parentheses nest up to kMaxParentheses.
    struct Depth {
        // A constructor that throws gets no destructor call, so the count stays one too high after
        // the error. That does not carry over, because peek makes a new parser for each text.
        explicit Depth(int& depth) : m_depth(depth)
        {
            if (++m_depth > CalcEngine::kMaxDepth)
                throw CalcError(QStringLiteral("Espressione troppo annidata"));
        }
        ~Depth() { --m_depth; }
        int& m_depth;
    };
    struct Parenthesis {
        explicit Parenthesis(ExpressionParser& parser) : m_parser(parser), m_outerDepth(parser.m_depth)
        {
            if (++m_parser.m_parentheses > CalcEngine::kMaxParentheses)
                throw CalcError(QStringLiteral("Espressione troppo annidata"));
            // Each parenthesis starts a fresh count of signs, powers and words. This is why 80
            // nested "sqrt(" are accepted while 80 bare "sqrt " in a row are not.
            m_parser.m_depth = 0;
        }
        ~Parenthesis()
        {
            --m_parser.m_parentheses;
            // Puts back the count that the enclosing Depth guards will decrement as they unwind;
            // without this it would drop below zero.
            m_parser.m_depth = m_outerDepth;
        }
        ExpressionParser& m_parser;
        int m_outerDepth;
    };

    // Needs no bounds check: no method steps over the end token, so m_index stays inside the
    // vector.
    const CalcToken& current() const { return m_tokens[m_index]; }
    bool atOp(char16_t op) const
    {
        const CalcToken& t = current();
        return t.kind == CalcToken::Kind::op && t.op == op;
    }

    double parseSum()
    {
        double value = parseProduct();
        while (atOp(u'+') || atOp(u'-')) {
            // Read before m_index moves, because current() then means another token.
            const bool plus = current().op == u'+';
            ++m_index;
            const double rhs = parseProduct();
            value = plus ? value + rhs : value - rhs;
        }
        return value;
    }

    double parseProduct()
    {
        double value = parseUnary();
        for (;;) {
            // Refers to the token itself and not to the position, so t.op still names the operator
            // after the right side has been parsed.
            const CalcToken& t = current();
            if (t.kind == CalcToken::Kind::op && (t.op == u'*' || t.op == u'/')) {
                ++m_index;
                const double rhs = parseUnary();
                if (t.op == u'*') {
                    value *= rhs;
                } else {
                    // Negative zero compares equal to 0 as well, so 1/-0 gets the same message.
                    if (rhs == 0)
                        throw CalcError(QStringLiteral("Divisione per zero"));
                    value /= rhs;
                }
            } else if (t.kind == CalcToken::Kind::ident && t.name == CalcName::mod) {
                ++m_index;
                // For 7 mod -3 the quotient is -2.33, its floor is -3, and 7 - (-3 * -3) gives -2.
                const double b = parseUnary();
                if (b == 0)
                    throw CalcError(QStringLiteral("Divisione per zero"));
                // Floored: the result takes the divisor's sign (-7 mod 3 = 2).
                value = value - b * std::floor(value / b);
            } else if (t.kind == CalcToken::Kind::num || t.kind == CalcToken::Kind::ident
                       || (t.kind == CalcToken::Kind::op && t.op == u'(')) {
                // No index step, since the current token already belongs to the factor. The
                // implied product ranks with * and / and runs left to right: 6/2(3) is 3 times 3,
                // which is 9. Signs are not among the tokens that start one, so "2 -3" stays a
                // subtraction.
                value *= parseUnary();  // 2π, 2(3+4), 3sin(30), 2 3
            } else {
                return value;
            }
        }
    }

    double parseUnary()
    {
        // The recursive paths for signs, exponents and arguments without parentheses all come back
        // to this method, so this single guard counts them together.
        const Depth guard(m_depth);
        if (atOp(u'-')) {
            ++m_index;
            // The sign applies to a whole power: -2^2 negates 4 and gives -4, and -3! gives -6.
            return -parseUnary();
        }
        if (atOp(u'+')) {
            ++m_index;
            return parseUnary();
        }
        return parsePower();
    }

    double parsePower()
    {
        // Postfix signs bind tighter than the power on both sides: 3!^2 is 36 and 2^3! is 2^6 =
        // 64.
        const double base = parsePostfix();
        if (!atOp(u'^'))
            return base;
        ++m_index;
        // Going back up to parseUnary reads the rest of the chain first: 2^3^2 takes 3^2 = 9 as
        // its exponent and gives 512.
        const double exponent = parseUnary();  // right associative, signed
        const double value = exponent == 0 ? 1.0 : std::pow(base, exponent);
        // A negative base with a fractional exponent ends here, as in (-8)^(1/3). An infinite
        // power such as 0^-1 is not NaN and goes on to the final check in peek.
        if (std::isnan(value))
            throw CalcError(QStringLiteral("Potenza non definita"));
        return value;
    }

    double parsePostfix()
    {
        double value = parsePrimary();
        // Loops so that signs stack from the left: 3!! is 6! = 720. A percent divides just its own
        // operand, so 200+10% is 200.1 and not 220.
        for (;;) {
            if (atOp(u'!')) {
                ++m_index;
                value = factorial(value);
            } else if (atOp(u'%')) {
                ++m_index;
                value /= 100;
            } else {
                return value;
            }
        }
    }

    static double factorial(double n)
    {
        // Infinity equals its own floor and passes this test; the next one stops it.
        if (std::isnan(n) || n < 0 || n != std::floor(n))
            throw CalcError(QStringLiteral("Fattoriale solo di interi ≥ 0"));
        // 171! exceeds the largest double. The bound also keeps the cast to int in range and the
        // loop short, so 1e9! fails at once.
        if (n > 170)
            throw CalcError(QStringLiteral("Fattoriale troppo grande"));
        double product = 1;
        for (int i = 2; i <= int(n); ++i)
            product *= i;
        return product;
    }

    // Expects the "(" to be consumed already and the caller's Parenthesis guard to be alive.
    double parseParenthesised()
    {
        const double value = parseSum();
        if (!atOp(u')'))
            throw CalcError(QStringLiteral("Manca la parentesi \")\""));
        ++m_index;
        return value;
    }

    double parsePrimary()
    {
        // Stays valid while m_index moves on, so t.name and the text position can be used further
        // down.
        const CalcToken& t = current();
        switch (t.kind) {
        case CalcToken::Kind::num:
            ++m_index;
            return t.value;
        case CalcToken::Kind::end:
            throw CalcError(QStringLiteral("Espressione incompleta"));
        case CalcToken::Kind::op:
            if (t.op == u'(') {
                const Parenthesis guard(*this);
                ++m_index;
                return parseParenthesised();
            }
            throw CalcError(QStringLiteral("Inatteso: ") + QChar(t.op));
        case CalcToken::Kind::ident:
            break;
        }
        // A name is consumed before it is judged. A "(" after a constant is left for parseProduct,
        // which reads pi(2) as a product.
        ++m_index;
        switch (t.name) {
        case CalcName::ans:
            return m_engine.ans;
        case CalcName::memory:
            return m_engine.memory;
        case CalcName::pi:
            return kPi;
        case CalcName::e:
            return kE;
        case CalcName::unknown:
        // As an operator, mod is taken by parseProduct. Here it stands where an operand should be,
        // as in "mod 3".
        case CalcName::mod:
            throw CalcError(QStringLiteral("Nome sconosciuto: ")
                            + m_text.mid(t.start, t.length).toString().toLower());
        default:
            break;
        }
        double argument = 0;
        // The argument ends at its ")", and what follows applies to the result: sin(30)^2 squares
        // the sine, whereas sin 30^2 is the sine of 900.
        if (atOp(u'(')) {
            const Parenthesis guard(*this);
            ++m_index;
            argument = parseParenthesised();
        } else {
            // Takes signs, powers and postfixes but no products or sums: sin 30+1 is 1.5, and sin
            // 2π means sin(2) times π.
            argument = parseUnary();  // sin 30 is sin(30); sqrt 2^2 is sqrt(4)
        }
        return m_engine.applyFunction(t.name, argument);
    }

    const std::vector<CalcToken>& m_tokens;
    QStringView m_text;
    const CalcEngine& m_engine;
    std::size_t m_index = 0;
    // Nested parseUnary calls since the innermost open parenthesis.
    int m_depth = 0;
    int m_parentheses = 0;
};

}  // namespace

// Rests on the order of the enum: sin is the first function and only functions follow it. A new
// constant or operator name must go before sin.
bool isCalcFunction(CalcName name) { return name >= CalcName::sin; }

const char* calcFunctionName(CalcName name)
{
    if (!isCalcFunction(name))
        return "";
    for (const NameEntry& entry : kNames)
        if (entry.name == name)
            return entry.text;
    return "";
}

// Positions are UTF-16 units from the start of `text`. After an error `out` holds the tokens read
// so far without the closing one, so it must not be parsed.
void tokenizeExpression(QStringView text, std::vector<CalcToken>& out)
{
    out.clear();
    // The number's text with "," read as ".": at most the whole (bounded) text.
    char digits[CalcEngine::kMaxLength + 1];
    const qsizetype n = text.size();
    const auto* s = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = s[i];
        // The space is the one separator skipped here; a tab falls through to the invalid
        // character error.
        if (c == u' ') {
            ++i;
            continue;
        }
        // A separator starts a number only before a digit, so ".5" is a number and a lone "." is
        // refused as a character.
        const bool pointThenDigit = (c == u'.' || c == u',') && i + 1 < n && isDigit(s[i + 1]);
        if (isDigit(c) || pointThenDigit) {
            const qsizetype start = i;
            // Takes every separator it meets. "1.2.3" thus becomes one run, which from_chars reads
            // only in part, and the check on `end` rejects it as a whole.
            while (i < n && (isDigit(s[i]) || s[i] == u'.' || s[i] == u','))
                ++i;
            // The e belongs to the number only if digits follow, with or without a sign. "2e3" is
            // 2000, while in "2e" the letter is left for the next round and becomes a name.
            if (i + 1 < n && (s[i] == u'e' || s[i] == u'E')) {
                const char16_t next = s[i + 1];
                qsizetype digitsFrom = -1;
                if (isDigit(next))
                    digitsFrom = i + 1;
                else if ((next == u'+' || next == u'-') && i + 2 < n && isDigit(s[i + 2]))
                    digitsFrom = i + 2;
                if (digitsFrom >= 0) {
                    i = digitsFrom;
                    while (i < n && isDigit(s[i]))
                        ++i;
                }
            }
            // Must come before the copy into the fixed buffer. peek limits the text beforehand,
            // but this function can also be called directly.
            if (i - start > CalcEngine::kMaxLength)
                throw CalcError(QStringLiteral("Espressione troppo lunga"));
            const qsizetype length = i - start;
            for (qsizetype k = 0; k < length; ++k) {
                const char16_t d = s[start + k];
                digits[k] = d == u',' ? '.' : char(d);
            }
            double value = 0;
            // Ignores the locale and accepts only "." as the decimal point, hence the replaced
            // commas. On an out of range result it leaves value untouched, so the branch below has
            // to set it.
            const auto [end, ec]
                = std::from_chars(digits, digits + length, value, std::chars_format::general);
            if (ec == std::errc::result_out_of_range) {
                // Too large reads as infinite and fails as an undefined result; too small is 0.
                value = decimalExponent(digits, length) < 0 ? 0.0 : std::numeric_limits<double>::infinity();
            }
            if ((ec != std::errc() && ec != std::errc::result_out_of_range) || end != digits + length)
                throw CalcError(QStringLiteral("Numero non valido: ") + QString::fromLatin1(digits, length));
            CalcToken t;
            t.kind = CalcToken::Kind::num;
            t.value = value;
            t.start = int(start);
            t.length = int(i - start);
            out.push_back(t);
            continue;
        }
        if (isAsciiLetter(c) || c == u'π') {
            const qsizetype start = i++;
            // Digits may follow the first letter because of "log2". In return "sin30" is one
            // unknown word and not sin(30).
            while (i < n && (isAsciiLetter(s[i]) || isDigit(s[i])))
                ++i;
            CalcToken t;
            t.kind = CalcToken::Kind::ident;
            t.name = resolveName(text.mid(start, i - start));
            t.start = int(start);
            t.length = int(i - start);
            out.push_back(t);
            continue;
        }
        char16_t op = 0;
        switch (c) {
        case u'+':
        case u'-':
        case u'*':
        case u'/':
        case u'^':
        case u'(':
        case u')':
        case u'!':
        case u'%':
            op = c;
            break;
        // The typographic signs are stored as their ASCII forms, so the parser compares one
        // spelling per operator.
        case u'−':
            op = u'-';
            break;
        case u'×':
        case u'·':
            op = u'*';
            break;
        case u'÷':
            op = u'/';
            break;
        default:
            throw CalcError(QStringLiteral("Carattere non valido: ") + QChar(c));
        }
        CalcToken t;
        t.kind = CalcToken::Kind::op;
        t.op = op;
        t.start = int(i);
        t.length = 1;
        out.push_back(t);
        ++i;
    }
    // Default values make it an `end` token; the parser relies on it to stop without testing the
    // vector's size.
    CalcToken end;
    end.start = int(n);
    out.push_back(end);
}

double CalcEngine::peek(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw CalcError(QStringLiteral("Espressione vuota"));
    if (trimmed.size() > kMaxLength)
        throw CalcError(QStringLiteral("Espressione troppo lunga"));
    // Overwrites the tokens of the previous call, so two calls on one engine must not overlap.
    // From here on the trimmed view is used, because the token positions count from its start.
    tokenizeExpression(trimmed, m_tokens);
    const double value = ExpressionParser(m_tokens, trimmed, *this).parse();
    if (!std::isfinite(value))
        throw CalcError(QStringLiteral("Risultato non definito"));
    return value;
}

double CalcEngine::evaluate(QStringView text)
{
    const double value = peek(text);
    // Reached only when peek has not thrown. The expression itself still saw the previous ans, and
    // a failed one leaves it in place.
    ans = value;
    return value;
}

// The angle mode changes what sin, cos and tan take and what asin, acos and atan return; the other
// functions ignore it. A NaN argument passes the range tests, as its comparisons are false, and
// comes out as NaN.
double CalcEngine::applyFunction(CalcName name, double x) const
{
    const bool deg = angleMode == AngleMode::deg;
    const auto toDegrees = [](double v) { return (v * 180) / kPi; };
    switch (name) {
    case CalcName::sin:
        return deg ? degreeSinCos(x).sin : std::sin(x);
    case CalcName::cos:
        return deg ? degreeSinCos(x).cos : std::cos(x);
    case CalcName::tan: {
        const DegreeSinCos d = deg ? degreeSinCos(x) : DegreeSinCos{std::sin(x), std::cos(x)};
        // In degrees the reduction gives an exact zero at 90 and 270, so this test catches them.
        // In radians the double nearest to pi/2 has a tiny nonzero cosine, and the result is a
        // very large number.
        if (d.cos == 0)
            throw CalcError(QStringLiteral("tan non definita"));
        return d.sin / d.cos;
    }
    case CalcName::asin:
        if (x < -1 || x > 1)
            throw CalcError(QStringLiteral("asin: dominio [-1, 1]"));
        return deg ? toDegrees(std::asin(x)) : std::asin(x);
    case CalcName::acos:
        if (x < -1 || x > 1)
            throw CalcError(QStringLiteral("acos: dominio [-1, 1]"));
        return deg ? toDegrees(std::acos(x)) : std::acos(x);
    case CalcName::atan:
        return deg ? toDegrees(std::atan(x)) : std::atan(x);
    // The library's functions: the textbook formulas overflow (cosh(710),
    // tanh(1000)) or cancel digits (sinh(1e-10), asinh(-1e4)).
    case CalcName::sinh:
        return std::sinh(x);
    case CalcName::cosh:
        return std::cosh(x);
    case CalcName::tanh:
        return std::tanh(x);
    case CalcName::asinh:
        return std::asinh(x);
    case CalcName::acosh:
        if (x < 1)
            throw CalcError(QStringLiteral("acosh: dominio [1, ∞)"));
        return std::acosh(x);
    case CalcName::atanh:
        if (x <= -1 || x >= 1)
            throw CalcError(QStringLiteral("atanh: dominio (-1, 1)"));
        return std::atanh(x);
    case CalcName::sqrt:
        if (x < 0)
            throw CalcError(QStringLiteral("Radice di numero negativo"));
        return std::sqrt(x);
    case CalcName::cbrt: {
        // One Newton step after the library's root: glibc's cbrt(27) is one
        // unit too high, and a perfect cube must give its whole root.
        const double y = std::cbrt(x);
        // With y one unit above 3, y * y * y - 27 is a small positive number and the step brings y
        // back to 3. For x = 0 it is 0 / 0, a NaN that the next line discards.
        const double step = (y * y * y - x) / (3 * y * y);
        return std::isfinite(step) ? y - step : y;  // at 0 and near the ends of the range
    }
    case CalcName::ln:
        if (x <= 0)
            throw CalcError(QStringLiteral("ln: argomento deve essere > 0"));
        return std::log(x);
    case CalcName::log:
        if (x <= 0)
            throw CalcError(QStringLiteral("log: argomento deve essere > 0"));
        return std::log10(x);  // exact on powers of ten
    case CalcName::log2:
        if (x <= 0)
            throw CalcError(QStringLiteral("log2: argomento deve essere > 0"));
        return std::log2(x);
    case CalcName::abs:
        return std::fabs(x);
    case CalcName::exp:
        return std::exp(x);
    default:
        break;
    }
    // The switch has a case for every function name, and parsePrimary settles the other names
    // itself, so this answers a direct call with a name that is not a function.
    throw CalcError(QStringLiteral("Funzione sconosciuta: ") + QString::fromLatin1(calcFunctionName(name)));
}

}  // namespace dorvilex::calculators
