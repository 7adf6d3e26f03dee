#pragma once

#include "app/dialects/iso/GCodeCommand.h"

#include <QString>

#include <string_view>

namespace dorvilex::dialects {

// Parses one ISO lathe line (UTF-8). Never fails: a word whose number does
// not read is absent, and a line with nothing readable is a comment block.
// Runs in time linear in the line and allocates only the command's text and
// its two lists, because the lathe runner re-parses a line at every step.
GCodeCommand parseLatheBlock(std::string_view line);
// The same into `into`, whose text and lists keep their storage: a caller
// that parses line after line allocates nothing once they are large enough.
void parseLatheBlock(std::string_view line, GCodeCommand& into);
GCodeCommand parseLatheBlock(const QString& line);

namespace detail {
// The general scanner alone, which parseLatheBlock leaves plain lines
// ("G01 X40 Z-10 F0.2") to a faster reader; the tests hold the two to the
// same result.
void scanLatheBlock(std::string_view line, GCodeCommand& into);
}  // namespace detail

// Parses one ISO milling line. Same rules as the lathe, with an H word.
MillingGCodeCommand parseMillingBlock(std::string_view line);
// The same into `into`, whose text and lists keep their storage.
void parseMillingBlock(std::string_view line, MillingGCodeCommand& into);
MillingGCodeCommand parseMillingBlock(const QString& line);

namespace detail {

// The general scanner alone, as scanLatheBlock for the mill.
void scanMillingBlock(std::string_view line, MillingGCodeCommand& into);

}  // namespace detail

// Field-less parser objects for engines that hold one.
struct LatheBlockParser {
    GCodeCommand operator()(std::string_view line) const { return parseLatheBlock(line); }
};
struct MillingBlockParser {
    MillingGCodeCommand operator()(std::string_view line) const { return parseMillingBlock(line); }
};

}  // namespace dorvilex::dialects
