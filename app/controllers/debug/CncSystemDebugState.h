#pragma once

#include <QString>

#include <string>

namespace dorvilex::controllers {

class CNCProviderV2;

// What the controller test page holds and does, without its widgets: the test
// parameters, the five generator tests and their three result texts. Every
// test runs at once and catches its own failure into the comparison text.
class CncSystemDebugState {
public:
    explicit CncSystemDebugState(CNCProviderV2& provider) : m_provider(provider) {}

    int testTool = 1;
    int testRpm = 1000;
    bool testClockwise = true;
    double testFeed = 100.0;
    bool testCoolant = true;

    QString legacyResult;
    QString newResult;
    QString comparisonResult;

    // A text that does not read as a number sets the initial value.
    void setToolText(const QString& text);
    void setRpmText(const QString& text);
    void setFeedText(const QString& text);

    void runToolChangeTest();
    void runSpindleTest();
    void runFullProgramTest();
    void runFanucFunctionsTest();
    void runFullComparison();

    // The status line of the included-controls card.
    static QString includedStatus(bool remoteFlag, bool overrideOn, bool allowed, int simulatorControls);

private:
    CNCProviderV2& m_provider;
};

// The pieces of a text split at every line break; an empty text counts one.
int lineCount(const QString& text);

}  // namespace dorvilex::controllers
