#include "app/lathe/interpreter/ProgramLoading.h"

#include "app/dialects/sniffing/DialectSniffing.h"
#include "app/lathe/interpreter/LatheMachine.h"

namespace dorvilex::lathe {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto blank
        = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

template <typename Fn>
void forEachLine(std::string_view text, Fn&& fn)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        fn(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

int channelMarker(std::string_view line)
{
    const std::string_view t = trimmed(line);
    if (t.find("($1") != std::string_view::npos || t.find("( $1") != std::string_view::npos)
        return 1;
    if (t.find("($2") != std::string_view::npos || t.find("( $2") != std::string_view::npos)
        return 2;
    return 0;
}

}  // namespace

ChannelTexts splitChannels(std::string_view text)
{
    // Every marker holds "$1" or "$2"; a text without "$" has none.
    if (text.find('$') == std::string_view::npos)
        return ChannelTexts{std::string(text), std::string()};
    ChannelTexts result;
    int current = 1;
    bool anyMarker = false;
    forEachLine(text, [&](std::string_view line) {
        if (const int marker = channelMarker(line)) {
            current = marker;
            anyMarker = true;
        }
        std::string& target = current == 1 ? result.channel1 : result.channel2;
        target.append(line);
        target.push_back('\n');
    });
    if (!anyMarker)
        return ChannelTexts{std::string(text), std::string()};
    result.channel1 = std::string(trimmed(result.channel1));
    result.channel2 = std::string(trimmed(result.channel2));
    return result;
}

ChannelTexts splitChannelsMoved(std::string text)
{
    if (text.find('$') == std::string::npos)
        return ChannelTexts{std::move(text), std::string()};
    return splitChannels(text);
}

bool keepNonBlankLine(std::string_view line) { return !trimmed(line).empty(); }

std::vector<std::string> programLines(std::string_view text)
{
    std::vector<std::string> lines;
    forEachLine(text, [&](std::string_view line) {
        if (keepNonBlankLine(line))
            lines.emplace_back(line);
    });
    return lines;
}

bool brandFolderLess(std::string_view a, std::string_view b)
{
    const auto rank
        = [](std::string_view name) { return name == "VEXMOR" ? 0 : (name == "tornio_standard" ? 1 : 2); };
    const int ra = rank(a);
    const int rb = rank(b);
    return ra != rb ? ra < rb : a < b;
}

namespace {

// The alarm of a program in another lathe control's dialect; a mill
// control's dialect (klartext) is not here: the lathe's test never answers it.
constexpr struct {
    dialects::ForeignDialect dialect;
    const char* alarmKey;
} kWrongDialectAlarms[] = {
    {dialects::ForeignDialect::sinumerik, "lathe.al_wrongDialectSinumerik"},
    {dialects::ForeignDialect::okumaOsp, "lathe.al_wrongDialectOsp"},
    {dialects::ForeignDialect::dinPlus, "lathe.al_wrongDialectDinPlus"},
    {dialects::ForeignDialect::pal, "lathe.al_wrongDialectPal"},
};

}  // namespace

bool checkForeignDialect(LatheMachine& machine, std::string_view text)
{
    const auto foreign = dialects::sniffForeignDialect(text);
    if (!foreign)
        return true;
    for (const auto& row : kWrongDialectAlarms) {
        if (row.dialect == *foreign) {
            machine.raiseAlarm(EngineAlarm{
                AlarmCode::wrongDialect, EngineAlarmSeverity::error, row.alarmKey, {}, std::nullopt});
            return false;
        }
    }
    return true;
}

}  // namespace dorvilex::lathe
