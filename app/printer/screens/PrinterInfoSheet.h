#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace dorvilex::printer {

// One row of the machine's data sheet: a label key and the value shown as
// stored (figures with decimal commas, untranslated); an empty value shows
// the translated type instead.
struct PrinterSheetRow {
    const char* labelKey;
    const char* value;
};
extern const PrinterSheetRow kPrinterDataSheet[9];

// The side menu's "info" page: the machine's data sheet, what the
// simulation covers and its limits, in three cards.
class PrinterInfoSheet : public QWidget {
    Q_OBJECT
public:
    explicit PrinterInfoSheet(std::function<QString(const QString&)> tr, QWidget* parent = nullptr);
};

// The logo, the model and the firmware line at the top of the right panel;
// a blue box stands in for a logo that does not load.
class PrinterMachineBadge : public QWidget {
    Q_OBJECT
public:
    explicit PrinterMachineBadge(std::function<QString(const QString&)> tr, QWidget* parent = nullptr);
    bool logoLoaded() const { return m_logoLoaded; }

private:
    bool m_logoLoaded = false;
};

}  // namespace dorvilex::printer
