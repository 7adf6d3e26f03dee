/*
 * Cleans up the texts of a drawing's title block and converts the block to and from JSON. All
 * three operations walk the shared text table and then the lathe's own one, reaching the fields
 * through member pointers, so a text added to a table is trimmed, written and read alike. Reading
 * does not trim; that happens only in edited(), which returns a changed copy.
 */
#include "app/lathe_cad/drawing/Cartiglio.h"

#include "app/cad/records/DrawingRecordJson.h"
#include "app/lathe_cad/drawing/JsonRead.h"

#include <array>
#include <utility>

namespace dorvilex::lathe_cad {

namespace {

using TextField = std::string Cartiglio::*;

// The lathe's own texts in key order, after the shared ones and "logoPath".
constexpr std::array<std::pair<const char*, TextField>, 9> kOwnTexts{{
    {"azienda", &Cartiglio::azienda},
    {"cliente", &Cartiglio::cliente},
    {"numeroDisCliente", &Cartiglio::numeroDisCliente},
    {"controllato", &Cartiglio::controllato},
    {"approvato", &Cartiglio::approvato},
    {"trattamento", &Cartiglio::trattamento},
    {"tolleranze", &Cartiglio::tolleranze},
    {"descrizioneRevisione", &Cartiglio::descrizioneRevisione},
    {"zonaRevisione", &Cartiglio::zonaRevisione},
}};

std::string trimmed(const std::string& text)
{
    // Only these ASCII characters count as blank. For "  M8 " the first kept index is 2 and the
    // last is 3, so two characters remain.
    const auto blank = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blank);
    // Leaving here for an all-blank text guarantees that the search from the end finds a
    // character.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

}  // namespace

Cartiglio Cartiglio::edited() const
{
    Cartiglio out = *this;
    for (const auto& [key, field] : cad::titleBlockTexts)
        out.*field = trimmed(out.*field);
    for (const auto& [key, field] : kOwnTexts)
        out.*field = trimmed(out.*field);
    // Runs after the trimming, so a field holding nothing but spaces gets its default back too.
    // The defaults come from a fresh Cartiglio and are not repeated here.
    const Cartiglio defaults;
    for (const TextField field :
         std::array<TextField, 3>{&Cartiglio::scala, &Cartiglio::revisione, &Cartiglio::tolleranze})
        if ((out.*field).empty())
            out.*field = defaults.*field;
    return out;
}

nlohmann::ordered_json Cartiglio::toJson() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    cad::writeTitleBlockTexts(out, *this);
    for (const auto& [key, field] : kOwnTexts)
        out[key] = this->*field;
    return out;
}

core::Result<Cartiglio> Cartiglio::fromJson(const nlohmann::ordered_json& object)
{
    return json::guarded<Cartiglio>("title block", object, [&] {
        Cartiglio c;
        const auto read = [&](const char* key, std::string& field) {
            // An absent key leaves the field at the default it got on construction.
            if (auto text = json::optionalText(object, key))
                field = std::move(*text);
        };
        // The texts first, then the logo: a bad text is named before a bad logo.
        for (const auto& [key, field] : cad::titleBlockTexts)
            read(key, c.*field);
        for (const auto& [key, field] : kOwnTexts)
            read(key, c.*field);
        c.logoPath = json::optionalText(object, "logoPath");
        return c;
    });
}

}  // namespace dorvilex::lathe_cad
