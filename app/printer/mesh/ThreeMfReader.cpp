#include "app/printer/mesh/MeshImport.h"

#include <zip.h>

#include <charconv>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace dorvilex::printer {

namespace {

constexpr int kMaxDepth = 16;

bool isWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<double> readReal(std::string_view s)
{
    s = trimmed(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

std::optional<long long> readWhole(std::string_view s)
{
    s = trimmed(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    long long v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

// The next "<name\b[^>]*>" from `from`: its whole text, or npos.
struct TagMatch {
    std::size_t begin = std::string_view::npos;
    std::size_t end = std::string_view::npos;  // past '>'
};

TagMatch findTag(std::string_view text, std::string_view open, std::size_t from)
{
    while (true) {
        const std::size_t at = text.find(open, from);
        if (at == std::string_view::npos)
            return {};
        const std::size_t after = at + open.size();
        // "\b": the name must not run on into a longer one (<triangles>, <items>).
        if (after < text.size() && isWordChar(text[after])) {
            from = at + 1;
            continue;
        }
        const std::size_t close = text.find('>', after);
        if (close == std::string_view::npos)
            return {};
        return {at, close + 1};
    }
}

// Calls f(tag) with the text of each opening tag of that name in `text`, in order.
template <typename F>
void forEachTag(std::string_view text, std::string_view open, F&& f)
{
    for (std::size_t at = 0;;) {
        const TagMatch match = findTag(text, open, at);
        if (match.begin == std::string_view::npos)
            return;
        f(text.substr(match.begin, match.end - match.begin));
        at = match.end;
    }
}

// Calls f(name, value) for each name="value" of a tag's text, in order.
template <typename F>
void forEachAttribute(std::string_view tag, F&& f)
{
    std::size_t i = 0;
    while (i < tag.size()) {
        if (!(isWordChar(tag[i]) || tag[i] == ':')) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < tag.size() && (isWordChar(tag[end]) || tag[end] == ':'))
            ++end;
        std::size_t p = end;
        while (p < tag.size() && isSpace(tag[p]))
            ++p;
        if (p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && isSpace(tag[p]))
                ++p;
            if (p < tag.size() && tag[p] == '"') {
                const std::size_t close = tag.find('"', p + 1);
                if (close != std::string_view::npos) {
                    f(tag.substr(i, end - i), tag.substr(p + 1, close - p - 1));
                    i = close + 1;
                    continue;
                }
            }
        }
        i = end;
    }
}

// The value of one attribute in a tag's text, the last when repeated.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name)
{
    std::optional<std::string_view> found;
    forEachAttribute(tag, [&](std::string_view n, std::string_view v) {
        if (n == name)
            found = v;
    });
    return found;
}

struct Component {
    long long objectId;
    std::optional<ThreeMfTransform> transform;
};

struct Object {
    std::vector<double> vertices;
    std::vector<long long> triangles;
    std::vector<Component> components;
};

class Emitter {
public:
    Emitter(const std::vector<Object>& objects, const std::unordered_map<long long, std::size_t>& ids,
            double scale, const MeshLimits& limits)
        : m_objects(objects), m_ids(ids), m_scale(scale), m_limits(limits)
    {
    }

    void emitObject(long long id, const std::optional<ThreeMfTransform>& transform, int depth)
    {
        const auto it = m_ids.find(id);
        if (it == m_ids.end() || depth > kMaxDepth)
            return;
        if (++m_visits > m_limits.maxObjectVisits)
            throw MeshFormatException("3MF con troppi componenti: oltre "
                                      + std::to_string(m_limits.maxObjectVisits) + " oggetti emessi");
        const Object& object = m_objects[it->second];
        const long long vertexCount = static_cast<long long>(object.vertices.size() / 3);
        const std::size_t whole = object.triangles.size() - object.triangles.size() % 3;
        for (std::size_t t = 0; t < whole; t += 3) {
            for (std::size_t k = 0; k < 3; ++k)
                if (object.triangles[t + k] < 0 || object.triangles[t + k] >= vertexCount)
                    return;
            if (mesh.size() / 9 + 1 > m_limits.maxTriangles)
                throw MeshFormatException("mesh troppo grande: oltre " + std::to_string(m_limits.maxTriangles)
                                          + " triangoli");
            for (std::size_t k = 0; k < 3; ++k) {
                const double* v = &object.vertices[static_cast<std::size_t>(object.triangles[t + k]) * 3];
                std::array<double, 3> p{v[0], v[1], v[2]};
                if (transform)
                    p = apply3mfTransform(*transform, p[0], p[1], p[2]);
                for (const double c : p)
                    mesh.push_back(c * m_scale);
            }
        }
        for (const Component& c : object.components)
            emitObject(c.objectId, compose3mfTransforms(c.transform, transform), depth + 1);
    }

    Mesh mesh;

private:
    const std::vector<Object>& m_objects;
    const std::unordered_map<long long, std::size_t>& m_ids;
    double m_scale;
    const MeshLimits& m_limits;
    std::size_t m_visits = 0;
};

double unitScale(std::string_view text)
{
    const TagMatch model = findTag(text, "<model", 0);
    if (model.begin == std::string_view::npos)
        return 1.0;
    std::string unit(
        attribute(text.substr(model.begin, model.end - model.begin), "unit").value_or("millimeter"));
    for (char& c : unit)
        c = lower(c);
    // The units a 3MF model may name, in millimetres.
    static constexpr std::pair<std::string_view, double> units[] = {
        {"micron", 0.001}, {"millimeter", 1.0}, {"centimeter", 10.0},
        {"inch", 25.4},    {"foot", 304.8},     {"meter", 1000.0},
    };
    for (const auto& [name, millimetres] : units)
        if (unit == name)
            return millimetres;
    return 1.0;
}

}  // namespace

std::map<std::string, std::string, std::less<>> read3mfAttributes(std::string_view tag)
{
    std::map<std::string, std::string, std::less<>> out;
    forEachAttribute(tag,
                     [&](std::string_view name, std::string_view value) { out[std::string(name)] = value; });
    return out;
}

std::optional<ThreeMfTransform> parse3mfTransform(std::optional<std::string_view> text)
{
    if (!text)
        return std::nullopt;
    ThreeMfTransform m{};
    std::size_t n = 0;
    std::string_view s = trimmed(*text);
    while (!s.empty()) {
        std::size_t end = 0;
        while (end < s.size() && !isSpace(s[end]))
            ++end;
        const auto v = readReal(s.substr(0, end));
        if (!v || n == 12)
            return std::nullopt;
        m[n++] = *v;
        s = trimmed(s.substr(end));
    }
    if (n != 12)
        return std::nullopt;
    return m;
}

std::array<double, 3> apply3mfTransform(const ThreeMfTransform& m, double x, double y, double z)
{
    return {m[0] * x + m[3] * y + m[6] * z + m[9], m[1] * x + m[4] * y + m[7] * z + m[10],
            m[2] * x + m[5] * y + m[8] * z + m[11]};
}

std::optional<ThreeMfTransform> compose3mfTransforms(const std::optional<ThreeMfTransform>& c,
                                                     const std::optional<ThreeMfTransform>& p)
{
    if (!c)
        return p;
    if (!p)
        return c;
    ThreeMfTransform r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[3 * i + j]
                = (*c)[3 * i] * (*p)[j] + (*c)[3 * i + 1] * (*p)[j + 3] + (*c)[3 * i + 2] * (*p)[j + 6];
    const auto t = apply3mfTransform(*p, (*c)[9], (*c)[10], (*c)[11]);
    r[9] = t[0];
    r[10] = t[1];
    r[11] = t[2];
    return r;
}

Mesh read3mfModel(std::string_view text, const MeshLimits& limits)
{
    const double scale = unitScale(text);
    std::vector<Object> objects;
    std::unordered_map<long long, std::size_t> ids;
    for (std::size_t from = 0;;) {
        const TagMatch open = findTag(text, "<object", from);
        if (open.begin == std::string_view::npos)
            break;
        const std::size_t close = text.find("</object>", open.end);
        if (close == std::string_view::npos)
            break;
        from = close + 9;
        const auto id
            = readWhole(attribute(text.substr(open.begin, open.end - open.begin), "id").value_or(""));
        if (!id)
            continue;
        const std::string_view body = text.substr(open.end, close - open.end);
        Object object;
        forEachTag(body, "<vertex", [&](std::string_view tag) {
            for (const char* axis : {"x", "y", "z"})
                object.vertices.push_back(readReal(attribute(tag, axis).value_or("")).value_or(0.0));
        });
        forEachTag(body, "<triangle", [&](std::string_view tag) {
            for (const char* index : {"v1", "v2", "v3"})
                object.triangles.push_back(readWhole(attribute(tag, index).value_or("")).value_or(0));
        });
        forEachTag(body, "<component", [&](std::string_view tag) {
            if (const auto objectId = readWhole(attribute(tag, "objectid").value_or("")))
                object.components.push_back({*objectId, parse3mfTransform(attribute(tag, "transform"))});
        });
        if (const auto it = ids.find(*id); it != ids.end()) {
            objects[it->second] = std::move(object);
        } else {
            ids.emplace(*id, objects.size());
            objects.push_back(std::move(object));
        }
    }

    Emitter emitter(objects, ids, scale, limits);
    bool anyItem = false;
    forEachTag(text, "<item", [&](std::string_view tag) {
        anyItem = true;
        if (const auto objectId = readWhole(attribute(tag, "objectid").value_or("")))
            emitter.emitObject(*objectId, parse3mfTransform(attribute(tag, "transform")), 0);
    });
    if (!anyItem) {
        // Stored order: by place, not by id.
        std::vector<long long> order(objects.size());
        for (const auto& [id, index] : ids)
            order[index] = id;
        for (const long long id : order)
            emitter.emitObject(id, std::nullopt, 0);
    }
    return std::move(emitter.mesh);
}

Mesh read3mfMesh(std::string_view bytes, const MeshLimits& limits)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw MeshFormatException("zip 3MF illeggibile: " + text);
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        zip_source_free(source);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw MeshFormatException("zip 3MF illeggibile: " + text);
    }
    zip_error_fini(&error);
    const std::unique_ptr<zip_t, int (*)(zip_t*)> guard(archive, zip_close);

    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    std::optional<zip_uint64_t> chosen;
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* rawName = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!rawName)
            continue;
        std::string name(rawName);
        if (name.empty() || name.back() == '/')
            continue;
        for (char& c : name)
            c = lower(c);
        if (name == "3d/3dmodel.model") {
            chosen = static_cast<zip_uint64_t>(i);
            break;
        }
        if (!chosen && name.size() >= 6 && name.compare(name.size() - 6, 6, ".model") == 0)
            chosen = static_cast<zip_uint64_t>(i);
    }
    if (!chosen)
        throw MeshFormatException("3MF senza 3D/3dmodel.model");

    zip_file_t* file = zip_fopen_index(archive, *chosen, 0);
    if (!file)
        throw MeshFormatException(std::string("zip 3MF illeggibile: ") + zip_strerror(archive));
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> fileGuard(file, zip_fclose);
    // The declared size may lie: read in pieces and stop at the bound.
    std::string text;
    char buffer[1 << 16];
    while (true) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0)
            throw MeshFormatException(std::string("zip 3MF illeggibile: ") + zip_file_strerror(file));
        if (n == 0)
            break;
        if (text.size() + static_cast<std::size_t>(n) > limits.maxModelBytes)
            throw MeshFormatException("3MF troppo grande: modello oltre "
                                      + std::to_string(limits.maxModelBytes) + " byte decompressi");
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return read3mfModel(text, limits);
}

}  // namespace dorvilex::printer
