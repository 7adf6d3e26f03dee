#include "app/lathe/panel/pages_screens/PanelPages.h"

#include "app/cnc/panel/JogKeysController.h"
#include "app/cnc/panel/Overrides.h"
#include "app/cnc/panel_screens/OverrideDial.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"
#include "app/lathe/panel/keyboard_screens/LatheJogHandwheel.h"
#include "app/lathe/panel/pages/MachineOverrides.h"
#include "app/lathe/panel/pages_screens/JogArea.h"
#include "app/lathe/panel/pages_screens/ProgramMonitor.h"
#include "app/lathe/panel/pages_screens/ProgramView.h"
#include "app/lathe/panel/screens/LatheControlPanel.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace dorvilex::lathe::pages {
namespace {

using cnc::PanelKey;
using panel_screens::KeyBinding;
using panel_screens::LatheControlPanel;
using panel_screens::PanelSlot;
namespace MonitorPage = panel::MonitorPage;

constexpr ui::Argb kWarningOrange = 0xFFFF9800;

// The caret after a cursor key, computed on the lines around it only: a
// program of 100,000 lines is not copied for one key press.
int caretAfter(const QTextCursor& cursor, CursorMove move)
{
    const QTextBlock block = cursor.block();
    QTextBlock first = block.previous().isValid() ? block.previous() : block;
    const QTextBlock last = block.next().isValid() ? block.next() : block;
    QString window;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        window += b.text();
        if (b == last)
            break;
        window += QLatin1Char('\n');
    }
    const int base = first.position();
    const int local = cursor.position() - base;
    // At the ends of the window the move stays inside it, as it does in the whole text.
    return base + moveCaret(window, local, move);
}

}  // namespace

PanelPages::PanelPages(LatheControlPanel& panel, LatheText text, Host host)
    : QObject(&panel), m_panel(panel), m_host(std::move(host))
{
    panel::LatheControlPanelController& c = panel.controller();
    m_monitor = new ProgramMonitor(text);
    MonitorHost mh;
    static_cast<MonitorTexts&>(mh) = m_host;
    mh.state = &c.machine();
    mh.runner = &c.runner();
    mh.onMonitorPageChanged = [&c](int page) {
        if (c.inputs().onMonitorPageChanged)
            c.inputs().onMonitorPageChanged(page);
    };
    mh.writeProgram = [&c](int channel, const QString& t) {
        const auto& write = channel == 2 ? c.inputs().writeProgram2 : c.inputs().writeProgram1;
        if (write)
            write(t.toStdString());
    };
    m_monitor->setHost(mh);
    panel.setSlotWidget(PanelSlot::monitor, m_monitor);

    m_view = new ProgramView(text, m_monitor->lines());
    m_view->onClose = [&c] { c.update([](panel::PanelState& p) { p.programView = false; }); };
    m_view->onEdited = mh.writeProgram;
    panel.setSlotWidget(PanelSlot::programView, m_view);

    auto* row = new cnc::OverrideRow;
    m_overrides = row;
    m_overrides->setObjectName(QStringLiteral("panelOverrides"));
    const cnc::OverrideScale* scales[] = {&cnc::spindleScale(), &cnc::feedScale(), &cnc::rapidScale()};
    for (int i = 0; i < 3; ++i) {
        m_dials[static_cast<std::size_t>(i)] = row->addDial(*scales[i]);
        m_dials[static_cast<std::size_t>(i)]->onChanged = [this, i](double v) { changeOverride(i, v); };
    }
    panel.setSlotWidget(PanelSlot::overrides, m_overrides);

    QPointer<PanelPages> self(this);
    m_jogKeys = std::make_unique<cnc::JogKeysController>(
        c, c.clock(),
        cnc::JogKeysController::Panel{
            .jogMode = [&c] { return c.state().jogMode; },
            .increment = [&c] { return c.state().jogIncrement; },
            .activeChannel = [&c] { return c.state().activeChannel; },
            .selectedAxis = [&c] { return c.state().selectedAxis.empty() ? 'Z' : c.state().selectedAxis[0]; },
            .shown = [&c, self] { return self && c.shown(); },
            .changed =
                [self] {
                    if (self && self->m_jog)
                        self->m_jog->refreshKeys();
                },
        });
    m_jog = new JogArea(*m_jogKeys);
    m_wheel = new keyboard_screens::LatheJogHandwheel(c.machine(), c.clock());
    m_wheel->setObjectName(QStringLiteral("panelJogWheel"));
    m_wheel->onWarning = [self](const QString& text) {
        if (self)
            ui::showTopToast(&self->m_panel, text, kWarningOrange, std::nullopt, core::Milliseconds(2000));
    };
    m_jog->setWheel(m_wheel);
    panel.setSlotWidget(PanelSlot::jogArea, m_jog);

    installKeys();
    auto follow = [self] {
        if (self)
            self->refresh();
    };
    m_subs.emplace_back(c, follow);
    m_subs.emplace_back(c.machine(), follow);
    m_subs.emplace_back(c.runner(), follow);
    refresh();
}

PanelPages::~PanelPages() = default;

