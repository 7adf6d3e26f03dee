/*
 * Feeds action addresses to handleMillingAction with both callbacks writing into one list, so the
 * order of the calls and the addresses that cause none are checked together.
 */
#include "app/milling/view_sync/MillingPageActions.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace dorvilex::milling;
using dorvilex::viewer::ActionParameters;

TEST(MillingAction, NameFromHostOrPathParametersFromQuery)
{
    QStringList seen;
    MillingActionCallbacks cb;
    cb.onMillingAction = [&](const QString& n, const ActionParameters& p) {
        QString s = n;
        for (const auto& [k, val] : p)
            s += QLatin1Char(' ') + k + QLatin1Char('=') + val;
        seen << s;
    };
    cb.onMillingMeasure = [&](const QString& m) { seen << QStringLiteral("measure ") + m; };
    handleMillingAction(QStringLiteral("milling-action://spindle?on=1&rpm=8000&dir=-1"), cb);
    handleMillingAction(QStringLiteral("milling-action:panel-key?name=ESTOP"), cb);
    handleMillingAction(QStringLiteral("milling-action://glb-ready"), cb);
    // The payload is percent-encoded twice: %257B becomes %7B and then {, and the callback gets
    // the fully decoded JSON.
    handleMillingAction(QStringLiteral("milling-action://measure/%257B%2522a%2522%253A1%257D"), cb);
    handleMillingAction(QStringLiteral("milling-action://measure"), cb);
    handleMillingAction(QStringLiteral("printer-action://door"), cb);
    // Six addresses leave four entries: a measure without a payload and the foreign scheme call
    // nothing. The parameters come sorted by key, not in the order of the query.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("spindle dir=-1 on=1 rpm=8000"),
                                 QStringLiteral("panel-key name=ESTOP"), QStringLiteral("glb-ready"),
                                 QStringLiteral("measure {\"a\":1}")}));
}
