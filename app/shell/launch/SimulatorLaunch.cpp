/*
 * Carries a request for a machine's simulator from the click to the pushed page. A launch builds a
 * plan whose page is made only at the end; the plan passes an optional gate, then a question if
 * another simulator is open, and only then are the opening reported, the page built and the route
 * pushed on the root navigator. A shared counter of open simulators, raised at the push and
 * lowered when a page is destroyed, decides both whether to ask and which routes to remove.
 * Machines must be registered first, as launches of unknown ones do nothing.
 */
#include "app/shell/launch/SimulatorLaunch.h"

#include "app/core/analytics/Analytics.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/HeaderHooks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace dorvilex::shell {
namespace {

QString text(const char* key) { return core::tr(QString::fromLatin1(key)); }

// A question with two answers over the navigator of `view`; no answer when
// the barrier closes it.
void ask(QWidget* view, const QString& objectName, const QString& glyph, const QString& title,
         const QString& body, const QString& no, const QString& yes, std::function<void(bool)> answer)
{
    // Without a view or a navigator around it no dialog appears and `answer` is never called, so a
    // caller must not wait for a reply.
    ui::Navigator* nav = view ? ui::Navigator::of(view) : nullptr;
    if (!nav)
        return;
    auto* dialog = new QFrame;
    dialog->setObjectName(objectName);
    dialog->setMinimumWidth(380);
    const ui::ThemeColors& colors = ui::themeColors(ui::isDarkView(view));
    // The object name is also the style selector, so it has to be a valid identifier. The selector
    // keeps the background and the rounded corners on the frame itself and off its child widgets.
    dialog->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border-radius: 16px; } #%1 QLabel { color: %3; }")
            .arg(objectName, colors.surface.name(), colors.onSurface.name()));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(glyph, dialog);
    icon->setStyleSheet(QStringLiteral("color: #F39C12; font-size: 32px;"));
    head->addWidget(icon);
    auto* heading = new QLabel(title, dialog);
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    head->addWidget(heading, 1);
    column->addLayout(head);
    auto* message = new QLabel(body, dialog);
    // The body may contain a machine's name; as plain text, any markup in it is shown literally.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    column->addWidget(message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* stay = new QPushButton(no, dialog);
    stay->setObjectName(QStringLiteral("answerNo"));
    stay->setProperty("textButton", true);
    auto* go = new QPushButton(yes, dialog);
    go->setObjectName(QStringLiteral("answerYes"));
    go->setProperty("raised", true);
    buttons->addWidget(stay);
    buttons->addWidget(go);
    column->addLayout(buttons);
    // `finish` is copied into both button connections. The shared pointer lets the copies use one
    // answer, so whichever button comes first empties it for the other.
    auto reply = std::make_shared<std::function<void(bool)>>(std::move(answer));
    // The dialog is popped before the answer runs, so an answer that pushes a page or pops to the
    // first one finds the navigator without it. It is popped only while on top, so a page above it
    // is not removed by mistake. A second click finds the answer already taken and calls nothing.
    auto finish = [dialog, reply](bool value) {
        if (ui::Navigator* n = ui::Navigator::of(dialog); n && n->topPage() == dialog)
            n->pop();
        if (auto f = std::exchange(*reply, nullptr))
            f(value);
    };
    QObject::connect(stay, &QPushButton::clicked, dialog, [finish] { finish(false); });
    QObject::connect(go, &QPushButton::clicked, dialog, [finish] { finish(true); });
    nav->pushModal(dialog, objectName, ui::ModalOptions{0, false, true, title});
}

}  // namespace

SimulatorLauncher::SimulatorLauncher(core::Scheduler& clock, core::CrashReporting* crash,
                                     core::Analytics* analytics)
    : m_clock(clock), m_crash(crash), m_analytics(analytics)
{
    // The default question. The name is looked up when the question is asked, so it follows the
    // language of that moment. It names the machine about to open, not the one being left.
    m_switch = [this](QWidget* view, cnc::MachineKind machine, std::function<void(bool)> answer) {
        showSwitchMachineDialog(view, displayName(machine), std::move(answer));
    };
}

