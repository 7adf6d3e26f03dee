#pragma once

#include "app/core/base/UiOnly.h"

#include "app/printer/mesh/MeshImport.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace dorvilex::core {
struct Services;
}
namespace dorvilex::viewer {
struct ViewerContext;
}
namespace dorvilex::cad {
class CadCamSketcher;
}

namespace dorvilex::printer {

// What the CAD view asks of the workspace that shows it.
struct PrinterCadHost {
    // The extrusion height when the sketch names none (the plate thickness).
    std::function<double()> plateThickness;
    // The sketch reported a plate thickness above 0.
    std::function<void(double mm)> onPlateThickness;
    // A 4 s notice over the workspace.
    std::function<void(const QString& text)> showSnack;
    // Hands the extruded mesh and its name to the mini-slicer.
    std::function<void(Mesh mesh, QString name)> slice;
    // The DXF file to import (empty: none chosen). Unset: the open-file dialog.
    std::function<QString(QWidget* parent)> pickDxf;
};

// The printer's CAD view: the sketcher page in its milling mode with its
// palette and side panel, whose closed outlines extrude into a print. The
// side panel's generate action extrudes; its open action imports a DXF.
class PrinterCadView : public QWidget {
    Q_OBJECT
public:
    PrinterCadView(const core::Services& services, viewer::ViewerContext& viewerContext, PrinterCadHost host,
                   QWidget* parent = nullptr);

    cad::CadCamSketcher* sketcher() const { return m_sketcher; }

    // The drawing's outlines raised to a mesh and sent to the slicer; a
    // drawing with nothing closed, or no usable height, is said instead.
    void extrudeFromDrawing();
    // A DXF file's entities replace the sketch, centred; none given: picked.
    // It reads as the sketch page's job, under its bar with Cancel.
    void importDxfForExtrude(std::optional<QString> path = std::nullopt);
    // Entities into the page, replacing the sketch and centred; `done` gets
    // the page's count (0 when it gave no number).
    void importEntities(const nlohmann::ordered_json& entities, std::function<void(int)> done = {});

private:
    void onEntities();

    const core::Services& m_services;
    PrinterCadHost m_host;
    cad::CadCamSketcher* m_sketcher = nullptr;
};

}  // namespace dorvilex::printer
