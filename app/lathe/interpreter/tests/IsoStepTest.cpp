#include "app/lathe/interpreter/IsoLatheInterpreter.h"
#include "app/lathe/interpreter/tests/FakeLatheMachine.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe {
namespace {
TEST(IsoStep, Placeholder) { SUCCEED(); }
}  // namespace
}  // namespace dorvilex::lathe