void PanelPages::changeOverride(int which, double value)
{
    panel::LatheControlPanelController& c = m_panel.controller();
    // The panel first, then the machine, which notifies its listeners.
    c.update([which, value](panel::PanelState& p) {
        (which == 0 ? p.spindleOverride : which == 1 ? p.feedOverride : p.rapidOverride) = value;
    });
    if (which == 1)
        applyFeedOverride(c.machine(), value);
    else if (which == 2)
        applyRapidOverride(c.machine(), value);
}

void PanelPages::installKeys()
{
    panel::LatheControlPanelController& c = m_panel.controller();
    for (int i = 0; i < static_cast<int>(kAxisKeys.size()); ++i) {
        const char letter = kAxisKeys[static_cast<std::size_t>(i)];
        KeyBinding k;
        k.kind = cnc::PanelKey::Kind::plain;
        k.label = QString(QLatin1Char(letter));
        k.action = [&c, letter] { c.selectJogAxis(std::string(1, letter)); };
        auto key = [&c, letter] {
            const panel::PanelState& p = c.state();
            return axisKeyState(c.machine(), letter, p.jogMode, p.activeChannel,
                                p.selectedAxis.empty() ? 'Z' : p.selectedAxis[0]);
        };
        k.enabled = [key] { return key().enabled; };
        k.lit = [key] { return key().selected; };
        k.sound = [&c] {
            if (c.sounds().click)
                c.sounds().click();
        };
        m_panel.setKey(LatheControlPanel::axisRow, i, k);
    }
    auto arrow = [&](int row, int column, cnc::JogArrow a, CursorMove move) {
        KeyBinding k;
        k.kind = cnc::PanelKey::Kind::lamp;
        k.arrow = a;
        k.action = [this, move] { cursorKey(move); };
        k.enabled = [&c] { return c.machineReady(); };
        k.sound = [&c] {
            if (c.sounds().toggle)
                c.sounds().toggle();
        };
        m_panel.setKey(row, column, k);
    };
    arrow(LatheControlPanel::modeRow, 1, cnc::JogArrow::up, CursorMove::lineUp);
    arrow(LatheControlPanel::touchRow, 0, cnc::JogArrow::left, CursorMove::charLeft);
    arrow(LatheControlPanel::touchRow, 1, cnc::JogArrow::down, CursorMove::lineDown);
    arrow(LatheControlPanel::touchRow, 2, cnc::JogArrow::right, CursorMove::charRight);
}

QPlainTextEdit* PanelPages::editTarget() const
{
    const panel::LatheControlPanelController& c = m_panel.controller();
    const std::size_t i = c.state().activeChannel == 2 ? 1 : 0;
    if (!c.state().mdiMode && c.inputs().monitorPage != MonitorPage::mdi)
        return m_host.programEditors[i];
    if (QPlainTextEdit* mdi = m_host.mdiEditors[i])
        return mdi;
    return m_monitor->mdiField();
}

void PanelPages::cursorKey(CursorMove move)
{
    panel::LatheControlPanelController& c = m_panel.controller();
    const bool line = move == CursorMove::lineUp || move == CursorMove::lineDown;
    if (line && c.inputs().monitorPage == MonitorPage::program) {
        moveLineCursor(c.runner(), c.state().activeChannel, move == CursorMove::lineUp ? -1 : 1);
        refresh();
        return;
    }
    QPlainTextEdit* target = editTarget();
    if (!target)
        return;
    QTextCursor cursor = target->textCursor();
    cursor.setPosition(caretAfter(cursor, move));
    target->setTextCursor(cursor);
    refresh();
}

void PanelPages::refresh()
{
    // While the panel tears its children down nothing is left to show.
    if (!m_monitor || !m_view || !m_jog || !m_overrides)
        return;
    panel::LatheControlPanelController& c = m_panel.controller();
    const panel::PanelState& p = c.state();
    const ui::AppPalette palette = ui::paletteOf(&m_panel);
    m_monitor->setActiveChannel(p.activeChannel);
    m_monitor->setPage(c.inputs().monitorPage);
    m_monitor->setMdiRunning(p.mdiRunning);
    m_monitor->setLight(!palette.dark());
    m_monitor->refresh();

    if (p.programView) {
        const int ch = p.activeChannel == 2 ? 2 : 1;
        if (!m_viewShown)
            m_view->show(ch, c.inputs().monitorPage == MonitorPage::edit,
                         m_host.programEditors[static_cast<std::size_t>(ch - 1)]);
        m_view->refresh();
    }
    m_viewShown = p.programView;

    const double values[] = {p.spindleOverride, p.feedOverride, p.rapidOverride};
    for (int i = 0; i < 3; ++i) {
        m_dials[static_cast<std::size_t>(i)]->setValue(values[i]);
        m_dials[static_cast<std::size_t>(i)]->setColours(panelTextColour(palette), !palette.dark());
    }
    m_jog->setLook(palette, p.jogMode);
    if (m_wheel) {
        m_wheel->setAxis(p.selectedAxis.empty() ? std::string("Z") : p.selectedAxis);
        m_wheel->setStep(p.jogIncrement);
        m_wheel->setWheelEnabled(p.jogMode && c.machineReady());
        m_wheel->setChannel2Active(p.activeChannel == 2);
    }
}

}  // namespace dorvilex::lathe::pages
