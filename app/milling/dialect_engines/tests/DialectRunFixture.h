#pragma once

#include "app/core/base/Log.h"
#include "app/milling/dialect_engines/CreateMillingInterpreter.h"
#include "app/milling/interpreter/testsupport/FakeMillingMachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::milling::testing {

// The program's lines behind a dialect engine, as the runner offers them.
class ProgramLookAhead : public BlockLookAhead {
public:
    ProgramLookAhead(MillingInterpreter& engine, std::vector<std::string_view> lines)
        : m_engine(engine), m_lines(std::move(lines)), m_block(engine.newCommand())
    {
    }
    void setCurrent(int index) { m_current = index; }
    const dialects::MillingGCodeCommand* blockAt(int k) override
    {
        const std::size_t index = static_cast<std::size_t>(m_current + k);
        if (k < 1 || index >= m_lines.size())
            return nullptr;
        m_engine.parseInto(m_lines[index], *m_block);
        return m_block.get();
    }
    std::span<const std::string_view> programLines() const override { return m_lines; }

private:
    MillingInterpreter& m_engine;
    std::vector<std::string_view> m_lines;
    int m_current = 0;
    std::unique_ptr<dialects::MillingGCodeCommand> m_block;
};

// One dialect engine on a fake machine, run over a program as the runner
// runs it (jumps followed, stopped at an error alarm or a stop), with the
// ISO lines the engine ran. G54 at (200, 200, 100), tool 1 (D10) in the
// spindle, the tool at program (0, 0, 50).
struct DialectRun {
    FakeMillingMachine machine;
    MillingModalState modal;
    std::unique_ptr<MillingInterpreter> engine;
    std::vector<std::string> iso;
    std::vector<std::string> log;
    std::vector<MillingInterpreterResult> results;
    std::vector<int> visited;

    explicit DialectRun(cnc::EngineDialect dialect) : engine(createMillingInterpreter(dialect))
    {
        machine.offsets[0] = {200.0, 200.0, 100.0};
        machine.withTool(1, 10.0);
        machine.position = {200.0, 200.0, 150.0, 0.0, 0.0};
    }

    // Runs the program's lines (split at line feeds, blank lines kept out)
    // from the first, at most `maxSteps` steps; the engine keeps its state
    // between calls unless `reset`.
    DialectRun& run(std::string_view program, bool reset = true, int maxSteps = 10000)
    {
        m_text.assign(program);
        std::vector<std::string_view> lines;
        std::string_view rest = m_text;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            if (line.find_first_not_of(" \t\r") != std::string_view::npos)
                lines.push_back(line);
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
        if (reset) {
            engine->reset();
            modal.reset();
        }
        ProgramLookAhead lookAhead(*engine, lines);
        core::ScopedLogSink sink([this](std::string_view line) {
            log.emplace_back(line);
            const std::size_t arrow = line.find(" → ");
            if (line.rfind("🔁 ", 0) == 0 && arrow != std::string_view::npos)
                iso.emplace_back(line.substr(arrow + std::string_view(" → ").size()));
        });
        const std::unique_ptr<dialects::MillingGCodeCommand> block = engine->newCommand();
        int cursor = 0;
        for (int steps = 0; steps < maxSteps && cursor < static_cast<int>(lines.size()); ++steps) {
            modal.lineIndex = cursor;
            lookAhead.setCurrent(cursor);
            visited.push_back(cursor);
            engine->parseInto(lines[static_cast<std::size_t>(cursor)], *block);
            const MillingInterpreterResult r = engine->step(*block, machine, modal, &lookAhead);
            results.push_back(r);
            modal.pendingMotions.clear();
            if (r == MillingInterpreterResult::shouldStop || machine.hasErrorAlarm())
                break;
            if (modal.gotoLine) {
                cursor = *modal.gotoLine;
                modal.gotoLine.reset();
            } else {
                ++cursor;
            }
        }
        return *this;
    }

    // One line in MDI: no program behind, line index -1.
    MillingInterpreterResult mdi(std::string_view line)
    {
        core::ScopedLogSink sink([this](std::string_view text) {
            const std::size_t arrow = text.find(" → ");
            if (text.rfind("🔁 ", 0) == 0 && arrow != std::string_view::npos)
                iso.emplace_back(text.substr(arrow + std::string_view(" → ").size()));
        });
        const std::unique_ptr<dialects::MillingGCodeCommand> block = engine->newCommand();
        modal.lineIndex = -1;
        engine->parseInto(line, *block);
        return engine->step(*block, machine, modal, nullptr);
    }

    // The text of the first error alarm, empty without one.
    std::string errorText() const
    {
        for (const MillingEngineAlarm& a : machine.alarms)
            if (a.severity == MillingAlarmSeverity::error)
                return a.plainText.empty() ? a.messageKey : a.plainText;
        return {};
    }
    std::string errorCode() const
    {
        for (const MillingEngineAlarm& a : machine.alarms)
            if (a.severity == MillingAlarmSeverity::error)
                return a.code;
        return {};
    }
    // Program position of the tool (G54 only).
    cnc::Point3 work() const
    {
        const cnc::Point3 o = machine.offsets[0];
        return {machine.position.x - o.x, machine.position.y - o.y, machine.position.z - o.z};
    }

private:
    std::string m_text;
};

inline std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += (out.empty() ? "" : " | ") + line;
    return out;
}

// A program and every ISO line it runs, joined by " | ".
struct IsoCase {
    const char* program;
    const char* iso;
};

// Each program runs on a fresh engine (`prepare` sets the machine up first)
// without an alarm, into its ISO lines.
inline void expectIsoLines(cnc::EngineDialect dialect, std::span<const IsoCase> cases,
                           const std::function<void(DialectRun&)>& prepare = {})
{
    for (const IsoCase& c : cases) {
        SCOPED_TRACE(c.program);
        DialectRun run(dialect);
        if (prepare)
            prepare(run);
        run.run(c.program);
        EXPECT_EQ(run.errorText(), "");
        EXPECT_EQ(joined(run.iso), c.iso);
    }
}

inline void expectIsoLines(cnc::EngineDialect dialect, std::initializer_list<IsoCase> cases,
                           const std::function<void(DialectRun&)>& prepare = {})
{
    expectIsoLines(dialect, std::span<const IsoCase>(cases.begin(), cases.size()), prepare);
}

// A program the engine refuses: its alarm's text after the dialect's prefix
// and before " (riga n)", and n.
struct AlarmCase {
    const char* program;
    const char* message;
    int line;
};

// Each program stops at an error alarm of `code` whose text is `prefix`, the
// case's message and " (riga n)"; `more` checks the run further.
inline void expectAlarms(cnc::EngineDialect dialect, std::string_view code, std::string_view prefix,
                         std::span<const AlarmCase> cases,
                         const std::function<void(const DialectRun&, const AlarmCase&)>& more = {})
{
    for (const AlarmCase& c : cases) {
        SCOPED_TRACE(c.program);
        DialectRun run(dialect);
        run.run(c.program);
        EXPECT_EQ(run.errorCode(), code);
        EXPECT_EQ(run.errorText(),
                  std::string(prefix) + c.message + " (riga " + std::to_string(c.line) + ")");
        if (more)
            more(run, c);
    }
}

}  // namespace dorvilex::milling::testing
