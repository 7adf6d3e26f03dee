/*
 * Turns PAL milling blocks into ISO lines, one block at a time. A readable block goes through
 * precheck and translate to translateBlock, which either writes the plain move framed by G90/G91
 * or deals with a cycle word. A cycle definition only stores its words. A later G76, G77 or G79
 * works out the points, and runCycleAt writes a drilling line or hands over to slot or pocket for
 * each one, so a definition must come before its call. Between blocks the engine keeps the cycle,
 * the addressing mode, the last feed and the G23 repeat counts, and resetEngine clears them all.
 */
#include "app/milling/dialect_engines/PalMillingInterpreter.h"

#include "app/dialects/engines/IsoLineWriter.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/dialects/iso/IsoNumber.h"
#include "app/milling/dialect_engines/PocketGenerators.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace dorvilex::milling {

using dialects::PalBlock;
using dialects::PalKind;
using dialects::PalWord;

namespace {

// The address is this one letter (or these two): a look at one or two bytes.
bool isAddress(const std::string& a, char c) { return a.size() == 1 && a[0] == c; }
bool isAddress(const std::string& a, char c0, char c1) { return a.size() == 2 && a[0] == c0 && a[1] == c1; }

// X, Y, Z, or the two-letter XA/XI, YA/YI, ZA/ZI.
bool isCoordinate(const std::string& a)
{
    // The size tests come first, so a[0] and a[1] are read only where they exist.
    if (a.empty() || a.size() > 2 || (a[0] != 'X' && a[0] != 'Y' && a[0] != 'Z'))
        return false;
    return a.size() == 1 || a[1] == 'A' || a[1] == 'I';
}

// The index of the line whose block number is `number` ("N50", "N050"),
// searched forward from `from` then backward from `before`; none without one.
std::optional<int> numberedLine(std::span<const std::string_view> lines, long long number, int from,
                                int before)
{
    // Compares by value, so leading zeros do not matter: N0050 matches 50, while N500 reads as 500
    // and does not. The limit on value keeps a long digit run from overflowing. If it stops the
    // loop early, the digit still waiting at the end makes the line fail instead of matching on a
    // part of its number.
    const auto holds = [&](std::string_view text) {
        text = trimLineBlanks(text);
        if (text.empty() || (text[0] != 'N' && text[0] != 'n'))
            return false;
        std::size_t at = 1;
        long long value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 1'000'000'000)
            value = value * 10 + (text[at++] - '0');
        return at > 1 && value == number && (at == text.size() || text[at] < '0' || text[at] > '9');
    };
    // When a number occurs twice, the line after the start wins over one before it. max and min
    // keep both searches inside the program, and an empty program skips both loops.
    for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
        if (holds(lines[i]))
            return i;
    for (int i = std::min(before, static_cast<int>(lines.size()) - 1); i >= 0; --i)
        if (holds(lines[i]))
            return i;
    return std::nullopt;
}

// Pads one digit to two, so 3 gives M03 and 30 gives M30.
std::string palM(int m) { return m >= 0 && m < 10 ? "M0" + std::to_string(m) : "M" + std::to_string(m); }

// Codes that store a cycle without moving the tool. The calls G76, G77 and G79 and the cancelling
// G80 are handled apart from these.
bool isCycleDefinition(int g)
{
    return g == 72 || g == 73 || g == 74 || g == 81 || g == 82 || g == 84 || g == 85 || g == 88;
}

// The first address wins when both are present. Callers pass the absolute form first, so XA takes
// precedence over a plain X in the same block.
std::optional<double> firstOf(const PalBlock& block, const char* a, const char* b)
{
    if (const auto v = block.value(a))
        return v;
    return block.value(b);
}

// An absent word stays distinct from a word written as 0, so callers can refuse the cycle or
// choose a default.
std::optional<double> wordOf(const PalCycleDefinition& cycle, const char* address)
{
    const auto it = cycle.words.find(address);
    return it == cycle.words.end() ? std::nullopt : std::optional<double>(it->second);
}

}  // namespace

