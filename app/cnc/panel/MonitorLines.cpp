#include "app/cnc/panel/MonitorLines.h"

#include <algorithm>

namespace dorvilex::cnc {

bool LineCache::update(std::uint64_t revision, const std::function<QString()>& readText)
{
    if (m_revision == revision)
        return false;
    m_revision = revision;
    m_text = readText ? readText() : QString();
    m_starts.clear();
    m_starts.push_back(0);
    const QChar* data = m_text.constData();
    const int n = static_cast<int>(m_text.size());
    for (int i = 0; i < n; ++i)
        if (data[i] == QLatin1Char('\n'))
            m_starts.push_back(i + 1);
    ++m_splits;
    return true;
}

QStringView LineCache::line(int index) const
{
    if (index < 0 || index >= size())
        return {};
    const int start = m_starts[static_cast<std::size_t>(index)];
    const int end = index + 1 < size() ? m_starts[static_cast<std::size_t>(index) + 1] - 1
                                       : static_cast<int>(m_text.size());
    return QStringView(m_text).mid(start, end - start);
}

bool MonitorLines::updateEditor(int channel, std::uint64_t revision, const std::function<QString()>& readText)
{
    return m_editor[channel == 2 ? 1 : 0].update(revision, readText);
}

bool MonitorLines::fromRunner(int channel) const
{
    return m_runner && m_runner->loaded() && m_runner->lineCount(channel) > 0;
}

int MonitorLines::count(int channel) const
{
    if (fromRunner(channel))
        return static_cast<int>(m_runner->lineCount(channel));
    return editorCache(channel).size();
}

QString MonitorLines::line(int channel, int index) const
{
    if (fromRunner(channel)) {
        if (index < 0 || index >= static_cast<int>(m_runner->lineCount(channel)))
            return {};
        const std::string_view l = m_runner->line(channel, static_cast<std::size_t>(index));
        return QString::fromUtf8(l.data(), static_cast<qsizetype>(l.size()));
    }
    return editorCache(channel).line(index).toString();
}

MonitorLines::Version MonitorLines::version(int channel) const
{
    const bool runner = fromRunner(channel);
    return {runner, runner ? m_runner->loadCount() : editorCache(channel).revision().value_or(0),
            count(channel)};
}

std::optional<int> MonitorLines::currentLine(int channel) const
{
    if (!m_runner)
        return std::nullopt;
    return m_runner->cursor(channel);
}

OverviewWindow overviewWindow(int lineCount, std::optional<int> current, bool active)
{
    OverviewWindow w;
    if (lineCount <= 0)
        return w;
    const int c = current.value_or(0);
    w.start = std::clamp(std::clamp(c, 0, lineCount - 1) - 1, 0, lineCount - 1);
    w.end = std::min(w.start + kOverviewLines, lineCount);
    const int row = c - w.start;
    if (current && active && row >= 0 && row < w.end - w.start)
        w.highlightRow = row;
    return w;
}

int listingFirstLine(std::optional<int> current) { return !current || *current <= 3 ? 0 : *current - 2; }

int programViewFirstLine(std::optional<int> current) { return !current || *current <= 5 ? 0 : *current - 3; }

std::optional<int> followFirstLine(int totalLines, int caretLine, int firstVisible, int visibleLines,
                                   int maxFirst)
{
    if (maxFirst <= 0 || totalLines <= 1)
        return std::nullopt;
    if (caretLine >= firstVisible + 1 && caretLine <= firstVisible + visibleLines - 2)
        return std::nullopt;
    const int target = std::clamp(caretLine - visibleLines / 2, 0, maxFirst);
    if (target == firstVisible)
        return std::nullopt;
    return target;
}

}  // namespace dorvilex::cnc
