#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace dorvilex::cad {

// The keys of a feature or symbol record, read with the defaults the
// drawing's records leave out: a missing object is empty, a missing number
// 0, a missing flag false, a missing text empty. A value of the wrong kind
// throws DxfRecordError naming the key.

// The object under `key`, or null when it is missing. A value of another
// kind throws when `strict`, else reads as missing.
const nlohmann::ordered_json* featureObject(const nlohmann::ordered_json& record, const char* key,
                                            bool strict);
double featureNumber(const nlohmann::ordered_json& object, const char* key, double fallback);
// True only for the JSON value true.
bool featureFlag(const nlohmann::ordered_json& object, const char* key);
// A text key; anything else but a text throws.
std::string featureText(const nlohmann::ordered_json& object, const char* key);
// A text key read leniently: anything else but a text reads as empty.
std::string featureTextOrEmpty(const nlohmann::ordered_json& object, const char* key);
// Any value in its text form: a text as it is, a number as its decimal text;
// `fallback` when missing.
std::string featureValueText(const nlohmann::ordered_json& object, const char* key, const char* fallback);

}  // namespace dorvilex::cad