// Leaves the engine in absolute mode with no cycle and no feed. The repeat counts are keyed by
// line index and would mean nothing for another program.
void PalMillingInterpreter::resetEngine()
{
    m_cycle.reset();
    m_incremental = false;
    m_lastFeed.reset();
    m_repeats.clear();
}

// Quotes the text of the block the reader holds at that moment, so the message shows the PAL
// source and not the ISO lines made from it.
std::string PalMillingInterpreter::errorMessage(const std::string& message, const Context&) const
{
    return "PAL: " + message + " — \"" + std::string(trimLineBlanks(m_reader.block().text)) + "\"";
}

// Sorts out blocks that must not reach translateBlock. An unreadable one is reported and stops the
// run, and one that is neither unknown nor a block counts as handled with no output. An empty
// result lets translation go on.
std::optional<MillingInterpreterResult> PalMillingInterpreter::precheck(const Context& context)
{
    const Block& block = m_reader.block();
    if (block.kind == PalKind::unknown) {
        // lineIndex counts from 0, while the report takes a line number counted from 1.
        reportTranslationError(context.machine, errorMessage(block.error.value_or(""), context),
                               context.lineIndex + 1, context.lookAhead);
        return MillingInterpreterResult::shouldStop;
    }
    if (block.kind != PalKind::block)
        return MillingInterpreterResult::handled;
    return std::nullopt;
}

std::optional<MillingInterpreterResult> PalMillingInterpreter::translate(const Context& context,
                                                                         std::vector<std::string>& lines)
{
    translateBlock(m_reader.block(), context, lines);
    return std::nullopt;
}

