#pragma once

#include "app/cad/records/DrawingFields.h"
#include "app/core/base/Result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace dorvilex::lathe_cad {

// A drawing's title block: eighteen texts printed on the sheet, the milling
// drawing's first nine and nine of the lathe's own. The JSON keys are the
// field names, in this order.
struct Cartiglio : cad::TitleBlockTexts {
    std::string azienda;
    std::string cliente;
    std::string numeroDisCliente;
    std::string controllato;
    std::string approvato;
    std::string trattamento;
    std::string tolleranze = "ISO 2768-mK";
    std::string descrizioneRevisione;
    std::string zonaRevisione;

    // As the title-block dialog hands it back: every text trimmed, and an
    // empty scale, revision or tolerance back to its default.
    Cartiglio edited() const;

    nlohmann::ordered_json toJson() const;
    // A missing or null key gives the default; a value that is not a text fails.
    static core::Result<Cartiglio> fromJson(const nlohmann::ordered_json& json);

    bool operator==(const Cartiglio&) const = default;
};

}  // namespace dorvilex::lathe_cad