// Registers a machine or replaces its registration. The route is optional, but one that is given
// is kept by address and has to live as long as launches can happen.
void SimulatorLauncher::addMachine(cnc::MachineKind machine, ui::SimulatorEntry entry,
                                   ui::SimulatorRoute* route)
{
    if (route) {
        setRoute(machine, *route);
        if (m_tools)
            m_tools->addSimulator(*route, entry.infoWindow);
    }
    // A machine registered again keeps one entry, under its new id.
    if (const ui::SimulatorEntry* before = entryOf(machine); before && before->entryId != entry.entryId)
        std::erase_if(ui::headerHooks().simulators,
                      [&](const ui::HeaderHooks::Simulator& s) { return s.id == before->entryId; });
    // Captures the machine and not the entry, so a click on the header uses whatever entry is
    // registered by then.
    ui::headerHooks().addSimulator({entry.entryId, entry.labelKey, entry.iconAsset, entry.featureOpened,
                                    [this, machine](QWidget* view) { launch(view, machine); }});
    // Stored last: the lines above still read `entry`, and the old id could be found only while
    // the old entry was in the map. A machine registered as "a" and then as "b" thus has "a"
    // removed from the header before "b" is added.
    m_entries[machine] = std::move(entry);
}

// Null for an unregistered machine. The pointer leads into m_entries, so registering the machine
// again changes what it shows.
const ui::SimulatorEntry* SimulatorLauncher::entryOf(cnc::MachineKind machine) const
{
    const auto it = m_entries.find(machine);
    return it != m_entries.end() ? &it->second : nullptr;
}

// Searches the entries one by one; if two machines shared an id, the first in map order would be
// returned.
std::optional<cnc::MachineKind> SimulatorLauncher::machineOf(const QString& entryId) const
{
    for (const auto& [machine, entry] : m_entries)
        if (entry.entryId == entryId)
            return machine;
    return std::nullopt;
}

QString SimulatorLauncher::displayName(cnc::MachineKind machine) const
{
    const ui::SimulatorEntry* entry = entryOf(machine);
    return entry ? core::tr(entry->nameKey) : QString();
}

// Builds the plan for a launch without a chosen control. The empty brand is what marks it: run()
// then resets the program library instead of setting a control, and leaves the usage count alone.
SimulatorLauncher::Plan SimulatorLauncher::standardPlan(cnc::MachineKind machine,
                                                        const ui::SimulatorEntry& entry) const
{
    Plan plan{
        machine, std::nullopt, entry.standardControl, entry.standardMachine, QStringLiteral("standalone"), {},
        {}};
    auto it = m_pages.find(machine);
    // The builder is copied into the plan, so a route set while the gate or the question is
    // pending does not affect this launch. An empty builder gives the placeholder page.
    PageBuilder builder = it != m_pages.end() ? it->second : PageBuilder{};
    core::Scheduler* clock = &m_clock;
    plan.page = [builder, name = displayName(machine), clock] {
        return builder ? builder() : simulatorPlaceholderPage(name, *clock);
    };
    return plan;
}

void SimulatorLauncher::launch(QWidget* view, cnc::MachineKind machine)
{
    if (const ui::SimulatorEntry* entry = entryOf(machine))
        gate(view, standardPlan(machine, *entry));
}

// Fills three maps from one route: the standard page, the configured page and the scope that run()
// wraps around either. Each lambda holds only the route's address.
void SimulatorLauncher::setRoute(cnc::MachineKind machine, ui::SimulatorRoute& route)
{
    ui::SimulatorRoute* r = &route;
    m_pages[machine] = [r] { return r->createPage(std::nullopt); };
    m_routeScopes[machine] = [r](QWidget* page) { return r->wrapInModelScope(page); };
    m_configuredPages[machine] = [r](const ui::SimulatorControl& c) { return r->createPage(c); };
}