// Works in two stages: the first loop looks for a cycle word or G23 and returns at once on finding
// one, and the rest treats the block as a plain move. The plain output has a fixed order: tool
// change, opening G90 or G91, the main line, closing G90 or G91.
void PalMillingInterpreter::translateBlock(const Block& block, const Context& context,
                                           std::vector<std::string>& lines)
{
    // A cycle block yields only what its cycle word says.
    for (const PalWord& word : block.words) {
        if (!isAddress(word.address, 'G'))
            continue;
        const auto g = PalBlock::code(word);
        if (!g)
            continue;
        // Storing the definition replaces an earlier one. All words of the block are kept by
        // address, and a repeated address keeps its last value.
        if (isCycleDefinition(*g)) {
            lines.clear();
            PalCycleDefinition cycle{*g, {}};
            for (const PalWord& w : block.words)
                cycle.words[w.address] = w.value;
            m_cycle = std::move(cycle);
            // Drilling, slots and pockets take their feed from m_lastFeed and not from the stored
            // words, so an F in a block between definition and call changes the feed of the cycle
            // already defined.
            if (const auto f = block.value("F"))
                m_lastFeed = *f;
            return;
        }
        if (*g == 76) {
            lines = callOnLine(block, context);
            return;
        }
        if (*g == 77) {
            lines = callOnCircle(block, context);
            return;
        }
        if (*g == 79) {
            lines = callAtPoint(block, context);
            return;
        }
        // After this a G76, G77 or G79 is refused until a new cycle is defined.
        if (*g == 80) {
            m_cycle.reset();
            lines.assign(1, "G80");
            return;
        }
        // A G23 block writes no ISO line. It acts only through the jump that repeatSection may
        // set.
        if (*g == 23) {
            lines.clear();
            repeatSection(block, context);
            return;
        }
    }

    // The pieces in buffers kept from block to block, the lines written over
    // those before: a plain move allocates nothing.
    std::string& gGroup = m_gGroup;
    gGroup.clear();
    for (const PalWord& word : block.words) {
        if (!isAddress(word.address, 'G'))
            continue;
        // A G word that yields no code becomes -1 and falls to the default case, so it is refused
        // and not silently dropped.
        const int g = PalBlock::code(word).value_or(-1);
        switch (g) {
        case 0:
        case 1:
        case 2:
        case 3:
            gGroup += " G0" + std::to_string(g);
            break;
        case 4:
            gGroup += " G04";
            break;
        case 17:
        case 18:
        case 19:
        case 40:
        case 41:
        case 42:
        case 53:
        case 54:
        case 55:
        case 56:
        case 57:
        case 94:
        case 95:
        case 97:
            gGroup += " G" + std::to_string(g);
            break;
        case 50:
            gGroup += " G90";
            break;
        case 90:
            gGroup += " G90";
            // The mode is set here, before the coordinate loop reads it, so a G90 or G91 governs
            // the plain X, Y and Z of its own block even when they are written ahead of it.
            m_incremental = false;
            break;
        case 91:
            gGroup += " G91";
            m_incremental = true;
            break;
        case 15:
        case 16:
        case 34:
        case 35:
        case 36:
        case 37:
        case 38:
        case 49:
        case 58:
        case 59:
            failTranslation("G" + std::to_string(g)
                            + " (piani inclinati / tasche a contorno) non ancora tradotto");
        default:
            failTranslation("G" + std::to_string(g) + " non previsto dalla tabella PAL fresa");
        }
    }

    // The first T and the first TC of the block count, later ones are ignored. M6 may stand before
    // or after them, which is why all words are read before a tool change is written.
    std::optional<double> t, tc;
    bool m6 = false;
    for (const PalWord& word : block.words) {
        if (isAddress(word.address, 'M'))
            m6 = m6 || PalBlock::code(word) == 6;
        else if (isAddress(word.address, 'T') && !t)
            t = word.value;
        else if (isAddress(word.address, 'T', 'C') && !tc)
            tc = word.value;
    }
    dialects::IsoLineWriter out(lines);
    // Only T together with M6 makes a tool change. T3 TC2 M6 gives T3, M06 and G43 H2, and without
    // TC the tool number serves as the offset, H3. A T without M6 writes nothing.
    if (t && m6) {
        const long long tool = std::llround(*t);
        out.push("T" + std::to_string(tool));
        out.push("M06");
        out.push("G43 H" + std::to_string(tc ? std::llround(*tc) : tool));
    }

    // Coordinates: absolute (XA), incremental (XI) or by the program's mode
    // (X). One mode per block: a block of one kind is framed by G91/G90
    // when that kind is not the program's, a mixed block is written
    // absolute, its incremental words added to the position before it.
    struct Coordinate {
        char letter;
        double value;
        bool incremental;
    };
    // Three places are enough: isCoordinate admits only X, Y and Z, and a repeated letter takes
    // its old place again. In X10 XI5 the later XI5 therefore replaces the X10.
    Coordinate coordinates[3];
    int count = 0;
    std::string& words = m_words;
    words.clear();
    for (const PalWord& word : block.words) {
        const std::string& a = word.address;
        if (isCoordinate(a)) {
            // The second letter decides for XA and XI whatever the mode, a single letter follows
            // the G90 or G91 in force.
            const bool inc = a.size() == 2 ? a[1] == 'I' : m_incremental;
            const char letter = a[0];
            int at = 0;
            while (at < count && coordinates[at].letter != letter)
                ++at;
            if (at == count)
                ++count;
            coordinates[at] = {letter, word.value, inc};
        } else if (isAddress(a, 'I') || isAddress(a, 'J') || isAddress(a, 'R') || isAddress(a, 'S')) {
            // These words pass through unchanged in the order they were written, behind the
            // coordinates.
            appendWord(words, a, word.value);
        } else if (isAddress(a, 'F')) {
            appendWord(words, "F", word.value);
            m_lastFeed = word.value;
        } else if (isAddress(a, 'G') || isAddress(a, 'M') || isAddress(a, 'N') || isAddress(a, 'T')
                   || isAddress(a, 'T', 'C')) {
        } else {
            // An address with no translation stops the block, so no word disappears without
            // notice.
            failTranslation("parola \"" + a + "\" non tradotta");
        }
    }
    // In an absolute program XI is written between G91 and G90, and XA is followed by G90. In an
    // incremental program XA is written between G90 and G91, and XI needs no frame. A mixed block
    // ends up as absolute in both.
    bool anyIncremental = false, anyAbsolute = false;
    for (int i = 0; i < count; ++i)
        (coordinates[i].incremental ? anyIncremental : anyAbsolute) = true;
    std::string opening, closing;
    if (anyIncremental && anyAbsolute) {
        // With Z at 2, the block XA20 ZI-5 becomes X 20 and Z -3 in absolute terms. The position
        // is looked up only for mixed blocks, since pure ones need no conversion.
        const cnc::PlanePoint here = currentProgramPosition(context.machine, context.modal);
        for (int i = 0; i < count; ++i) {
            Coordinate& c = coordinates[i];
            if (!c.incremental)
                continue;
            c.value += c.letter == 'X'   ? here.u
                       : c.letter == 'Y' ? here.v
                                         : currentAxisValue('Z', context.machine, context.modal);
            c.incremental = false;
        }
        if (m_incremental) {
            opening = "G90";
            closing = "G91";
        }
    } else if (anyIncremental && !m_incremental) {
        opening = "G91";
    } else if (anyAbsolute && m_incremental) {
        opening = "G90";
        closing = "G91";
    }
    // An absolute program follows every line with a coordinate by G90, which
    // also ends the G91 of incremental words.
    if (count > 0 && !m_incremental)
        closing = "G90";
    std::string& coordinateWords = m_coordinates;
    coordinateWords.clear();
    // Writes the axes in the order X, Y, Z however the block had them. There is at most one entry
    // for a letter, so the inner loop appends no axis twice.
    for (const char letter : {'X', 'Y', 'Z'})
        for (int i = 0; i < count; ++i)
            if (coordinates[i].letter == letter)
                appendWord(coordinateWords, std::string_view(&coordinates[i].letter, 1),
                           coordinates[i].value);

    std::string& mWords = m_mWords;
    mWords.clear();
    for (const PalWord& word : block.words) {
        if (!isAddress(word.address, 'M'))
            continue;
        const int m = PalBlock::code(word).value_or(0);
        // The tool change lines above already hold this M06. Without a T the M6 stays in the main
        // line.
        if (m == 6 && t)
            continue;
        mWords += ' ' + palM(m);
    }
    if (!opening.empty())
        out.push(opening);
    // A block with nothing but a number or a lone T gives no main line, not an empty one.
    if (gGroup.size() + coordinateWords.size() + words.size() + mWords.size() > 0) {
        std::string& main = out.next();
        main.assign(gGroup).append(coordinateWords).append(words).append(mWords);
        // Each piece starts with a blank as separator, so the joined line has one too many at its
        // front.
        main.erase(0, 1);
    }
    if (!closing.empty())
        out.push(closing);
    out.finish();
}

