#pragma once

#include "app/core/jobs/Jobs.h"
#include "app/printer/mesh/MeshImport.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QObject;

namespace dorvilex::printer {

// What the parse of one model file hands back: the mesh, or the text of the
// error that stopped it ("MeshFormatException: STL non riconosciuto").
struct MeshParseOutcome {
    std::optional<Mesh> mesh;
    std::string error;

    bool ok() const { return mesh.has_value(); }
};

// The worker's entry: a copy of the name and of the bytes in, the mesh or
// the error's text out. Touches nothing shared.
MeshParseOutcome parseMeshForJob(const std::string& fileName, const QByteArray& bytes,
                                 const MeshLimits& limits = {});

// Parses a model file (STL or 3MF) on a worker of `jobs`. `finished` runs on
// the UI thread only while `view` exists and the job was not cancelled; the
// progress callback, when given, sees the start and the end of the parse.
core::Jobs::JobId startMeshParseJob(core::Jobs& jobs, QObject* view, const QString& fileName,
                                    QByteArray bytes, std::function<void(MeshParseOutcome)> finished,
                                    std::function<void(const core::JobProgress&)> progress = {});

// The model name of a mesh file: the name without one final ".stl" or
// ".3mf", in either case ("bracket.3MF" → "bracket", "a.3mf.stl" → "a.3mf").
QString meshModelName(const QString& fileName);

}  // namespace dorvilex::printer
