// The Sinumerik tokenizer and the lathe command built on it, line by line.
#include "app/dialects/tokenizers/SinumerikTokenizer.h"
#include "fuzz/TokenizerTarget.h"

using namespace dorvilex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::tokenizeLines<dialects::SinumerikTokenizer>(data, size, dialects::parseSinumerikCommand,
                                                             dialects::parseSinumerikMillingCommand);
}
