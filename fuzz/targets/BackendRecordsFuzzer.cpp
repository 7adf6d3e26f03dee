// The records the application decodes from backend answers, from any JSON:
// tutorials and their comments, cloud projects and their list, support
// tickets with their messages and attachments, and the user profile (the
// first byte chooses). What decodes encodes again to what decodes the same.
#include "app/account/session/UserProfile.h"
#include "app/manuals/tutorials/Tutorial.h"
#include "app/projects/cloud/CloudProjectService.h"
#include "app/support/tickets/SupportRecords.h"
#include "fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

using namespace dorvilex;
using Json = nlohmann::ordered_json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 16384)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const Json json = Json::parse(text, text + size - 1, nullptr, false);
    if (json.is_discarded())
        return 0;
    switch (data[0] % 6) {
    case 0:
        (void)manuals::Tutorial::fromJson(json);
        break;
    case 1:
        (void)manuals::TutorialComment::fromJson(json);
        if (const auto p = manuals::TutorialProgress::fromJson(json))
            FUZZ_CHECK(manuals::TutorialProgress::fromJson(p->toJson()) == *p);
        break;
    case 2:
        if (const auto p = projects::CloudProject::fromJson(json)) {
            const auto again = projects::CloudProject::fromJson(p->toJson());
            FUZZ_CHECK(again && again->toJson() == p->toJson());
        }
        break;
    case 3:
        if (const auto list = projects::CloudProjectList::fromJson(json))
            for (const projects::CloudProject& p : list->items)
                FUZZ_CHECK(projects::CloudProject::fromJson(p.toJson()).has_value());
        break;
    case 4:
        try {
            if (const auto ticket
                = support::SupportTicket::fromJson(json, QStringLiteral("user@example.com"))) {
                FUZZ_CHECK(!ticket->ticketNumber.isEmpty());
                (void)ticket->activityTime();
                FUZZ_CHECK(support::countUnreadReplies(*ticket, ticket->latestMessageId()) == 0);
            }
        } catch (const support::SupportTypeError&) {
            // The documented refusal of an answer of the wrong shape.
        }
        break;
    default: {
        const account::UserProfile profile = account::UserProfile::fromJson(json);
        account::UserProfile again = account::UserProfile::fromJson(profile.toJson());
        again.hasPassword = profile.hasPassword;  // not part of the stored form
        FUZZ_CHECK(again == profile);
        break;
    }
    }
    return 0;
}
