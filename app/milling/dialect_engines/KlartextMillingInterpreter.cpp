#include "app/milling/dialect_engines/KlartextMillingInterpreter.h"

#include "app/dialects/engines/IsoLineWriter.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/dialects/iso/IsoNumber.h"

#include <charconv>
#include <cmath>

namespace dorvilex::milling {

using dialects::KlartextBlock;
using dialects::KlartextKind;

namespace {

bool hasWord(const KlartextBlock& block, std::string_view address) { return block.words.find(address); }

// X, Y, Z, A, B, C, IX, IY or IZ, in one pass over the words.
bool hasAxisWord(const KlartextBlock& block)
{
    for (const auto& item : block.words.items()) {
        const std::string_view a = item.first;
        if (a.size() == 1 && std::string_view("XYZABC").find(a[0]) != std::string_view::npos)
            return true;
        if (a.size() == 2 && a[0] == 'I' && std::string_view("XYZ").find(a[1]) != std::string_view::npos)
            return true;
    }
    return false;
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool containsLabelWord(std::string_view line)
{
    for (std::size_t i = 0; i + 2 < line.size(); ++i)
        if ((line[i] | 0x20) == 'l' && (line[i + 1] | 0x20) == 'b' && (line[i + 2] | 0x20) == 'l')
            return true;
    return false;
}

}  // namespace

namespace {

bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point, at least one digit.
bool plainUnsigned(std::string_view text)
{
    bool digit = false;
    bool point = false;
    for (const char c : text) {
        if (isDigitChar(c))
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// The common straight move ("12 L X+10.5 Y-3 R0 F200 M3") read by a scan of
// its bytes, as the tokenizer reads it; false for any other line, which the
// tokenizer then reads. The tokenizer's general reader costs microseconds a
// line, ten times the ISO step.
bool scanPlainLine(std::string_view line, KlartextBlock& block)
{
    if (line.size() > 256)
        return false;
    for (const char c : line)
        if (c == ';' || static_cast<unsigned char>(c) >= 0x80
            || (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r'))
            return false;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t at = 0;
    auto skip = [&] {
        while (at < line.size() && blank(line[at]))
            ++at;
    };
    auto token = [&] {
        const std::size_t start = at;
        while (at < line.size() && !blank(line[at]))
            ++at;
        return line.substr(start, at - start);
    };
    skip();
    std::optional<int> number;
    if (at < line.size() && isDigitChar(line[at])) {
        const std::string_view digits = token();
        if (digits.size() > 9 || !plainUnsigned(digits) || digits.find('.') != std::string_view::npos)
            return false;
        int n = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), n);
        number = n;
        skip();
    }
    if (token() != "L")
        return false;
    block.text.assign(line);
    block.kind = KlartextKind::line;
    block.blockNumber = number;
    block.words.clear();
    block.radiusCompensation.reset();
    block.rapid = false;
    block.feed.reset();
    block.mCodes.clear();
    block.cycleNumber.reset();
    block.cycleSubNumber.reset();
    block.parameterNumber.reset();
    block.parameterValue.reset();
    block.labelNumber.reset();
    block.repeat.reset();
    block.fnNumber.reset();
    block.fnTarget.reset();
    block.fnOperands.clear();
    block.fnCondition.reset();
    block.fnJumpLabel.reset();
    block.toolNumber.reset();
    block.toolAxis.reset();
    block.spindleSpeed.reset();
    block.arcDirection.reset();
    for (skip(); at < line.size(); skip()) {
        const std::string_view t = token();
        const std::size_t letter = t.size() > 1 && t[0] == 'I' ? 1 : 0;
        if (t == "R0" || t == "RL" || t == "RR") {
            block.radiusCompensation = std::string(t);
        } else if (t == "FMAX") {
            block.rapid = true;
        } else if (t.size() >= 2 && t[0] == 'F' && plainUnsigned(t.substr(1))) {
            block.feed = std::string(t.substr(1));
        } else if (t.size() >= 2 && t[0] == 'M' && t.find('.') == std::string_view::npos && t.size() <= 10
                   && plainUnsigned(t.substr(1))) {
            int m = 0;
            std::from_chars(t.data() + 1, t.data() + t.size(), m);
            block.mCodes.push_back(m);
        } else if (t.size() >= letter + 3
                   && std::string_view("XYZABC").find(t[letter]) != std::string_view::npos
                   && (t[letter + 1] == '+' || t[letter + 1] == '-') && plainUnsigned(t.substr(letter + 2))) {
            block.words.set(t.substr(0, letter + 1), t.substr(letter + 1));
        } else if (t.size() >= 2 && t[0] == 'R' && t[1] != 'L' && t[1] != 'R'
                   && plainUnsigned(t.substr(t[1] == '+' || t[1] == '-' ? 2 : 1))) {
            block.words.set("R", t.substr(1));
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

void KlartextLineTokenizer::tokenize(std::string_view line, KlartextBlock& block) const
{
    if (!scanPlainLine(line, block))
        block = dialects::KlartextTokenizer().tokenize(line);
}

void KlartextMillingInterpreter::resetEngine()
{
    m_q.clear();
    m_cycle.reset();
    m_circleCentre.reset();
    m_scanFrom = {};
    m_compensation = "R0";
    m_lastFeed.reset();
    m_dNumber = 0;
    m_calls.clear();
    m_legacyParams.clear();
    m_legacyNumber.reset();
    m_labels.clear();
    m_labelsBuilt = false;
}

double KlartextMillingInterpreter::value(const std::string& text) const
{
    std::string_view rest = trimLineBlanks(text);
    if (rest.empty())
        return 0.0;
    double sign = 1.0;
    if (rest.front() == '+') {
        rest.remove_prefix(1);
    } else if (rest.front() == '-') {
        rest.remove_prefix(1);
        sign = -1.0;
    }
    if (!rest.empty() && (rest.front() == 'Q' || rest.front() == 'q')) {
        const std::string_view digits = rest.substr(1);
        int n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
            failTranslation("parametro " + inQuotes(text) + " non capito");
        const auto it = m_q.find(n);
        if (it == m_q.end())
            failTranslation("Q" + std::to_string(n) + " usato prima di essere scritto");
        return sign * it->second;
    }
    double v = 0.0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
    if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size() || rest.front() == '+'
        || rest.front() == '-')
        failTranslation("valore " + inQuotes(text) + " non capito");
    return sign * v;
}

double KlartextMillingInterpreter::resolveAxis(const Block& block, char axis, const Context& context) const
{
    const char absolute[2] = {axis, 0};
    if (const std::string* word = block.words.find(std::string_view(absolute, 1)))
        return value(*word);
    const double base = axis == 'X' || axis == 'Y' || axis == 'Z'
                            ? currentAxisValue(axis, context.machine, context.modal)
                            : 0.0;
    return resolveAxisFrom(block, axis, base);
}

std::pair<std::optional<double>, std::optional<double>>
KlartextMillingInterpreter::cyclePosition(const Block& block, const Context& context) const
{
    // An incremental word places the hole too: a row written as
    // L IX+15 FMAX M99 drills one pitch further each time, not in one place.
    std::optional<double> x, y;
    if (hasWord(block, "X") || hasWord(block, "IX"))
        x = resolveAxis(block, 'X', context);
    if (hasWord(block, "Y") || hasWord(block, "IY"))
        y = resolveAxis(block, 'Y', context);
    return {x, y};
}

double KlartextMillingInterpreter::resolveAxisFrom(const Block& block, char axis, double base) const
{
    const char absolute[2] = {axis, 0};
    if (const std::string* word = block.words.find(std::string_view(absolute, 1)))
        return value(*word);
    const char incremental[3] = {'I', axis, 0};
    if (const std::string* word = block.words.find(std::string_view(incremental, 2)))
        return base + value(*word);
    return base;
}

std::optional<MillingInterpreterResult> KlartextMillingInterpreter::translate(const Context& context,
                                                                              std::vector<std::string>& lines)
{
    const Block& block = m_reader.block();
    if (block.kind == KlartextKind::line || block.kind == KlartextKind::arcTo
        || block.kind == KlartextKind::arcRadius) {
        motion(block, context, lines);
        return std::nullopt;
    }
    if (block.kind == KlartextKind::toolCall) {
        toolCall(block, lines);
        return std::nullopt;
    }
    lines.clear();
    switch (block.kind) {
    case KlartextKind::end:
        // On the control END PGM ends the run even when no M2 comes before
        // it: a program end (back to the start), not a pause at the last line.
        context.modal.programEnd = true;
        return MillingInterpreterResult::shouldStop;
    case KlartextKind::empty:
    case KlartextKind::begin:
    case KlartextKind::blkForm:
    case KlartextKind::rnd:
    case KlartextKind::chf:
        break;
    case KlartextKind::toolCall:
        toolCall(block, lines);
        break;
    case KlartextKind::line:
    case KlartextKind::arcTo:
    case KlartextKind::arcRadius:
        motion(block, context, lines);
        break;
    case KlartextKind::arcCenter:
        m_circleCentre = cnc::PlanePoint{resolveAxis(block, 'X', context), resolveAxis(block, 'Y', context)};
        break;
    case KlartextKind::cycleDef:
        cycleDef(block, lines);
        break;
    case KlartextKind::cycleParam:
        cycleParam(block);
        break;
    case KlartextKind::cycleCall: {
        const auto [x, y] = cyclePosition(block, context);
        runActiveCycle(x, y, context, lines);
        break;
    }
    case KlartextKind::label:
        if (block.labelNumber && *block.labelNumber == 0)
            returnFromLabel(context);
        break;
    case KlartextKind::callLabel:
        callLabel(block, context);
        break;
    case KlartextKind::fn:
        evaluateFn(block, context);
        break;
    case KlartextKind::unknown:
        failTranslation("blocco non capito " + inQuotes(trimLineBlanks(block.text)));
    }
    return std::nullopt;
}

void KlartextMillingInterpreter::motion(const Block& block, const Context& context,
                                        std::vector<std::string>& lines)
{
    // Written over the lines of the block before, which keep their storage:
    // a plain move allocates nothing.
    dialects::IsoLineWriter out(lines);
    std::string prefix;
    if (block.radiusCompensation && *block.radiusCompensation != m_compensation) {
        m_compensation = *block.radiusCompensation;
        if (m_compensation == "RL")
            prefix = "G41 D" + std::to_string(m_dNumber) + " ";
        else if (m_compensation == "RR")
            prefix = "G42 D" + std::to_string(m_dNumber) + " ";
        else
            prefix = "G40 ";
    }
    if (block.feed)
        m_lastFeed = value(*block.feed);
    m_scanFrom = currentProgramPosition(context.machine, context.modal);

    int trailing = 0;
    bool cycleCall = false;
    for (const int m : block.mCodes) {
        switch (m) {
        case 3:
        case 4:
        case 5:
        case 8:
        case 9:
            out.next().assign("M0").push_back(static_cast<char>('0' + m));
            break;
        case 2:
        case 30:
            ++trailing;
            break;
        case 99:
            cycleCall = true;
            break;
        case 89:
            failTranslation("M89 (ciclo modale) non supportato sul simulatore");
        case 91:
        case 92:
            failTranslation("M" + std::to_string(m) + " (coordinate macchina) non supportato sul simulatore");
        default:
            failTranslation("M" + std::to_string(m) + " non supportato sul simulatore");
        }
    }
    auto finish = [&] {
        for (int i = 0; i < trailing; ++i)
            out.push("M30");
        out.finish();
    };

    if (cycleCall) {
        const auto [x, y] = cyclePosition(block, context);
        std::vector<std::string> cycle;
        runActiveCycle(x, y, context, cycle);
        for (const std::string& line : cycle)
            out.push(line);
        finish();
        return;
    }
    if (!hasAxisWord(block)) {
        if (!prefix.empty()) {
            prefix.pop_back();
            out.push(prefix);
        }
        finish();
        return;
    }

    // Every axis given, absolutely or incrementally, from the position before the block.
    struct Axis {
        char letter;
        double value;
    };
    Axis axes[6];
    int count = 0;
    std::optional<double> x, y;
    // The words of each axis, found in one pass: an absolute word wins, an
    // incremental one adds to where the axis stands.
    constexpr std::string_view kAxes = "XYZABC";
    const std::string* absoluteWords[6] = {};
    const std::string* incrementalWords[6] = {};
    for (const auto& item : block.words.items()) {
        const std::string_view address = item.first;
        if (address.size() == 1) {
            if (const auto k = kAxes.find(address[0]); k != std::string_view::npos)
                absoluteWords[k] = &item.second;
        } else if (address.size() == 2 && address[0] == 'I') {
            if (const auto k = kAxes.find(address[1]); k != std::string_view::npos)
                incrementalWords[k] = &item.second;
        }
    }
    for (std::size_t k = 0; k < kAxes.size(); ++k) {
        const char a = kAxes[k];
        if (!absoluteWords[k] && !incrementalWords[k])
            continue;
        double v = 0.0;
        if (absoluteWords[k]) {
            v = value(*absoluteWords[k]);
        } else {
            const double base = k < 3 ? currentAxisValue(a, context.machine, context.modal) : 0.0;
            v = base + value(*incrementalWords[k]);
        }
        axes[count++] = {a, v};
        if (a == 'X')
            x = v;
        if (a == 'Y')
            y = v;
    }
    m_scanFrom = {x.value_or(m_scanFrom.u), y.value_or(m_scanFrom.v)};
    std::optional<std::pair<cnc::PlanePoint, std::string>> corner;
    if (block.kind == KlartextKind::line && (x || y)) {
        const cnc::PlanePoint p0 = currentProgramPosition(context.machine, context.modal);
        corner = cornerAfterLine(block, p0, {x.value_or(p0.u), y.value_or(p0.v)}, context);
    }
    std::optional<cnc::PlanePoint> centreOffset;
    std::optional<double> radius;
    if (block.kind == KlartextKind::arcRadius) {
        const std::string* r = block.words.find("R");
        if (!r)
            failTranslation("CR senza raggio");
        // R- asks for the arc over 180°, as a negative R does in ISO.
        radius = value(*r);
    } else if (block.kind == KlartextKind::arcTo) {
        if (!m_circleCentre)
            failTranslation("C senza un CC che gli dica il centro");
        const cnc::PlanePoint p0 = currentProgramPosition(context.machine, context.modal);
        centreOffset = cnc::PlanePoint{m_circleCentre->u - p0.u, m_circleCentre->v - p0.v};
    }
    auto appendFeed = [&](std::string& line) {
        if (m_lastFeed) {
            line += " F";
            dialects::appendIsoNumber(line, *m_lastFeed);
        }
    };
    std::string& line = out.next();
    line.assign(prefix);
    if (block.kind == KlartextKind::line)
        line += block.rapid ? "G00" : "G01";
    else
        line += !block.arcDirection || *block.arcDirection == "+" ? "G03" : "G02";
    for (int i = 0; i < count; ++i) {
        double v = axes[i].value;
        if (corner && axes[i].letter == 'X')
            v = corner->first.u;
        if (corner && axes[i].letter == 'Y')
            v = corner->first.v;
        line += ' ';
        line += axes[i].letter;
        dialects::appendIsoNumber(line, v);
    }
    if (radius)
        appendWord(line, "R", *radius);
    if (centreOffset) {
        appendWord(line, "I", centreOffset->u);
        appendWord(line, "J", centreOffset->v);
    }
    if (block.kind != KlartextKind::line || !block.rapid)
        appendFeed(line);
    if (corner) {
        std::string& cornerLine = out.next();
        cornerLine.assign(corner->second);
        appendFeed(cornerLine);
    }
    finish();
}

std::optional<std::pair<cnc::PlanePoint, std::string>>
KlartextMillingInterpreter::cornerAfterLine(const Block&, cnc::PlanePoint p0, cnc::PlanePoint p1,
                                            const Context& context)
{
    const auto lines = context.lines;
    if (context.lineIndex < 0)
        return std::nullopt;
    const std::size_t first = static_cast<std::size_t>(context.lineIndex) + 1;
    std::size_t candidate = first;
    while (candidate < lines.size() && candidate < first + 39
           && m_reader.line(lines, candidate).kind == KlartextKind::empty)
        ++candidate;
    if (candidate >= lines.size() || candidate >= first + 39)
        return std::nullopt;
    const Block& corner = m_reader.line(lines, candidate);
    if (corner.kind != KlartextKind::rnd && corner.kind != KlartextKind::chf)
        return std::nullopt;
    const std::string* r = corner.words.find("R");
    if (!r)
        return std::nullopt;
    const bool rounding = corner.kind == KlartextKind::rnd;
    const double size = value(*r);
    std::size_t next = candidate + 1;
    while (next < lines.size() && next < candidate + 40
           && m_reader.line(lines, next).kind == KlartextKind::empty)
        ++next;
    if (next >= lines.size() || next >= candidate + 40)
        failTranslation("RND/CHF: il blocco dopo non è una retta");
    const Block& after = m_reader.line(lines, next);
    if (after.kind != KlartextKind::line || !hasAxisWord(after))
        failTranslation("RND/CHF: il blocco dopo non è una retta");
    const cnc::PlanePoint p2{
        hasWord(after, "X") || hasWord(after, "IX") ? resolveAxisFrom(after, 'X', p1.u) : p1.u,
        hasWord(after, "Y") || hasWord(after, "IY") ? resolveAxisFrom(after, 'Y', p1.v) : p1.v};
    return buildCornerMove(rounding ? std::nullopt : std::optional<double>(size), p0, p1, p2,
                           rounding ? std::optional<double>(size) : std::nullopt, std::nullopt);
}

void KlartextMillingInterpreter::toolCall(const Block& block, std::vector<std::string>& lines)
{
    // A TOOL CALL with only its speed (TOOL CALL Z S1000) is how the control
    // changes the speed of the tool in the spindle: no change, no offset.
    if (!block.toolNumber && !block.spindleSpeed)
        failTranslation("TOOL CALL senza numero utensile");
    if (block.toolAxis && *block.toolAxis != "Z")
        failTranslation("TOOL CALL con asse " + *block.toolAxis + ": il simulatore lavora in Z");
    dialects::IsoLineWriter out(lines);
    if (block.toolNumber) {
        const int n = *block.toolNumber;
        m_dNumber = n;
        out.next().assign("T").append(std::to_string(n)).append(" M06");
        out.next().assign("G43 H").append(std::to_string(n));
    }
    if (block.spindleSpeed) {
        const double speed = value(*block.spindleSpeed);
        std::string& s = out.next();
        s.assign("S");
        dialects::appendIsoNumber(s, speed);
    }
    out.finish();
}

void KlartextMillingInterpreter::evaluateFn(const Block& block, const Context& context)
{
    const int fn = block.fnNumber.value_or(0);
    const std::string none;
    const std::string& first = block.fnOperands.empty() ? none : block.fnOperands[0];
    if (fn >= 9 && fn <= 12) {
        const double a = value(first);
        const double b = value(block.fnOperands.size() > 1 ? block.fnOperands[1] : none);
        const std::string condition = block.fnCondition.value_or("");
        bool holds = false;
        if (condition == "EQU")
            holds = std::fabs(a - b) < 1e-9;
        else if (condition == "NE")
            holds = std::fabs(a - b) >= 1e-9;
        else if (condition == "GT")
            holds = a > b;
        else if (condition == "LT")
            holds = a < b;
        else
            failTranslation("condizione " + condition + " non capita");
        if (holds && block.fnJumpLabel)
            jumpToLabel(*block.fnJumpLabel, context);
        return;
    }
    if (!block.fnTarget)
        failTranslation("FN senza il parametro da scrivere");
    const double a = value(first);
    if (block.fnOperands.size() < 2) {
        if (fn != 0)
            failTranslation("FN " + std::to_string(fn) + " con un solo operando non capito");
        m_q[*block.fnTarget] = a;
        return;
    }
    const double b = value(block.fnOperands[1]);
    double result = 0.0;
    switch (fn) {
    case 1:
        result = a + b;
        break;
    case 2:
        result = a - b;
        break;
    case 3:
        result = a * b;
        break;
    case 4:
        if (b == 0.0)
            failTranslation("FN 4: divisione per zero");
        result = a / b;
        break;
    default:
        failTranslation("FN " + std::to_string(fn) + " non supportato sul simulatore");
    }
    m_q[*block.fnTarget] = result;
}

int KlartextMillingInterpreter::findLabelLine(int label, const Context& context)
{
    if (!m_labelsBuilt) {
        // One look at the whole program per load: only the lines that hold
        // an LBL word are read as blocks, and a search is then a hash look-up.
        m_labels.clear();
        const dialects::KlartextTokenizer tokenizer;
        for (std::size_t i = 0; i < context.lines.size(); ++i) {
            if (!containsLabelWord(context.lines[i]))
                continue;
            const Block block = tokenizer.tokenize(context.lines[i]);
            if (block.kind == KlartextKind::label && block.labelNumber)
                m_labels.emplace(*block.labelNumber, static_cast<int>(i));
        }
        m_labelsBuilt = !context.lines.empty();
    }
    const auto it = m_labels.find(label);
    return it == m_labels.end() ? -1 : it->second;
}

void KlartextMillingInterpreter::jumpToLabel(int label, const Context& context)
{
    const int line = findLabelLine(label, context);
    if (line < 0)
        failTranslation("LBL " + std::to_string(label) + " non trovato");
    context.modal.gotoLine = line;
}

void KlartextMillingInterpreter::callLabel(const Block& block, const Context& context)
{
    if (!block.labelNumber)
        failTranslation("CALL LBL senza numero");
    const int label = *block.labelNumber;
    const int line = findLabelLine(label, context);
    if (line < 0)
        failTranslation("LBL " + std::to_string(label) + " non trovato");
    const int here = context.lineIndex;
    // A section repeat (the label above, no LBL 0 between) reaches its CALL
    // again after each pass: that pass counts down the frame it pushed
    // instead of pushing another one.
    if (!m_calls.empty() && m_calls.back().callLine == here && m_calls.back().labelLine == line) {
        LabelCallFrame& top = m_calls.back();
        if (top.repeatsLeft > 0) {
            --top.repeatsLeft;
            context.modal.gotoLine = line;
        } else {
            m_calls.pop_back();
        }
        return;
    }
    if (m_calls.size() >= kMaxLabelCallDepth)
        failTranslation("CALL LBL " + std::to_string(label) + ": più di " + std::to_string(kMaxLabelCallDepth)
                        + " chiamate annidate");
    const int repeats = block.repeat ? std::max(*block.repeat, 1) : 1;
    m_calls.push_back({here, here + 1, repeats - 1, line});
    context.modal.gotoLine = line;
}

void KlartextMillingInterpreter::returnFromLabel(const Context& context)
{
    if (m_calls.empty())
        return;
    LabelCallFrame& top = m_calls.back();
    if (top.repeatsLeft > 0) {
        --top.repeatsLeft;
        context.modal.gotoLine = top.labelLine;
        return;
    }
    context.modal.gotoLine = top.returnLine;
    m_calls.pop_back();
}

const dialects::MillingGCodeCommand*
KlartextMillingInterpreter::scanFollowingMotion(const BlockLookAhead* outer, int lineIndex, int n)
{
    if (lineIndex < 0 || n < 1)
        return nullptr;
    const auto lines = programLinesOf(outer);
    // The scan follows the contour on its own: where each block ends, the
    // pole a CC sets (a C arc's centre) and the compensation in force, so that
    // incremental words, C arcs and a repeated RL read as the block will run.
    cnc::PlanePoint at = m_scanFrom;
    std::optional<cnc::PlanePoint> pole = m_circleCentre;
    std::string compensation = m_compensation;
    const auto axisFrom
        = [&](const Block& block, char axis, double base) { return resolveAxisFrom(block, axis, base); };
    int counted = 0;
    for (std::size_t i = static_cast<std::size_t>(lineIndex) + 1;
         i < lines.size() && i < static_cast<std::size_t>(lineIndex) + 60; ++i) {
        const Block& block = m_reader.line(lines, i);
        switch (block.kind) {
        case KlartextKind::empty:
        case KlartextKind::blkForm:
        case KlartextKind::rnd:
        case KlartextKind::chf:
        case KlartextKind::cycleParam:
            continue;
        case KlartextKind::arcCenter:
            // The pole is no move: the contour goes on past it.
            try {
                pole = cnc::PlanePoint{axisFrom(block, 'X', at.u), axisFrom(block, 'Y', at.v)};
            } catch (const TranslationFailure&) {
                return nullptr;
            }
            continue;
        case KlartextKind::line:
        case KlartextKind::arcTo:
        case KlartextKind::arcRadius:
            break;
        default:
            return nullptr;
        }
        std::string& words = m_scanLine;
        words.clear();
        try {
            if (block.radiusCompensation && *block.radiusCompensation != compensation) {
                compensation = *block.radiusCompensation;
                if (compensation == "RL")
                    words += "G41 D" + std::to_string(m_dNumber);
                else if (compensation == "RR")
                    words += "G42 D" + std::to_string(m_dNumber);
                else
                    words += "G40";
            }
            if (hasAxisWord(block)) {
                if (!words.empty())
                    words += ' ';
                if (block.kind == KlartextKind::line)
                    words += block.rapid ? "G00" : "G01";
                else
                    words += !block.arcDirection || *block.arcDirection == "+" ? "G03" : "G02";
                const bool arc = block.kind != KlartextKind::line;
                const bool movesX = arc || hasWord(block, "X") || hasWord(block, "IX");
                const bool movesY = arc || hasWord(block, "Y") || hasWord(block, "IY");
                const cnc::PlanePoint end{axisFrom(block, 'X', at.u), axisFrom(block, 'Y', at.v)};
                if (movesX)
                    appendWord(words, "X", end.u);
                if (movesY)
                    appendWord(words, "Y", end.v);
                if (const std::string* z = block.words.find("Z"))
                    appendWord(words, "Z", value(*z));
                if (block.kind == KlartextKind::arcRadius) {
                    if (const std::string* r = block.words.find("R"))
                        appendWord(words, "R", value(*r));
                } else if (block.kind == KlartextKind::arcTo) {
                    if (!pole)
                        return nullptr;
                    appendWord(words, "I", pole->u - at.u);
                    appendWord(words, "J", pole->v - at.v);
                }
                at = end;
            }
        } catch (const TranslationFailure&) {
            return nullptr;
        }
        for (const int m : block.mCodes)
            if (m == 30 || m == 2)
                words += words.empty() ? "M30" : " M30";
        if (const dialects::MillingGCodeCommand* found = countScanLine(counted, n))
            return found;
    }
    return nullptr;
}

}  // namespace dorvilex::milling