// Runs the stored cycle at one point. XA or X is taken first and XI counts only when neither is
// there, likewise for Y. With the tool at 30 in an absolute program, XI15 gives 45. An axis
// without any word stays empty and is passed on that way.
std::vector<std::string> PalMillingInterpreter::callAtPoint(const Block& block, const Context& context)
{
    if (!m_cycle)
        failTranslation("G79 senza nessun ciclo definito prima");
    // An incremental word places the point from where the tool stands: a row
    // written G79 XI15 drills one pitch further each time, not in one place.
    // After G91 the ISO line reads the increment as it stands.
    std::optional<double> x = firstOf(block, "XA", "X"), y = firstOf(block, "YA", "Y");
    const auto xi = block.value("XI"), yi = block.value("YI");
    // The current position is needed only when an increment really decides an axis.
    if ((xi && !x) || (yi && !y)) {
        const cnc::PlanePoint here = currentProgramPosition(context.machine, context.modal);
        if (xi && !x)
            x = m_incremental ? *xi : here.u + *xi;
        if (yi && !y)
            y = m_incremental ? *yi : here.v + *yi;
    }
    return runCycleAt(x, y, context);
}

// Places O points in a row, D apart, in the direction AS in degrees, starting at the given X and
// Y. X10 Y0 AS90 D20 O3 calls the cycle at (10, 0), (10, 20) and (10, 40). Without O there is one
// call, without AS the row runs along X.
std::vector<std::string> PalMillingInterpreter::callOnLine(const Block& block, const Context& context)
{
    if (!m_cycle)
        failTranslation("G76 senza nessun ciclo definito prima");
    const double x0 = firstOf(block, "XA", "X").value_or(0.0);
    const double y0 = firstOf(block, "YA", "Y").value_or(0.0);
    const auto d = block.value("D");
    if (!d)
        failTranslation("G76 vuole D = distanza fra le chiamate");
    const double points = std::round(block.value("O").value_or(1.0));
    const double angle = block.value("AS").value_or(0.0) * M_PI / 180.0;
    if (const auto q = block.value("Q"); q && *q != 0.0)
        failTranslation("G76 Q1/Q2 (cornice e griglia) non ancora tradotto");
    // Written as a negated comparison so that NaN is refused as well, and placed before the cast
    // because a value too large for int must not reach it. A count of zero or below passes and
    // gives no lines.
    if (!(points <= kMaxCyclePoints))
        failTranslation("G76: più di " + std::to_string(kMaxCyclePoints) + " punti");
    std::vector<std::string> lines;
    for (int j = 0; j < static_cast<int>(points); ++j)
        for (std::string& line :
             runCycleAt(x0 + j * *d * std::cos(angle), y0 + j * *d * std::sin(angle), context))
            lines.push_back(std::move(line));
    return lines;
}

