#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace dorvilex::cnc {

// What the monitor reads of a machine's program runner.
class ProgramLinesSource {
public:
    virtual ~ProgramLinesSource() = default;
    // A run is loaded: the runner is not idle.
    virtual bool loaded() const = 0;
    virtual std::size_t lineCount(int channel) const = 0;
    virtual std::string_view line(int channel, std::size_t index) const = 0;
    // Grows with every program the runner loads.
    virtual std::uint64_t loadCount() const = 0;
    // The runner's current line of the channel; none when it has none.
    virtual std::optional<int> cursor(int channel) const = 0;
};

// The lines of one program text, split at "\n" once per revision of the text:
// the monitor asks for them 50 times a second while a program runs, and a
// program of 100,000 lines must not be split again each time.
class LineCache {
public:
    // Splits the text read only when the revision differs from the last one;
    // answers whether it split.
    bool update(std::uint64_t revision, const std::function<QString()>& readText);
    // At least one line: an empty text is one empty line.
    int size() const { return static_cast<int>(m_starts.size()); }
    QStringView line(int index) const;
    std::optional<std::uint64_t> revision() const { return m_revision; }
    // How often a text was split, for the tests of the caching.
    int splits() const { return m_splits; }

private:
    QString m_text;
    std::vector<int> m_starts{0};
    std::optional<std::uint64_t> m_revision;
    int m_splits = 0;
};

// The lines the monitor shows for each channel: the runner's lines while the
// runner is not idle and has lines for that channel, otherwise the text of
// that channel's program editor.
class MonitorLines {
public:
    void setRunner(const ProgramLinesSource* runner) { m_runner = runner; }
    const ProgramLinesSource* runner() const { return m_runner; }
    // The editor text of a channel at a revision; read only when it changed.
    bool updateEditor(int channel, std::uint64_t revision, const std::function<QString()>& readText);

    bool fromRunner(int channel) const;
    int count(int channel) const;
    QString line(int channel, int index) const;
    // The runner's current line of the channel; none when it has none.
    std::optional<int> currentLine(int channel) const;
    const LineCache& editorCache(int channel) const { return m_editor[channel == 2 ? 1 : 0]; }

    // Which lines a channel shows: views read them again only when it changes.
    struct Version {
        bool fromRunner = false;
        std::uint64_t key = 0;  // the runner's load count, or the editor text's revision
        int count = 0;
        bool operator==(const Version&) const = default;
    };
    Version version(int channel) const;

private:
    const ProgramLinesSource* m_runner = nullptr;
    LineCache m_editor[2];
};

// The ten lines of a channel column of the overview: from `start` up to but
// not including `end`, with the row (counted from `start`) drawn as the
// current line, when there is one.
struct OverviewWindow {
    int start = 0;
    int end = 0;
    std::optional<int> highlightRow;
    bool operator==(const OverviewWindow&) const = default;
};
inline constexpr int kOverviewLines = 10;
// `active`: the column of the panel's active channel, the only one that
// highlights its current line.
OverviewWindow overviewWindow(int lineCount, std::optional<int> current, bool active);

// The first line the listing shows when it is first shown: two lines above a
// current line past the third (the program view: three above, past the fifth).
int listingFirstLine(std::optional<int> current);
int programViewFirstLine(std::optional<int> current);

// Keeps the caret line of a text field in view, in line units: the first line
// to scroll to, or none when the caret line is visible (not on the first or
// the last two lines of the view) or nothing scrolls. Lines count from 0.
std::optional<int> followFirstLine(int totalLines, int caretLine, int firstVisible, int visibleLines,
                                   int maxFirst);

}  // namespace dorvilex::cnc
