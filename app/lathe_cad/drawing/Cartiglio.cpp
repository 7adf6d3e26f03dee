#include "app/lathe_cad/drawing/Cartiglio.h"

#include "app/lathe_cad/drawing/JsonRead.h"

#include <array>
#include <utility>

namespace dorvilex::lathe_cad {

namespace {

using TextField = std::string Cartiglio::*;

// The text fields in key order; "logoPath" sits after "note".
constexpr std::array<std::pair<const char*, TextField>, 17> kTexts{{
    {"titolo", &Cartiglio::titolo},
    {"numeroDis", &Cartiglio::numeroDis},
    {"progetto", &Cartiglio::progetto},
    {"disegnatoDa", &Cartiglio::disegnatoDa},
    {"scala", &Cartiglio::scala},
    {"materiale", &Cartiglio::materiale},
    {"revisione", &Cartiglio::revisione},
    {"note", &Cartiglio::note},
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
constexpr std::size_t kLogoAfter = 8;  // the first eight texts come before the logo

std::string trimmed(const std::string& text)
{
    const auto blank = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blank);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

}  // namespace

Cartiglio Cartiglio::edited() const
{
    Cartiglio out = *this;
    for (const auto& [key, field] : kTexts)
        out.*field = trimmed(out.*field);
    const Cartiglio defaults;
    for (TextField field : {&Cartiglio::scala, &Cartiglio::revisione, &Cartiglio::tolleranze})
        if ((out.*field).empty())
            out.*field = defaults.*field;
    return out;
}

nlohmann::ordered_json Cartiglio::toJson() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        if (i == kLogoAfter)
            out["logoPath"] = json::orNull(logoPath);
        out[kTexts[i].first] = this->*kTexts[i].second;
    }
    return out;
}

core::Result<Cartiglio> Cartiglio::fromJson(const nlohmann::ordered_json& object)
{
    return json::guarded<Cartiglio>("title block", object, [&] {
        Cartiglio c;
        for (const auto& [key, field] : kTexts)
            if (auto text = json::optionalText(object, key))
                c.*field = std::move(*text);
        c.logoPath = json::optionalText(object, "logoPath");
        return c;
    });
}

}  // namespace dorvilex::lathe_cad
