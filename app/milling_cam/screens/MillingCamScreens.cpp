/*
 * Connects the milling drawing editor to its CAM side by filling two hooks of one shared hooks
 * object. The first opens the generation sheet on the screen's current project. The second builds
 * a layer panel and returns it with a function that brings it up to date: this compares a short
 * text of the editor's state with the last one seen and touches the panel only when they differ.
 */
#include "app/milling_cam/screens/MillingCamScreens.h"

#include "app/milling_cad/screens/MillingCadScreen.h"
#include "app/milling_cam/screens/MillingLayerPanel.h"

#include <QPointer>

namespace dorvilex::milling_cam {

namespace {

// What the panel shows of the editor; it rebuilds only when this changed,
// not on every repaint of the canvas.
std::string panelSignature(const milling_cad::MillingCadEditor& ed)
{
    // A visible, unlocked layer with id a, name P and four points adds "a,P,vu,4;" to the text.
    std::string sig = ed.selectedLayerId.value_or("") + "|" + ed.project.toolCompensation + "|";
    for (const auto& l : ed.project.layers)
        sig += l.id + "," + l.name + "," + (l.isVisible ? "v" : "h") + (l.isLocked ? "l" : "u") + ","
               + std::to_string(l.mc.size()) + ";";
    return sig;
}

}  // namespace

void installMillingCamScreens(MillingGeneratePort generate)
{
    milling_cad::MillingCadCamHooks& hooks = milling_cad::millingCadCamHooks();
    hooks.openGeneration = [generate](milling_cad::MillingCadScreen& screen) {
        openGenerationSheet(&screen, screen.services(), screen.editor().project, generate);
    };
    hooks.makeLayerPanel = [](milling_cad::MillingCadScreen& screen, QWidget* parent) {
        // These callbacks can outlive the screen; the QPointer then reads null and they do
        // nothing.
        QPointer<milling_cad::MillingCadScreen> self(&screen);
        auto* panel = new MillingLayerPanel(
            screen.services(), screen.editor().project, screen.editor().selectedLayerId,
            [self](std::optional<std::string> id) {
                if (!self)
                    return;
                self->editor().selectLayer(id);
                self->refresh();
            },
            [self] {
                if (self)
                    self->refresh();
            },
            parent);
        // Shared, so that the non-mutable lambda below can replace the text and copies of that
        // lambda compare with the same one.
        auto shown = std::make_shared<std::string>(panelSignature(screen.editor()));
        QPointer<MillingLayerPanel> guard(panel);
        return milling_cad::MillingCadCamHooks::LayerPanel{
            panel, [self, guard, shown] {
                if (!self || !guard)
                    return;
                std::string now = panelSignature(self->editor());
                if (now == *shown)
                    return;
                *shown = std::move(now);
                guard->setSelectedLayer(self->editor().selectedLayerId);
            }};
    };
}

}  // namespace dorvilex::milling_cam
