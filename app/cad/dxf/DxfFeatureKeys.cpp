/*
 * Looks up one key of a JSON record at a time and turns its value into a plain C++ one. A JSON
 * null counts the same as a missing key throughout. The lookups differ in what a value of the
 * wrong kind does: some throw DxfRecordError, others fall back to their default.
 */
#include "app/cad/dxf/DxfFeatureKeys.h"

#include "app/cad/dxf/DxfFeatures.h"
#include "app/cad/dxf/DxfWriter.h"

namespace dorvilex::cad {

using Json = nlohmann::ordered_json;

const Json* featureObject(const Json& record, const char* key, bool strict)
{
    const auto it = record.find(key);
    if (it == record.end() || it->is_null())
        return nullptr;
    // The pointer leads into `record` itself, so it must not outlive the record or a change to it.
    if (it->is_object())
        return &*it;
    if (strict)
        throw DxfRecordError(std::string("\"") + key + "\" is not an object");
    return nullptr;
}

double featureNumber(const Json& object, const char* key, double fallback)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    if (!it->is_number())
        throw DxfRecordError(std::string("\"") + key + "\" is not a number");
    return it->get<double>();
}

bool featureFlag(const Json& object, const char* key)
{
    const auto it = object.find(key);
    // Never throws: the number 1 or the text "true" reads as false.
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::string featureText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw DxfRecordError(std::string("\"") + key + "\" is not a text");
    return it->get<std::string>();
}

std::string featureTextOrEmpty(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string featureValueText(const Json& object, const char* key, const char* fallback)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    if (it->is_string())
        return it->get<std::string>();
    // Integers skip the double conversion, so a long one keeps all its digits.
    if (it->is_number_integer())
        return it->dump();
    if (it->is_number())
        return formatDxfNumber(it->get<double>());
    // What remains is a boolean, list or object, given as its JSON text, such as "true".
    return it->dump();
}

}  // namespace dorvilex::cad
