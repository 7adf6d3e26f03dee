#pragma once

#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dorvilex::fuzz {

// A dialect tokenizer's target, line by line: the line tokenized, parsed by
// `parse` into a command that keeps no more than the line's bytes (for a
// plain ASCII line) and writes itself back, and parsed by each of `more` into
// a command that writes itself back.
template <typename Tokenizer, typename Parse, typename... More>
int tokenizeLines(const std::uint8_t* data, std::size_t size, Parse parse, More... more)
{
    const Tokenizer tokenizer;
    forEachLine(data, size, [&](std::string_view line) {
        (void)tokenizer.tokenize(line);
        const auto command = parse(line);
        if (isAscii(line))
            FUZZ_CHECK(command.raw.size() <= line.size());
        (void)command.toString();
        ((void)more(line).toString(), ...);
    });
    return 0;
}

}  // namespace dorvilex::fuzz
