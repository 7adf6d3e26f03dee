#pragma once

#include "app/core/base/PreferencesStore.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace dorvilex::core {

struct HardwareReport {
    QStringList warnings;  // "gpu", "cores", "ram", in this order when present
    std::optional<int> cores;
    std::optional<qint64> ramMb;
    std::optional<QString> gpuName;
    std::optional<qint64> ramGb;  // ramMb / 1024, halves away from zero
};

// The renderer name without the ANGLE wrapping: "ANGLE (NVIDIA, NVIDIA GeForce
// RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)" gives "NVIDIA GeForce RTX 3060".
QString shortGpuName(const QString& renderer);
// llvmpipe, SwiftShader, softpipe and the like.
bool isSoftwareRenderer(const QString& renderer);

// What the application knows of the machine: cores, memory and the renderer
// the 3D pages reported. Read once per process; its warnings make the 3D
// views choose lighter defaults, its summary goes into reports.
class HardwareCheck {
public:
    static constexpr char kGpuKey[] = "hw_gpu_v1";
    static constexpr char kShownKey[] = "hw_notice_shown_v1";
    static constexpr int kMinCores = 4;
    static constexpr double kMinRamMb = 7.6 * 1024;

    struct Probe {
        std::function<std::optional<int>()> cores;
        // Throws (or answers nothing) when the memory cannot be read.
        std::function<std::optional<qint64>()> memoryMb;
    };
    static Probe systemProbe();

    explicit HardwareCheck(PreferencesStore& store, Probe probe = systemProbe());

    // Reads the values the first time; later calls do nothing.
    void init();
    bool isReady() const { return m_ready; }
    HardwareReport report() const;
    // "" until init() has run.
    QString summary() const;
    void rememberGpu(const QString& renderer);

    // Shows the notice once for each kind of warning not shown before.
    // `stillShown` is asked before the state changes and before the dialog
    // opens; `showDialog` runs the dialog with the report and calls its
    // argument once it is closed.
    using ShowDialog = std::function<void(const HardwareReport&, std::function<void()> closed)>;
    void maybeShowNotice(const std::function<bool()>& stillShown, const ShowDialog& showDialog);
    bool isShowing() const { return m_showing; }
    const QSet<QString>& shownNotices() const { return m_shown; }

private:
    PreferencesStore& m_store;
    Probe m_probe;
    std::optional<int> m_cores;
    std::optional<qint64> m_ramMb;
    std::optional<QString> m_gpu;
    QSet<QString> m_shown;
    bool m_ready = false;
    bool m_showing = false;
};

}  // namespace dorvilex::core
