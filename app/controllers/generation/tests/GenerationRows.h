#pragma once

// The rows the generation tables are made of, and how a row's result is
// checked, shared so that every table names a failing row the same way.
#include "app/controllers/generation/ControlCodes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace dorvilex::controllers::test {

// A generator's block, or the whole message of its refusal when `fails`.
inline void expectOutcome(const core::Result<std::string>& result, const char* expected, bool fails,
                          const std::string& what)
{
    ASSERT_EQ(result.ok(), !fails) << what << (result.ok() ? result.value() : result.error());
    EXPECT_EQ(result.ok() ? result.value() : result.error(), expected) << what;
}

// The catalogue model one row runs on; `variant` is the form it is meant to
// reach, so that a failure says which branch went wrong.
struct ModelRow {
    const char* variant;
    const char* brand;
    const char* model;

    ControlCodes codes() const { return ControlCodes(brand, model); }
};

inline std::ostream& operator<<(std::ostream& out, const ModelRow& row)
{
    return out << row.variant << " " << row.brand << " " << row.model;
}

// A row whose model writes one fixed block.
struct BlockRow : ModelRow {
    const char* expected;
};

}  // namespace dorvilex::controllers::test
