/*
 * Turns the figures of a STEP analysis into translation keys with named arguments; nothing is
 * translated here. Measures go through formatStepNumber with a fixed number of decimals for their
 * kind, while counts are passed as whole qint64 values. The functions keep no state and depend on
 * nothing but their argument, so they can be called in any order.
 */
#include "app/cad/step/StepResultTexts.h"

#include <cmath>

namespace dorvilex::cad {

namespace {

QString lathe(const char* name) { return QStringLiteral("lathe.") + QLatin1String(name); }
// Reason parameters are stored as doubles even when they count something. The fraction is cut, not
// rounded: 12.0 gives 12 and 12.9 would give 12 too.
qint64 count(double v) { return static_cast<qint64>(std::trunc(v)); }

}  // namespace

// The argument names ("mm", "perc", "facce", "tetto", ...) serve both as the keys read from the
// reason and as the names handed to the translation, so renaming one here breaks both sides.
std::optional<StepText> stepReasonText(const StepReason& r)
{
    const auto p = [&](const char* name) { return r.param(name); };
    // Built on demand because just some kinds carry a percentage; one decimal, so 42.5 stays
    // "42.5" and 40 is shown as "40".
    const auto perc = [&] {
        return std::pair{QStringLiteral("perc"), core::TrValue(formatStepNumber(p("perc"), 1))};
    };
    switch (r.kind) {
    case StepReasonKind::beyondProfile:
        return StepText{lathe("step_reason_beyondProfile"),
                        {{QStringLiteral("mm"), formatStepNumber(p("mm"), 3)}}};
    case StepReasonKind::volumeLeft:
        return StepText{lathe("step_reason_volumeLeft"), {perc()}};
    case StepReasonKind::unexplainedArea:
        return StepText{lathe("step_reason_unexplainedArea"),
                        {perc(), {QStringLiteral("facce"), count(p("facce"))}}};
    case StepReasonKind::lowRevolution:
        return StepText{lathe("step_reason_lowRevolution"),
                        {perc(),
                         {QStringLiteral("facce"), count(p("facce"))},
                         {QStringLiteral("facceNon"), count(p("facceNon"))}}};
    case StepReasonKind::noAxis:
        return StepText{lathe("step_reason_noAxis"), {}};
    case StepReasonKind::noSolid:
        return StepText{lathe("step_reason_noSolid"), {}};
    case StepReasonKind::noSection:
        return StepText{lathe("step_reason_noSection"), {}};
    case StepReasonKind::sectionMismatch:
        return StepText{lathe("step_reason_sectionMismatch"), {perc()}};
    case StepReasonKind::tooManyFaces:
        return StepText{
            lathe("step_reason_tooManyFaces"),
            {{QStringLiteral("facce"), count(p("facce"))}, {QStringLiteral("tetto"), count(p("tetto"))}}};
    case StepReasonKind::assembly:
        return StepText{lathe("step_reason_assembly"), {{QStringLiteral("corpi"), count(p("corpi"))}}};
    case StepReasonKind::bodyNotFound:
        return StepText{lathe("step_reason_bodyNotFound"), {{QStringLiteral("corpi"), count(p("corpi"))}}};
    case StepReasonKind::other:
        return std::nullopt;
    }
    // Reached only by a value outside the kinds listed above; it is treated like `other`.
    return std::nullopt;
}

StepText stepReserveFaceText(const StepReserveFace& f)
{
    return {lathe("step_faceLine"),
            {{QStringLiteral("tipo"), f.type},
             {QStringLiteral("area"), formatStepNumber(f.areaMm2, 1)},
             {QStringLiteral("z"), formatStepNumber(f.z, 2)},
             {QStringLiteral("r"), formatStepNumber(f.radius, 2)},
             {QStringLiteral("ang"), formatStepNumber(f.angle, 1)}}};
}

StepText stepBodyNoName(const StepBody& body)
{
    return {lathe("step_bodyNoName"), {{QStringLiteral("n"), qint64(body.index)}}};
}

// The box needs three sizes. With fewer, it stays an empty string and the line is still produced;
// values past the third are ignored, so {30, 30.5, 0, 120} reads "30 × 30.5 × 0 mm".
StepText stepBodyLine(const StepBody& body)
{
    QString box;
    if (body.boundingBox.size() >= 3) {
        box = formatStepNumber(body.boundingBox[0], 1) + QStringLiteral(" × ")
              + formatStepNumber(body.boundingBox[1], 1) + QStringLiteral(" × ")
              + formatStepNumber(body.boundingBox[2], 1) + QStringLiteral(" mm");
    }
    return {lathe("step_bodyLine"),
            {{QStringLiteral("vol"), formatStepNumber(body.volumeMm3, 1)},
             {QStringLiteral("facce"), qint64(body.faceCount)},
             {QStringLiteral("box"), box}}};
}

// Gives three to six lines: the entity, hole and slot counts are present even when zero, while
// diameter, length and body appear only if the analysis has them.
std::vector<StepText> stepSummaryFacts(const StepAnalysis& a)
{
    std::vector<StepText> facts;
    if (a.maxDiameter)
        facts.push_back(
            {lathe("step_summaryDiameter"), {{QStringLiteral("d"), formatStepNumber(*a.maxDiameter, 3)}}});
    if (a.length)
        facts.push_back(
            {lathe("step_summaryLength"), {{QStringLiteral("l"), formatStepNumber(*a.length, 3)}}});
    facts.push_back({lathe("step_summaryEntities"), {{QStringLiteral("n"), qint64(a.entityCount())}}});
    facts.push_back({lathe("step_summaryHoles"), {{QStringLiteral("n"), qint64(a.holeCount())}}});
    facts.push_back({lathe("step_summarySlots"), {{QStringLiteral("n"), qint64(a.slotCount())}}});
    if (a.chosenBody)
        facts.push_back({lathe("step_summaryBody"), {{QStringLiteral("nome"), a.chosenBody->name}}});
    return facts;
}

StepText stepRejectTitle(const StepAnalysis& a)
{
    return {lathe(a.outcome == StepOutcome::troppoGrande ? "step_tooBigTitle" : "step_rejectTitle"), {}};
}

// Two advices exist: the general one, and the one for a part with too many faces, which quotes the
// part's face count and the cap.
StepText stepRejectAdvice(const StepAnalysis& a)
{
    if (a.outcome != StepOutcome::troppoGrande)
        return {lathe("step_rejectAdvice"), {}};
    qint64 cap = 0;
    // The cap comes from the first tooManyFaces reason that really carries "tetto"; one without it
    // is passed over. A reason with tetto 4000 gives 4000, and with no such reason the cap stays
    // 0.
    for (const StepReason& r : a.reasons) {
        if (r.kind == StepReasonKind::tooManyFaces && r.params.count(QStringLiteral("tetto"))) {
            cap = count(r.param("tetto"));
            break;
        }
    }
    return {lathe("step_tooBigAdvice"),
            {{QStringLiteral("facce"), qint64(a.faceCount)}, {QStringLiteral("tetto"), cap}}};
}

}  // namespace dorvilex::cad
