#include "app/lathe/interpreter/LatheProgram.h"

#include "app/dialects/iso/WordValue.h"
#include "app/lathe/interpreter/LatheInterpreter.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

// A block is its kind, then one entry per word in this order: a tag byte
// (the word's id, and for a real how its value is written), then the value.
// A real whose decimal digits give it exactly is those digits as one varint
// (with its sign in the lowest bit) over 10^decimals, the division the
// parser makes; any other real is its eight bytes. Integers are zig-zag
// varints, texts an offset and a length in m_text.
constexpr const auto& kWords = dialects::kRealWords;
constexpr unsigned kL = 21;
constexpr unsigned kTool = 22;
constexpr unsigned kGCode = 23;
constexpr unsigned kMCode = 24;
constexpr unsigned kRaw = 25;
constexpr unsigned kUnreadable = 26;
constexpr unsigned kRawDouble = 7;  // the form of a real kept as its bytes
// The kind byte: the type, and whether the block's text is its line as it
// stands (upper case, no comment, no blanks around it: kept once, in the index).
constexpr std::uint8_t kRawIsLine = 0x80;

constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
static_assert(std::size(kPowers) == kRawDouble);

std::uint32_t checkedSize(std::size_t size)
{
    // Past 4 GB of blocks the offsets would wrap: the blocks there read as
    // empty rather than as another block's words.
    return static_cast<std::uint32_t>(std::min<std::size_t>(size, std::numeric_limits<std::uint32_t>::max()));
}

// One block's bytes, gathered on the stack and handed to the program's
// bytes when nearly full and at the end: no capacity test per byte.
class BlockWriter {
public:
    explicit BlockWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // A tag and a varint.
    void entry(unsigned tag, std::uint64_t value)
    {
        room(11);
        m_buffer[m_size++] = static_cast<std::uint8_t>(tag);
        varint(value);
    }
    void varint(std::uint64_t value)
    {
        room(10);
        while (value >= 0x80) {
            m_buffer[m_size++] = static_cast<std::uint8_t>(value | 0x80);
            value >>= 7;
        }
        m_buffer[m_size++] = static_cast<std::uint8_t>(value);
    }
    void byte(unsigned value)
    {
        room(1);
        m_buffer[m_size++] = static_cast<std::uint8_t>(value);
    }
    void bytes(const void* data, std::size_t size)
    {
        flush();
        const auto* at = static_cast<const std::uint8_t*>(data);
        m_out.insert(m_out.end(), at, at + size);
    }
    void flush()
    {
        m_out.insert(m_out.end(), m_buffer, m_buffer + m_size);
        m_size = 0;
    }

private:
    void room(std::size_t size)
    {
        if (m_size + size > sizeof m_buffer)
            flush();
    }

    std::vector<std::uint8_t>& m_out;
    std::uint8_t m_buffer[96];
    std::size_t m_size = 0;
};

std::uint64_t getVarint(const std::uint8_t*& at, const std::uint8_t* end)
{
    if (at < end && *at < 0x80)
        return *at++;
    std::uint64_t value = 0;
    for (unsigned shift = 0; at < end && shift < 64; shift += 7) {
        const std::uint8_t byte = *at++;
        value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            break;
    }
    return value;
}

void putReal(BlockWriter& out, unsigned id, double value)
{
    const double magnitude = std::fabs(value);
    const std::uint64_t negative = std::signbit(value) ? 1 : 0;
    if (std::isfinite(value)) {
        for (unsigned decimals = 0; decimals < kRawDouble; ++decimals) {
            const double scaled = magnitude * kPowers[decimals];
            if (!(scaled < 9007199254740992.0))  // 2^53: digits past it are not exact
                break;
            const auto digits = static_cast<std::int64_t>(scaled + 0.5);
            const auto whole = static_cast<double>(digits);
            // Kept this way only when it reads back as the very same value
            // (a whole number needs no division by one).
            if ((decimals == 0 ? whole : whole / kPowers[decimals]) == magnitude) {
                out.entry(id << 3 | decimals, static_cast<std::uint64_t>(digits) << 1 | negative);
                return;
            }
        }
    }
    out.byte(id << 3 | kRawDouble);
    out.bytes(&value, sizeof value);
}

double getReal(unsigned form, const std::uint8_t*& at, const std::uint8_t* end)
{
    if (form == kRawDouble) {
        double value = 0.0;
        if (end - at >= static_cast<std::ptrdiff_t>(sizeof value))
            std::memcpy(&value, at, sizeof value);
        at += std::min<std::ptrdiff_t>(end - at, sizeof value);
        return value;
    }
    const std::uint64_t digits = getVarint(at, end);
    // Most words are whole numbers: no division by one for them.
    const auto whole = static_cast<double>(static_cast<std::int64_t>(digits >> 1));
    const double value = form == 0 ? whole : whole / kPowers[form];
    return (digits & 1) ? -value : value;
}

void putInt(BlockWriter& out, unsigned id, int value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    out.entry(id << 3, (bits << 1) ^ (value < 0 ? 0xffffffffu : 0u));
}

int getInt(const std::uint8_t*& at, const std::uint8_t* end)
{
    const auto bits = static_cast<std::uint32_t>(getVarint(at, end));
    return static_cast<int>((bits >> 1) ^ (0u - (bits & 1)));
}

