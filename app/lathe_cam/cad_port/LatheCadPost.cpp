/*
 * Turns a drawing editor's request into a lathe program. The request is recast as two JSON
 * objects, one for the part and one for the machining options, which latheProfileFromJson converts
 * into the post's input. generate() then fills in what the JSON does not carry, such as dialect,
 * channel, program name and date, and runs the post. A refusal at any stage returns an error
 * without a program, and the reader's warnings are passed on only with a finished program.
 */
#include "app/lathe_cam/cad_port/LatheCadPost.h"

#include "app/lathe_cam/post/LatheProfilePost.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace dorvilex::lathe_cam {

namespace {

nlohmann::json segmentsJson(const std::vector<cad::ContourSegment>& segments)
{
    nlohmann::json out = nlohmann::json::array();
    for (const cad::ContourSegment& s : segments)
        out.push_back(nlohmann::json(s.toJson()));
    return out;
}

nlohmann::json profileJson(const lathe_cad::LatheCamRequest& r)
{
    nlohmann::json stock = {{"diameter", r.rawDiameter}, {"length", r.rawLength}};
    // Without a bore the key is left out altogether, rather than sent as 0 or null.
    if (r.boreDiameter)
        stock["bore"] = *r.boreDiameter;
    nlohmann::json threads = nlohmann::json::array();
    for (const lathe_cad::ThreadFeature& t : r.threads)
        threads.push_back({{"designation", t.designation}, {"z_start", t.zStart}, {"z_end", t.zEnd}});
    // Internal segments still held by the request are dropped when internalTurning is off; "inner"
    // is then an empty array.
    return {
        {"stock", stock},
        {"outer", segmentsJson(r.outerProfile)},
        {"inner", segmentsJson(r.internalTurning ? r.internalProfile : std::vector<cad::ContourSegment>{})},
        {"threads", threads}};
}

// Speeds are whole numbers on the controls; a non-finite one stays as it is
// so that the options refuse it.
nlohmann::json wholeSpeed(double v)
{
    // The bound also keeps llround within the range of long long: 1200.6 becomes 1201, while 2e9
    // passes through as a double.
    if (!std::isfinite(v) || std::abs(v) > 1e9)
        return v;
    return static_cast<long long>(std::llround(v));
}

nlohmann::json optionsJson(const lathe_cad::LatheCamRequest& r)
{
    return {{"depthOfCut", r.passDepth},
            {"roughFeed", r.roughFeed},
            {"finishFeed", r.finishFeed},
            {"roughSpeed", wholeSpeed(r.roughSpeed)},
            {"finishSpeed", wholeSpeed(r.finishSpeed)},
            {"roughTool", r.roughTool},
            {"finishTool", r.finishTool},
            {"drillTool", r.drillTool},
            {"boringTool", r.internalTurning ? r.boreRoughTool : r.boringTool},
            {"internalFinishTool", r.boreFinishTool},
            {"drillFeed", r.drillFeed},
            {"boringFeed", r.boringFeed},
            {"boringSpeed", wholeSpeed(r.boringSpeed)},
            {"threadTool", r.threadingTool},
            {"threadRpm", wholeSpeed(r.threadingSpeed)}};
}

}  // namespace

LatheCadPost::LatheCadPost(std::function<PostDate()> today, std::function<dialects::PostLanguage()> language)
    : m_today(std::move(today)), m_language(std::move(language))
{
}

LatheCadPost::Outcome LatheCadPost::generate(const lathe_cad::LatheCamRequest& request)
{
    Outcome out;
    // The number goes into the program's first block: digits only, so that
    // nothing typed there can add blocks of its own.
    const std::string& number = request.programNumber;
    // The unsigned char parameter matters: isdigit is undefined for the negative values a plain
    // char can hold.
    if (number.empty() || number.size() > 8
        || !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        out.error = "the program number is 1 to 8 digits";
        return out;
    }
    std::vector<std::string> warnings;
    auto input = latheProfileFromJson(profileJson(request), optionsJson(request), warnings);
    if (!input) {
        out.error = input.error();
        return out;
    }
    LathePostInput& in = input.value();
    in.dialect = request.dialect;
    in.control = request.controlName;
    in.channel = request.channel;
    // On other channels pickupZ keeps its default.
    if (request.channel == 2)
        in.pickupZ = request.subPickupZ;
    in.programName = "O" + number;
    // Calling an empty std::function would throw, so each missing callback has a fallback.
    in.date = m_today ? m_today() : PostDate{};
    in.language = m_language ? m_language() : dialects::PostLanguage::english;
    // `in` refers into `input`, so neither may be read after this move.
    LathePostProcessor post(std::move(in));
    auto text = post.generate();
    if (!text) {
        out.error = text.error();
        return out;
    }
    out.program = std::move(text.value());
    out.warnings = std::move(warnings);
    return out;
}

}  // namespace dorvilex::lathe_cam