void SimulatorLauncher::launchConfigured(QWidget* view, cnc::MachineKind machine,
                                         ui::SimulatorControl control, QString mode)
{
    const ui::SimulatorEntry* entry = entryOf(machine);
    if (!entry)
        return;
    Plan plan{machine, control.brand, control.control, control.brand, std::move(mode), {}, {}};
    // A line "open %1/%2" with brand FANUC and control 0i becomes "open FANUC/0i". An empty
    // template leaves the plan's line empty, and run() then logs nothing.
    if (!entry->configuredLogLine.isEmpty())
        plan.logLine = entry->configuredLogLine.arg(control.brand, control.control);
    const auto it = m_configuredPages.find(machine);
    ConfiguredPageBuilder builder = it != m_configuredPages.end() ? it->second : ConfiguredPageBuilder{};
    core::Scheduler* clock = &m_clock;
    // The control is captured by value, since the page is built only after the gate and the
    // question. Without a builder the placeholder shows brand and control under the machine's
    // name.
    plan.page = [builder, name = displayName(machine), control, clock] {
        return builder ? builder(control)
                       : simulatorPlaceholderPage(name, *clock,
                                                  control.brand + QStringLiteral(" · ") + control.control);
    };
    gate(view, std::move(plan));
}

void SimulatorLauncher::gate(QWidget* view, Plan plan)
{
    if (!view)
        return;
    // The gate may call back much later, when the view is gone; the launch is then dropped.
    QPointer<QWidget> guard = view;
    const cnc::MachineKind machine = plan.machine;
    auto action = [this, guard, plan = std::move(plan)] {
        if (guard)
            run(guard, plan);
    };
    // With a gate set, the launch goes on only if the gate calls `action`; not calling it cancels
    // the launch. `action` holds this launcher by plain pointer, so the launcher must still exist
    // at that time.
    if (m_gate)
        m_gate(view, machine, action);
    else
        action();
}

void SimulatorLauncher::run(QWidget* view, Plan plan)
{
    QPointer<QWidget> guard = view;
    auto go = [this, guard, plan = std::move(plan)](bool yes) {
        if (!yes || !guard)
            return;
        const cnc::MachineKind machine = plan.machine;
        // Looked up again, because the machine may have been registered anew while the question
        // was open.
        const ui::SimulatorEntry* entry = entryOf(machine);
        if (!entry)
            return;
        if (!plan.logLine.isEmpty())
            core::debugLog(plan.logLine.toStdString());
        // Remembers which opening set the crash context. When a simulator is replaced, setModule()
        // for the new one runs before the old page is destroyed; the old page then passes its own
        // number to resetContext(), which can so tell the two apart.
        int generation = 0;
        if (m_crash) {
            generation = m_crash->setModule(entry->crashModule);
            m_crash->breadcrumb(entry->breadcrumb + QStringLiteral(".open"));
            m_crash->setMachineContext(plan.control, plan.machineText);
        }
        // Machines without an analytics name are not reported. The dialect stays empty for a
        // standard launch or when the entry has no function to find it.
        if (m_analytics && !entry->analyticsMachine.isEmpty()) {
            std::optional<QString> dialect;
            if (plan.brand && entry->engineDialect)
                dialect = entry->engineDialect(*plan.brand, plan.control);
            m_analytics->trackSimulatorOpened(plan.brand, plan.control, dialect, entry->analyticsMachine,
                                              plan.mode);
        }
        // Done before the page is built, so the library is already on the right control when the
        // page is created. Either callback may be unset and is then skipped.
        if (entry->followsProgramLibrary) {
            if (!plan.brand && m_library.resetToStandard)
                m_library.resetToStandard();
            else if (plan.brand && m_library.setControl)
                m_library.setControl(*plan.brand, plan.control);
        }
        // Launches from a control's codes are counted per machine; the count is not waited for.
        if (plan.brand && m_preferences && !entry->usageKey.isEmpty())
            m_preferences->setInt(entry->usageKey, m_preferences->getInt(entry->usageKey).value_or(0) + 1);
        // Copied out for the closing callback, which runs when the page is destroyed and must
        // depend neither on the launcher nor on the entry.
        core::CrashReporting* crash = m_crash;
        const QString close = entry->breadcrumb + QStringLiteral(".close");
        // The builder may return null; the scope is then skipped and pushSimulatorRoute() pushes
        // nothing. Otherwise the wrapped page is the one that is pushed, counted and guarded
        // against back requests.
        QWidget* page = plan.page();
        if (page)
            if (const auto scope = m_routeScopes.find(machine); scope != m_routeScopes.end() && scope->second)
                page = scope->second(page);
        pushSimulatorRoute(guard, page, [crash, generation, close] {
            if (crash) {
                crash->resetContext(generation);
                crash->breadcrumb(close);
            }
        });
        // The push can remove the route that holds the view, for example when the launch came from
        // inside the replaced simulator, so the guard is tested once more.
        if (m_onOpened && guard)
            m_onOpened(guard);
    };
    // Only a simulator that is open can be replaced, so only then is there a question.
    if (*m_open > 0 && m_switch)
        m_switch(view, plan.machine, go);
    else
        go(true);
}

