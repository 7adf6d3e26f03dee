#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling_cad/drawing/MillingCadEditor.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::milling_cad {

// The milling editor's dialogs. Each opens window-modal, returns at once and
// answers through its callback, so the editor never waits in a nested loop.

// Radius and direction of an arc. `confirm` answers whether the dialog may
// close (false: the radius was refused and the dialog stays); `cancel` runs
// for the cancel button only.
void askArc(QWidget* parent, const core::Services& s, const ArcDialogValues& values,
            std::function<bool(const QString& radius, bool clockwise)> confirm, std::function<void()> cancel);
// X and Y in millimetres as typed.
void askPreciseEntry(QWidget* parent, const core::Services& s, const QString& x, const QString& y,
                     std::function<void(QString x, QString y)> done);
// Name and description of the drawing to save; `asCopy` titles it "Save as".
void askSaveDrawing(QWidget* parent, const core::Services& s, const QString& name, bool asCopy,
                    std::function<void(QString name, QString description)> done);
// The example first, then the saved drawings; answers the chosen one.
void showOpenSheet(QWidget* parent, const core::Services& s, const MillingCadDrawing& example,
                   const std::vector<MillingCadDrawing>& saved, std::function<void(MillingCadDrawing)> done);
void confirmNewDrawing(QWidget* parent, const core::Services& s, std::function<void()> done);
// Opening over unsaved work: answers once the user agreed to replace it.
void confirmReplaceDrawing(QWidget* parent, const core::Services& s, std::function<void()> done);
// "cancel", "discard" or "save"; dismissing answers nothing.
void askUnsavedChanges(QWidget* parent, const core::Services& s, std::function<void(QString answer)> done);
// True for restore; a dismissed dialog is false.
void askRestore(QWidget* parent, const core::Services& s, const QString& age, std::function<void(bool)> done);

}  // namespace dorvilex::milling_cad
