#pragma once

#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/support/tickets/SupportTicketService.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace dorvilex::testing {

// Starts `call` and runs the event loop until it answers. No answer within the
// wait fails the test and gives an error of its own rather than an empty result.
template <typename T>
support::SupportResult<T> waitForAnswer(std::function<void(support::SupportTicketService::Done<T>)> call)
{
    std::optional<support::SupportResult<T>> out;
    call([&](support::SupportResult<T> r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(waitUntil([&] { return out.has_value(); }));
    if (!out)
        return support::SupportResult<T>::failure(
            support::SupportApiException{QStringLiteral("no_answer"), QStringLiteral("no answer"), {}});
    return std::move(*out);
}

}  // namespace dorvilex::testing
