#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dorvilex::printer {

class PrinterSettingsModel;

// The printer's settings page of the right panel: the speed chips and the
// slicer's stepper rows over the one settings model. It keeps no copy of
// the settings: every change it hears of redraws it.
class PrinterSettingsScreen : public QWidget {
    Q_OBJECT
public:
    using Translate = std::function<QString(const QString& key)>;
    PrinterSettingsScreen(PrinterSettingsModel& settings, Translate tr, QWidget* parent = nullptr);

    // Extra cards under the slicer's (the 3D view's options), owned by the screen.
    void addCard(QWidget* card);

private:
    void refresh();

    PrinterSettingsModel& m_settings;
    Translate m_tr;
    core::Subscription m_sub;
    QVBoxLayout* m_cards = nullptr;
    std::vector<QPushButton*> m_chips;
    struct Row {
        QLabel* value;
        QPushButton* minus;
        QPushButton* plus;
    };
    std::vector<Row> m_rows;
};

}  // namespace dorvilex::printer
