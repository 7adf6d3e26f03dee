#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace dorvilex::cnc {

// A workspace's two program editors as its panel reaches them: reads and
// replacements of the whole text of channel 1 or 2.
struct ProgramEditors {
    std::function<QString()> readProgram1;
    std::function<QString()> readProgram2;
    std::function<void(const QString&)> writeProgram1;
    std::function<void(const QString&)> writeProgram2;

    QString read(int channel) const;
    // Channel 1, or channel 2 for any other value.
    void write(int channel, const QString& text) const;
};

// A program file's bytes as text; none when they are not valid UTF-8.
std::optional<QString> decodeProgramFile(const QByteArray& bytes);

}  // namespace dorvilex::cnc
