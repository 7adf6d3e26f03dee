/*
 * Routes an ISO milling toolpath to one dialect writer. A target, made of a label and a profile,
 * is built first, from the brand and control text alone or with the engine having the first say;
 * postProcessCamProgram then branches on the profile's dialect. postMillingProgram takes the same
 * route with a label drawn from the dialect table, which also serves the name lookups in both
 * directions. Nothing is kept between calls.
 */
#include "app/milling_cam/post/CamPostProcessor.h"

#include "app/milling_cam/post/CamPostText.h"

#include <array>
#include <utility>

namespace dorvilex::milling_cam {

namespace {

struct DialectNames {
    PostDialectId dialect;
    std::string_view name;
    std::string_view label;
};

// In the order of PostDialectId.
constexpr std::array<DialectNames, 9> kDialects{{
    {PostDialectId::fanuc, "fanuc", "FANUC"},
    {PostDialectId::haas, "haas", "HAAS"},
    {PostDialectId::mitsubishi, "mitsubishi", "MITSUBISHI"},
    {PostDialectId::dmgMori, "dmgMori", "DMG MORI"},
    {PostDialectId::mazak, "mazak", "MAZAK"},
    {PostDialectId::siemens, "siemens", "SIEMENS"},
    {PostDialectId::heidenhain, "heidenhain", "HEIDENHAIN"},
    {PostDialectId::okuma, "okuma", "OKUMA"},
    {PostDialectId::pal, "pal", "PAL"},
}};

const DialectNames& namesOf(PostDialectId dialect)
{
    // The search compares ids and does not index by them, so a row out of order would still be
    // found. An id with no row gets the first row, FANUC, and the returned reference stays valid
    // because the table is static.
    for (const DialectNames& d : kDialects)
        if (d.dialect == dialect)
            return d;
    return kDialects.front();
}

// The writer of an engine that is not ISO; none for the ISO engine.
std::optional<PostDialectId> engineWriter(cnc::EngineDialect engine)
{
    switch (engine) {
    case cnc::EngineDialect::pal:
        return PostDialectId::pal;
    case cnc::EngineDialect::heidenhain:
        return PostDialectId::heidenhain;
    case cnc::EngineDialect::okuma:
        return PostDialectId::okuma;
    case cnc::EngineDialect::siemens:
        return PostDialectId::siemens;
    // The ISO engine leaves the switch and shares the empty result with any value that has no
    // case. The caller then turns to the brand.
    case cnc::EngineDialect::fanuc:
        break;
    }
    return std::nullopt;
}

}  // namespace

std::string_view postProfileLabel(PostDialectId dialect) { return namesOf(dialect).label; }
std::string_view postDialectName(PostDialectId dialect) { return namesOf(dialect).name; }

std::optional<PostDialectId> postDialectNamed(std::string_view name)
{
    // The match is exact, case included: "dmgMori" is found, "dmgmori" is not. There is no
    // fallback row here, so the caller can tell an unknown name from FANUC.
    for (const DialectNames& d : kDialects)
        if (d.name == name)
            return d.dialect;
    return std::nullopt;
}

CamPostTarget camPostTargetFor(std::string_view brand, std::string_view control)
{
    std::string joined(brand);
    joined += ' ';
    joined += control;
    CamPostTarget target;
    // Trimming removes the joining blank when one side is empty: "" and "PAL" join to " PAL" and
    // end as "PAL". The profile is looked up from the trimmed label.
    target.label = std::string(trimmedText(joined));
    target.profile = dialects::postProfileFor(target.label);
    return target;
}

CamPostTarget camPostTargetFor(std::string_view brand, std::string_view control, cnc::EngineDialect engine)
{
    CamPostTarget target;
    // Just the label is taken from the two-argument overload. Its profile, read from brand and
    // control together, is dropped, so the control text has no say in the writer here.
    target.label = camPostTargetFor(brand, control).label;
    if (const std::optional<PostDialectId> own = engineWriter(engine)) {
        // Only the dialect is set; the other fields of the profile keep their defaults.
        target.profile.dialect = *own;
        return target;
    }
    // An ISO engine's writer is its maker's, read from the brand alone; a
    // maker whose own writer is not ISO gets FANUC's.
    const PostProfile byBrand = dialects::postProfileFor(brand);
    switch (byBrand.dialect) {
    case PostDialectId::haas:
    case PostDialectId::mitsubishi:
    case PostDialectId::dmgMori:
    case PostDialectId::mazak:
        target.profile = byBrand;
        break;
    // The default-constructed profile stays in place, also for a brand whose name leads to a
    // non-ISO dialect.
    default:
        break;
    }
    return target;
}

core::Result<std::string> postProcessCamProgram(std::string_view toolpath, const CamPostTarget& target)
{
    const std::string label = sanitizeControlLabel(target.label);
    if (target.isSiemens())
        return writeSinumerikProgram(toolpath, label);
    if (target.isOkuma())
        return writeOkumaProgram(toolpath, label);
    if (target.isHeidenhain())
        return writeKlartextProgram(toolpath, label);
    if (target.isPal())
        return writePalProgram(toolpath, label);
    // The ISO writer gets the whole target, not the sanitized label: it needs the profile for
    // program numbers and the Mazak header line, and camPostHeader sanitizes the label itself.
    return writeIsoProgram(toolpath, target);
}

core::Result<std::string> postMillingProgram(std::string_view isoProgram, PostDialectId dialect)
{
    CamPostTarget target;
    target.label = std::string(postProfileLabel(dialect));
    // Each family's own name chooses its own profile ("PAL" is exactly "pal").
    target.profile = dialects::postProfileFor(target.label);
    return postProcessCamProgram(isoProgram, target);
}

}  // namespace dorvilex::milling_cam
