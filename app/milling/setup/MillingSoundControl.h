#pragma once

#include <functional>

namespace dorvilex::milling::setup {

// The machine sounds as the settings page sees them: one process-wide record
// (enabled, volume 0..1) that the workspace owns and stores. Each setter
// takes effect at once; storing it is the owner's business.
class MillingSoundControl {
public:
    virtual ~MillingSoundControl() = default;
    // Reads the stored values once per process; `done` runs when they are in.
    virtual void load(std::function<void()> done) = 0;
    virtual bool enabled() const = 0;
    virtual double volume() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual void setVolume(double volume) = 0;
};

}  // namespace dorvilex::milling::setup
