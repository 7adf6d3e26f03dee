#include "app/dialects/expression/DialectExpression.h"

#include "app/dialects/iso/DecimalText.h"

#include <QRegularExpression>
#include <QString>

#include <charconv>
#include <cmath>
#include <optional>

namespace dorvilex::dialects {
namespace {

constexpr double kTolerance = 1e-9;
constexpr double kPi = 3.141592653589793;

// Thrown only inside this file and caught at its boundary: the recursive
// descent stays readable and the callers still get a plain result.
struct ParseFailure {
    std::string message;
};

bool isAsciiDigit(char ch) { return ch >= '0' && ch <= '9'; }

bool isWordChar(char ch) { return isAsciiDigit(ch) || (ch >= 'A' && ch <= 'Z') || ch == '_'; }

// Where an unsigned decimal at the start of `text` ends ("12", "12.", "12.5",
// ".5"; no sign, no exponent), and how much of it is converted: "12." reads
// as 12, the lone point taken but not converted. None without a digit.
struct DecimalExtent {
    std::size_t end;
    std::size_t value;
};

std::optional<DecimalExtent> decimalExtent(std::string_view text)
{
    std::size_t end = 0;
    while (end < text.size() && isAsciiDigit(text[end]))
        ++end;
    const std::size_t intDigits = end;
    std::size_t valueEnd = end;
    if (end < text.size() && text[end] == '.') {
        std::size_t fractionEnd = end + 1;
        while (fractionEnd < text.size() && isAsciiDigit(text[fractionEnd]))
            ++fractionEnd;
        if (intDigits == 0 && fractionEnd == end + 1)
            return std::nullopt;
        valueEnd = fractionEnd == end + 1 ? end : fractionEnd;
        end = fractionEnd;
    } else if (intDigits == 0) {
        return std::nullopt;
    }
    return DecimalExtent{end, valueEnd};
}

std::string trimmedUpper(std::string_view text)
{
    bool ascii = true;
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) >= 0x80)
            ascii = false;
    if (!ascii) {
        const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        return s.trimmed().toUpper().toStdString();
    }
    auto blank = [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

class DialectExpressionParser {
public:
    DialectExpressionParser(std::string text, const VariableMap& variables, const ExpressionNames* names)
        : m_text(std::move(text)), m_variables(variables), m_names(names)
    {
    }

    double run()
    {
        const double value = expression();
        skipBlanks();
        if (m_pos < m_text.size())
            notUnderstood();
        return value;
    }

private:
    // Counts the recursive entries that input can nest without bound.
    struct DepthGuard {
        explicit DepthGuard(DialectExpressionParser& parser) : m_parser(parser)
        {
            if (++m_parser.m_depth > kMaxExpressionDepth)
                throw ParseFailure{"espressione troppo annidata"};
        }
        ~DepthGuard() { --m_parser.m_depth; }
        DialectExpressionParser& m_parser;
    };

    [[noreturn]] void notUnderstood() const
    {
        throw ParseFailure{"espressione non capita da \"" + m_text.substr(m_pos) + "\""};
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }

    bool literal(std::string_view token)
    {
        if (m_text.compare(m_pos, token.size(), token) != 0)
            return false;
        m_pos += token.size();
        return true;
    }

    // A keyword only as a whole word: "ORDER" is no OR.
    bool keyword(std::string_view word)
    {
        if (m_text.compare(m_pos, word.size(), word) != 0)
            return false;
        const std::size_t after = m_pos + word.size();
        if (after < m_text.size() && isWordChar(m_text[after]))
            return false;
        m_pos = after;
        return true;
    }

    double expression()
    {
        DepthGuard guard(*this);
        double left = conjunction();
        for (;;) {
            skipBlanks();
            if (!keyword("OR"))
                return left;
            const double right = conjunction();
            left = (left != 0 || right != 0) ? 1.0 : 0.0;
        }
    }

    double conjunction()
    {
        double left = negation();
        for (;;) {
            skipBlanks();
            if (!keyword("AND"))
                return left;
            const double right = negation();
            left = (left != 0 && right != 0) ? 1.0 : 0.0;
        }
    }

    double negation()
    {
        DepthGuard guard(*this);
        skipBlanks();
        if (keyword("NOT"))
            return negation() == 0 ? 1.0 : 0.0;
        return comparison();
    }

    double comparison()
    {
        const double left = sum();
        skipBlanks();
        // Two-character operators first, so "<>" is not read as "<".
        if (literal("<>"))
            return std::abs(left - sum()) > kTolerance ? 1.0 : 0.0;
        if (literal(">="))
            return left >= sum() - kTolerance ? 1.0 : 0.0;
        if (literal("<="))
            return left <= sum() + kTolerance ? 1.0 : 0.0;
        if (literal("=="))
            return std::abs(left - sum()) <= kTolerance ? 1.0 : 0.0;
        if (literal(">"))
            return left > sum() + kTolerance ? 1.0 : 0.0;
        if (literal("<"))
            return left < sum() - kTolerance ? 1.0 : 0.0;
        return left;
    }

    double sum()
    {
        double value = product();
        for (;;) {
            skipBlanks();
            if (literal("+"))
                value += product();
            else if (literal("-"))
                value -= product();
            else
                return value;
        }
    }

    double product()
    {
        double value = unary();
        for (;;) {
            skipBlanks();
            if (literal("*")) {
                value *= unary();
            } else if (literal("/")) {
                const double divisor = unary();
                if (divisor == 0)
                    throw ParseFailure{"divisione per zero"};
                value /= divisor;
            } else {
                return value;
            }
        }
    }

    double unary()
    {
        DepthGuard guard(*this);
        skipBlanks();
        if (literal("-"))
            return -unary();
        if (literal("+"))
            return unary();
        return primary();
    }

    double primary()
    {
        skipBlanks();
        if (literal("(")) {
            const double value = expression();
            skipBlanks();
            if (!literal(")"))
                throw ParseFailure{"manca la parentesi chiusa"};
            return value;
        }
        static constexpr std::string_view functions[]
            = {"SQRT", "SIN", "COS", "TAN", "ATAN2", "ABS", "TRUNC", "ROUND"};
        for (const std::string_view name : functions) {
            if (m_text.compare(m_pos, name.size(), name) == 0 && m_pos + name.size() < m_text.size()
                && m_text[m_pos + name.size()] == '(') {
                m_pos += name.size() + 1;
                return call(name);
            }
        }
        if (m_pos + 1 < m_text.size() && m_text[m_pos] == 'R' && isAsciiDigit(m_text[m_pos + 1])) {
            std::size_t end = m_pos + 1;
            while (end < m_text.size() && isAsciiDigit(m_text[end]))
                ++end;
            int number = 0;
            const auto res = std::from_chars(m_text.data() + m_pos + 1, m_text.data() + end, number);
            m_pos = end;
            // A number too large for any variable cannot have been assigned.
            if (res.ec != std::errc())
                return 0.0;
            const auto found = m_variables.find(number);
            return found == m_variables.end() ? 0.0 : found->second;
        }
        if (auto value = number())
            return *value;
        if (m_names && m_pos < m_text.size() && m_text[m_pos] >= 'A' && m_text[m_pos] <= 'Z') {
            std::size_t end = m_pos;
            while (end < m_text.size() && isWordChar(m_text[end]))
                ++end;
            // A word before a bracket is a function we do not have.
            if (end >= m_text.size() || m_text[end] != '(') {
                const std::string name = m_text.substr(m_pos, end - m_pos);
                const std::optional<double> value = m_names->value(name);
                if (!value)
                    throw ParseFailure{"variabile " + name + " non definita"};
                m_pos = end;
                return *value;
            }
        }
        notUnderstood();
    }

    double call(std::string_view name)
    {
        const double a = expression();
        std::optional<double> b;
        skipBlanks();
        if (literal(","))
            b = expression();
        skipBlanks();
        if (!literal(")"))
            throw ParseFailure{"manca la parentesi di " + std::string(name)};
        if (name == "SQRT")
            return std::sqrt(a);
        if (name == "SIN")
            return std::sin(a * kPi / 180);
        if (name == "COS")
            return std::cos(a * kPi / 180);
        if (name == "TAN")
            return std::tan(a * kPi / 180);
        if (name == "ATAN2")
            return std::atan2(a, b.value_or(1.0)) * 180 / kPi;
        if (name == "ABS")
            return std::abs(a);
        if (name == "TRUNC")
            return std::trunc(a);
        return std::round(a);  // halves away from zero
    }

    // "12", "12.", "12.5", ".5": no sign, no exponent.
    std::optional<double> number()
    {
        const auto extent = decimalExtent(std::string_view(m_text).substr(m_pos));
        if (!extent)
            return std::nullopt;
        double value = 0;
        const auto res = std::from_chars(m_text.data() + m_pos, m_text.data() + m_pos + extent->value, value);
        if (res.ec == std::errc::result_out_of_range)
            value = HUGE_VAL;
        m_pos += extent->end;
        return value;
    }

    std::string m_text;
    const VariableMap& m_variables;
    const ExpressionNames* m_names;
    std::size_t m_pos = 0;
    int m_depth = 0;
};

}  // namespace

double DialectVariables::value(int number) const
{
    const auto found = m_map->find(number);
    return found == m_map->end() ? 0.0 : found->second;
}

namespace {

// A plain number ("-12.5", ".5", "7."), read as the parser reads it, none for
// anything else: most words of a program are plain numbers.
std::optional<double> plainNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // The common case in one pass; the scan below keeps the rest as it was.
    if (const auto quick = readDecimalText(text))
        return quick;
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const auto extent = decimalExtent(text);
    if (!extent || extent->end != text.size())
        return std::nullopt;
    const std::size_t valueEnd = extent->value;
    double value = 0;
    if (const auto quick = readDecimalText(text.substr(0, valueEnd))) {
        value = *quick;
    } else {
        const auto res = std::from_chars(text.data(), text.data() + valueEnd, value);
        if (res.ec == std::errc::result_out_of_range)
            value = HUGE_VAL;
    }
    return negative ? -value : value;
}

}  // namespace

