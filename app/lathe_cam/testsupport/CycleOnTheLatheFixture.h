#pragma once

// A work-cycle generator as the lathe's user meets it: the lathe's route as
// the launcher builds it, its workspace started and shown, the panel's
// import key, the tiles of the dialogs it opens, a program run to its end.

#include "app/core/crash/CrashReporting.h"
#include "app/lathe/machine/LatheServices.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/PanelTiles.h"
#include "app/lathe/panel/files_screens/ProgramDialogs.h"
#include "app/lathe/panel/screens/LatheControlPanel.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheRouteScope.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace dorvilex::lathe_cam::test_support {

struct CycleOnTheLatheFixture : viewer::testing::ViewerFixture {
    dorvilex::testing::TempHome home;
    core::CrashReporting reporter{clock};
    core::Services services = dorvilex::testing::servicesOver(clock, store, reporter);
    QWidget root;
    ui::Navigator* nav = nullptr;
    lathe::screens::DesktopLatheScreen* screen = nullptr;

    // `wire` sets the generators into the panel as the application does.
    explicit CycleOnTheLatheFixture(const std::function<void(lathe::screens::LathePanelServices&)>& wire)
    {
        lathe::screens::LathePanelServices panel;
        wire(panel);
        auto* layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new ui::Navigator(QStringLiteral("test"), &root);
        layout->addWidget(nav);
        new ui::RootOverlay(&root, clock);
        // The lathe's route as the launcher builds it: its own state and stock model.
        auto* hold = new QWidget;
        QWidget* route = lathe::latheRouteScope(hold, clock, store, lathe::latheServices(services));
        nav->replace(route);
        screen = new lathe::screens::DesktopLatheScreen(services, context, std::nullopt, {}, hold);
        new QVBoxLayout(hold);
        hold->layout()->addWidget(screen);
        screen->setPanelServices(std::move(panel));
        root.resize(1400, 900);
    }

    void pump()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    template <typename T>
    T* top() const
    {
        return qobject_cast<T*>(nav->topPage());
    }
    // The workspace started and shown, its operator panel built.
    bool start()
    {
        screen->startUp();
        root.show();
        pump();
        return screen->started() && screen->controlPanel();
    }
    // The panel toolbar's IMPRT key.
    void importKey()
    {
        screen->controlPanel()->key(lathe::panel_screens::LatheControlPanel::toolbarRow, 1)->click();
        pump();
    }
    // The tile of the dialog on top whose title is that key.
    bool clickTile(const char* key) { return clickTile(QString::fromLatin1(key)); }
    bool clickTile(const QString& title)
    {
        for (auto* tile : nav->topPage()->findChildren<lathe::panel::PanelTile*>())
            for (auto* label : tile->findChildren<QLabel*>())
                if (label->text() == title) {
                    emit tile->clicked();
                    pump();
                    return true;
                }
        return false;
    }
    // The generator behind the work cycles' tile titled `tile`, opened from
    // the IMPRT key; none when a step on the way is missing.
    template <typename Screen>
    Screen* openWorkCycle(const char* tile)
    {
        importKey();
        if (!top<lathe::panel::ImportMenu>() || !clickTile("lathe.mc_cycles")
            || !top<lathe::panel::WorkCyclesDialog>() || !clickTile(tile))
            return nullptr;
        return top<Screen>();
    }
    // The machine an example program sets up, chosen from the IMPRT key.
    bool loadExample(std::string_view file)
    {
        importKey();
        if (!clickTile("lathe.controls_examplesOption"))
            return false;
        for (const lathe::panel::ExampleProgram& example : lathe::panel::examplePrograms())
            if (std::string_view(example.file) == file)
                return clickTile(lathe::panel::exampleTitle(example, lathe::panel::currentTranslations()));
        return false;
    }
    // Channel 1's program editor.
    QPlainTextEdit* editor1() const
    {
        return screen->findChild<QPlainTextEdit*>(QStringLiteral("programEditor1"));
    }
    // The generator `Screen` gone from the top, channel 1 holding `program`
    // and the toast saying `loadedKey`.
    template <typename Screen>
    ::testing::AssertionResult handedToChannelOne(const QString& program, const char* loadedKey) const
    {
        if (top<Screen>())
            return ::testing::AssertionFailure() << "the generator is still open";
        const QPlainTextEdit* editor = editor1();
        if (!editor)
            return ::testing::AssertionFailure() << "channel 1 has no program editor";
        if (editor->toPlainText() != program)
            return ::testing::AssertionFailure() << "channel 1 holds\n"
                                                 << editor->toPlainText().toStdString();
        const auto* toast = ui::TopToastEntry::current();
        if (!toast)
            return ::testing::AssertionFailure() << "no toast";
        if (toast->message() != QString::fromLatin1(loadedKey))
            return ::testing::AssertionFailure() << "the toast says " << toast->message().toStdString();
        return ::testing::AssertionSuccess();
    }
    // Channel 1's program loaded with MEM and run to its end, as the
    // operator starts it; what it stopped on otherwise.
    ::testing::AssertionResult runToTheEnd()
    {
        screen->latheState()->guarding.setMainPower(true);
        screen->memLoad();
        screen->cycleStart();
        for (int i = 0; i < 200'000 && screen->runner()->state() != lathe::ExecutionState::completed; ++i)
            clock.advance(core::Milliseconds(20));
        if (screen->runner()->state() != lathe::ExecutionState::completed)
            return ::testing::AssertionFailure() << "the program did not complete";
        for (const lathe::LatheAlarm& alarm : screen->latheState()->status.alarms())
            return ::testing::AssertionFailure() << "alarm " << alarm.displayCode();
        return ::testing::AssertionSuccess();
    }
};

}  // namespace dorvilex::lathe_cam::test_support
