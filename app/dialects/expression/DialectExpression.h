#pragma once

#include "app/core/base/Result.h"
#include "app/dialects/iso/FormatError.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvilex::dialects {

// The variable map of one engine: OSP V variables or Siemens R parameters.
using VariableMap = std::map<int, double>;

// A view onto an engine's own variable map, so assignments the engine makes
// are seen by the next evaluation. The map must outlive this object.
class DialectVariables {
public:
    explicit DialectVariables(VariableMap& map) : m_map(&map) {}

    VariableMap& map() const { return *m_map; }
    // A variable never assigned reads as 0.
    double value(int number) const;

private:
    VariableMap* m_map;
};

// Names an expression may read besides the numbered variables (OSP's common
// VCn and local variables): a name it does not know is an error, never 0.
class ExpressionNames {
public:
    virtual ~ExpressionNames() = default;
    virtual std::optional<double> value(std::string_view name) const = 0;
};

// Nesting of brackets, function calls, signs and NOTs deeper than this is a
// format error: no program needs a tenth of it, and it keeps a hostile line
// from exhausting the stack of the recursive descent.
constexpr int kMaxExpressionDepth = 200;

// Evaluates an OSP or Siemens expression (trimmed and upper-cased first) in
// double precision; truth values are 1.0 and 0.0. The variable map is only
// read. Errors carry the Italian message the engines show. With `names`, a
// word that is no function reads as the variable of that name.
core::Result<double, FormatError> evaluateExpression(const DialectVariables& variables, std::string_view text,
                                                     const ExpressionNames* names = nullptr);

// True when the value is not 0; NaN counts as true.
core::Result<bool, FormatError> isExpressionTrue(const DialectVariables& variables, std::string_view text,
                                                 const ExpressionNames* names = nullptr);

// OSP syntax into the evaluator's: [ ] into ( ), the whole words EQ NE GT GE
// LT LE into their operators between blanks, and V variables into R ones.
std::string normalizeOspExpression(std::string_view text);

// The named variables of an OSP program: the common variables VC1 to
// VC999, which read 0 until assigned and live for the whole run, and the
// local variables, which a CALL defines for the subprogram it runs (and an
// assignment in a program level for that level): each level sees only its
// own, and they go when its RTS returns. The main program is level 0.
class OspNamedVariables final : public ExpressionNames {
public:
    static constexpr int kMaxCommon = 999;
    // Local variables one level may define: a bound on what a program can
    // make the run keep.
    static constexpr std::size_t kMaxLocalsPerLevel = 128;

    enum class Kind { common, local, invalid };
    // VCn (1..999); a local name: two letters, then letters or digits, eight
    // characters at most, not opening with N, O or V (sequence and program
    // names, system variables) and no word of the language.
    static Kind kindOf(std::string_view name);

    std::optional<double> value(std::string_view name) const override;
    // Sets VCn or a local of the innermost level; the error message when the
    // name is neither, the value is not finite or the level is full.
    std::optional<std::string> assign(std::string_view name, double value);

    void openLevel() { m_levels.emplace_back(); }
    // Leaves the innermost call level (never the main program's).
    void closeLevel()
    {
        if (m_levels.size() > 1)
            m_levels.pop_back();
    }
    std::size_t depth() const { return m_levels.size() - 1; }
    void clear();

private:
    std::map<int, double> m_common;
    std::vector<std::vector<std::pair<std::string, double>>> m_levels = {{}};
};

// OSP expressions over an engine's V-variable map, and its named variables
// when it has them.
class OspExpression {
public:
    explicit OspExpression(DialectVariables variables, const OspNamedVariables* names = nullptr)
        : m_variables(variables), m_names(names)
    {
    }

    core::Result<double, FormatError> value(std::string_view text) const;
    core::Result<bool, FormatError> isTrue(std::string_view text) const;

private:
    DialectVariables m_variables;
    const OspNamedVariables* m_names;
};

}  // namespace dorvilex::dialects