core::Result<double, FormatError> evaluateExpression(const DialectVariables& variables, std::string_view text,
                                                     const ExpressionNames* names)
{
    if (const auto value = plainNumber(text))
        return *value;
    try {
        DialectExpressionParser parser(trimmedUpper(text), variables.map(), names);
        return parser.run();
    } catch (const ParseFailure& failure) {
        return core::Result<double, FormatError>::failure(FormatError{failure.message});
    }
}

core::Result<bool, FormatError> isExpressionTrue(const DialectVariables& variables, std::string_view text,
                                                 const ExpressionNames* names)
{
    const auto value = evaluateExpression(variables, text, names);
    if (!value)
        return core::Result<bool, FormatError>::failure(value.error());
    return *value != 0;  // NaN != 0 holds, so NaN is true
}

std::string normalizeOspExpression(std::string_view text)
{
    static const QRegularExpression comparisons(QStringLiteral("\\b(EQ|NE|GT|GE|LT|LE)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression variables(QStringLiteral("\\b[Vv](\\d+)\\b"));
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QLatin1Char('['), QLatin1Char('(')).replace(QLatin1Char(']'), QLatin1Char(')'));
    QString rewritten;
    rewritten.reserve(s.size() + 8);
    qsizetype last = 0;
    auto it = comparisons.globalMatch(s);
    while (it.hasNext()) {
        const auto match = it.next();
        rewritten += QStringView(s).mid(last, match.capturedStart() - last);
        const QString word = match.captured(1).toUpper();
        const char* op = word == u"EQ"   ? "=="
                         : word == u"NE" ? "<>"
                         : word == u"GT" ? ">"
                         : word == u"GE" ? ">="
                         : word == u"LT" ? "<"
                                         : "<=";
        rewritten += QLatin1Char(' ') + QLatin1String(op) + QLatin1Char(' ');
        last = match.capturedEnd();
    }
    rewritten += QStringView(s).mid(last);
    rewritten.replace(variables, QStringLiteral("R\\1"));
    return rewritten.toStdString();
}

core::Result<double, FormatError> OspExpression::value(std::string_view text) const
{
    // The rewrite leaves a plain number as it is.
    if (const auto number = plainNumber(text))
        return *number;
    return evaluateExpression(m_variables, normalizeOspExpression(text), m_names);
}

core::Result<bool, FormatError> OspExpression::isTrue(std::string_view text) const
{
    return isExpressionTrue(m_variables, normalizeOspExpression(text), m_names);
}

namespace {

// Words of the language a local variable may not be named after: the
// statements, the comparison and logic words, the functions.
constexpr std::string_view kOspReservedWords[]
    = {"IF",    "GOTO", "CALL",  "RTS", "END", "NCYL",  "EQ",    "NE",  "GT",     "GE",
       "LT",    "LE",   "AND",   "OR",  "NOT", "EOR",   "SIN",   "COS", "TAN",    "ATAN",
       "ATAN2", "SQRT", "ABS",   "BIN", "BCD", "ROUND", "FIX",   "FUP", "DROUND", "DFIX",
       "DFUP",  "MOD",  "TRUNC", "MSG", "LAP", "MODIN", "MODOUT"};

bool isUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// "VC" and 1 to 999 without a leading zero; 0 for anything else.
int commonNumber(std::string_view name)
{
    if (name.size() < 3 || name.size() > 5 || name.substr(0, 2) != "VC" || name[2] == '0')
        return 0;
    int n = 0;
    for (const char c : name.substr(2)) {
        if (!isAsciiDigit(c))
            return 0;
        n = n * 10 + (c - '0');
    }
    return n <= OspNamedVariables::kMaxCommon ? n : 0;
}

}  // namespace

OspNamedVariables::Kind OspNamedVariables::kindOf(std::string_view name)
{
    if (commonNumber(name) > 0)
        return Kind::common;
    if (name.size() < 2 || name.size() > 8 || !isUpperLetter(name[0]) || !isUpperLetter(name[1]))
        return Kind::invalid;
    if (name[0] == 'N' || name[0] == 'O' || name[0] == 'V')
        return Kind::invalid;
    for (const char c : name)
        if (!isUpperLetter(c) && !isAsciiDigit(c))
            return Kind::invalid;
    for (const std::string_view word : kOspReservedWords)
        if (name == word)
            return Kind::invalid;
    return Kind::local;
}

std::optional<double> OspNamedVariables::value(std::string_view name) const
{
    switch (kindOf(name)) {
    case Kind::common: {
        const auto found = m_common.find(commonNumber(name));
        return found == m_common.end() ? 0.0 : found->second;
    }
    case Kind::local:
        for (const auto& [local, value] : m_levels.back())
            if (local == name)
                return value;
        return std::nullopt;
    case Kind::invalid:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> OspNamedVariables::assign(std::string_view name, double value)
{
    const Kind kind = kindOf(name);
    if (kind == Kind::invalid)
        return "nome di variabile " + std::string(name) + " non valido";
    if (!std::isfinite(value))
        return "valore non valido per " + std::string(name);
    if (kind == Kind::common) {
        m_common[commonNumber(name)] = value;
        return std::nullopt;
    }
    auto& level = m_levels.back();
    for (auto& [local, stored] : level)
        if (local == name) {
            stored = value;
            return std::nullopt;
        }
    if (level.size() >= kMaxLocalsPerLevel)
        return "troppe variabili locali (massimo " + std::to_string(kMaxLocalsPerLevel) + ")";
    level.emplace_back(std::string(name), value);
    return std::nullopt;
}

void OspNamedVariables::clear()
{
    m_common.clear();
    m_levels.assign(1, {});
}

}  // namespace dorvilex::dialects
