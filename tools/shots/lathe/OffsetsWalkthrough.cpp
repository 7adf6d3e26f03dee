// A new user's road through the offsets: G54 and a tool's wear typed on the
// on-screen CNC keyboard, the handwheel turned, the lathe closed and opened
// again with both kept, as pictures.
//   offsets_walkthrough <out-dir> <lang> <light|dark>
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStatePersistence.h"
#include "app/lathe/offsets/LibrarySaves.h"
#include "app/lathe/offsets_screens/LatheOffsetsPage.h"
#include "app/lathe/panel/keyboard_screens/LatheCncKeyboard.h"
#include "app/lathe/panel/keyboard_screens/LatheJogHandwheel.h"
#include "app/lathe/workspace/ToolLibrary.h"
#include "app/ui/theme/ThemeProvider.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

using namespace dorvilex;
using namespace dorvilex::lathe;

namespace {

void settle(int ms = 150) { tools::settle(ms); }

void clickKey(keyboard_screens::LatheCncKeyboard& kb, const QString& label)
{
    const cnc::KeyLayout l = kb.model().layout();
    for (std::size_t r = 0; r < l.size(); ++r)
        for (std::size_t c = 0; c < l[r].size(); ++c)
            if (l[r][c].label == label) {
                const QPointF p = kb.keyRect(static_cast<int>(r), static_cast<int>(c)).center();
                QMouseEvent down(QEvent::MouseButtonPress, p, kb.mapToGlobal(p), Qt::LeftButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&kb, &down);
                QMouseEvent up(QEvent::MouseButtonRelease, p, kb.mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                               Qt::NoModifier);
                QApplication::sendEvent(&kb, &up);
                settle(40);
                return;
            }
    std::fprintf(stderr, "no key %s\n", qPrintable(label));
}

// One opening of the lathe: the machine from the stored state and library.
struct Session {
    LatheState state{core::defaultScheduler()};
    workspace::ToolLibraries libraries;
    LatheStatePersistence persistence;
    std::unique_ptr<offsets::LibrarySaves> saves;
    QWidget frame;
    offsets_screens::LatheOffsetsPage* page = nullptr;
    keyboard_screens::LatheCncKeyboard* keyboard = nullptr;
    keyboard_screens::LatheJogHandwheel* wheel = nullptr;

