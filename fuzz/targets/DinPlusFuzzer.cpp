// The DinPlus tokenizer and the lathe command built on it, line by line.
#include "app/dialects/tokenizers/DinPlusTokenizer.h"
#include "fuzz/TokenizerTarget.h"

using namespace dorvilex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::tokenizeLines<dialects::DinPlusTokenizer>(data, size, dialects::parseDinPlusCommand);
}
