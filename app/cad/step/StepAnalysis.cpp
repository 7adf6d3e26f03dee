/*
 * Reads the backend's JSON answer about a STEP file into a StepAnalysis and answers questions
 * about the result. Reading is lenient: a missing or wrongly typed field leaves a default, and
 * only an answer without a "verdetto" object gives no analysis. Numbers pass through looseNumber,
 * so 12 and "12" are read alike. Reasons get their kind from a code or, failing that, from phrases
 * in their Italian text. The lathe document is kept as raw JSON, and the profile, entity, hole and
 * slot queries read it on each call.
 */
#include "app/cad/step/StepAnalysis.h"

#include "app/core/base/NumberText.h"

#include <QRegularExpression>

#include <cmath>

namespace dorvilex::cad {

namespace {

using Json = nlohmann::ordered_json;

// The pointer leads into the given JSON, so it lasts only as long as that object stays unchanged.
// A key whose value is JSON null still counts as present; null is returned for a missing key or a
// non-object.
const Json* member(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json* objectAt(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    return v && v->is_object() ? v : nullptr;
}

QString textAt(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    return v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
}

// The JSON value as text: a text as it is, anything else as JSON.
QString textOf(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

double realAt(const Json& object, const char* key, double fallback = 0.0)
{
    const Json* v = member(object, key);
    const auto n = v ? looseNumber(*v) : std::nullopt;
    return n ? *n : fallback;
}

std::optional<double> optionalRealAt(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    return v ? looseNumber(*v) : std::nullopt;
}

// Drops the fraction toward zero rather than rounding: 2.9 gives 2 and -2.9 gives -2.
int intOf(double v) { return static_cast<int>(std::trunc(v)); }

// Must list the names in the order of StepReasonKind, because kindNamed casts the index straight
// to the enum. A new kind needs its name at the same position here and a higher bound in that
// loop.
constexpr const char* kKindNames[]
    = {"beyondProfile", "volumeLeft",      "unexplainedArea", "lowRevolution", "noAxis",       "noSolid",
       "noSection",     "sectionMismatch", "tooManyFaces",    "assembly",      "bodyNotFound", "other"};

// The match is exact and case-sensitive. The code "other" is a match too, so it keeps a reason
// from being classified by its text.
std::optional<StepReasonKind> kindNamed(const QString& code)
{
    for (int i = 0; i < 12; ++i) {
        if (code == QLatin1String(kKindNames[i]))
            return static_cast<StepReasonKind>(i);
    }
    return std::nullopt;
}

// Describes how fromText fills one parameter: the metrics value under metricsKey comes first, then
// capture group 1 of pattern on the reason's text.
struct ParamRule {
    const char* name;
    const char* metricsKey;  // null: the pattern only
    const char* pattern;
};

struct PhraseRule {
    StepReasonKind kind;
    std::vector<ParamRule> params;
};

// The first rule whose phrase test holds on the lower-cased text.
const PhraseRule* phraseRule(const QString& lower)
{
    // Runs parallel to tests[] below: entry i is chosen by test i, so both arrays must be
    // reordered or extended together.
    static const PhraseRule rules[] = {
        {StepReasonKind::beyondProfile, {{"mm", "materialeOltreIlProfiloMm", R"(([\d.]+)\s*mm)"}}},
        {StepReasonKind::volumeLeft, {{"perc", "asportatoDaiRadialiPerc", R"(([\d.]+)%)"}}},
        {StepReasonKind::tooManyFaces,
         {{"facce", "facce", R"(^(\d+) facce)"}, {"tetto", "tettoFacce", R"(tetto di (\d+))"}}},
        {StepReasonKind::lowRevolution,
         {{"perc", "areaRivoluzionePerc", R"(solo il ([\d.]+)%)"},
          {"facce", "facce", R"(su (\d+) non)"},
          {"facceNon", "facceNonDiRivoluzione", R"(\((\d+) facce)"}}},
        {StepReasonKind::unexplainedArea,
         {{"perc", "areaNonSpiegataPerc", R"(([\d.]+)%)"},
          {"facce", "facceNonSpiegate", R"(su (\d+) facce)"}}},
        {StepReasonKind::sectionMismatch, {{"perc", nullptr, R"(([\d.]+)%)"}}},
        {StepReasonKind::noAxis, {}},
        {StepReasonKind::noSolid, {}},
        {StepReasonKind::noSection, {}},
        {StepReasonKind::bodyNotFound, {{"corpi", "corpi", R"(ne ha (\d+))"}}},
        {StepReasonKind::assembly, {{"corpi", "corpi", R"(contiene (\d+) corpi)"}}},
    };
    const auto has = [&](const char* phrase) { return lower.contains(QLatin1String(phrase)); };
    // Phrases are written in lower case because the text was lower-cased before the call. Order
    // decides overlaps: a text with both "solo il" and "non sono di rivoluzione" meets the fourth
    // and fifth tests, and becomes lowRevolution.
    const bool tests[] = {
        has("oltre il profilo"),
        has("lascerebbe"),
        has("oltre il tetto"),
        has("solo il") && has("rivoluzione"),
        has("non sono di rivoluzione") || has("dell area e su"),
        has("in meno"),
        has("asse da votare") || has("nessuna faccia cilindrica"),
        has("geometria solida"),
        has("sezione non ha dato"),
        has("non trovato"),
        has("contiene") && has("corpi"),
    };
    for (size_t i = 0; i < std::size(rules); ++i) {
        if (tests[i])
            return &rules[i];
    }
    return nullptr;
}

// Classifies a reason by its wording. Without a matching phrase the kind stays other and params
// stays empty; with one, each parameter of the rule gets an entry. For example, "lascerebbe 12.5%"
// with no metrics gives volumeLeft with perc = 12.5.
StepReason fromText(const QString& text, const Json& metrics)
{
    StepReason reason;
    reason.text = text;
    const PhraseRule* rule = phraseRule(text.toLower());
    if (!rule)
        return reason;
    reason.kind = rule->kind;
    for (const ParamRule& p : rule->params) {
        const auto fromMetrics = p.metricsKey ? optionalRealAt(metrics, p.metricsKey) : std::nullopt;
        if (fromMetrics) {
            reason.params[QString::fromLatin1(p.name)] = *fromMetrics;
            continue;
        }
        // The pattern runs on the text as received, not on the lower-cased copy, so its letters
        // are case-sensitive. No match, or a capture that is not a number, stores 0.
        const QRegularExpression re(QString::fromLatin1(p.pattern));
        const QRegularExpressionMatch m = re.match(text);
        const auto n = m.hasMatch() ? looseNumber(Json(m.captured(1).toStdString())) : std::nullopt;
        reason.params[QString::fromLatin1(p.name)] = n.value_or(0.0);
    }
    return reason;
}

// defaultIndex serves only when "indice" is missing or unreadable.
std::optional<StepBody> bodyOf(const Json& entry, int defaultIndex)
{
    if (!entry.is_object())
        return std::nullopt;
    const QString name = textAt(entry, "nome");
    const auto volume = optionalRealAt(entry, "volumeMm3");
    // Tests that the volume key is present, not that it is readable: an unnamed entry with
    // "volumeMm3": "n/a" is still a body, with volume 0. Only an entry with neither a name nor
    // that key is dropped.
    if (name.isEmpty() && !member(entry, "volumeMm3"))
        return std::nullopt;
    StepBody body;
    body.index = defaultIndex;
    if (const auto index = optionalRealAt(entry, "indice"))
        body.index = intOf(*index);
    body.name = name;
    body.volumeMm3 = volume.value_or(0.0);
    body.faceCount = intOf(realAt(entry, "facce"));
    if (const Json* box = member(entry, "riquadroGlobale"); box && box->is_array()) {
        // An unreadable element becomes 0 instead of being skipped, so the later coordinates keep
        // their positions.
        for (const Json& v : *box)
            body.boundingBox.push_back(looseNumber(v).value_or(0.0));
    }
    return body;
}

const Json* entitiesOf(const std::optional<Json>& document)
{
    if (!document)
        return nullptr;
    const Json* e = member(*document, "entities");
    return e && e->is_array() ? e : nullptr;
}

// Adds up the entities of one type. The count sits in a nested object whose key is the type name
// itself, as in {"type": "rhole", "rhole": {"count": 4}}. A missing count or one below 1 counts as
// a single item, so counts of 4, none and 0 add up to 4 + 1 + 1 = 6.
int countOf(const std::optional<Json>& document, const char* type)
{
    const Json* entities = entitiesOf(document);
    if (!entities)
        return 0;
    int total = 0;
    for (const Json& e : *entities) {
        if (!e.is_object() || textAt(e, "type") != QLatin1String(type))
            continue;
        const Json* inner = objectAt(e, type);
        const auto n = inner ? optionalRealAt(*inner, "count") : std::nullopt;
        const int count = n ? intOf(*n) : 1;
        total += count < 1 ? 1 : count;
    }
    return total;
}

}  // namespace

QString StepImportException::toString() const
{
    return QStringLiteral("StepImportException(") + code + QStringLiteral(", http ")
           + (httpStatus ? QString::number(*httpStatus) : QStringLiteral("null")) + QStringLiteral(", ")
           + message.value_or(QStringLiteral("null")) + QLatin1Char(')');
}

// The tolerance absorbs rounding in a factor meant to be 1. A factor of 25.4 is scaled, while an
// infinite or NaN factor is not.
bool StepHeader::isScaled() const { return std::isfinite(mmPerUnit) && std::abs(mmPerUnit - 1.0) > 1e-9; }

// An absent parameter reads as 0, so callers cannot tell it from a stored 0; look in params when
// that matters.
double StepReason::param(const char* name) const
{
    const auto it = params.find(QString::fromLatin1(name));
    return it == params.end() ? 0.0 : it->second;
}

// A known "codice" settles the kind, and the parameters then come from "parametri" alone, without
// the metrics. With an unknown or missing code, both are worked out by fromText.
StepReason StepReason::fromJson(const Json& entry, const Json& metrics)
{
    if (!entry.is_object())
        return fromText(textOf(entry), metrics);
    const Json* codeValue = member(entry, "codice");
    const QString code = codeValue ? textOf(*codeValue) : QString();
    QString text = textAt(entry, "testo");
    // The text comes from "testo", then "messaggio", then the code itself. The presence checks are
    // required, since operator[] on a const JSON object must not be given a missing key.
    if (!member(entry, "testo"))
        text = member(entry, "messaggio") ? textOf(entry["messaggio"]) : code;
    else
        text = textOf(entry["testo"]);
    const auto kind = kindNamed(code);
    if (!kind)
        return fromText(text, metrics);
    StepReason reason;
    reason.kind = *kind;
    reason.text = text;
    if (const Json* params = objectAt(entry, "parametri")) {
        for (const auto& [key, value] : params->items()) {
            // Values that are not numbers are left out, and param() then reports them as 0.
            if (const auto n = looseNumber(value))
                reason.params[QString::fromStdString(key)] = *n;
        }
    }
    return reason;
}

std::optional<StepAnalysis> StepAnalysis::fromJson(const Json& answer)
{
    const Json* verdict = objectAt(answer, "verdetto");
    if (!verdict)
        return std::nullopt;
    StepAnalysis a;
    // An empty object stands in for missing metrics, so the lookups below need no null check and
    // simply find nothing.
    static const Json noMetrics = Json::object();
    const Json* metricsPtr = objectAt(*verdict, "metriche");
    const Json& metrics = metricsPtr ? *metricsPtr : noMetrics;

    const QString esito = textAt(*verdict, "esito");
    const std::pair<const char*, StepOutcome> named[]
        = {{"tornito", StepOutcome::tornito},
           {"tornitoConRiserva", StepOutcome::tornitoConRiserva},
           {"assieme", StepOutcome::assieme},
           {"nonTornito", StepOutcome::nonTornito},
           {"troppoGrande", StepOutcome::troppoGrande}};
    bool matched = false;
    for (const auto& [name, outcome] : named) {
        if (esito == QLatin1String(name)) {
            a.outcome = outcome;
            matched = true;
            break;
        }
    }
    // Without a known "esito", the boolean flags decide, from the strongest down. {"tornito":
    // false, "importabile": true} gives tornitoConRiserva and {"tornito": false} alone gives
    // nonTornito; with none of the three keys the outcome stays sconosciuto.
    if (!matched) {
        const auto isTrue = [&](const char* key) {
            const Json* v = member(*verdict, key);
            return v && v->is_boolean() && v->get<bool>();
        };
        if (isTrue("assieme"))
            a.outcome = StepOutcome::assieme;
        else if (isTrue("tornito"))
            a.outcome = StepOutcome::tornito;
        else if (isTrue("importabile"))
            a.outcome = StepOutcome::tornitoConRiserva;
        else if (member(*verdict, "tornito"))
            a.outcome = StepOutcome::nonTornito;
    }
    // The count in the metrics wins; the one under "solido" is read only when the metrics have no
    // readable number.
    if (const auto faces = optionalRealAt(metrics, "facce")) {
        a.faceCount = intOf(*faces);
    } else if (const Json* solid = objectAt(answer, "solido")) {
        a.faceCount = intOf(realAt(*solid, "facce"));
    }
    if (const Json* reserve = member(*verdict, "facceConRiserva"); reserve && reserve->is_array()) {
        for (const Json& f : *reserve) {
            if (!f.is_object())
                continue;
            StepReserveFace face;
            // Without "tipo" the face keeps its default type "?".
            if (member(f, "tipo"))
                face.type = textOf(f["tipo"]);
            face.areaMm2 = realAt(f, "areaMm2");
            face.z = realAt(f, "z");
            face.radius = realAt(f, "raggio");
            face.angle = realAt(f, "angolo");
            a.reserveFaces.push_back(face);
        }
    }
    if (const Json* reasons = member(*verdict, "motivi"); reasons && reasons->is_array()) {
        for (const Json& r : *reasons)
            a.reasons.push_back(StepReason::fromJson(r, metrics));
    }
    if (const Json* bodies = member(answer, "corpi"); bodies && bodies->is_array()) {
        int position = 0;
        for (const Json& b : *bodies) {
            // Advances for dropped entries too, so the default index is the 1-based place in the
            // array: a named body after an unusable entry gets 2, not 1.
            ++position;
            if (auto body = bodyOf(b, position))
                a.bodies.push_back(*body);
        }
    }
    if (const Json* chosen = objectAt(answer, "corpoScelto"))
        a.chosenBody = bodyOf(*chosen, 0);
    if (const Json* curves = member(answer, "curveNonEsatte"); curves && curves->is_array()) {
        // Adds 1 for an object and 0 for anything else.
        for (const Json& c : *curves)
            a.inexactCurveCount += c.is_object();
    }
    if (const Json* size = objectAt(answer, "ingombro")) {
        a.length = optionalRealAt(*size, "lunghezza");
        a.maxDiameter = optionalRealAt(*size, "diametroMax");
    }
    // Copied, so the analysis does not depend on the answer staying alive.
    if (const Json* document = objectAt(answer, "documento"))
        a.document = *document;
    a.fileName = textAt(answer, "file");
    if (const Json* units = objectAt(answer, "unita")) {
        a.units.unitName = textAt(*units, "intestazione");
        // The fallback of 1 means millimetres, which makes isScaled() false.
        a.units.mmPerUnit = realAt(*units, "mmPerUnita", 1.0);
    }
    const auto total = optionalRealAt(answer, "corpiTotali");
    // The stated total may differ from the number of bodies listed; without it, the bodies kept
    // above are counted.
    a.totalBodies = total ? intOf(*total) : static_cast<int>(a.bodies.size());
    a.message = textAt(answer, "message");
    return a;
}

// A non-null entities pointer implies that document holds a value, so the check must come before
// *document is read.
bool StepAnalysis::hasLatheProfile() const
{
    const Json* entities = entitiesOf(document);
    return entities && !entities->empty()
           && textAt(*document, "format") == QLatin1String("dorvilex_cadcam_lathe");
}

// Counts the objects other than holes and slots, which have their own counts. An object without a
// type is included.
int StepAnalysis::entityCount() const
{
    const Json* entities = entitiesOf(document);
    if (!entities)
        return 0;
    int n = 0;
    for (const Json& e : *entities) {
        const QString type = e.is_object() ? textAt(e, "type") : QString();
        n += e.is_object() && type != QLatin1String("rhole") && type != QLatin1String("rslot");
    }
    return n;
}

int StepAnalysis::holeCount() const { return countOf(document, "rhole"); }
int StepAnalysis::slotCount() const { return countOf(document, "rslot"); }

// Surrounding spaces in a text are ignored, and an integer reading is tried before a decimal one.
// Booleans, null, arrays and objects give none.
std::optional<double> looseNumber(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    const std::string text = QString::fromStdString(value.get<std::string>()).trimmed().toStdString();
    if (const auto i = core::parseInt(text))
        return static_cast<double>(*i);
    return core::parseDouble(text);
}

QString formatStepNumber(double value, int decimals)
{
    QString text = QString::fromStdString(core::formatFixed(value, decimals));
    // Zeros are dropped only after a decimal point; otherwise 100 with no decimals would shrink to
    // "1". With two decimals, 3 goes from "3.00" to "3." and then "3".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

}  // namespace dorvilex::cad
