/*
 * Turns parsed SINUMERIK milling blocks into ISO lines, one block at a time. precheck settles
 * empty blocks, lone subprogram names and words it cannot read; translate stores R assignments,
 * then follows a jump or hands the block to translateCall or translateBlock. m_frame carries the
 * state that outlives a block, such as G90/G91, the motion group, shifts, rotation and the modal
 * cycle, so blocks have to arrive in the order they run. The two look-ahead scans read later lines
 * through the same reader, but on local copies of that state.
 */
#include "app/milling/dialect_engines/SinumerikMillingInterpreter.h"

#include "app/core/base/Log.h"
#include "app/dialects/engines/IsoLineWriter.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/dialects/iso/IsoNumber.h"

#include <cmath>

namespace dorvilex::milling {

using dialects::SiemensAddressing;
using dialects::SinumerikBlock;
using dialects::SinumerikWord;

namespace {

// The size test comes first, so name[0] is not read on an empty name. U, V and W are not axes
// here; translateBlock passes them on as plain words.
bool isAxisName(std::string_view name)
{
    return name.size() == 1 && std::string_view("XYZABC").find(name[0]) != std::string_view::npos;
}

// X, Z, U, W, Y, C, A, B: the words that make a block a move for the scans.
bool hasMoveWord(const SinumerikBlock& block)
{
    for (const char* name : {"X", "Z", "U", "W", "Y", "C", "A", "B"})
        if (block.words.find(name))
            return true;
    return false;
}

// Serves two callers: translateBlock sends such a block to translateFrame, and findNextLineTarget
// stops at it, because coordinates after a frame change no longer share the system of the current
// block.
bool hasFrameKeyword(const SinumerikBlock& block)
{
    return block.keywords.count("TRANS") || block.keywords.count("ATRANS") || block.keywords.count("ROT")
           || block.keywords.count("AROT");
}

// M2 and M30 both come out as M30, so a program end has one spelling. Single digits get a leading
// zero: 6 becomes M06, while 14 stays M14.
std::string mWord(int m)
{
    if (m == 2)
        m = 30;
    return m < 10 && m >= 0 ? "M0" + std::to_string(m) : "M" + std::to_string(m);
}

long long roundedInt(double v) { return std::llround(v); }

bool wordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A line that holds only a program name (L1001, CONTOUR_A), with at most a
// P repeat count, calls that program.
std::optional<std::string> bareCallName(const SinumerikBlock& block)
{
    // The one word allowed is P itself: L1001 P3 passes, L1001 X5 does not. The test on the size
    // of words refuses anything else beside the name.
    if (block.unknownWords.size() != 1 || !block.gCodes.empty() || !block.mCodes.empty()
        || !block.assignments.empty() || block.call || block.jump || !block.keywords.empty()
        || block.words.size() > (block.param("P") ? 1u : 0u))
        return std::nullopt;
    const std::string& name = block.unknownWords.front();
    if (name.empty() || wordChar(name[0]) == false || (name[0] >= '0' && name[0] <= '9'))
        return std::nullopt;
    for (const char c : name)
        if (!wordChar(c))
            return std::nullopt;
    return name;
}

// Tells a certain call from a lone word that may be anything: L1001 is one, L and L10A are not.
// precheck uses it to choose between a missing subprogram failure and an unknown word report.
bool isLNumber(std::string_view name)
{
    return name.size() > 1 && name[0] == 'L'
           && name.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

// The line of the subprogram's header: "PROC NAME", with or without its
// parameter list, or the archive's "%_N_NAME_SPF".
std::optional<int> subprogramHeader(std::span<const std::string_view> lines, const std::string& name)
{
    // Lines are turned to upper case but name is compared as it comes, so callers have to pass it
    // in upper case. The comment after a semicolon and trailing blanks, including a carriage
    // return, are cut first, since the archive form must match the whole text.
    const std::string archive = "%_N_" + name + "_SPF";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = dialects::scan::upperCopy(lines[i]);
        std::size_t at = dialects::scan::skipBlanks(line, 0);
        std::size_t end = line.find(';', at);
        end = end == std::string::npos ? line.size() : end;
        while (end > at && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r'))
            --end;
        const std::string_view text = std::string_view(line).substr(at, end - at);
        if (text == archive)
            return static_cast<int>(i);
        if (!text.starts_with("PROC ") && !text.starts_with("PROC\t"))
            continue;
        std::size_t from = dialects::scan::skipBlanks(text, 5);
        if (text.substr(from, name.size()) != name)
            continue;
        from += name.size();
        // The name has to end here, or L1 would also match PROC L10. An opening bracket is not a
        // word character, so PROC L1(...) matches.
        if (from == text.size() || !wordChar(text[from]))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace

// Drops what one program leaves behind for the next: the frame state, the R values, the open calls
// and the jump index, which jumpTo then builds anew.
void SinumerikMillingInterpreter::resetEngine()
{
    m_frame = SinumerikFrameState();
    m_r.clear();
    m_calls.clear();
    m_jumps.invalidate();
}

// Evaluates a word or argument and turns an error into a TranslationFailure. The look-ahead scans
// catch that failure; elsewhere it ends the translation of the block.
double SinumerikMillingInterpreter::value(std::string_view expression) const
{
    auto result = dialects::evaluateExpression(m_variables, expression);
    if (!result.ok())
        failTranslation(result.error().message);
    return result.value();
}

// Addressing written on the word beats the mode: an absolute word stays absolute under G91, and a
// modal one follows m_frame.incrementalMode.
bool SinumerikMillingInterpreter::incremental(SiemensAddressing addressing) const
{
    return addressing == SiemensAddressing::incremental
           || (addressing == SiemensAddressing::modal && m_frame.incrementalMode);
}

// A returned nullopt means the block still needs translate; handled means there is nothing more to
// do for it.
std::optional<MillingInterpreterResult> SinumerikMillingInterpreter::precheck(const Context& context)
{
    const Block& block = m_reader.block();
    if (block.isEmpty())
        return MillingInterpreterResult::handled;
    if (const auto name = bareCallName(block)) {
        int repeats = 1;
        // P may be an expression and is rounded to the nearest whole number, so 2.6 repeats three
        // times. Without P, repeats stays 1, so the failure below reads P just when the block has
        // one.
        if (const SinumerikWord* p = block.param("P"))
            repeats = static_cast<int>(roundedInt(value(p->value)));
        if (repeats < 1)
            failTranslation("P" + block.param("P")->value + ": ripetizioni non valide");
        // A name without a header falls through: an L number fails as a missing subprogram, any
        // other name is reported below as a word not understood.
        if (callSubprogram(*name, {}, repeats, context))
            return MillingInterpreterResult::handled;
        // L and digits can only be a call; any other lone word stays a word
        // the engine does not know.
        if (isLNumber(*name))
            failTranslation("sottoprogramma " + *name + " non trovato");
    }
    if (!block.unknownWords.empty()) {
        std::string words;
        for (const std::string& w : block.unknownWords)
            words += (words.empty() ? "" : " ") + w;
        reportTranslationError(context.machine, "SINUMERIK: parola non capita \"" + words + "\"",
                               context.lineIndex + 1, context.lookAhead);
        return MillingInterpreterResult::handled;
    }
    return std::nullopt;
}

std::optional<MillingInterpreterResult>
SinumerikMillingInterpreter::translate(const Context& context, std::vector<std::string>& lines)
{
    const Block& block = m_reader.block();
    if (block.message)
        core::debugLog("💬 MSG: " + *block.message);
    // Assignments are stored in written order, so a variable set twice keeps the last value. They
    // come before the jump or call of the same block.
    for (const auto& assignment : block.assignments)
        m_r[assignment.variable] = value(assignment.expression);
    // A jump block gives no ISO lines, whether its condition holds or not. Being handled is what
    // keeps translateBlock from running on it.
    if (block.jump) {
        jumpTo(*block.jump, context);
        return MillingInterpreterResult::handled;
    }
    if (block.call) {
        lines.clear();
        translateCall(block, context, lines);
    } else {
        translateBlock(block, context, lines);
    }
    return std::nullopt;
}

// Gathers the block into four texts (G words, axes, other words, M words) that form one main line,
// and into lists of lines around it. The final order is opening, main line, corner, length
// compensation, closing. Frame and MCALL blocks, G74/G75 and hole positions leave earlier with
// lines of their own.
void SinumerikMillingInterpreter::translateBlock(const Block& block, const Context& context,
                                                 std::vector<std::string>& lines)
{
    // Most lines carry no keyword: their lookups by name are skipped.
    const bool keywords = !block.keywords.empty();
    if (keywords)
        for (const char* refused : {"MIRROR", "AMIRROR", "SCALE", "ASCALE"})
            if (block.keywords.count(refused))
                failTranslation(std::string(refused) + " non supportato sul simulatore");
    if (keywords && hasFrameKeyword(block)) {
        lines.clear();
        translateFrame(block, lines);
        return;
    }
    // MCALL together with a cycle is a call and goes to translateCall, so MCALL here stands
    // without one and ends the modal cycle.
    if (keywords && block.keywords.count("MCALL")) {
        m_frame.modalCycle.reset();
        lines.assign(1, "G80");
        return;
    }

    // The pieces of the main line in buffers kept from block to block: a
    // plain move allocates nothing.
    std::string& gWords = m_gWords;
    gWords.clear();
    bool dwell = false, home = false, g53 = keywords && block.keywords.count("SUPA") > 0;
    for (const int g : block.gCodes) {
        switch (g) {
        case 0:
        case 1:
        case 2:
        case 3:
            // Each piece is added with a leading space, and the first one is erased once the main
            // line is joined. Motion codes are 0 to 3, so a single digit is enough.
            gWords += " G0";
            gWords += static_cast<char>('0' + g);
            m_frame.motionGroup = g;
            break;
        case 4:
            gWords += " G04";
            dwell = true;
            break;
        case 17:
        case 18:
        case 19:
        case 40:
        case 41:
        case 42:
        case 54:
        case 55:
        case 56:
        case 57:
        case 58:
        case 59:
        case 94:
        case 95:
        case 96:
        case 97:
            gWords += " G" + std::to_string(g);
            break;
        case 53:
            g53 = true;
            break;
        // G70 and G71 select inches and millimetres; their ISO counterparts are G20 and G21.
        case 70:
            gWords += " G20";
            break;
        case 71:
            gWords += " G21";
            break;
        case 74:
        case 75:
            home = true;
            break;
        case 90:
            gWords += " G90";
            m_frame.incrementalMode = false;
            break;
        case 91:
            gWords += " G91";
            m_frame.incrementalMode = true;
            break;
        case 500:
            gWords += " G54";
            break;
        // These codes are accepted without producing a word. A code left out of the list would
        // reach default and stop the program.
        case 9:
        case 60:
        case 64:
        case 80:
        case 290:
        case 291:
        case 340:
        case 341:
        case 347:
        case 348:
        case 450:
        case 451:
        case 460:
        case 461:
        case 462:
        case 601:
        case 602:
        case 603:
        case 641:
        case 642:
        case 643:
        case 644:
        case 645:
        case 700:
        case 710:
            break;
        case 33:
        case 331:
        case 332:
            failTranslation("filettatura G33/G331/G332 non supportata sulla fresa");
        case 110:
        case 111:
        case 112:
            failTranslation("coordinate polari G110/G111/G112 non supportate");
        default:
            if (g >= 505 && g <= 599)
                failTranslation("origine G" + std::to_string(g) + ": il simulatore ha G54…G59");
            failTranslation("G" + std::to_string(g) + " non supportato sul simulatore");
        }
    }
    // G53 goes in front of the motion word whatever its place in the block, so G1 SUPA comes out
    // as G53 G01.
    if (g53)
        gWords.insert(0, " G53");

    // Looked up before the words are read, because a D word has to know whether this block also
    // changes the tool.
    const bool m6 = std::find(block.mCodes.begin(), block.mCodes.end(), 6) != block.mCodes.end();
    std::vector<AxisWord>& axes = m_axes;
    axes.clear();
    std::string& others = m_others;
    others.clear();
    std::vector<std::string> after;
    std::optional<double> rnd, chf, chr;
    for (const SinumerikWord& word : block.words) {
        const std::string& name = word.name;
        if (isAxisName(name)) {
            axes.push_back({name[0], value(word.value), word.addressing});
        } else if (name == "U" || name == "V" || name == "W") {
            appendWord(others, name, value(word.value));
        } else if (name == "I" || name == "J" || name == "K" || name == "P" || name == "Q") {
            // Plain values of these words go straight through; a word with explicit addressing is
            // refused, as its value would need converting first.
            if (word.addressing != SiemensAddressing::modal)
                failTranslation(name + "=AC()/IC(): non supportato");
            appendWord(others, name, value(word.value));
        } else if (name == "CR") {
            appendWord(others, "R", value(word.value));
        } else if (name == "F") {
            const double v = value(word.value);
            // In a G4 block F is a time in seconds, not a feed: F1.5 becomes P1500.
            if (dwell)
                others += " P" + std::to_string(roundedInt(v * 1000.0));
            else
                appendWord(others, "F", v);
        } else if (name == "S") {
            const double v = value(word.value);
            if (dwell) {
                // In a G4 block S counts spindle revolutions, so the time depends on the running
                // speed: S10 at 600 rpm gives 10 / 600 * 60000 = 1000 ms. A standing spindle gives
                // P0 and avoids the division by zero.
                const double rpm = context.machine.spindleSpeed();
                others += " P" + std::to_string(rpm > 0 ? roundedInt(v / rpm * 60000.0) : 0);
            } else {
                appendWord(others, "S", v);
            }
        } else if (name == "T") {
            const int n = static_cast<int>(roundedInt(value(word.value)));
            others += " T" + std::to_string(n);
            m_frame.programmedTool = n;
        } else if (name == "D") {
            const long long d = roundedInt(value(word.value));
            const int active = context.machine.activeToolNumber();
            // D0 cancels the length compensation. Any other D selects G43 with the tool number as
            // H, not the D number. If the programmed tool is not yet mounted, or M6 is in this
            // block, the G43 waits for the change: T5, then M6 D1, gives the M06 line followed by
            // G43 H5.
            if (d == 0) {
                after.emplace_back("G49");
            } else if (m6 || (m_frame.programmedTool && *m_frame.programmedTool != active)) {
                m_frame.lengthCompPending = true;
            } else {
                after.push_back("G43 H" + std::to_string(m_frame.programmedTool.value_or(active)));
            }
        } else if (name == "RND") {
            rnd = value(word.value);
        } else if (name == "CHF") {
            chf = value(word.value);
        } else if (name == "CHR") {
            chr = value(word.value);
        } else if (name == "ANG") {
            failTranslation("ANG= (retta ad angolo): non supportato");
        } else if (name == "LIMS") {
        } else if (name == "RPL") {
            failTranslation("RPL= fuori da ROT/AROT");
        } else {
            failTranslation("parola " + name + "= non supportata");
        }
    }
    std::string& mWords = m_mWords;
    mWords.clear();
    std::vector<std::string> closing;
    for (const int m : block.mCodes) {
        mWords += ' ' + mWord(m);
        if (m == 6 && m_frame.lengthCompPending) {
            closing.insert(closing.begin(), "G43 H"
                                                + std::to_string(m_frame.programmedTool.value_or(
                                                    context.machine.activeToolNumber())));
            m_frame.lengthCompPending = false;
        }
    }
    // RET and M17 return from a call; in the main program they end it.
    if (keywords && (block.keywords.count("RET") || block.keywords.count("M17"))) {
        // Inside a call the run ends through m_calls and the rest of the block is still written.
        // With no call open the same words mean the program's end.
        if (m_calls.empty())
            mWords += " M30";
        else
            endSubprogramRun(m_calls, context.modal);
    }
    if (home) {
        lines.assign(1, "G28");
        return;
    }
    bool hasXY = false;
    for (const AxisWord& a : axes)
        hasXY = hasXY || a.letter == 'X' || a.letter == 'Y';
    // While a modal cycle is active, a block with X or Y is a hole position and not a move. A
    // dwell or an M code keeps the block an ordinary one. The target is computed as absolute,
    // hence the wrapping for G91.
    if (m_frame.modalCycle && hasXY && !dwell && block.mCodes.empty()) {
        lines.clear();
        const cnc::PlanePoint target = blockTargetXy(axes, context);
        lines = wrapInAbsolute(modalCyclePositionLines(target.u, target.v));
        return;
    }
    std::optional<std::string> cornerLine;
    if (rnd || chf || chr) {
        // motionGroup already includes this block's own G word, so an arc written here is refused
        // along with one carried over from before.
        if (m_frame.motionGroup > 1 || !hasXY)
            failTranslation("RND=/CHF=/CHR= solo su una retta nel piano XY");
        // A corner needs three points: where the tool stands, where this block ends and where the
        // next line ends. The last one comes from a look-ahead, since that block has not run yet.
        const cnc::PlanePoint p0 = currentProgramPosition(context.machine, context.modal);
        const cnc::PlanePoint p1 = blockTargetXy(axes, context);
        const auto p2 = findNextLineTarget(context, p1);
        if (!p2)
            failTranslation("RND=/CHF=: il blocco dopo non è una retta nel piano XY");
        if (auto corner = buildCornerMove(chf, p0, p1, *p2, rnd, chr)) {
            // The block now ends where the corner begins. That point is absolute, so the words
            // lose their incremental addressing; otherwise axisWords would take the coordinates
            // for distances.
            for (AxisWord& a : axes) {
                if (a.letter == 'X' || a.letter == 'Y') {
                    a.value = a.letter == 'X' ? corner->first.u : corner->first.v;
                    a.addressing = SiemensAddressing::absolute;
                }
            }
            cornerLine = std::move(corner->second);
        }
    }
    std::string& axisText = m_axisText;
    axisText.clear();
    std::vector<std::string> opening;
    std::vector<std::string> restore;
    axisWords(axes, context, axisText, opening, restore);
    for (std::string& line : restore)
        closing.push_back(std::move(line));

    dialects::IsoLineWriter out(lines);
    for (const std::string& line : opening)
        out.push(line);
    // A block may leave nothing for the main line, for instance one with just G64, and then no
    // empty line is written.
    const std::size_t length = gWords.size() + axisText.size() + others.size() + mWords.size();
    if (length > 0) {
        std::string& main = out.next();
        main.append(gWords).append(axisText).append(others).append(mWords);
        main.erase(0, 1);
    }
    if (cornerLine) {
        out.push(*cornerLine);
        // The rounding arc interrupts the block's motion: the next block without
        // a G word goes on as a line again.
        if (cornerLine->compare(0, 3, "G01") != 0)
            out.push(m_frame.motionGroup == 0 ? "G00" : "G01");
    }
    for (const std::string& line : after)
        out.push(line);
    for (const std::string& line : closing)
        out.push(line);
    out.finish();
}

// SINUMERIK sets absolute or incremental per word, ISO per block. If all words agree with the
// active mode, nothing is added; if all differ from it, the line is enclosed by a mode switch and
// its undoing. A mixture is made absolute: under G90 at Z 5, X10 with Z=IC(-2) becomes X 10 and Z
// 3.
void SinumerikMillingInterpreter::axisWords(std::vector<AxisWord>& axes, const Context& context,
                                            std::string& words, std::vector<std::string>& opening,
                                            std::vector<std::string>& closing)
{
    if (axes.empty())
        return;
    bool anyIncremental = false, anyAbsolute = false;
    for (const AxisWord& a : axes)
        (incremental(a.addressing) ? anyIncremental : anyAbsolute) = true;
    const char* restore = m_frame.incrementalMode ? "G91" : "G90";
    if (anyIncremental && anyAbsolute) {
        const cnc::PlanePoint here = currentProgramPosition(context.machine, context.modal);
        for (AxisWord& a : axes) {
            if (!incremental(a.addressing))
                continue;
            // The conversion needs the current position, which is read here for X, Y and Z, so an
            // incremental rotary word in a mixture is refused.
            if (a.letter == 'A' || a.letter == 'B' || a.letter == 'C')
                failTranslation(std::string(1, a.letter)
                                + "=IC() misto ad assolute: non supportato sull'asse rotante");
            a.value += a.letter == 'X'   ? here.u
                       : a.letter == 'Y' ? here.v
                                         : currentAxisValue('Z', context.machine, context.modal);
        }
        // The converted words are all absolute, so a switch is needed just when G91 is active.
        if (m_frame.incrementalMode) {
            opening.emplace_back("G90");
            closing.emplace_back("G91");
        }
    } else if (anyIncremental != m_frame.incrementalMode) {
        opening.emplace_back(anyIncremental ? "G91" : "G90");
        closing.emplace_back(restore);
    }
    for (const AxisWord& a : axes)
        appendWord(words, std::string_view(&a.letter, 1), a.value);
}

// An axis the block does not name keeps its current value: from X 10 Y 5, X=IC(3) gives 13 and 5.
// Both axes start from the position before the block.
cnc::PlanePoint SinumerikMillingInterpreter::blockTargetXy(const std::vector<AxisWord>& axes,
                                                           const Context& context) const
{
    cnc::PlanePoint p = currentProgramPosition(context.machine, context.modal);
    const cnc::PlanePoint here = p;
    for (const AxisWord& a : axes) {
        if (a.letter == 'X')
            p.u = incremental(a.addressing) ? here.u + a.value : a.value;
        if (a.letter == 'Y')
            p.v = incremental(a.addressing) ? here.v + a.value : a.value;
    }
    return p;
}

// Finds the end point of the next move, starting from p1 as if the current block had finished. It
// looks at 39 lines at most and follows G90/G91 and the motion group in local copies, so m_frame
// stays as the current block left it.
std::optional<cnc::PlanePoint> SinumerikMillingInterpreter::findNextLineTarget(const Context& context,
                                                                               cnc::PlanePoint p1)
{
    if (context.lineIndex < 0)
        return std::nullopt;
    bool inc = m_frame.incrementalMode;
    int motion = m_frame.motionGroup;
    const std::size_t first = static_cast<std::size_t>(context.lineIndex) + 1;
    for (std::size_t i = first; i < context.lines.size() && i < first + 39; ++i) {
        const Block& block = m_reader.line(context.lines, i);
        if (block.isEmpty())
            continue;
        // Past a call, a jump or a frame change, the next line of text is not reliably the next
        // move in these coordinates, so the search gives up.
        if (block.call || block.jump || hasFrameKeyword(block))
            return std::nullopt;
        for (const int g : block.gCodes) {
            if (g == 90)
                inc = false;
            else if (g == 91)
                inc = true;
            else if (g >= 0 && g <= 3)
                motion = g;
        }
        if (hasMoveWord(block)) {
            // A corner is built between straight lines, so an arc as the next move ends the search
            // without a result.
            if (motion == 2 || motion == 3)
                return std::nullopt;
            cnc::PlanePoint p = p1;
            // A word that cannot be evaluated yet gives no target instead of a failure of its own;
            // translateBlock then reports that no straight line follows.
            try {
                for (const SinumerikWord& w : block.words) {
                    if (w.name != "X" && w.name != "Y")
                        continue;
                    const bool isInc = w.addressing == SiemensAddressing::incremental
                                       || (w.addressing == SiemensAddressing::modal && inc);
                    double& c = w.name == "X" ? p.u : p.v;
                    const double base = w.name == "X" ? p1.u : p1.v;
                    c = isInc ? base + value(w.value) : value(w.value);
                }
            } catch (const TranslationFailure&) {
                return std::nullopt;
            }
            return p;
        }
        for (const int m : block.mCodes)
            if (m == 30 || m == 2)
                return std::nullopt;
    }
    return std::nullopt;
}

// For lines computed in absolute coordinates: under G91 they are enclosed by G90 and G91, so the
// program's own mode is active again afterwards. Under G90 they pass unchanged.
std::vector<std::string> SinumerikMillingInterpreter::wrapInAbsolute(std::vector<std::string> lines) const
{
    if (!m_frame.incrementalMode)
        return lines;
    lines.insert(lines.begin(), "G90");
    lines.emplace_back("G91");
    return lines;
}

// Needs an active modal cycle, which callers check first. The first hole rises to the retract
// height and sends the full cycle line with its position; later holes send just X and Y, because
// the ISO cycle stays active until G80.
std::vector<std::string> SinumerikMillingInterpreter::modalCyclePositionLines(double x, double y)
{
    std::vector<std::string> lines;
    SinumerikModalCycle& cycle = *m_frame.modalCycle;
    std::string position = "X";
    dialects::appendIsoNumber(position, x);
    appendWord(position, "Y", y);
    if (!cycle.positioned) {
        cycle.positioned = true;
        std::string up = "G00 Z";
        dialects::appendIsoNumber(up, cycle.retractZ);
        lines.push_back(std::move(up));
        lines.push_back(cycle.cycleLine + " " + position);
        return lines;
    }
    lines.push_back(std::move(position));
    return lines;
}

void SinumerikMillingInterpreter::translateFrame(const Block& block, std::vector<std::string>& lines)
{
    // A missing axis counts as 0: TRANS X10 therefore clears an earlier Y shift, while ATRANS X10
    // leaves it as it was.
    auto word = [&](const char* name) {
        const SinumerikWord* w = block.words.find(name);
        return w ? value(w->value) : 0.0;
    };
    // G52 carries the totals from m_frame, not the last change, because a new G52 replaces the one
    // before: TRANS X10 and then ATRANS X5 give X 15.
    auto shiftLine = [&] {
        std::string line = "G52";
        appendWord(line, "X", m_frame.transX);
        appendWord(line, "Y", m_frame.transY);
        appendWord(line, "Z", m_frame.transZ);
        return line;
    };
    if (block.keywords.count("TRANS")) {
        m_frame.transX = word("X");
        m_frame.transY = word("Y");
        m_frame.transZ = word("Z");
        // TRANS starts a new frame, so the rotation is dropped too. ATRANS builds on the present
        // frame and keeps it.
        m_frame.rotation = 0.0;
        lines.emplace_back("G69");
        lines.push_back(shiftLine());
    } else if (block.keywords.count("ATRANS")) {
        m_frame.transX += word("X");
        m_frame.transY += word("Y");
        m_frame.transZ += word("Z");
        lines.push_back(shiftLine());
    }
    // Tested apart from the shift, so a block may hold both and the G52 line comes before the
    // rotation. ROT sets the angle and AROT adds to it: 30 and then 15 give 45. A total that
    // returns to zero cancels with G69.
    const bool rot = block.keywords.count("ROT") > 0;
    if (rot || block.keywords.count("AROT")) {
        const double angle = block.words.find("RPL") ? word("RPL") : word("Z");
        m_frame.rotation = rot ? angle : m_frame.rotation + angle;
        if (std::fabs(m_frame.rotation) >= 1e-9) {
            std::string line = "G68 X0 Y0";
            appendWord(line, "R", m_frame.rotation);
            lines.push_back(std::move(line));
        } else {
            lines.emplace_back("G69");
        }
    }
}

void SinumerikMillingInterpreter::jumpTo(const dialects::SinumerikJump& jump, const Context& context)
{
    if (jump.condition) {
        auto holds = dialects::isExpressionTrue(m_variables, *jump.condition);
        if (!holds.ok())
            failTranslation(holds.error().message);
        // A false condition leaves gotoLine untouched, so the program goes on with the next line.
        if (!holds.value())
            return;
    }
    // One look at the program per load: every line's label and block
    // number, compared as text afterwards, never made into a pattern.
    const JumpIndex& jumps = m_jumps.of(
        context.lines, loadGeneration(), [](JumpIndex& index, std::span<const std::string_view> lines) {
            index.labels.clear();
            index.numbers.clear();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::string_view line = lines[i];
                std::size_t at = dialects::scan::skipBlanks(line, 0);
                std::size_t end = at;
                while (end < line.size() && wordChar(line[end]))
                    ++end;
                // A word is a label when a colon follows it directly. The block number is then
                // looked for after the label, so LOOP: N20 X5 is found both as LOOP and as N20.
                if (end > at && end < line.size() && line[end] == ':') {
                    index.labels.add(dialects::scan::upperCopy(line.substr(at, end - at)),
                                     static_cast<int>(i));
                    at = dialects::scan::skipBlanks(line, end + 1);
                }
                std::size_t digits = at;
                if (const auto number = dialects::scan::sequenceDigits(line, digits, true)) {
                    // The digits have to end the word, or N20A would count as block number N20.
                    if (digits >= line.size() || !wordChar(line[digits]))
                        index.numbers.add("N" + *number, static_cast<int>(i));
                }
            }
        });
    const std::string target = dialects::scan::upperCopy(jump.target);
    // N followed by digits alone is searched among the block numbers, anything else among the
    // labels: N20 is a number, NEXT and a lone N are labels.
    bool number = target.size() > 1 && target[0] == 'N';
    for (std::size_t i = 1; i < target.size() && number; ++i)
        number = dialects::scan::isDigit(target[i]);
    const dialects::NameIndex& index = number ? jumps.numbers : jumps.labels;
    const std::optional<int> line
        = jump.backward ? index.before(target, context.lineIndex) : index.after(target, context.lineIndex);
    if (!line)
        failTranslation("etichetta " + jump.target + " non trovata");
    context.modal.gotoLine = *line;
}

// Returns false when the program holds no header for the name, leaving the caller to decide what
// that means. The other problems, such as an unsupported argument, throw.
bool SinumerikMillingInterpreter::callSubprogram(const std::string& name,
                                                 const std::vector<std::optional<std::string>>& arguments,
                                                 int repeats, const Context& context)
{
    const std::optional<int> header = subprogramHeader(context.lines, name);
    if (!header)
        return false;
    // The R parameters are the program's own: an argument Rn=value sets one
    // for the subprogram. Nothing else carries a value into it here.
    std::vector<std::pair<int, double>> given;
    for (const std::optional<std::string>& argument : arguments) {
        if (!argument || argument->find_first_not_of(" \t") == std::string::npos)
            continue;
        const std::string text = dialects::scan::upperCopy(*argument);
        const std::size_t at = dialects::scan::skipBlanks(text, 0);
        std::size_t digits = at + 1;
        while (digits < text.size() && dialects::scan::isDigit(text[digits]))
            ++digits;
        const std::size_t equals = dialects::scan::skipBlanks(text, digits);
        // Accepts R, one to six digits, optional blanks and an equals sign. The limit on digits
        // keeps std::stoi within the range of int.
        if (at >= text.size() || text[at] != 'R' || digits == at + 1 || digits - at > 7
            || equals >= text.size() || text[equals] != '=')
            failTranslation("argomento " + *argument + " di " + name + " non supportato sul simulatore");
        given.emplace_back(std::stoi(text.substr(at + 1, digits - at - 1)),
                           value(std::string_view(text).substr(equals + 1)));
    }
    // The call is recorded with the line after the caller and the line after the header. The R
    // values are stored once it is open, so a bad argument or too deep a nesting leaves m_r
    // unchanged.
    openSubprogramCall(m_calls, {context.lineIndex + 1, *header + 1, repeats}, kMaxCallDepth,
                       name + ": troppi livelli di sottoprogramma annidati", context.modal);
    for (const auto& [number, v] : given)
        m_r[number] = v;
    core::debugLog("📂 SINUMERIK: chiamata " + name);
    return true;
}

// Rewrites following lines in a reduced ISO form, with motion, cutter compensation, X, Y, Z, the
// arc words and the stop codes, and lets countScanLine decide when the one asked for by n is
// reached. It reads up to 79 lines and gives nullptr if none qualifies or a value cannot be
// evaluated.
const dialects::MillingGCodeCommand*
SinumerikMillingInterpreter::scanFollowingMotion(const BlockLookAhead* outer, int lineIndex, int n)
{
    if (lineIndex < 0 || n < 1)
        return nullptr;
    const auto lines = programLinesOf(outer);
    int motion = m_frame.motionGroup;
    int counted = 0;
    const std::size_t first = static_cast<std::size_t>(lineIndex) + 1;
    for (std::size_t i = first; i < lines.size() && i < first + 79; ++i) {
        const Block& block = m_reader.line(lines, i);
        const bool moves = hasMoveWord(block);
        // Lines without a G code, M code or move, such as an assignment, do not reach
        // countScanLine, though they use up the 79.
        if (block.isEmpty() || (block.gCodes.empty() && block.mCodes.empty() && !moves))
            continue;
        std::string& words = m_scanLine;
        words.clear();
        std::string comp;
        for (const int g : block.gCodes) {
            if (g >= 0 && g <= 3)
                motion = g;
            else if (g == 40 || g == 41 || g == 42)
                comp += " G" + std::to_string(g);
        }
        words += comp;
        // ISO words for a move get their motion code even when the source leaves it out: X20 after
        // a G1 block is scanned as G01.
        if (moves)
            words += " G0" + std::to_string(motion);
        try {
            for (const SinumerikWord& w : block.words) {
                const std::string& name = w.name;
                if (name == "X" || name == "Y" || name == "Z" || name == "I" || name == "J" || name == "K")
                    appendWord(words, name, value(w.value));
                else if (name == "CR")
                    appendWord(words, "R", value(w.value));
            }
        } catch (const TranslationFailure&) {
            return nullptr;
        }
        appendScanStopWords(block.mCodes);
        // A return is scanned as M30, the word translateBlock writes for it in the main program.
        if (block.keywords.count("M17") || block.keywords.count("RET"))
            words += " M30";
        if (const dialects::MillingGCodeCommand* found = countScanLine(counted, n))
            return found;
    }
    return nullptr;
}

}  // namespace dorvilex::milling