// Spreads O points evenly over a full circle of radius RP, starting at the angle AP in degrees.
// Around (0, 0) with RP20 O4 and no AP the calls fall on (20, 0), (0, 20), (-20, 0) and (0, -20).
std::vector<std::string> PalMillingInterpreter::callOnCircle(const Block& block, const Context& context)
{
    if (!m_cycle)
        failTranslation("G77 senza nessun ciclo definito prima");
    const double cx = firstOf(block, "IA", "I").value_or(0.0);
    const double cy = firstOf(block, "JA", "J").value_or(0.0);
    const auto rp = block.value("RP");
    if (!rp)
        failTranslation("G77 vuole RP = raggio");
    const double points = std::round(block.value("O").value_or(1.0));
    const double first = block.value("AP").value_or(0.0);
    if (!(points <= kMaxCyclePoints))
        failTranslation("G77: più di " + std::to_string(kMaxCyclePoints) + " punti");
    std::vector<std::string> lines;
    const int n = static_cast<int>(points);
    for (int j = 0; j < n; ++j) {
        // The division by n is reached only with n of at least 1, since the loop does not run for
        // zero. The last point stays one step short of 360 degrees, so it does not repeat the
        // first.
        const double a = (360.0 * j / n + first) * M_PI / 180.0;
        for (std::string& line : runCycleAt(cx + *rp * std::cos(a), cy + *rp * std::sin(a), context))
            lines.push_back(std::move(line));
    }
    return lines;
}

