#pragma once

// The drafts' setters as a user types into their fields: a value typed, then
// what the field keeps.

#include <gtest/gtest.h>

#include <initializer_list>

namespace dorvilex::lathe::setup::test_support {

// One value typed through `set` and what `field` keeps then; with no setter,
// the field is only read. The steps run in order, as a draft clamps against
// what was typed before.
template <typename Draft>
struct TypedStep {
    void (Draft::*set)(double);
    double typed;
    double Draft::*field;
    double kept;
    const char* why = "";
};

template <typename Draft>
void expectTypedSteps(Draft& draft, std::initializer_list<TypedStep<Draft>> steps)
{
    for (const TypedStep<Draft>& s : steps) {
        if (s.set)
            (draft.*s.set)(s.typed);
        EXPECT_EQ(draft.*s.field, s.kept) << "typed " << s.typed << ": " << s.why;
    }
}

}  // namespace dorvilex::lathe::setup::test_support