void putText(BlockWriter& out, unsigned id, std::string& text, std::string_view part)
{
    out.entry(id << 3, text.size());
    out.varint(part.size());
    text.append(part);
}

// The real words in their order, unrolled: each a test of its own field.
template <std::size_t... Id>
void putRealWords(BlockWriter& out, const GCodeCommand& command, std::index_sequence<Id...>)
{
    ((command.*kWords[Id] ? putReal(out, Id, *(command.*kWords[Id])) : void()), ...);
}

}  // namespace

template <typename StoreLine>
void LatheProgram::assignLines(std::string_view text, StoreLine&& storeLine)
{
    m_index.assign(text);
    m_starts.clear();
    m_bytes.clear();
    m_text.clear();
    if (m_index.empty())
        return;
    m_starts.reserve(m_index.size() + 1);
    // A plain line takes about half its length; pages never written cost no
    // memory, and a regrowth would copy all.
    m_bytes.reserve(text.size());
    for (std::size_t i = 0; i < m_index.size(); ++i) {
        m_starts.push_back(checkedSize(m_bytes.size()));
        storeLine(m_index.line(i));
    }
    m_starts.push_back(checkedSize(m_bytes.size()));
}

void LatheProgram::assign(std::string_view text, const Parser& parse)
{
    assignLines(text, [&](std::string_view line) { store(parse(line), line); });
}

void LatheProgram::assign(std::string_view text, const LatheInterpreter& engine)
{
    GCodeCommand command;
    assignLines(text, [&](std::string_view line) {
        engine.parseInto(line, command);
        store(command, line);
    });
}

void LatheProgram::store(const GCodeCommand& command, std::string_view line)
{
    const bool rawIsLine = command.raw == line;
    BlockWriter out(m_bytes);
    out.byte(static_cast<unsigned>(command.type) | (rawIsLine ? kRawIsLine : 0u));
    putRealWords(out, command, std::make_index_sequence<kWords.size()>());
    if (command.l)
        putInt(out, kL, *command.l);
    if (command.tool)
        putInt(out, kTool, *command.tool);
    for (double g : command.gCodes)
        putReal(out, kGCode, g);
    for (int m : command.mCodes)
        putInt(out, kMCode, m);
    if (!rawIsLine && !command.raw.empty())
        putText(out, kRaw, m_text, command.raw);
    if (!command.unreadableWord.empty())
        putText(out, kUnreadable, m_text, command.unreadableWord);
    out.flush();
}

void LatheProgram::blockInto(std::size_t index, GCodeCommand& out) const
{
    const std::uint8_t* at = m_bytes.data() + m_starts[index];
    const std::uint8_t* const end = m_bytes.data() + m_starts[index + 1];
    out.x.reset();
    out.y.reset();
    out.z.reset();
    out.u.reset();
    out.v.reset();
    out.w.reset();
    out.a.reset();
    out.b.reset();
    out.c.reset();
    out.f.reset();
    out.s.reset();
    out.n.reset();
    out.p.reset();
    out.q.reset();
    out.r.reset();
    out.d.reset();
    out.i.reset();
    out.j.reset();
    out.k.reset();
    out.cornerChamfer.reset();
    out.cornerRadius.reset();
    out.l.reset();
    out.tool.reset();
    out.gCodes.clear();
    out.mCodes.clear();
    out.unreadableWord.clear();
    if (at == end) {
        out.type = dialects::GCodeType::comment;
        out.raw.clear();
        return;
    }
    const std::uint8_t kind = *at++;
    out.type = static_cast<dialects::GCodeType>(kind & ~kRawIsLine);
    if (kind & kRawIsLine)
        out.raw.assign(m_index.line(index));
    else
        out.raw.clear();
    while (at < end) {
        const unsigned tag = *at++;
        const unsigned id = tag >> 3;
        const unsigned form = tag & 7;
        if (id < kWords.size()) {
            out.*kWords[id] = getReal(form, at, end);
            continue;
        }
        switch (id) {
        case kL:
            out.l = getInt(at, end);
            break;
        case kTool:
            out.tool = getInt(at, end);
            break;
        case kGCode:
            out.gCodes.push_back(getReal(form, at, end));
            break;
        case kMCode:
            out.mCodes.push_back(getInt(at, end));
            break;
        case kRaw:
        case kUnreadable: {
            const std::size_t offset = getVarint(at, end);
            const std::size_t length = getVarint(at, end);
            (id == kRaw ? out.raw : out.unreadableWord).assign(m_text, offset, length);
            break;
        }
        default:
            return;
        }
    }
}

GCodeCommand LatheProgram::block(std::size_t index) const
{
    GCodeCommand command;
    blockInto(index, command);
    return command;
}

std::vector<GCodeCommand> LatheProgram::blocksBetween(int first, int last) const
{
    std::vector<GCodeCommand> out;
    bool collecting = false;
    GCodeCommand command;
    for (std::size_t i = 0; i < size(); ++i) {
        blockInto(i, command);
        const bool numbered = command.n.has_value();
        const int n = dialects::wordAsInt(command.n);
        if (!collecting) {
            if (!numbered || n != first)
                continue;
            collecting = true;
        }
        out.push_back(command);
        if (numbered && n == last)
            break;
    }
    return out;
}

}  // namespace dorvilex::lathe