// Writes the stored cycle for one point. The three callers check that m_cycle is set before they
// come here, because it is dereferenced without another test. In the drilling cycles an empty x or
// y leaves that axis out of the line.
std::vector<std::string> PalMillingInterpreter::runCycleAt(std::optional<double> x, std::optional<double> y,
                                                           const Context& context)
{
    const PalCycleDefinition& cycle = *m_cycle;
    const std::string name = "G" + std::to_string(cycle.number);
    // A lambda and not a value, so that ZA is demanded only by the drilling cases. slot and pocket
    // check it themselves with their own messages.
    auto requireZa = [&] {
        const auto za = wordOf(cycle, "ZA");
        if (!za)
            failTranslation(name + " vuole ZA = profondità");
        return *za;
    };
    std::string p;
    if (x) {
        p += "X";
        dialects::appendIsoNumber(p, *x);
    }
    if (y) {
        p += p.empty() ? "Y" : " Y";
        dialects::appendIsoNumber(p, *y);
    }
    // Without V the retract plane word R is 2, and without any feed so far drilling uses 200.
    // Slots and pockets fall back to 300 instead.
    const double v = wordOf(cycle, "V").value_or(2.0);
    const double f = m_lastFeed.value_or(200.0);
    // G80 follows the cycle line at once, since a canned cycle is modal in ISO and would otherwise
    // be repeated at the next position. A call on three points therefore gives six lines.
    auto drill
        = [&](const char* word, double za, const char* extraWord, std::optional<double> extra, double feed) {
              std::string line = std::string("G98 ") + word + (p.empty() ? "" : " ") + p;
              appendWord(line, "Z", za);
              appendWord(line, "R", v);
              if (extra)
                  appendWord(line, extraWord, *extra);
              appendWord(line, "F", feed);
              return std::vector<std::string>{line, "G80"};
          };
    switch (cycle.number) {
    case 81:
        return drill("G81", requireZa(), "", std::nullopt, f);
    // PAL 82 becomes the ISO peck drilling cycle G83, and its D becomes the peck depth Q. The
    // numbers differ, so the stored number must not be copied into the line.
    case 82: {
        const double za = requireZa();
        const auto d = wordOf(cycle, "D");
        if (!d)
            failTranslation("G82 vuole D = profondità di picco");
        return drill("G83", za, "Q", d, f);
    }
    case 84: {
        const double za = requireZa();
        // The F of the definition is the pitch here and is written as the feed word. The running
        // feed f is not used for this cycle.
        const auto pitch = wordOf(cycle, "F");
        if (!pitch)
            failTranslation("G84 vuole F = passo del filetto");
        return drill("G84", za, "", std::nullopt, *pitch);
    }
    case 85:
        return drill("G85", requireZa(), "", std::nullopt, f);
    case 74:
        return slot(x.value_or(0.0), y.value_or(0.0), context);
    case 72:
    case 73:
        return pocket(x.value_or(0.0), y.value_or(0.0), context);
    default:
        failTranslation("ciclo " + name + " non ancora tradotto");
    }
}

// Cuts back and forth along X at the height y, going one infeed deeper before each pass. With
// ZA-10 and D4 the depths are -4, -8 and -10. Afterwards the tool rises to W, or to 10 without
// one.
std::vector<std::string> PalMillingInterpreter::slot(double x, double y, const Context& context)
{
    const PalCycleDefinition& cycle = *m_cycle;
    const int number = context.machine.activeToolNumber();
    const MillingPortTool* tool = number > 0 ? context.machine.tool(number) : nullptr;
    if (!tool)
        failTranslation("G74: nessun utensile montato");
    const auto za = wordOf(cycle, "ZA");
    const auto lp = wordOf(cycle, "LP");
    const auto bp = wordOf(cycle, "BP");
    if (!za || !lp || !bp)
        failTranslation("G74 vuole ZA, LP = lunghezza e BP = larghezza");
    const double d = tool->diameter;
    // The 0.001 lets a slot exactly as wide as the tool pass in spite of rounding.
    if (*bp < d - 0.001)
        failTranslation("G74: cava più stretta dell'utensile");
    const auto dWord = wordOf(cycle, "D");
    // A missing, zero or negative D means the full depth in one pass.
    const double infeed = dWord && *dWord > 0 ? *dWord : std::fabs(*za);
    // A pass depth so small that the passes run into the thousands is
    // refused: the loop always ends, and soon.
    if (infeed > 0 && std::fabs(*za) / infeed > kMaxSlotPasses)
        failTranslation("G74: più di " + std::to_string(kMaxSlotPasses) + " passate in profondità");
    const double w = wordOf(cycle, "W").value_or(10.0);
    const double f = m_lastFeed.value_or(300.0);
    // Half the travel of the tool centre: the tool radius is taken off at both ends so its edge
    // stops at the slot's length. LP50 with a 10 mm tool gives 20, so the centre runs from x - 20
    // to x + 20.
    const double u = *lp / 2 - d / 2;
    std::vector<std::string> lines;
    std::string start = "G00 X";
    dialects::appendIsoNumber(start, x - u);
    appendWord(start, "Y", y);
    lines.push_back(std::move(start));
    double z = 0.0;
    bool towardPlus = true;
    // The small margin keeps a rounding remainder from adding a pass of no depth. A ZA of 0 or
    // above makes no pass at all.
    while (z > *za + 1e-9 && infeed > 0) {
        // Clamping makes the last step shorter when the depth is no multiple of the infeed.
        z = std::clamp(z - infeed, std::min(*za, 0.0), 0.0);
        std::string plunge = "G01 Z";
        dialects::appendIsoNumber(plunge, z);
        appendWord(plunge, "F", f / 2);
        lines.push_back(std::move(plunge));
        std::string pass = "G01 X";
        // The start is at the minus end, so the first pass goes to plus. Each pass ends where the
        // next plunge takes place, without a move back between them.
        dialects::appendIsoNumber(pass, towardPlus ? x + u : x - u);
        appendWord(pass, "F", f);
        lines.push_back(std::move(pass));
        towardPlus = !towardPlus;
    }
    std::string up = "G00 Z";
    dialects::appendIsoNumber(up, w);
    lines.push_back(std::move(up));
    return lines;
}

