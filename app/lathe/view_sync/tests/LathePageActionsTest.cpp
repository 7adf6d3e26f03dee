/*
 * Drives the page-action parser with literal URLs and checks which callback each one runs, which
 * value it leaves behind and what the function returns. A recorder turns callbacks into text
 * lines, so a row of a table can state the expected effect as one string. The value holder is
 * passed in beside the callbacks and updated before they run, which a separate test proves by
 * reading it from inside a callback. The last test checks the order and the shared messages of the
 * text table handed to the viewer.
 */
#include "app/lathe/view_sync/LathePageActions.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace dorvilex::lathe;

namespace {

// Records every callback as one line of text.
struct Recorder {
    QStringList calls;
    // The callbacks keep a pointer to this recorder, so it has to outlive them and stay where it
    // is while they are in use.
    LatheActionCallbacks callbacks()
    {
        LatheActionCallbacks c;
        auto rec = [this](const QString& s) { calls << s; };
        c.onTool = [rec](int n) { rec(QStringLiteral("tool %1").arg(n)); };
        c.onTurret2Tool = [rec](int n) { rec(QStringLiteral("turret2 %1").arg(n)); };
        c.onSpindle = [rec](int n) { rec(QStringLiteral("spindle %1").arg(n)); };
        c.onSpindleDir = [rec](int n) { rec(QStringLiteral("spindledir %1").arg(n)); };
        c.onChuck = [rec](bool b) { rec(QStringLiteral("chuck %1").arg(b)); };
        c.onChuck2 = [rec](bool b) { rec(QStringLiteral("chuck2 %1").arg(b)); };
        c.onDoors = [rec](bool b) { rec(QStringLiteral("doors %1").arg(b)); };
        c.onCoolant = [rec](bool b) { rec(QStringLiteral("coolant %1").arg(b)); };
        c.onLiveToolDir = [rec](bool b) { rec(QStringLiteral("livetooldir %1").arg(b)); };
        c.onChuckGap = [rec](double d) { rec(QStringLiteral("gap %1").arg(d)); };
        c.onHudHeight = [rec](double d) { rec(QStringLiteral("hud %1").arg(d)); };
        c.onLiveTool = [rec](int n) { rec(QStringLiteral("livetool %1").arg(n)); };
        c.onToolCollision = [rec](int t, int ch) { rec(QStringLiteral("collision %1 %2").arg(t).arg(ch)); };
        c.onAlarmFreeze = [rec](double a, double b) { rec(QStringLiteral("freeze %1 %2").arg(a).arg(b)); };
        c.onAlarmUnfreeze = [rec] { rec(QStringLiteral("unfreeze")); };
        c.onGlbReady = [rec] { rec(QStringLiteral("glb")); };
        c.onMeasure = [rec](const QString& s) { rec(QStringLiteral("measure ") + s); };
        c.onMachineControl = [rec](const QString& s) { rec(QStringLiteral("machine ") + s); };
        return c;
    }
};

}  // namespace

TEST(LatheAction, EachUrlReachesItsCallbackOrNothing)
{
    // Malformed numbers run nothing for a tool but count as 0 for a chuck. Direction is reduced to
    // its sign, with -3 giving -1 and 0 giving 1. A missing or unreadable second part of
    // toolcollision falls back to channel 1.
    struct Case {
        const char* url;
        const char* expected;  // "" when nothing runs
    } cases[] = {
        {"lathe-action://tool/7", "tool 7"},
        {"lathe-action://tool/abc", ""},
        {"lathe-action://turret2/3", "turret2 3"},
        {"lathe-action://spindle/1500", "spindle 1500"},
        {"lathe-action://spindle2/800", ""},
        {"lathe-action://spindledir/-3", "spindledir -1"},
        {"lathe-action://spindledir/0", "spindledir 1"},
        {"lathe-action://chuck/1", "chuck 1"},
        {"lathe-action://chuck/0", "chuck 0"},
        {"lathe-action://chuck/x", "chuck 0"},
        {"lathe-action://chuck2/1", "chuck2 1"},
        {"lathe-action://doors/1", "doors 1"},
        {"lathe-action://chuck-gap/12.5", "gap 12.5"},
        {"lathe-action://chuck-gap/0", ""},
        {"lathe-action://hudheight/0", "hud 0"},
        {"lathe-action://hudheight/-1", ""},
        {"lathe-action://toolcollision/7", "collision 7 1"},
        {"lathe-action://toolcollision/7/2", "collision 7 2"},
        {"lathe-action://toolcollision/7/x", "collision 7 1"},
        {"lathe-action://toolcollision/x/2", ""},
        {"lathe-action://coolant/1", "coolant 1"},
        {"lathe-action://livetool/-500", "livetool -500"},
        {"lathe-action://livetooldir/1", "livetooldir 1"},
        {"lathe-action://livetooldir/-1", "livetooldir 0"},
        {"lathe-action://alarm-freeze/1.5/2", "freeze 1.5 2"},
        {"lathe-action://alarm-freeze/1.5", ""},
        {"lathe-action://alarm-unfreeze", "unfreeze"},
        {"lathe-action://glb-ready/", ""},
        {"lathe-action://measure/%7B%22type%22%3A%22mode%22%7D", "measure {\"type\":\"mode\"}"},
        {"lathe-action://machine/MAIN_SWITCH", "machine MAIN_SWITCH"},
        {"lathe-action://unknown/1", ""},
    };
    for (const auto& c : cases) {
        // A new recorder and new values for each row keep one URL from affecting the next.
        Recorder r;
        LathePageValues v;
        // True means the scheme was recognised, not that a callback ran: "tool/abc" returns true
        // and records nothing.
        EXPECT_TRUE(handleLatheAction(QString::fromUtf8(c.url), v, r.callbacks())) << c.url;
        // Joining with a bar makes a second, unexpected callback show up as a mismatch.
        EXPECT_EQ(r.calls.join(QStringLiteral("|")), QString::fromUtf8(c.expected)) << c.url;
    }
}

