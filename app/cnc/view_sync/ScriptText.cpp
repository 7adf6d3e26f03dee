#include "app/cnc/view_sync/ScriptText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace dorvilex::cnc::script {
namespace {

constexpr std::array<double, 18> kPow10{1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                        1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};

bool appendSpecial(std::string& out, double value)
{
    if (std::isnan(value)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "Infinity" : "-Infinity";
        return true;
    }
    return false;
}

// Adds one unit in the last place of the digits in [first, out.end()), carrying
// over; a carry out of the first digit inserts a "1".
void incrementLastDigit(std::string& out, std::size_t first)
{
    std::size_t i = out.size();
    while (i > first) {
        --i;
        if (out[i] == '.')
            continue;
        if (out[i] == '9') {
            out[i] = '0';
            continue;
        }
        ++out[i];
        return;
    }
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(first), '1');
}

// True when |value| lies exactly halfway between two texts of `decimals`
// decimals. Only values whose scaled fraction is near one half are checked
// with the exact expansion, so the common case costs one multiplication.
bool isExactTie(double magnitude, int decimals)
{
    const double scaled = magnitude * kPow10[static_cast<std::size_t>(decimals)];
    const double fraction = scaled - std::floor(scaled);
    // Above 1e9 the product may miss the half by more than the tolerance.
    if (scaled < 1e9 && std::fabs(fraction - 0.5) > 1e-6)
        return false;
    // A tie has exactly decimals + 1 digits after the point, the last a 5; 24
    // more digits tell it from any double near it of the magnitudes where a
    // 5 can stand there.
    std::array<char, 400> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed,
                                   decimals + 1 + 24);
    if (res.ec != std::errc())
        return false;
    const std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    const auto point = text.find('.');
    const std::size_t tieDigit = point + 1 + static_cast<std::size_t>(decimals);
    if (text[tieDigit] != '5')
        return false;
    return text.find_first_not_of('0', tieDigit + 1) == std::string_view::npos;
}

bool allZeroDigits(std::string_view digits)
{
    return digits.find_first_not_of("0.") == std::string_view::npos;
}

}  // namespace

void appendFixed(std::string& out, double value, int decimals)
{
    if (appendSpecial(out, value))
        return;
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e21) {
        appendPlain(out, value);
        return;
    }
    decimals = decimals < 0 ? 0 : (decimals > 17 ? 17 : decimals);
    const std::size_t signAt = out.size();
    // Most readout values: below 1e9 once scaled, the product is off by less
    // than 1e-7, so away from a half its rounding is the exact value's and the
    // digits come from one integer.
    const double scaled = magnitude * kPow10[static_cast<std::size_t>(decimals)];
    if (scaled < 1e9) {
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5) > 1e-6) {
            const auto units = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
            std::array<char, 24> digits{};
            const auto res = std::to_chars(digits.data(), digits.data() + digits.size(), units);
            const auto n = static_cast<std::size_t>(res.ptr - digits.data());
            const auto d = static_cast<std::size_t>(decimals);
            if (value < 0 && units != 0)
                out.push_back('-');
            if (n <= d) {
                out += "0.";
                out.append(d - n, '0');
                out.append(digits.data(), n);
            } else {
                out.append(digits.data(), n - d);
                if (d > 0) {
                    out.push_back('.');
                    out.append(digits.data() + (n - d), d);
                }
            }
            return;
        }
    }
    std::array<char, 64> buf{};
    const bool tie = isExactTie(magnitude, decimals);
    // to_chars rounds the exact binary value to the nearest, ties to even; a
    // true tie is printed one digit longer (exactly) and rounded away by hand.
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed,
                                   tie ? decimals + 1 : decimals);
    std::size_t len = static_cast<std::size_t>(res.ptr - buf.data());
    if (tie) {
        --len;  // the 5
        if (decimals == 0)
            --len;  // the point before it
    }
    out.push_back('-');
    out.append(buf.data(), len);
    if (tie)
        incrementLastDigit(out, signAt + 1);
    if (value >= 0 || allZeroDigits(std::string_view(out).substr(signAt + 1)))
        out.erase(signAt, 1);
}

void appendPlain(std::string& out, double value)
{
    if (appendSpecial(out, value))
        return;
    if (value == 0) {
        out += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }
    // Shortest digits and exponent first, then laid out.
    std::array<char, 64> buf{};
    const auto res
        = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::scientific);
    const std::string_view sci(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    const auto ePos = sci.find('e');
    int exponent = 0;
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    std::array<char, 24> digits{};
    std::size_t nDigits = 0;
    for (std::size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.')
            digits[nDigits++] = sci[i];
    if (value < 0)
        out.push_back('-');
    if (exponent < -6 || exponent >= 21) {
        out.push_back(digits[0]);
        if (nDigits > 1) {
            out.push_back('.');
            out.append(digits.data() + 1, nDigits - 1);
        }
        out += exponent < 0 ? "e-" : "e+";
        appendInt(out, std::abs(exponent));
        return;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits.data(), nDigits);
        return;
    }
    const auto intDigits = static_cast<std::size_t>(exponent) + 1;
    if (nDigits <= intDigits) {
        out.append(digits.data(), nDigits);
        out.append(intDigits - nDigits, '0');
        out += ".0";
    } else {
        out.append(digits.data(), intDigits);
        out.push_back('.');
        out.append(digits.data() + intDigits, nDigits - intDigits);
    }
}

void appendInt(std::string& out, long long value)
{
    std::array<char, 24> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
}

void appendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

void appendQuoted(std::string& out, std::string_view text)
{
    for (const char c : text) {
        const bool plain
            = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) {
            appendJsonString(out, text);
            return;
        }
    }
    out.push_back('\'');
    out.append(text);
    out.push_back('\'');
}

void appendJsonString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    auto unicodeEscape = [&out](unsigned code) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out.push_back(kHex[(code >> shift) & 0xF]);
    };
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '<':
        case '>':
        case '&':
        case '\'':
            unicodeEscape(c);
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                unicodeEscape(c);
            } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80
                       && (static_cast<unsigned char>(text[i + 2]) == 0xA8
                           || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                // U+2028 and U+2029 end a line in older script parsers.
                unicodeEscape(static_cast<unsigned char>(text[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
                i += 2;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
}

Call::Call(std::string& buffer, Form form, std::string_view function) : m_out(buffer)
{
    m_out.clear();
    switch (form) {
    case Form::guarded:
        m_out += "if(window.";
        m_out += function;
        m_out += ") ";
        break;
    case Form::shortCircuit:
        m_out += "window.";
        m_out += function;
        m_out += " && ";
        break;
    case Form::bare:
        break;
    }
    m_out += "window.";
    m_out += function;
    m_out.push_back('(');
}

void Call::next()
{
    if (!m_first)
        m_out += m_separator;
    m_first = false;
}

Call& Call::fixed(double value, int decimals)
{
    next();
    appendFixed(m_out, value, decimals);
    return *this;
}

Call& Call::plain(double value)
{
    next();
    appendPlain(m_out, value);
    return *this;
}

Call& Call::integer(long long value)
{
    next();
    appendInt(m_out, value);
    return *this;
}

Call& Call::boolean(bool value)
{
    next();
    appendBool(m_out, value);
    return *this;
}

Call& Call::quoted(std::string_view text)
{
    next();
    appendQuoted(m_out, text);
    return *this;
}

Call& Call::raw(std::string_view text)
{
    next();
    m_out += text;
    return *this;
}

std::string_view Call::end(bool semicolon)
{
    m_out += semicolon ? ");" : ")";
    return m_out;
}

}  // namespace dorvilex::cnc::script
