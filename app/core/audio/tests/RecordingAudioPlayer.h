#pragma once

#include "app/core/audio/AudioService.h"

#include <cmath>
#include <string>
#include <vector>

namespace dorvilex::core::testing {

// Records every call, in order, across all players.
struct Recorder {
    std::vector<std::string> calls;
};

// A player that records instead of sounding: "p0.play=click.wav" and so on,
// numbered in the order the service made its players.
class RecordingPlayer final : public AudioPlayer {
public:
    RecordingPlayer(Recorder& r, int index) : m_r(r), m_name("p" + std::to_string(index)) {}
    void setLooping(bool loop) override { m_r.calls.push_back(m_name + ".loop=" + (loop ? "1" : "0")); }
    void stop() override { m_r.calls.push_back(m_name + ".stop"); }
    void setVolume(double v) override
    {
        m_r.calls.push_back(m_name + ".volume=" + std::to_string(std::lround(v * 100)));
    }
    void play(const QString& path) override
    {
        m_r.calls.push_back(m_name + ".play=" + path.section('/', -1).toStdString());
    }

private:
    Recorder& m_r;
    std::string m_name;
};

}  // namespace dorvilex::core::testing
