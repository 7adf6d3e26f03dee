#include "app/lathe/interpreter/LatheProgram.h"

#include "app/dialects/iso/WordValue.h"

#include <array>
#include <limits>

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

using RealWord = std::optional<double> GCodeCommand::*;

// The real-valued words in the order of their bits; the two integer words
// (L and the tool) follow them.
constexpr std::array<RealWord, 21> kWords
    = {&GCodeCommand::x,           &GCodeCommand::y, &GCodeCommand::z, &GCodeCommand::u,
       &GCodeCommand::v,           &GCodeCommand::w, &GCodeCommand::a, &GCodeCommand::b,
       &GCodeCommand::c,           &GCodeCommand::f, &GCodeCommand::s, &GCodeCommand::n,
       &GCodeCommand::p,           &GCodeCommand::q, &GCodeCommand::r, &GCodeCommand::d,
       &GCodeCommand::i,           &GCodeCommand::j, &GCodeCommand::k, &GCodeCommand::cornerChamfer,
       &GCodeCommand::cornerRadius};
constexpr int kLBit = 21;
constexpr int kToolBit = 22;
// The block's text is its line as it stands (upper case, no comment, no
// blanks around it): kept once, in the index.
constexpr int kRawIsLineBit = 23;

std::uint32_t checkedSize(std::size_t size)
{
    // A program is loaded from a text the user chose; past 4 GB the offsets
    // would wrap, so the program is cut there rather than misread.
    return static_cast<std::uint32_t>(std::min<std::size_t>(size, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

void LatheProgram::assign(std::string_view text, const Parser& parse)
{
    m_index.assign(text);
    m_blocks.clear();
    m_values.clear();
    m_gCodes.clear();
    m_mCodes.clear();
    m_text.clear();
    if (m_index.empty())
        return;
    m_blocks.reserve(m_index.size());
    m_text.reserve(text.size());
    // Generous: pages never written cost no memory, a regrowth copies all.
    m_values.reserve(m_index.size() * 6);
    m_gCodes.reserve(m_index.size() * 2);
    m_mCodes.reserve(m_index.size());
    for (std::size_t i = 0; i < m_index.size(); ++i) {
        const std::string_view line = m_index.line(i);
        store(parse(line), line);
    }
}

void LatheProgram::store(const GCodeCommand& command, std::string_view line)
{
    StoredBlock b;
    b.type = command.type;
    b.values = checkedSize(m_values.size());
    for (std::size_t bit = 0; bit < kWords.size(); ++bit) {
        if (command.*kWords[bit]) {
            b.present |= 1u << bit;
            m_values.push_back(*(command.*kWords[bit]));
        }
    }
    if (command.l) {
        b.present |= 1u << kLBit;
        m_values.push_back(*command.l);
    }
    if (command.tool) {
        b.present |= 1u << kToolBit;
        m_values.push_back(*command.tool);
    }
    b.gCodes = checkedSize(m_gCodes.size());
    b.gCount = static_cast<std::uint16_t>(std::min<std::size_t>(command.gCodes.size(), 65535));
    m_gCodes.insert(m_gCodes.end(), command.gCodes.begin(), command.gCodes.begin() + b.gCount);
    b.mCodes = checkedSize(m_mCodes.size());
    b.mCount = static_cast<std::uint16_t>(std::min<std::size_t>(command.mCodes.size(), 65535));
    m_mCodes.insert(m_mCodes.end(), command.mCodes.begin(), command.mCodes.begin() + b.mCount);
    b.raw = checkedSize(m_text.size());
    if (command.raw == line) {
        b.present |= 1u << kRawIsLineBit;
    } else {
        b.rawLength = checkedSize(command.raw.size());
        m_text.append(command.raw);
    }
    b.unreadableLength = checkedSize(command.unreadableWord.size());
    m_text.append(command.unreadableWord);
    m_blocks.push_back(b);
}

void LatheProgram::blockInto(std::size_t index, GCodeCommand& out) const
{
    const StoredBlock& b = m_blocks[index];
    out.type = b.type;
    const double* value = m_values.data() + b.values;
    for (std::size_t bit = 0; bit < kWords.size(); ++bit) {
        if (b.present & (1u << bit))
            out.*kWords[bit] = *value++;
        else
            (out.*kWords[bit]).reset();
    }
    out.l.reset();
    out.tool.reset();
    if (b.present & (1u << kLBit))
        out.l = dialects::wordAsInt(*value++);
    if (b.present & (1u << kToolBit))
        out.tool = dialects::wordAsInt(*value++);
    out.gCodes.assign(m_gCodes.begin() + b.gCodes, m_gCodes.begin() + b.gCodes + b.gCount);
    out.mCodes.assign(m_mCodes.begin() + b.mCodes, m_mCodes.begin() + b.mCodes + b.mCount);
    if (b.present & (1u << kRawIsLineBit))
        out.raw.assign(m_index.line(index));
    else
        out.raw.assign(m_text, b.raw, b.rawLength);
    out.unreadableWord.assign(m_text, b.raw + b.rawLength, b.unreadableLength);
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
