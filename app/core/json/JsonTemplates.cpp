#include "app/core/json/JsonTemplates.h"

template class nlohmann::basic_json<nlohmann::ordered_map>;
template class nlohmann::basic_json<>;
DORVILEX_JSON_TEMPLATES(, nlohmann::ordered_json)
DORVILEX_JSON_TEMPLATES(, nlohmann::json)
