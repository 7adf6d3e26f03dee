/*
 * Turns the sketch page's text keys into the application's translation keys and gathers the
 * translated texts into one JSON object for the page. The page's keys stand in one fixed array;
 * each is mapped by rules on its spelling, with a short exception table looked up before the
 * rules. The caller's translate function then supplies the text, and a result equal to the key
 * counts as missing. A few texts outside the array carry their translation key with them and skip
 * the mapping. Nothing is kept between calls except constant tables.
 */
#include "app/cad/sketcher_view/CadCamPageTexts.h"

#include <QJsonValue>

#include <array>
#include <utility>

namespace dorvilex::cad {

namespace {

// The page's text keys, in the order the page's table lists them.
constexpr std::array<const char*, kCadCamPageTextCount> kPageKeys = {
    // tools, labels
    "tool.hand.label",
    "tool.select.label",
    "tool.line.label",
    "tool.obline.label",
    "tool.arc.label",
    "tool.circle.label",
    "tool.groove.label",
    "tool.trim.label",
    "tool.offset.label",
    "tool.chamfer.label",
    "tool.fillet.label",
    "tool.mirror_pick.label",
    "tool.dim_linear.label",
    "tool.dim_diam.label",
    // tools, hints
    "tool.hand.hint",
    "tool.select.hint",
    "tool.line.hint",
    "tool.obline.hint",
    "tool.arc.hint",
    "tool.circle.hint",
    "tool.groove.hint",
    "tool.trim.hint",
    "tool.offset.hint",
    "tool.chamfer.hint",
    "tool.fillet.hint",
    "tool.mirror_pick.hint",
    "tool.dim_linear.hint",
    "tool.dim_diam.hint",
    // roughness
    "tool.rough.label",
    "tool.rough.hint",
    "rough.value",
    "rough.kind",
    "rough.any",
    "rough.removal",
    "rough.noremoval",
    // GD&T, datum and section
    "tool.gdt.label",
    "tool.gdt.hint",
    "tool.datum.label",
    "tool.datum.hint",
    "tool.section.label",
    "tool.section.hint",
    "gdt.symbol",
    "gdt.value",
    "gdt.dia",
    "gdt.datum",
    "gdt.yes",
    "gdt.no",
    "datum.letter",
    "section.letter",
    "tol.deg",
    "gdt.straightness",
    "gdt.flatness",
    "gdt.circularity",
    "gdt.cylindricity",
    "gdt.profile_line",
    "gdt.profile_surface",
    "gdt.parallelism",
    "gdt.perpendicularity",
    "gdt.angularity",
    "gdt.position",
    "gdt.concentricity",
    "gdt.symmetry",
    "gdt.runout",
    "gdt.total_runout",
    // text and balloons
    "tool.text.label",
    "tool.text.hint",
    "tool.balloon.label",
    "tool.balloon.hint",
    "text.prompt",
    "balloon.kind",
    "balloon.num",
    "balloon.critical",
    "balloon.note",
    "balloon.number",
    // dimensions
    "tool.dim_angle.label",
    "tool.dim_angle.hint",
    "tool.dim_radius.label",
    "tool.dim_radius.hint",
    "dim.radiusOnlyArc",
    "tool.dim_chamfer.label",
    "tool.dim_chamfer.hint",
    // tracing
    "tool.trace.label",
    "tool.trace.hint",
    "tool.trace2.label",
    "tool.trace2.hint",
    "trace.onlyGeometry",
    "trace.already",
    "trace.notLinked",
    "trace.hole",
    "trace.what",
    "trace.side",
    "trace.ext",
    "trace.int",
    "trace.wrongSide",
    // sheet and tolerances
    "snap.grid",
    "dim.font",
    "scale.sheet",
    "scale.tip",
    "scale.auto",
    "scale.paperTip",
    "tol.title",
    "tol.plus",
    "tol.minus",
    "tol.class",
    "gcode.tip",
    // holes, facing and milling shapes
    "tool.hole.label",
    "tool.hole.hint",
    "tool.facing.label",
    "tool.facing.hint",
    "facing.startD",
    "facing.stopD",
    "facing.stock",
    "facing.pass",
    "tool.rectangle.label",
    "tool.rectangle.hint",
    "tool.pocket.label",
    "tool.pocket.hint",
    "tool.polygon.label",
    "tool.polygon.hint",
    "tool.slot.label",
    "tool.slot.hint",
    "tool.region.label",
    "tool.region.hint",
    // regions and areas
    "region.title",
    "region.role",
    "region.pocket",
    "region.face",
    "region.island",
    "region.through",
    "region.none",
    "region.pocketLbl",
    "region.faceLbl",
    "region.islandLbl",
    "region.throughLbl",
    "op.depth",
    "doc.untitled",
    "area.set",
    "area.face",
    "area.island",
    "area.through",
    "area.edit",
    "area.clear",
    // edges
    "edge.chamfer",
    "edge.chamferSel",
    "edge.chamferLabel",
    "edge.labelAuto",
    "edge.labelNone",
    "edge.chamferEdit",
    "edge.chamferRemove",
    "edge.chamferTitle",
    "edge.chamferSize",
    "edge.chamferAngle",
    "edge.chamferLbl",
    "edge.edges",
    "edge.tol",
    // tolerance table
    "tol.classSel",
    "tol.fromTable",
    "tol.classUnknown",
    "tol.sizeUnknown",
    // plate holes and operation checks
    "hole.thread",
    "hole.plain",
    "area.depth",
    "op.tooDeep",
    "plate.short",
    "plate.failed",
    "op.contourOutside",
    "op.depthShort",
    "op.throughShort",
    "op.islandShort",
    "area.contour",
    "region.contour",
    "region.contourLbl",
    "tool.holePlate.hint",
    "hole.diameter",
    "hole.type",
    "hole.through",
    "hole.blind",
    "hole.depth",
    "hole.depthPlate",
    "hole.noProfile",
    // radial holes and slots
    "tool.rhole.label",
    "tool.rhole.hint",
    "rhole.count",
    "rhole.start",
    "rhole.thread",
    "rhole.pitch",
    "rhole.csk",
    "rhole.cskAngle",
    "rhole.through",
    "rhole.depth",
    "rhole.places",
    "rhole.cskLbl",
    "tool.rslot.label",
    "tool.rslot.hint",
    "rslot.kind",
    "rslot.axial",
    "rslot.across",
    "rslot.width",
    "rslot.lbl",
    "rslot.acrossLbl",
    // layers
    "layer.drawingOn",
    "layer.lockedWarn",
    "layer.lockedSwitch",
    "layer.unlocked",
    "layer.ext",
    "layer.int",
    "layer.extTip",
    "layer.intTip",
    // threads and chamfers
    "tool.thread.label",
    "tool.thread.hint",
    "thread.designation",
    "thread.pitch",
    "thread.type",
    "thread.external",
    "thread.internal",
    "thread.class",
    "chamfer.len",
    "chamfer.angle",
    "chamfer.invalid",
    // files and errors
    "file.save.label",
    "file.save.tip",
    "file.open.label",
    "file.open.tip",
    "err.save",
    "err.load",
};

// Keys whose translation does not follow the naming rules.
constexpr std::pair<const char*, const char*> kExceptions[] = {
    {"tool.hand.label", "lathe.cadt_pan"},
    {"tool.select.label", "lathe.ls_toolSelect"},
    {"tool.mirror_pick.label", "lathe.cadt_mirror"},
    {"tool.mirror_pick.hint", "lathe.cadh_mirror"},
    {"tool.dim_diam.label", "lathe.ls_dimDiam"},
    {"rough.noremoval", "lathe.cads_roughNoRemoval"},
    {"gdt.yes", "lathe.cads_yes"},
    {"gdt.no", "lathe.cads_no"},
    {"rhole.through", "lathe.cads_rholeThroughLbl"},
    {"rhole.depth", "lathe.cads_rholeDepthLbl"},
    {"rhole.places", "lathe.cads_rholePlacesLbl"},
    {"file.save.label", "lathe.cads_saveFile"},
    {"file.save.tip", "lathe.cads_saveFileTip"},
    {"file.open.label", "lathe.cads_openFile"},
    {"file.open.tip", "lathe.cads_openFileTip"},
    {"err.save", "lathe.v3d_errSave"},
    {"err.load", "lathe.v3d_errLoad"},
};

// "dim_angle" -> "dimAngle"
QString lowerCamel(QStringView name)
{
    // One flag carries the underscore over to the next character: in "dim_radius" the "_" is
    // dropped and sets it, and "r" becomes "R", giving "dimRadius". Letters not preceded by an
    // underscore keep their case, so "holePlate" passes through unchanged.
    QString out;
    bool upper = false;
    for (QChar c : name) {
        // Several underscores in a row act as one, and one at the end simply disappears.
        if (c == QLatin1Char('_')) {
            upper = true;
            continue;
        }
        out += upper ? c.toUpper() : c;
        // Cleared after each copied character so that only the first one after an underscore is
        // raised.
        upper = false;
    }
    return out;
}

// Texts the page needs beyond its table: its prompt for the plate and the
// name of an engraving.
constexpr std::pair<const char*, const char*> kExtraTexts[] = {
    {"plate.thickness", "lathe.cadt_plate"},
    {"op.engrave", "lathe.cads_opEngrave"},
};

}  // namespace

QStringList cadCamPageTextKeys()
{
    QStringList out;
    out.reserve(int(kPageKeys.size()));
    // The array's length is fixed by kCadCamPageTextCount in the header, so adding or removing a
    // key means changing that number too: a list too long does not compile, while one too short
    // leaves null pointers at its end for this loop and for cadCamPageTranslations.
    for (const char* k : kPageKeys)
        out << QString::fromLatin1(k);
    return out;
}

QString cadCamTranslationKey(const QString& pageKey)
{
    // The exceptions come first because the rules below would accept many of these keys too and
    // give another result: "tool.hand.label" would become "lathe.cadt_hand" instead of
    // "lathe.cadt_pan".
    for (const auto& [page, key] : kExceptions)
        if (pageKey == QLatin1String(page))
            return QString::fromLatin1(key);
    // Only the listed characteristics take the "gdt_" form and keep their underscores:
    // "gdt.total_runout" gives "lathe.cads_gdt_total_runout". Other "gdt." keys fall through to
    // the last rule, so "gdt.symbol" gives "lathe.cads_gdtSymbol". A new characteristic has to be
    // added to this list, or it gets the second form.
    if (pageKey.startsWith(QLatin1String("gdt."))) {
        // Built on the first call that reaches it and shared by later ones.
        static const QStringList characteristics
            = {QStringLiteral("straightness"),  QStringLiteral("flatness"),
               QStringLiteral("circularity"),   QStringLiteral("cylindricity"),
               QStringLiteral("profile_line"),  QStringLiteral("profile_surface"),
               QStringLiteral("parallelism"),   QStringLiteral("perpendicularity"),
               QStringLiteral("angularity"),    QStringLiteral("position"),
               QStringLiteral("concentricity"), QStringLiteral("symmetry"),
               QStringLiteral("runout"),        QStringLiteral("total_runout")};
        const QString rest = pageKey.mid(4);
        if (characteristics.contains(rest))
            return QStringLiteral("lathe.cads_gdt_") + rest;
    }
    // The split keeps empty parts, so a key such as "rough." still has two of them and is caught
    // by the empty check below.
    const QStringList parts = pageKey.split(QLatin1Char('.'));
    // Any last part other than "label" counts as a hint: "tool.trace2.hint" gives
    // "lathe.cadh_trace2".
    if (parts.size() == 3 && parts[0] == QLatin1String("tool"))
        return (parts[2] == QLatin1String("label") ? QStringLiteral("lathe.cadt_")
                                                   : QStringLiteral("lathe.cadh_"))
               + lowerCamel(parts[1]);
    // A key that fits no rule gives a null string. Three parts not starting with "tool" end here,
    // so the "file." keys depend on their entries in the exception table.
    if (parts.size() != 2 || parts[1].isEmpty())
        return QString();
    // Only the first letter of the second part is raised and the rest is kept: "dim.radiusOnlyArc"
    // gives "lathe.cads_dimRadiusOnlyArc". A word break not marked by a capital is lost, so
    // "rough.noremoval" would give "lathe.cads_roughNoremoval" without its exception.
    return QStringLiteral("lathe.cads_") + parts[0] + parts[1].left(1).toUpper() + parts[1].mid(1);
}

QJsonObject cadCamPageTranslations(const std::function<QString(const QString&)>& tr)
{
    // `tr` must hold a function, since calling an empty std::function throws, and it must return
    // the key itself for a text it does not have; a lookup returning an empty string would put
    // that empty text in the table.
    QJsonObject out;
    for (const char* k : kPageKeys) {
        const QString key = QString::fromLatin1(k);
        const QString translationKey = cadCamTranslationKey(key);
        const QString text = tr(translationKey);
        // A text the application lacks comes back as its key: the page's own
        // wording is better than a key on screen.
        if (text != translationKey)
            out.insert(key, text);
    }
    // These keys are not in the array, so cadCamPageTextKeys does not report them, and their
    // translation key is written out: by the rules "plate.thickness" would give
    // "lathe.cads_plateThickness".
    for (const auto& [page, key] : kExtraTexts) {
        const QString text = tr(QString::fromLatin1(key));
        if (text != QLatin1String(key))
            out.insert(QString::fromLatin1(page), text);
    }
    return out;
}

}  // namespace dorvilex::cad
