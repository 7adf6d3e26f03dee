#include "app/lathe_cam/post/LatheProfilePost.h"

#include "app/cnc/threads/ThreadTable.h"

#include <cmath>

namespace dorvilex::lathe_cam {

namespace {

using Json = nlohmann::json;

std::optional<double> number(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number() || !std::isfinite(it->get<double>()))
        return std::nullopt;
    return it->get<double>();
}

core::Result<std::vector<ContourSegment>> segments(const Json& profile, const char* key)
{
    using R = core::Result<std::vector<ContourSegment>>;
    std::vector<ContourSegment> out;
    const auto it = profile.find(key);
    if (it == profile.end() || it->is_null())
        return out;
    if (!it->is_array())
        return R::failure(std::string("\"") + key + "\" is not a list of segments");
    if (it->size() > 5000)
        return R::failure(std::string("\"") + key + "\": more than 5000 segments");
    for (const Json& item : *it) {
        auto s = ContourSegment::fromJson(nlohmann::ordered_json(item));
        if (!s)
            return R::failure(std::string("\"") + key + "\": " + s.error());
        out.push_back(*s);
    }
    return out;
}

}  // namespace

core::Result<LathePostInput> latheProfileFromJson(const Json& profile, const Json& options,
                                                  std::vector<std::string>& warnings)
{
    using R = core::Result<LathePostInput>;
    if (!profile.is_object())
        return R::failure("the profile is not a JSON object");
    LathePostInput in;
    if (!options.is_null()) {
        auto o = LatheCamOptions::fromJson(options);
        if (!o)
            return R::failure(o.error());
        in.options = *o;
    }
    const auto stock = profile.find("stock");
    if (stock == profile.end() || !stock->is_object())
        return R::failure("the profile has no \"stock\" object");
    const auto diameter = number(*stock, "diameter");
    const auto length = number(*stock, "length");
    if (!diameter || !length || !(*diameter > 0) || !(*length > 0))
        return R::failure("\"stock\": \"diameter\" and \"length\" are numbers above 0");
    in.geometry.rawDiameter = *diameter;
    in.geometry.rawLength = *length;
    if (stock->contains("bore")) {
        const auto bore = number(*stock, "bore");
        if (!bore || *bore < 0 || *bore >= *diameter)
            return R::failure("\"stock\": \"bore\" is a number from 0 to under the diameter");
        in.rawBore = *bore;
    }
    auto outer = segments(profile, "outer");
    if (!outer)
        return R::failure(outer.error());
    in.geometry.elements = *outer;
    auto inner = segments(profile, "inner");
    if (!inner)
        return R::failure(inner.error());
    in.inner = *inner;
    if (const auto threads = profile.find("threads"); threads != profile.end() && !threads->is_null()) {
        if (!threads->is_array() || threads->size() > 50)
            return R::failure("\"threads\" is a list of at most 50 threads");
        for (const Json& item : *threads) {
            const auto designation = item.find("designation");
            const auto zStart = number(item, "z_start");
            const auto zEnd = number(item, "z_end");
            if (designation == item.end() || !designation->is_string() || !zStart || !zEnd)
                return R::failure("a thread needs \"designation\", \"z_start\" and \"z_end\"");
            std::string error;
            const std::string text = designation->get<std::string>();
            const auto thread = cnc::parseThreadDesignation(text, error);
            if (!thread)
                return R::failure("thread " + error);
            const auto internal = item.find("internal");
            if (internal != item.end() && (!internal->is_boolean() || internal->get<bool>()))
                return R::failure("thread " + text + ": internal threads are not cut by the post yet");
            if (thread->givenPitch)
                warnings.push_back("thread " + text + ": the standard's pitch is used, not the one given");
            ThreadFeature f;
            f.designation = text;
            f.diameter = thread->major;
            f.pitch = thread->pitch;
            f.zStart = std::max(*zStart, *zEnd);
            f.zEnd = std::min(*zStart, *zEnd);
            in.threads.push_back(f);
        }
    }
    if (const auto grooves = profile.find("grooves"); grooves != profile.end() && !grooves->is_null()) {
        if (!grooves->is_array() || grooves->size() > 200)
            return R::failure("\"grooves\" is a list of at most 200 grooves");
        for (const Json& item : *grooves) {
            const auto zStart = number(item, "z_start");
            const auto zEnd = number(item, "z_end");
            const auto bottom = number(item, "diameter");
            if (!zStart || !zEnd || !bottom)
                return R::failure("a groove needs \"z_start\", \"z_end\" and \"diameter\"");
            in.grooves.push_back({std::max(*zStart, *zEnd), std::min(*zStart, *zEnd), *bottom});
        }
    }
    for (const char* key : {"radial_holes", "radial_slots"}) {
        const auto list = profile.find(key);
        if (list == profile.end() || list->is_null())
            continue;
        if (!list->is_array() || list->size() > 100)
            return R::failure(std::string("\"") + key + "\" is a list of at most 100 entries");
        for (const Json& item : *list) {
            if (std::string(key) == "radial_holes") {
                auto hole = RadialHole::fromJson(item);
                if (!hole)
                    return R::failure(hole.error());
                if (*hole)
                    in.radialHoles.push_back(**hole);
            } else {
                auto slot = RadialSlot::fromJson(item);
                if (!slot)
                    return R::failure(slot.error());
                if (*slot)
                    in.radialSlots.push_back(**slot);
            }
        }
    }
    if (const auto sliding = profile.find("sliding_headstock"); sliding != profile.end()) {
        if (!sliding->is_boolean())
            return R::failure("\"sliding_headstock\" is true or false");
        in.slidingHeadstock = sliding->get<bool>();
    }
    if (const auto channel = profile.find("channel"); channel != profile.end()) {
        if (!channel->is_number_integer() || (channel->get<int>() != 1 && channel->get<int>() != 2))
            return R::failure("\"channel\" is 1 or 2");
        in.channel = channel->get<int>();
    }
    if (profile.contains("pickup_z")) {
        const auto pickup = number(profile, "pickup_z");
        if (!pickup || std::fabs(*pickup) > *length)
            return R::failure("\"pickup_z\" is a number within the raw bar's length");
        in.pickupZ = *pickup;
    }
    return in;
}

core::Result<PostedProgram> postLatheProfile(const Json& profile, const Json& options,
                                             const std::string& dialect, const PostDate& date,
                                             dialects::PostLanguage language)
{
    using R = core::Result<PostedProgram>;
    PostedProgram out;
    auto input = latheProfileFromJson(profile, options, out.warnings);
    if (!input)
        return R::failure(input.error());
    input.value().dialect = dialect;
    input.value().date = date;
    input.value().language = language;
    LathePostProcessor post(std::move(input.value()));
    auto text = post.generate();
    if (!text)
        return R::failure(text.error());
    out.text = std::move(text.value());
    return out;
}

}  // namespace dorvilex::lathe_cam