void SimulatorLauncher::pushSimulatorRoute(QWidget* view, QWidget* page, std::function<void()> closed)
{
    ui::Navigator* nav = view ? ui::Navigator::rootOf(view) : nullptr;
    // The page has no other owner yet, so it is deleted here when it cannot be pushed. Nothing has
    // been counted or connected at this point, and `closed` is not called.
    if (!nav || !page) {
        delete page;
        return;
    }
    // Read before the count goes up: afterwards it would be true even for the first simulator.
    const bool wasOpen = *m_open > 0;
    ++*m_open;
    // Back requests never pop a simulator: they ask first.
    auto* scope = new ui::PopScope(page, false);
    QPointer<QWidget> guardPage = page;
    // `popped` is false when the scope refused a back request, and only then is the question
    // asked. The page is held weakly, because the scope is attached to it and must not keep a
    // dangling pointer.
    scope->onPopInvoked = [guardPage](bool popped) {
        if (!popped && guardPage)
            confirmLeaveToHome(guardPage);
    };
    // Tied to the page's destruction, this covers each way it can go: leaving, being replaced, or
    // the navigator itself being deleted. The callback shares the counter and does not touch the
    // launcher, which may be gone by then.
    std::shared_ptr<int> open = m_open;
    QObject::connect(page, &QObject::destroyed, [open, closed] {
        if (*open > 0)
            --*open;
        if (closed)
            closed();
    });
    // Shared because the predicate is passed on as a function object that may be copied; all
    // copies must see the same flag.
    auto found = std::make_shared<bool>(false);
    QPointer<ui::Navigator> guardNav = nav;
    // Routes are removed from the top until the predicate returns true. With no simulator open it
    // does so at once, and nothing goes. Otherwise everything above the old simulator goes, then
    // the simulator itself, and the route beneath it stays: home, codes, simulator, dialog becomes
    // home, codes, new simulator.
    nav->pushAndRemoveUntil(page, QString::fromLatin1(kRouteName),
                            [wasOpen, found, guardNav](const ui::RouteInfo& r) {
                                if (!wasOpen)
                                    return true;
                                if (r.name == QLatin1String(kRouteName)) {
                                    *found = true;
                                    return false;
                                }
                                if (*found)
                                    return true;
                                // Stops at the bottom route if no simulator route was met, so the
                                // first page stays in place.
                                return guardNav && guardNav->indexOfRouteHolding(r.page) == 0;
                            });
}

// Staying answers false and leaving answers true; run() opens the new simulator only on true.
void showSwitchMachineDialog(QWidget* view, const QString& machineName, std::function<void(bool)> answer)
{
    ask(view, QStringLiteral("switchMachineDialog"), QStringLiteral("⇄"), text("ui.sw_title"),
        core::tr("ui.sw_body", {{"machine", machineName}}), text("ui.sw_stay"), text("ui.sw_leave"),
        std::move(answer));
}

