/*
 * Turns a saved drawing into an ISO milling program, then into the program of a chosen control.
 * The first function reads the drawing, takes the machining project out of it and runs the
 * emitter; the second takes that ISO text and passes it on or rewrites it. Each step that can fail
 * returns a failure with a message, so nothing later sees a half-read project.
 */
#include "tools/mill-cam/MillCam.h"

#include "app/milling_cad/drawing/MillingRecords.h"
#include "app/milling_cam/emit/MillingGcodeEmitter.h"
#include "app/milling_cam/post/CamPostProcessor.h"

#include <QDateTime>
#include <QString>

namespace dorvilex::milling_cam {

core::Result<std::string> isoProgramForDrawing(const nlohmann::ordered_json& drawing,
                                               MillingGcodeSettings settings, QDate date)
{
    using R = core::Result<std::string>;
    const auto record = milling_cad::MillingCadDrawing::fromJson(drawing);
    if (!record)
        return R::failure("not a milling drawing: " + record.error());
    // A valid drawing may come without a project, so this is checked before the dereference below.
    if (!record->cadProfileJson)
        return R::failure("the drawing has no machining project (\"cadProfileJson\")");
    // A layer saved without a name is named by its type's key.
    const milling_cad::Translate keyAsText = [](const std::string& key) { return key; };
    const auto project = milling_cad::MillingCamProject::fromJson(*record->cadProfileJson, keyAsText,
                                                                  QDateTime::currentDateTime());
    if (!project)
        return R::failure("the machining project cannot be read: " + project.error());
    // `settings` is a copy, so the caller's own program name stays as it was.
    settings.programName = QString::fromStdString(project->name).toUpper().toStdString();
    const MillingGcodeEmitter emitter(*project, settings, date, true);
    auto program = emitter.generate();
    if (!program)
        return R::failure(program.error().message());
    return std::move(program).value();
}

core::Result<std::string> programForDialect(std::string_view dialect, const std::string& isoProgram)
{
    // The emitter writes FANUC's ISO program itself; every other family goes
    // through the post-processor.
    if (dialect == "fanuc")
        return isoProgram;
    // The name is looked up before any rewriting, so an unknown one fails with its text in the
    // message.
    const auto id = postDialectNamed(dialect);
    if (!id)
        return core::Result<std::string>::failure("unknown dialect " + std::string(dialect));
    return postMillingProgram(isoProgram, *id);
}

}  // namespace dorvilex::milling_cam