TEST(LatheAction, ValueHoldersFollowThePageBeforeTheCallback)
{
    Recorder r;
    LathePageValues v;
    int toolSeen = 0;
    auto cb = r.callbacks();
    // Replaces the recording callback with one that reads the holder, so toolSeen is 4 only if
    // pageTool was stored before the call.
    cb.onTool = [&](int) { toolSeen = v.pageTool; };
    handleLatheAction(QStringLiteral("lathe-action://tool/4"), v, cb);
    handleLatheAction(QStringLiteral("lathe-action://livetool/-500"), v, cb);
    // This action has no callback in the table above; the stored speed is its only effect here.
    handleLatheAction(QStringLiteral("lathe-action://spindle2/900"), v, cb);
    handleLatheAction(QStringLiteral("lathe-action://coolant/1"), v, cb);
    // An unreadable number must leave the earlier tool 4 in place.
    handleLatheAction(QStringLiteral("lathe-action://tool/zz"), v, cb);
    EXPECT_EQ(toolSeen, 4);
    EXPECT_EQ(v.pageTool, 4);
    // The holder keeps the speed without its sign, while the callback receives -500.
    EXPECT_EQ(v.pageLiveToolRpm, 500);
    EXPECT_EQ(v.pageSpindle2Rpm, 900);
    EXPECT_TRUE(v.pageCoolant);
}

TEST(LatheAction, ModelReadyReachesTheScreen)
{
    Recorder r;
    LathePageValues v;
    // The bare form runs the callback; the table above shows that the form with a trailing slash
    // does not.
    handleLatheAction(QStringLiteral("lathe-action://glb-ready"), v, r.callbacks());
    EXPECT_EQ(r.calls, (QStringList{QStringLiteral("glb")}));
}

TEST(LatheAction, OtherSchemesAreNotLatheActions)
{
    Recorder r;
    LathePageValues v;
    EXPECT_FALSE(handleLatheAction(QStringLiteral("http://127.0.0.1:1/"), v, r.callbacks()));
    EXPECT_FALSE(handleLatheAction(QString(), v, r.callbacks()));
    // The scheme is compared with its case, so capitals are refused.
    EXPECT_FALSE(handleLatheAction(QStringLiteral("LATHE-ACTION://tool/1"), v, r.callbacks()));
}

TEST(PageTexts, LatheTableHasItsEntriesInOrderWithSharedMessages)
{
    const dorvilex::viewer::TextTable t
        = latheViewerTexts([](const QString& key) { return QStringLiteral("<") + key + '>'; });
    // Twenty-nine, then the six states of the machine switches.
    ASSERT_EQ(t.size(), 35u);
    EXPECT_EQ(t.front().first, QStringLiteral("alarm.CHK-001.lbl"));
    // Index 28 is the twenty-ninth entry, the last before the switch states at 29 to 34.
    EXPECT_EQ(t[28].first, QStringLiteral("dro.ch2"));
    EXPECT_EQ(t.back().first, QStringLiteral("sw.guardOff"));
    auto text = [&](const char* key) {
        for (const auto& [k, v] : t)
            if (k == QLatin1String(key))
                return v;
        // A missing key gives an empty string, so two missing entries would compare equal; the
        // check against the literal text below rules that out.
        return QString();
    };
    EXPECT_EQ(text("alarm.TRT-002.msg"), text("alarm.CHK-002.msg"));
    EXPECT_EQ(text("alarm.TRT-002.msg"), QStringLiteral("<lathe.v3d_stopPreventive>"));
    EXPECT_EQ(text("alarm.AXS-003.lbl"), QStringLiteral("<lathe.v3d_lblCollision>"));
}
