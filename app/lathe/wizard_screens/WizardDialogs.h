#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cad/records/ContourSegment.h"
#include "app/lathe_cad/drawing/LatheCadDrawing.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace dorvilex::core {
struct Services;
}

// The wizard's dialogs. Each opens window-modal, returns at once and calls
// `done` once with its answer (not at all when it is cancelled), so the
// wizard never waits in a nested loop and may go away meanwhile.
namespace dorvilex::lathe_wizard {

// A value in [minimum, maximum], typed as digits with one decimal point.
void askWizardValue(QWidget* parent, const core::Services& s, const QString& title, double value,
                    double minimum, double maximum, QColor accent, std::function<void(double)> done);
// Information on a choice that is not offered; one button closes it.
void showWizardNotice(QWidget* parent, const core::Services& s, const QString& title, const QString& message);
// The typed profile; `done` with its segments.
void askManualProfile(QWidget* parent, const core::Services& s, double stockDiameter, double stockLength,
                      std::function<void(std::vector<cad::ContourSegment>)> done);
// The hand-written channel-1 program, trimmed and not empty.
void askProgramText(QWidget* parent, const core::Services& s, const std::optional<std::string>& initial,
                    const QString& programNumber, std::function<void(QString)> done);
// The saved drawings with their delete buttons; `done` with the picked one.
void askSavedDrawing(QWidget* parent, const core::Services& s,
                     std::vector<lathe_cad::LatheCadDrawing> drawings,
                     std::function<bool(const std::string& id)> remove,
                     std::function<void(lathe_cad::LatheCadDrawing)> done);
// A question with Cancel and a red confirm button.
void askWizardConfirm(QWidget* parent, const core::Services& s, const QString& title, const QString& message,
                      const QString& cancel, const QString& confirm, std::function<void()> done);

}  // namespace dorvilex::lathe_wizard