    Session(core::PreferencesStore& prefs, const core::Folders& folders, ui::ThemeProvider& theme, bool dark,
            Qt::LayoutDirection direction, bool first)
        : libraries(state, folders, core::defaultScheduler()), persistence(prefs, core::defaultScheduler())
    {
        libraries.installWriter();
        if (first) {
            loadTwoAxisDemo(state, true);
        } else {
            persistence.restore(state);
            libraries.loadLibrary(1);
        }
        persistence.attach(state);
        state.guarding.setMainPower(true);
        // Away from the travel limits, so that the wheel's steps are whole.
        state.motion.setToolPosition(Point3{100.0, 0.0, -500.0});
        saves = std::make_unique<offsets::LibrarySaves>([this](int t) { return libraries.saveLibrary(t); },
                                                        core::defaultScheduler());
        tools::dressAsRoot(frame, theme, dark, direction);
        auto* row = new QHBoxLayout(&frame);
        offsets::LibrarySaves* s = saves.get();
        page = new offsets_screens::LatheOffsetsPage(
            state, [s](int t) { s->request(t); }, &frame);
        row->addWidget(page, 3);
        auto* right = new QVBoxLayout;
        wheel = new keyboard_screens::LatheJogHandwheel(state, core::defaultScheduler(), &frame);
        wheel->setFixedSize(200, 200);
        wheel->setAxis("X");
        wheel->setStep(0.01);
        right->addWidget(wheel, 0, Qt::AlignHCenter);
        keyboard = new keyboard_screens::LatheCncKeyboard(
            core::defaultScheduler(), [](const std::string& t) { cnc::sendToFocusWidget(t); }, [] {},
            [](const QString&) {}, &frame);
        keyboard->setFixedHeight(keyboard->sizeHint().height());
        right->addWidget(keyboard);
        right->addStretch(1);
        row->addLayout(right, 2);
        frame.resize(1280, 760);
        frame.show();
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        settle(300);
    }
    ~Session()
    {
        // Closing the lathe: what the workspace does when it goes.
        saves.reset();
        persistence.flush();
        persistence.save(state);
        persistence.detach();
    }
    void shot(const QString& path)
    {
        settle(200);
        frame.grab().save(path);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    const QString& out = app.args.out;
    const bool dark = app.args.dark();
    tools::ShotHome home(app.args, {.applyDirection = true});
    const core::Folders& folders = home.folders();
    // The sessions' own store, read again by the second one as after a restart.
    const QString prefsFile = home.filePath("prefs.json");
    core::LocalizationProvider& i18n = home.l10n();
    const QString suffix = app.args.suffix();

    {
        core::PreferencesStore store(prefsFile, core::defaultScheduler());
        core::ScopedPreferences prefs(store);
        ui::ThemeProvider theme(store);
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        Session s(store, folders, theme, dark, i18n.layoutDirection(), true);
        // G54 Z typed on the CNC keyboard, key by key.
        offsets_screens::OffsetEntry* z = s.page->entry("G54_Z");
        z->setFocus(Qt::MouseFocusReason);
        z->selectAll();
        settle(50);
        for (const char* k : {"-", "1", "2", ".", "5"})
            clickKey(*s.keyboard, QString::fromLatin1(k));
        s.shot(out + "/1_g54_typing_" + suffix + ".png");
        clickKey(*s.keyboard, QStringLiteral("INSERT"));
        // The wear of T01 on the tool tab.
        s.page->showTab(1);
        settle(100);
        offsets_screens::OffsetEntry* x = s.page->entry("C1_T1_X");
        const std::string before = x->text().toStdString();
        x->setFocus(Qt::MouseFocusReason);
        x->selectAll();
        settle(50);
        const double total = std::stod(before) - 0.5;
        const QString typed = QString::number(total, 'f', 1);
        for (QChar c : typed)
            clickKey(*s.keyboard, QString(c));
        s.shot(out + "/2_tool_wear_typing_" + suffix + ".png");
        clickKey(*s.keyboard, QStringLiteral("INSERT"));
        // The handwheel: 40 pixels up on X.
        const double x0 = s.state.toolPosition(1).x;
        s.wheel->dragStart(QPointF(100, 120));
        for (int i = 1; i <= 4; ++i) {
            settle(20);
            s.wheel->dragUpdate(QPointF(100, 120 - 10 * i));
        }
        s.shot(out + "/3_handwheel_" + suffix + ".png");
        s.wheel->dragEnd();
        std::printf("handwheel X %.3f -> %.3f\n", x0, s.state.toolPosition(1).x);
        s.keyboard->setWordEditMode(true);
        for (const char* k : {"G", "0", "1"})
            clickKey(*s.keyboard, QString::fromLatin1(k));
        s.shot(out + "/4_keyboard_word_edit_" + suffix + ".png");
        std::printf("typed: G54 Z %.3f, T01 offsetX %.3f (entry %s)\n",
                    s.state.rig(1).workOffsets.offsets()[0].offset.z,
                    s.state.toolTable.turret(1).tools()[0].offsetX, typed.toUtf8().constData());
        s.page->showTab(0);
        settle(50);
    }
    // The session's store has written its file on going.
    {
        core::PreferencesStore store(prefsFile, core::defaultScheduler());
        store.load();
        core::ScopedPreferences prefs(store);
        ui::ThemeProvider theme(store);
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        Session s(store, folders, theme, dark, i18n.layoutDirection(), false);
        s.shot(out + "/5_after_restart_work_" + suffix + ".png");
        s.page->showTab(1);
        s.shot(out + "/6_after_restart_tools_" + suffix + ".png");
        std::printf(
            "after restart: G54 Z %.3f, T01 offsetX %.3f\n", s.state.rig(1).workOffsets.offsets()[0].offset.z,
            s.state.toolTable.turret(1).tools().empty() ? 0.0
                                                        : s.state.toolTable.turret(1).tools()[0].offsetX);
    }
    return 0;
}
