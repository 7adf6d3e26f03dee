/*
 * Turns a set of thread parameters into a validated schedule, a program and the texts that
 * describe them. The form's recalculation runs validation, schedule and program in that order and
 * stops at the first failure, so it ends with either an error text or both results. The
 * designation and preview functions work from the parameters alone and need no earlier
 * recalculation; the preview computes its own schedule. The label tables are indexed by enum value
 * and depend on the order of the enums.
 */
#include "app/lathe_cam/threading_screens/ThreadCycleForm.h"

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/dialects/writers/PostBlockWriter.h"

#include <algorithm>

namespace dorvilex::lathe_cam {

namespace {

QString f3(double v) { return QString::fromStdString(dialects::fixedPostNumber(v, 3)); }
QString k(const char* key) { return core::tr(QString::fromLatin1(key)); }

}  // namespace

const char* toleranceLabel(ClasseTolleranza c)
{
    // Entries must stay in the order of ClasseTolleranza, because the value is used as the index
    // without a range check. A new class needs its label at the same position.
    static const char* const labels[] = {"4h", "6g", "6h", "8g", "4H", "5H", "6H", "7H"};
    return labels[static_cast<int>(c)];
}

// Relies on the external classes coming first in the enum, with g8 as the last of them: value 3
// (8g) is external, value 4 (4H) is not.
bool toleranceForExternal(ClasseTolleranza c) { return c <= ClasseTolleranza::g8; }

QString positionLabel(PosizioneFiletto position)
{
    return k(position == PosizioneFiletto::esterna ? "ui.cl_thrExternal" : "ui.cl_thrInternal");
}

QString threadDesignation(const ThreadCycleParameters& p)
{
    // In the order of TipoFiletto. Only the metric prefix has no space after it. A UNC thread of
    // nominal 7 with 20 threads per inch begins "UNC 7.0-20TPI", then come the class, if set, and
    // the side.
    static const char* const prefixes[] = {"M", "BSW ", "BSF ", "G ", "UNC ", "UNF "};
    QString text = QString::fromLatin1(prefixes[static_cast<int>(p.standard)])
                   + QString::fromStdString(dialects::fixedPostNumber(p.nominalDiameter, 1)) + '-';
    if (p.usesTpi())
        text += QString::number(p.tpi) + QStringLiteral("TPI");
    else
        text += QString::fromStdString(core::formatDouble(p.pitch.value_or(0))) + QStringLiteral("mm");
    if (p.toleranceClass)
        text += ' ' + QString::fromLatin1(toleranceLabel(*p.toleranceClass));
    return text + ' ' + positionLabel(p.position);
}

core::Result<QString> threadPreviewText(const ThreadCycleParameters& p)
{
    auto schedule = computeSchedule(p);
    if (!schedule)
        return core::Result<QString>::failure(schedule.error());
    const ThreadPassSchedule& s = *schedule;
    // An entered angle wins. Otherwise the profile decides: 60° for metric, UNC and UNF, 55° for
    // the Whitworth forms.
    const double angle = p.angle.value_or(p.standard == TipoFiletto::metrico || p.standard == TipoFiletto::unc
                                                  || p.standard == TipoFiletto::unf
                                              ? 60
                                              : 55);
    const QString bar(51, QChar(0x2550));
    // Major and minor are taken by size because the start diameter changes meaning with the side:
    // a bolt runs from 11.976 down to 10.106, a nut from 18.376 up to 20.
    QStringList l{bar,
                  k("ui.clp_previewThread"),
                  bar,
                  QString(),
                  k("ui.clp_threadType") + ": " + QString::fromUtf8(threadStandardName(p.standard)),
                  k("ui.clp_position") + ": " + positionLabel(p.position),
                  k("ui.clp_designation") + ": " + threadDesignation(p),
                  QString(),
                  k("ui.clp_dimensions"),
                  k("ui.clp_majorDiameter") + ": " + f3(std::max(s.startDiameter, s.finalDiameter)) + " mm",
                  k("ui.clp_minorDiameter") + ": " + f3(std::min(s.startDiameter, s.finalDiameter)) + " mm",
                  k("ui.clp_threadDepth") + ": " + f3(s.depth) + " mm",
                  k("ui.clp_pitch") + ": " + f3(s.pitch) + " mm",
                  k("ui.clp_angle") + ": " + QString::number(angle, 'f', 1) + QChar(0x00B0),
                  QString(),
                  k("ui.clp_machining"),
                  k("ui.clp_length") + ": " + f3(p.threadLength()) + " mm",
                  "Da Z" + f3(p.zStart) + " a Z" + f3(p.zEnd),
                  QString(),
                  k("ui.clp_passes"),
                  k("ui.clp_total") + ": " + QString::number(s.totalPasses) + " ("
                      + QString::number(s.roughPasses) + " sgross + " + QString::number(s.finishPasses)
                      + " fin)",
                  k("ui.clp_firstCut") + ": " + f3(s.firstCut) + " mm",
                  k("ui.clp_minDepth") + ": " + f3(s.minCut) + " mm",
                  QString()};
    // Depths are cumulative, so each increment is the difference from the pass before: 0.327, then
    // 0.463 - 0.327 = 0.136. A pass that repeats the last depth shows 0.000. The loop needs
    // passDepths to hold at least totalPasses entries.
    double previous = 0;
    for (int i = 0; i < s.totalPasses; ++i) {
        const double depth = s.passDepths[static_cast<std::size_t>(i)];
        l << QStringLiteral("  [") + (i < s.roughPasses ? 'S' : 'F') + "] " + k("ui.clp_pass") + ' '
                 + QStringLiteral("%1").arg(i + 1, 2) + ": prof=" + f3(depth)
                 + "mm  incr=" + f3(depth - previous) + "mm";
        previous = depth;
    }
    l << QString() << bar;
    return l.join('\n') + '\n';
}

ThreadProgramOptions ThreadCycleForm::programOptions() const
{
    ThreadProgramOptions o;
    o.toolNumber = toolNumber;
    o.spindleSpeed = spindleSpeed;
    o.coolant = coolant;
    o.cycleType = cycleType;
    return o;
}

void ThreadCycleForm::recalculate()
{
    // Cleared first, so that an early return cannot leave the results of older parameters beside a
    // new error.
    errorText.reset();
    schedule.reset();
    programLines.reset();
    if (const auto fault = validate(parameters)) {
        errorText = core::tr(QString::fromStdString(fault->key),
                             {{QStringLiteral("type"), QString::fromStdString(fault->type)}});
        return;
    }
    auto s = computeSchedule(parameters);
    // Valid parameters can still fail here, and this message is shown as it comes, without
    // translation.
    if (!s) {
        errorText = QString::fromStdString(s.error());
        return;
    }
    const auto language
        = core::isItalianLanguage() ? dialects::PostLanguage::italian : dialects::PostLanguage::english;
    auto lines = generateThreadProgram(programOptions(), parameters, language);
    if (!lines) {
        errorText = QString::fromStdString(lines.error());
        return;
    }
    // Stored only once the program exists too, so schedule and programLines are either both set or
    // both empty.
    schedule = *s;
    QStringList out;
    for (const std::string& line : *lines)
        out << QString::fromStdString(line);
    programLines = out;
}

int ThreadCycleForm::clamp(int value, int minimum, std::optional<int> maximum)
{
    // std::clamp is undefined when the upper bound lies below the lower, which the max rules out.
    // With limits 1 and 99, 120 gives 99; with minimum 1 and no maximum, 7 stays 7 and -3 gives 1.
    const int top = std::max(minimum, maximum.value_or(value));
    return std::clamp(value, minimum, top);
}

}  // namespace dorvilex::lathe_cam
