#include "app/core/hardware/HardwareCheck.h"

#include "app/core/base/Log.h"
#include "app/core/hardware/SystemInfo.h"

#include <cmath>
#include <exception>

namespace dorvilex::core {

QString shortGpuName(const QString& renderer)
{
    QString s = renderer.trimmed();
    if (!s.startsWith(QLatin1String("ANGLE (")))
        return s;
    const int comma = static_cast<int>(s.indexOf(QLatin1Char(',')));
    if (comma < 0)
        return s;
    s = s.mid(comma + 1).trimmed();
    if (const int r = static_cast<int>(s.indexOf(QLatin1String("Renderer: "))); r >= 0)
        s = s.mid(r + 10);
    for (const char* cut : {", ", " (0x", " Direct3D", " OpenGL"}) {
        const int at = static_cast<int>(s.indexOf(QLatin1String(cut)));
        if (at > 0)
            s = s.left(at);
    }
    if (s.endsWith(QLatin1Char(')')) && !s.contains(QLatin1Char('(')))
        s.chop(1);
    return s.trimmed();
}

bool isSoftwareRenderer(const QString& renderer)
{
    for (const char* name : {"SwiftShader", "Basic Render", "llvmpipe", "softpipe", "Software"})
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    return false;
}

HardwareCheck::Probe HardwareCheck::systemProbe()
{
    return {[] { return logicalCores(); }, [] { return totalMemoryMb(); }};
}

HardwareCheck::HardwareCheck(PreferencesStore& store, Probe probe) : m_store(store), m_probe(std::move(probe))
{
}

void HardwareCheck::init()
{
    if (m_ready)
        return;
    try {
        if (m_probe.cores)
            m_cores = m_probe.cores();
        try {
            if (m_probe.memoryMb)
                m_ramMb = m_probe.memoryMb();
            if (!m_ramMb)
                debugLog("HardwareCheck: RAM non leggibile: /proc/meminfo senza MemTotal");
        } catch (const std::exception& e) {
            debugLog(std::string("HardwareCheck: RAM non leggibile: ") + e.what());
        }
        if (auto gpu = m_store.getString(QString::fromLatin1(kGpuKey)); gpu && !gpu->isEmpty())
            m_gpu = gpu;
        if (auto shown = m_store.getStringList(QString::fromLatin1(kShownKey)))
            m_shown = QSet<QString>(shown->begin(), shown->end());
    } catch (const std::exception& e) {
        debugLog(std::string("HardwareCheck: lettura hardware fallita: ") + e.what());
    }
    m_ready = true;
    debugLog("HardwareCheck: " + summary().toStdString());
}

HardwareReport HardwareCheck::report() const
{
    HardwareReport r;
    r.cores = m_cores;
    r.ramMb = m_ramMb;
    r.gpuName = m_gpu;
    if (m_ramMb)
        r.ramGb = static_cast<qint64>(std::round(static_cast<double>(*m_ramMb) / 1024.0));
    if (m_gpu && isSoftwareRenderer(*m_gpu))
        r.warnings << QStringLiteral("gpu");
    if (m_cores && *m_cores < kMinCores)
        r.warnings << QStringLiteral("cores");
    if (m_ramMb && static_cast<double>(*m_ramMb) < kMinRamMb)
        r.warnings << QStringLiteral("ram");
    return r;
}

QString HardwareCheck::summary() const
{
    if (!m_ready)
        return {};
    const HardwareReport r = report();
    QStringList parts;
    parts << (r.warnings.isEmpty() ? QStringLiteral("ok") : QStringLiteral("⚠ ") + r.warnings.join(','));
    if (r.cores)
        parts << QString::number(*r.cores) + QStringLiteral(" core");
    if (r.ramGb)
        parts << QString::number(*r.ramGb) + QStringLiteral(" GB");
    if (r.gpuName)
        parts << shortGpuName(*r.gpuName);
    QString s = parts.join(QStringLiteral(" · "));
    if (s.size() > 120)
        s.truncate(120);
    return s;
}

void HardwareCheck::rememberGpu(const QString& renderer)
{
    if (renderer.isEmpty() || renderer == QLatin1String("?") || renderer == QLatin1String("null"))
        return;
    init();
    if (m_gpu == renderer)
        return;
    m_gpu = renderer;
    m_store.setString(QString::fromLatin1(kGpuKey), renderer);
}

void HardwareCheck::maybeShowNotice(const std::function<bool()>& stillShown, const ShowDialog& showDialog)
{
    init();
    const HardwareReport r = report();
    bool unseen = false;
    for (const QString& w : r.warnings)
        unseen = unseen || !m_shown.contains(w);
    if (!unseen || m_showing || (stillShown && !stillShown()))
        return;
    for (const QString& w : r.warnings)
        m_shown.insert(w);
    QStringList list(m_shown.begin(), m_shown.end());
    list.sort();
    m_store.setStringList(QString::fromLatin1(kShownKey), list);
    if ((stillShown && !stillShown()) || !showDialog)
        return;
    m_showing = true;
    try {
        showDialog(r, [this] { m_showing = false; });
    } catch (...) {
        m_showing = false;
        throw;
    }
}

}  // namespace dorvilex::core