// Translates the stored words of G72 or G73 into the parameters of the shared pocket generators.
// The depth is measured from a surface at 0, and the tool radius comes from the mounted tool, so
// one must be active.
std::vector<std::string> PalMillingInterpreter::pocket(double x, double y, const Context& context)
{
    const PalCycleDefinition& cycle = *m_cycle;
    const int number = context.machine.activeToolNumber();
    const MillingPortTool* tool = number > 0 ? context.machine.tool(number) : nullptr;
    if (!tool)
        failTranslation("G72/G73: nessun utensile montato");
    const double r = tool->diameter / 2.0;
    const auto za = wordOf(cycle, "ZA");
    if (!za)
        failTranslation("G72/G73 vuole ZA = profondità");
    // Without D the whole depth is one step. pocketDepthLevels treats a zero or negative step the
    // same way.
    const double infeed = wordOf(cycle, "D").value_or(std::fabs(*za));
    const double v = wordOf(cycle, "V").value_or(2.0);
    const double w = wordOf(cycle, "W").value_or(10.0);
    const double f = m_lastFeed.value_or(300.0);
    const double ak = wordOf(cycle, "AK").value_or(0.0);
    const double al = wordOf(cycle, "AL").value_or(0.0);
    // G72 and G73 cut the same passes, only the outline differs.
    const auto passes = [&](PocketCommon& p) {
        // Direction 3 makes the generators cut counterclockwise with G03. The 11 has the unit
        // digit 1, for which pocketDepthLevels ends at the floor allowance and adds no last level
        // at the bottom, so AL remains as stock.
        p.direction = 3;
        p.machining = 11;
        p.bottomZ = *za;
        p.sideAllowance = ak;
        p.floorAllowance = al;
        p.plungeFeed = f / 2;
        p.millingFeed = f;
        p.plungeDepth = infeed;
        p.stepover = r;
        p.centreX = x;
        p.centreY = y;
        p.surfaceZ = 0.0;
        p.retractZ = w;
        p.clearance = v;
        p.toolRadius = r;
    };
    if (cycle.number == 73) {
        const auto radius = wordOf(cycle, "R");
        if (!radius)
            failTranslation("G73 vuole R = raggio");
        CircularPocket p;
        passes(p);
        p.radius = *radius;
        return generateCircularPocket(p);
    }
    const auto lp = wordOf(cycle, "LP");
    const auto bp = wordOf(cycle, "BP");
    if (!lp || !bp)
        failTranslation("G72 vuole LP = lunghezza e BP = larghezza");
    RectPocket p;
    passes(p);
    p.cornerRadius = wordOf(cycle, "RN").value_or(0.0);
    p.length = *lp;
    p.rotation = 0.0;
    p.width = *bp;
    return generateRectPocket(p);
}

}  // namespace dorvilex::milling

