#include "app/printer/view_sync/PrinterPageActions.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace dorvilex::printer;
using dorvilex::viewer::ActionParameters;

TEST(PrinterAction, ModelReadyGoesToItsOwnCallbackOnly)
{
    QStringList seen;
    PrinterActionCallbacks cb;
    cb.onPrinterModelReady = [&] { seen << QStringLiteral("screen"); };
    cb.onPrinterAction = [&](const QString& n, const ActionParameters& p) {
        seen << n + QLatin1Char(':') + QString::number(p.count(QStringLiteral("open")));
    };
    handlePrinterAction(QStringLiteral("printer-action://glb-ready"), cb);
    handlePrinterAction(QStringLiteral("printer-action://door"), cb);
    handlePrinterAction(QStringLiteral("printer-action://door?open=1"), cb);
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("screen"), QStringLiteral("door:0"), QStringLiteral("door:1")}));
}
