#include "app/printer/mesh/MeshImport.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace dorvilex::printer {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

bool endsWithNoCase(std::string_view s, std::string_view suffix)
{
    if (s.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (lower(s[s.size() - suffix.size() + i]) != suffix[i])
            return false;
    return true;
}

std::uint32_t readU32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16
           | std::uint32_t{b[3]} << 24;
}

float readF32(const char* p)
{
    const std::uint32_t bits = readU32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double readAsciiNumber(std::string_view token)
{
    std::string_view s = token;
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        throw MeshFormatException("numero non valido nell'STL: \"" + std::string(token) + "\"");
    return v;
}

void checkTriangles(std::size_t triangles, const MeshLimits& limits)
{
    if (triangles > limits.maxTriangles)
        throw MeshFormatException("mesh troppo grande: oltre " + std::to_string(limits.maxTriangles)
                                  + " triangoli");
}

}  // namespace

Mesh parseMeshFile(std::string_view name, std::string_view bytes, const MeshLimits& limits)
{
    if (endsWithNoCase(name, ".3mf"))
        return read3mfMesh(bytes, limits);
    if (endsWithNoCase(name, ".stl"))
        return readStlMesh(bytes, limits);
    if (bytes.size() > 4 && bytes[0] == 'P' && bytes[1] == 'K')
        return read3mfMesh(bytes, limits);
    return readStlMesh(bytes, limits);
}

Mesh readStlMesh(std::string_view bytes, const MeshLimits& limits)
{
    if (bytes.size() >= 84) {
        const std::uint64_t count = readU32(bytes.data() + 80);
        if (84 + 50 * count == bytes.size()) {
            checkTriangles(static_cast<std::size_t>(count), limits);
            return readStlBinary(bytes, static_cast<std::size_t>(count));
        }
    }
    // Latin-1 maps every byte to one character: the bytes are the text.
    std::size_t start = 0;
    while (start < bytes.size() && isSpace(bytes[start]))
        ++start;
    const std::string_view rest = bytes.substr(start);
    if (rest.size() >= 5 && lower(rest[0]) == 's' && lower(rest[1]) == 'o' && lower(rest[2]) == 'l'
        && lower(rest[3]) == 'i' && lower(rest[4]) == 'd')
        return readStlAscii(bytes, limits);
    throw MeshFormatException("STL non riconosciuto");
}

Mesh readStlBinary(std::string_view bytes, std::size_t count)
{
    if (bytes.size() < 84 + 50 * count)
        throw MeshFormatException("STL non riconosciuto");
    Mesh mesh(9 * count);
    const char* p = bytes.data() + 84;
    double* out = mesh.data();
    for (std::size_t i = 0; i < count; ++i, p += 50)
        for (int k = 0; k < 9; ++k)
            *out++ = readF32(p + 12 + 4 * k);
    return mesh;
}

Mesh readStlAscii(std::string_view text, const MeshLimits& limits)
{
    static constexpr std::string_view kVertex = "vertex";
    Mesh mesh;
    std::size_t i = 0;
    while (i + kVertex.size() <= text.size()) {
        bool word = true;
        for (std::size_t k = 0; k < kVertex.size() && word; ++k)
            word = lower(text[i + k]) == kVertex[k];
        if (!word) {
            ++i;
            continue;
        }
        // "vertex\s+N\s+N\s+N": three runs of number characters, each after blanks.
        std::size_t p = i + kVertex.size();
        std::string_view tokens[3];
        bool matched = true;
        for (auto& token : tokens) {
            const std::size_t blanks = p;
            while (p < text.size() && isSpace(text[p]))
                ++p;
            const std::size_t begin = p;
            while (p < text.size() && isNumberChar(text[p]))
                ++p;
            if (p == blanks || begin == blanks || p == begin) {
                matched = false;
                break;
            }
            token = text.substr(begin, p - begin);
        }
        if (!matched) {
            ++i;
            continue;
        }
        for (const auto& token : tokens)
            mesh.push_back(readAsciiNumber(token));
        checkTriangles(mesh.size() / 9, limits);
        i = p;
    }
    mesh.resize(mesh.size() - mesh.size() % 9);
    return mesh;
}

}  // namespace dorvilex::printer
