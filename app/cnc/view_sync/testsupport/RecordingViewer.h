#pragma once

#include <cctype>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cnc/view_sync/ViewerPort.h"

namespace dorvilex::cnc::testing {

// A viewer that keeps every script it is given, for tests and benchmarks.
class RecordingViewer final : public ViewerPort {
public:
    bool exists = true;
    bool controller = true;
    bool ready = true;
    // Off: scripts are counted (and their bytes), not kept.
    bool keep = true;

    std::vector<std::string> scripts;
    std::size_t count = 0;
    std::size_t bytes = 0;
    int selectedTool = -1;
    bool coolantShown = false;
    int liveToolShown = 0;

    bool available() const override { return exists; }
    bool hasController() const override { return controller; }
    bool pageReady() const override { return ready; }
    void runJs(std::string_view script) override
    {
        ++count;
        bytes += script.size();
        if (keep)
            scripts.emplace_back(script);
    }
    // Queries: each is kept in `queries`; `answer` gives its answer (none
    // when unset). With `holdAnswers` the answers wait in `held` until
    // answerHeld(), as a page that answers later.
    std::vector<std::string> queries;
    std::function<std::optional<std::string>(std::string_view script)> answer;
    bool holdAnswers = false;
    std::deque<std::pair<std::string, QueryDone>> held;

    void query(std::string_view script, QueryDone done) override
    {
        queries.emplace_back(script);
        if (holdAnswers) {
            held.emplace_back(std::string(script), std::move(done));
            return;
        }
        done(answer ? answer(script) : std::nullopt);
    }
    // Answers the held queries, oldest first, with `answer` as it is now.
    void answerHeld()
    {
        while (!held.empty()) {
            auto [script, done] = std::move(held.front());
            held.pop_front();
            done(answer ? answer(script) : std::nullopt);
        }
    }

    void setSelectedTool(int number) override { selectedTool = number; }
    void setCoolantShown(bool on) override { coolantShown = on; }
    void setLiveToolShown(int rpm) override { liveToolShown = rpm; }

    // The scripts so far, and a fresh start.
    std::vector<std::string> take()
    {
        auto out = std::move(scripts);
        scripts.clear();
        return out;
    }

    // The page function a script calls: in each of the three forms the name
    // after its first "window.".
    static std::string functionOf(std::string_view script)
    {
        const auto at = script.find("window.");
        if (at == std::string_view::npos)
            return {};
        std::size_t end = at + 7;
        while (end < script.size()
               && (std::isalnum(static_cast<unsigned char>(script[end])) || script[end] == '_'
                   || script[end] == '$'))
            ++end;
        return std::string(script.substr(at + 7, end - at - 7));
    }
    // The names of the functions called, in order.
    std::vector<std::string> functions() const
    {
        std::vector<std::string> out;
        for (const auto& s : scripts)
            out.push_back(functionOf(s));
        return out;
    }
    // The scripts that call `function`.
    std::vector<std::string> callsOf(std::string_view function) const
    {
        std::vector<std::string> out;
        for (const auto& s : scripts)
            if (functionOf(s) == function)
                out.push_back(s);
        return out;
    }
};

}  // namespace dorvilex::cnc::testing
