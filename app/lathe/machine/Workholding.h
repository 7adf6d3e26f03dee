#pragma once

#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/machine/MachineGeometry.h"

namespace dorvilex::lathe {

// What holds the stock: chuck 1 and its jaws, the sub-spindle chuck's jaw
// kit and grip, the tailstock, and the stock set-up kept aside while soft
// jaws are bored. A plain record: LatheState owns it, changes it through its
// operations and notifies; readers get it const.
class Workholding {
public:
    bool chuckClamped() const { return m_chuckClamped; }
    const ChuckGeometry& chuckGeometry() const { return m_chuckGeometry; }
    const JawConfiguration& jawConfiguration() const { return m_jaws; }
    // Jaw opening shown in 3D in percent; -1 = automatic.
    double chuckOpennessPercent() const { return m_opennessPercent; }
    // The diameter the chuck of a spindle grips; 0 when none was set.
    double gripDiameter(Spindle spindle) const { return m_gripDiameter[index(spindle)]; }
    // Jaw kit of the sub-spindle chuck (chuck 1's is in its jaw configuration).
    int subJawKitIndex() const { return m_subJawKitIndex; }

    TailstockType tailstockType() const { return m_tailstockType; }
    bool tailstockAdvanced() const { return m_tailstockAdvanced; }
    double tailstockPosition() const { return m_tailstockPosition; }

    bool softJawBoringActive() const { return m_softJawBoringActive; }
    int softJawBoringCount() const { return m_softJawBoringCount; }
    const StockSetup& savedStock() const { return m_savedStock; }

    void setChuckClamped(bool on) { m_chuckClamped = on; }
    void setChuckGeometry(const ChuckGeometry& g) { m_chuckGeometry = g; }
    void setJawConfiguration(const JawConfiguration& c) { m_jaws = c; }
    void setChuckOpennessPercent(double percent) { m_opennessPercent = percent; }
    void setGripDiameter(Spindle spindle, double d) { m_gripDiameter[index(spindle)] = d; }
    void setSubJawKitIndex(int index) { m_subJawKitIndex = index; }
    void setTailstockType(TailstockType type) { m_tailstockType = type; }
    void setTailstockAdvanced(bool on) { m_tailstockAdvanced = on; }
    void setTailstockPosition(double position) { m_tailstockPosition = position; }
    void setSoftJawBoring(bool active, int count)
    {
        m_softJawBoringActive = active;
        m_softJawBoringCount = count;
    }
    void setSavedStock(const StockSetup& stock) { m_savedStock = stock; }

private:
    static int index(Spindle s) { return s == Spindle::sub ? 1 : 0; }

    bool m_chuckClamped = false;
    ChuckGeometry m_chuckGeometry;
    JawConfiguration m_jaws;
    double m_opennessPercent = -1.0;
    double m_gripDiameter[2] = {0.0, 0.0};
    int m_subJawKitIndex = 2;
    TailstockType m_tailstockType = TailstockType::none;
    bool m_tailstockAdvanced = false;
    double m_tailstockPosition = 0.0;
    bool m_softJawBoringActive = false;
    int m_softJawBoringCount = 0;
    StockSetup m_savedStock;
};

}  // namespace dorvilex::lathe
