// The folder a picture-drawing tool writes into, from its one word.
#pragma once

#include <QDir>
#include <QString>

#include <cstdio>
#include <optional>

namespace dorvilex::tools {

// The folder `argv[1]` names, made; none, with the tool's usage on stderr,
// when no word is given.
inline std::optional<QDir> outputFolder(int argc, char** argv, const char* tool)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out-dir>\n", tool);
        return std::nullopt;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    return out;
}

}  // namespace dorvilex::tools
