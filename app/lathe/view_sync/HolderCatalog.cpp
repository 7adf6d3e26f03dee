#include "app/lathe/view_sync/HolderCatalog.h"

#include <algorithm>
#include <cctype>

namespace dorvilex::lathe {
namespace {

std::string upper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The id without its hand suffix, with R and L made alike.
std::string handlessBase(const std::string& upperId)
{
    std::string base = upperId.substr(0, upperId.size() - 3);
    std::replace_if(
        base.begin(), base.end(), [](char c) { return c == 'R' || c == 'L'; }, '#');
    return base;
}

}  // namespace

const HolderCatalogEntry* holderCatalogLookup(const HolderCatalog& catalog, std::string_view id)
{
    if (id.empty())
        return nullptr;
    for (const auto& entry : catalog)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

double holderOverhang(std::string_view id)
{
    const HolderCatalogEntry* entry = holderCatalogLookup(builtInHolderCatalog(), id);
    return entry ? entry->sporgenza : 30.0;
}

const HolderCatalogEntry* mirroredHolderEntry(const HolderCatalog& catalog, const HolderCatalogEntry& entry)
{
    const std::string id = upper(entry.id);
    const bool right = endsWith(id, "_DX");
    if (!right && !endsWith(id, "_SX"))
        return nullptr;
    const std::string base = handlessBase(id);
    const std::string_view opposite = right ? "_SX" : "_DX";
    for (const auto& candidate : catalog) {
        const std::string other = upper(candidate.id);
        if (endsWith(other, opposite) && handlessBase(other) == base)
            return &candidate;
    }
    return nullptr;
}

}  // namespace dorvilex::lathe