namespace dorvilex::milling {

// The following plain moves as ISO words, for cutter compensation: a cycle
// block, an unreadable line or a coordinate of the other addressing mode
// ends the look.
const dialects::MillingGCodeCommand* PalMillingInterpreter::scanFollowingMotion(const BlockLookAhead* outer,
                                                                                int lineIndex, int n)
{
    // A negative index or a count below 1 has no answer, and the test also protects the cast to an
    // unsigned index below.
    if (lineIndex < 0 || n < 1)
        return nullptr;
    const auto lines = programLinesOf(outer);
    int counted = 0;
    const std::size_t first = static_cast<std::size_t>(lineIndex) + 1;
    // Looks at no more than 79 lines after the current one, so the cost of a block does not grow
    // with the program.
    for (std::size_t i = first; i < lines.size() && i < first + 79; ++i) {
        const Block& block = m_reader.line(lines, i);
        if (block.kind == PalKind::unknown)
            return nullptr;
        // Lines that are no block are skipped and still use up part of the 79.
        if (block.kind != PalKind::block)
            continue;
        std::string& words = m_scanLine;
        words.clear();
        for (const PalWord& word : block.words) {
            const std::string& a = word.address;
            if (a == "G") {
                const int g = PalBlock::code(word).value_or(-1);
                // Only motion and compensation codes are passed on. G17, G90, G91 and G94 are
                // skipped over, and any other G, a cycle call among them, ends the look.
                if ((g >= 0 && g <= 3) || g == 40 || g == 41 || g == 42)
                    words += (g < 10 ? " G0" : " G") + std::to_string(g);
                else if (g != 17 && g != 90 && g != 91 && g != 94)
                    return nullptr;
            } else if (a == "XA" || a == "YA" || a == "ZA" || a == "XI" || a == "YI" || a == "ZI" || a == "X"
                       || a == "Y" || a == "Z") {
                const bool inc = a.size() == 2 ? a[1] == 'I' : m_incremental;
                if (inc != m_incremental)
                    return nullptr;
                appendWord(words, a.substr(0, 1), word.value);
            } else if (a == "I" || a == "J" || a == "R") {
                appendWord(words, a, word.value);
            } else if (a == "M") {
                const int m = PalBlock::code(word).value_or(0);
                // M2 and M30 are both handed on as M30. Other M words except M6 are left out, as
                // they say nothing about the path.
                if (m == 30 || m == 2)
                    words += " M30";
                else if (m == 6)
                    words += " M06";
            } else if (a == "T") {
                return nullptr;
            }
        }
        // counted lives outside the loop, so the count goes on from line to line until a command
        // is found.
        if (const dialects::MillingGCodeCommand* found = countScanLine(counted, n))
            return found;
    }
    return nullptr;
}

// G23 N<start> N<end> H<count>: the blocks from the start block up to the
// G23 block run H more times (once without H), then the run goes on after it.
void PalMillingInterpreter::repeatSection(const Block& block, const Context& context)
{
    long long numbers[2] = {0, 0};
    int count = 0;
    for (const PalWord& w : block.words)
        if (isAddress(w.address, 'N') && std::isfinite(w.value) && count < 2)
            numbers[count++] = std::llround(w.value);
    if (count < 2)
        failTranslation("G23 vuole i due numeri di blocco (N inizio N fine)");
    const double h = block.value("H").value_or(1.0);
    // Checked before rounding, so NaN, infinity and out-of-range values never reach llround. H0 is
    // allowed and repeats nothing.
    if (!std::isfinite(h) || h < 0 || h > kMaxSectionRepeats)
        failTranslation("G23: numero di ripetizioni H non valido");
    const int here = context.lineIndex;
    // The first arrival creates the entry with 0. This is a reference into the map, so it must not
    // be used after the erase calls below.
    int& done = m_repeats[here];
    if (done >= std::llround(h)) {
        // Dropping the count lets the section repeat in full if the run reaches this block again,
        // for instance inside an outer G23 section.
        m_repeats.erase(here);
        return;
    }
    // The search leaves out the G23 line itself, so its own block number cannot be taken for the
    // start.
    const auto start = numberedLine(context.lines, numbers[0], here + 1, here - 1);
    if (!start) {
        m_repeats.erase(here);
        failTranslation("N" + std::to_string(numbers[0]) + " non trovato");
    }
    ++done;
    context.modal.gotoLine = *start;
}

}  // namespace dorvilex::milling
