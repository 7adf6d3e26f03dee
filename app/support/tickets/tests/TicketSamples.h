#pragma once

#include "app/support/tickets/SupportTickets.h"

#include <cstdint>
#include <vector>

namespace dorvilex::testing {

// A ticket of anna@example.org holding one staff reply for each id, in order.
inline support::SupportTicket
ticketWithReplies(const QString& number, const std::vector<std::int64_t>& staffIds, bool closed = false)
{
    support::SupportTicket t;
    t.ticketNumber = number;
    t.email = "anna@example.org";
    t.isClosed = closed;
    for (std::int64_t id : staffIds)
        t.messages.push_back({id, "risposta", true, std::nullopt, {}});
    return t;
}

}  // namespace dorvilex::testing
