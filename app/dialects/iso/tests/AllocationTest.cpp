#include "app/dialects/iso/IsoBlockParser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts the heap allocations of this test executable, so the parsers' one
// promise on the hot path can be checked: the command's text and its two
// lists, nothing else.
namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace dorvilex::dialects {
namespace {

template <typename Parse>
long allocationsOf(Parse parse)
{
    const long before = g_allocations.load();
    {
        auto command = parse();
        (void)command;
    }
    return g_allocations.load() - before;
}

TEST(IsoBlockParserAllocations, OnlyTheTextAndTheTwoLists)
{
    const std::pair<const char*, long> cases[] = {
        {"G1 X10.1234 Y-20.5678 Z-1.0 F1200", 2},
        {"G0 G90 G54 G17 G40 M3 M8 S1000 T0101 (SET UP THE MACHINE)", 3},
        {"X1", 0},
        {"(COMMENT ONLY)", 0},
    };
    for (const auto& [line, most] : cases) {
        const std::string_view text(line);
        EXPECT_LE(allocationsOf([&] { return parseLatheBlock(text); }), most) << line;
        EXPECT_LE(allocationsOf([&] { return parseMillingBlock(text); }), most) << line;
    }
}

}  // namespace
}  // namespace dorvilex::dialects
