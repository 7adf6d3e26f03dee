#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/drawing/Cartiglio.h"
#include "app/lathe_cad/drawing/LatheCadDrawing.h"
#include "app/lathe_cad/drawing/LatheCamPort.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QMenu;
class QWidget;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::lathe_cad {

// The editor's dialogs. Each opens window-modal, returns at once and calls
// `done` once when it closes with an answer (not at all when cancelled),
// so the editor never waits in a nested loop and can go away meanwhile.

// The frame every dialog of the editor shares: window-modal, deleted on
// close, in the parent's direction and theme.
QDialog* makeCadDialog(QWidget* parent, const QString& title, const char* name);

// Gives a menu of the editor the theme and direction of `view`: a menu is a
// window of its own and inherits neither. Disabled rows at 30 %.
void themeCadMenu(QMenu* menu, const QWidget* view);

// A number field's text: "," as the decimal point; none when it does not read.
std::optional<double> readDecimal(const QString& text);

// Raw stock: both values finite and above zero, else the dialog stays.
void askRawStock(QWidget* parent, const core::Services& s, double diameter, double length,
                 std::function<void(double diameter, double length)> done);
// The bore: a value above 0 and below the raw diameter, or none when removed.
void askBore(QWidget* parent, const core::Services& s, std::optional<double> bore, double rawDiameter,
             std::function<void(std::optional<double> bore)> done);
// The part's block L × P × H, each above 0.
void askPartDimensions(QWidget* parent, const core::Services& s, double l, double p, double h,
                       std::function<void(double l, double p, double h)> done);
// The angle of new chamfers, strictly between 0° and 90°.
void askChamferAngle(QWidget* parent, const core::Services& s, double angle,
                     std::function<void(double)> done);
// The save-as name, trimmed and not empty.
void askDrawingName(QWidget* parent, const core::Services& s, const QString& proposed,
                    std::function<void(QString name)> done);
// The saved drawings, the sample first.
struct SavedDrawingsActions {
    std::function<void()> openSample;
    std::function<void(const LatheCadDrawing&)> open;
    std::function<void(const LatheCadDrawing&)> remove;
};
void showSavedDrawings(QWidget* parent, const core::Services& s, const std::vector<LatheCadDrawing>& drawings,
                       SavedDrawingsActions actions);
// "cancel", "discard" or "save"; dismissing is "cancel".
void askExit(QWidget* parent, const core::Services& s, std::function<void(QString answer)> done);
// True for yes; false for no or a dismissed dialog.
void askRestore(QWidget* parent, const core::Services& s, const QString& age, std::function<void(bool)> done);
void confirm(QWidget* parent, const core::Services& s, const char* titleKey, const char* textKey,
             const char* confirmKey, std::function<void()> done);
// The title block; the logo picked in it is stored only when it is confirmed.
void editTitleBlock(QWidget* parent, const core::Services& s, const Cartiglio& current,
                    std::function<void(Cartiglio)> done);
// The title block before a drawing sheet goes out: "Print PDF" answers
// `share` false and "Share" true; in save mode the one main button is
// "Save PDF" (`share` false) and nothing is offered for sharing.
void editSheetTitleBlock(QWidget* parent, const core::Services& s, const Cartiglio& current, bool saveMode,
                         std::function<void(Cartiglio, bool share)> done);
// The generate form: the bore's and the internal turning's sections only
// with a bore, the threading pair only with threads. A text that does not
// read keeps its field's default; a depth, feed or speed of zero or less
// keeps the form open with the field named. `done` with the filled request.
void askGenerate(QWidget* parent, const core::Services& s, LatheCamRequest request, bool hasBore,
                 bool generatorAvailable, std::function<void(LatheCamRequest)> done);
// The program with what the post warned of above it, when it did.
void showProgramSheet(QWidget* parent, const core::Services& s, const QString& program,
                      const QStringList& warnings, std::function<void()> loadIntoActive);

// A picked image as the title block's logo: PNG, at most 1200 px wide; none
// when it does not decode.
std::optional<QByteArray> logoPng(const QByteArray& imageBytes);
// Writes "logo_<ms>.png" into `folder` and removes the other logo files there.
// The new path, or none when it could not be written (the old logo stays).
std::optional<QString> storeLogo(const QString& folder, const QByteArray& png, qint64 nowMs);

}  // namespace dorvilex::lathe_cad