void confirmLeaveToHome(QWidget* view)
{
    QPointer<QWidget> guard = view;
    ask(view, QStringLiteral("leaveSimulatorDialog"), QStringLiteral("⚠"), text("ui.sim_leaveTitle"),
        text("ui.sim_leaveBody"), text("ui.sw_stay"), text("ui.sim_leave"), [guard](bool leave) {
            if (!leave || !guard)
                return;
            // Goes straight to the first page, dropping all routes above it. maybePop() would be
            // another back request and bring the same question up again.
            if (ui::Navigator* root = ui::Navigator::rootOf(guard))
                root->popToFirst();
        });
}

namespace {

// The placeholder's ground and texts in the theme's own colours, redone when
// the theme changes: inherited colours left it dark on dark.
class PlaceholderContent final : public QWidget {
public:
    PlaceholderContent()
    {
        setObjectName(QStringLiteral("simulatorPlaceholder"));
        // A QWidget subclass paints a style sheet background only with this attribute. The object
        // name above must match the selector in restyle().
        setAttribute(Qt::WA_StyledBackground);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // Styled on showing and not in the constructor, where the widget has no place in a window
        // yet from which to tell dark from light.
        restyle();
        QWidget::showEvent(event);
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            restyle();
        QWidget::changeEvent(event);
    }

private:
    void restyle()
    {
        const bool dark = ui::isDarkView(this);
        // An unset value means not styled yet, so the first call always applies the colours, for
        // the light theme too.
        if (m_styled && *m_styled == dark)
            return;
        // Set before the style sheet, because setStyleSheet() can itself cause a palette change
        // and lead back here; the test above then ends the second call.
        m_styled = dark;
        const ui::ThemeColors& c = ui::themeColors(dark);
        setStyleSheet(QStringLiteral("#simulatorPlaceholder { background: %1; }"
                                     " #simulatorPlaceholder QLabel { color: %2; background: transparent; }")
                          .arg(c.pageBackground.name(), c.onSurface.name()));
    }
    std::optional<bool> m_styled;
};

}  // namespace

// Stands in for machines without a page builder. An empty controller leaves out the second line.
// The page is returned without a parent, and the caller has to push or delete it.
QWidget* simulatorPlaceholderPage(const QString& machineName, core::Scheduler& clock,
                                  const QString& controller)
{
    auto* content = new PlaceholderContent;
    auto* column = new QVBoxLayout(content);
    column->addStretch(1);
    // A centred line of plain text under the name tests find it by.
    const auto centred = [content](const QString& value, const QString& objectName) {
        auto* label = new QLabel(value, content);
        label->setObjectName(objectName);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    QLabel* name = centred(machineName, QStringLiteral("simulatorName"));
    name->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: 800;"));
    column->addWidget(name);
    if (!controller.isEmpty()) {
        QLabel* configured = centred(controller, QStringLiteral("simulatorController"));
        configured->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
        column->addWidget(configured);
    }
    QLabel* note = centred(text("ui.sim_pageSoon"), QStringLiteral("simulatorNote"));
    note->setWordWrap(true);
    column->addWidget(note);
    auto* back = new QPushButton(text("ui.sim_backHome"), content);
    back->setObjectName(QStringLiteral("simulatorBack"));
    // A back request, so the simulator's scope asks before leaving.
    QObject::connect(back, &QPushButton::clicked, content, [content] {
        // Simulators are pushed on the root navigator, so the request has to go there and not to a
        // nearer one.
        if (ui::Navigator* nav = ui::Navigator::rootOf(content))
            nav->maybePop();
    });
    column->addWidget(back, 0, Qt::AlignHCenter);
    // One part of the free height is above and two are below: with 300 pixels to spare the block
    // starts 100 pixels down.
    column->addStretch(2);
    auto* page = new ui::CncPage({machineName, false, nullptr, {}, {}}, content, clock);
    page->setObjectName(QStringLiteral("simulatorPage"));
    return page;
}

}  // namespace dorvilex::shell
