#include "app/dialects/iso/ParenComments.h"

namespace dorvilex::dialects {

std::string stripParenComments(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    std::size_t depth = 0;
    for (const char ch : line) {
        if (ch == '(') {
            ++depth;
        } else if (ch == ')') {
            if (depth > 0)
                --depth;
        } else if (depth == 0) {
            out.push_back(ch);
        }
    }
    return out;
}

}  // namespace dorvilex::dialects
