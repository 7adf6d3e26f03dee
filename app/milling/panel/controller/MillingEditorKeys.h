#pragma once

#include "app/cnc/panel/ProgramEditorKeys.h"

#include <string>

namespace dorvilex::milling {
class MillingState;
}

namespace dorvilex::milling::panel {

// The mill as the CNC keyboard's editor keys reach it: one channel, and the
// three reset keys on its status.
class MillingEditorKeysHost : public cnc::EditorKeysHost {
public:
    explicit MillingEditorKeysHost(MillingState& state) : m_state(state) {}

    int activeChannel() const override { return 1; }
    void setActiveChannel(int) override {}
    std::string resetAlarms() override;
    std::string resetPartCount(int channel) override;
    std::string resetCycleTime(int channel) override;

private:
    MillingState& m_state;
};

}  // namespace dorvilex::milling::panel
