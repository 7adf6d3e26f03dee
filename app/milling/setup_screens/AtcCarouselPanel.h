#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dorvilex::milling {
class MillingState;
}

namespace dorvilex::milling::setup_screens {

class MillingToolEditor;
class SetupSnackBar;

// The tool page: every tool number up to the machine's slot count, where the
// tool sits (its pocket, the spindle or nowhere), how many tools are out of
// their home pocket and a button that puts them back. A row opens the tool
// editor in a sheet that slides down over the list.
class AtcCarouselPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlideMs = 280;

    AtcCarouselPanel(MillingState& state, core::Scheduler& clock, QWidget* parent = nullptr);
    ~AtcCarouselPanel() override;

    void sortPockets();
    void openEditor(int number);
    void closeEditor();
    // The tool number being edited, none while the sheet is away.
    std::optional<int> selection() const { return m_selection; }
    MillingToolEditor* editor() const;
    // 0 with the sheet out of sight, 1 in its place.
    double slide() const { return m_slide; }
    int rowCount() const;
    QPushButton* sortButton() const { return m_sort; }
    QLabel* statusLabel() const { return m_status; }
    SetupSnackBar* snackBar() const { return m_snack; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void rebuildRows();
    void animate(bool in);
    void stepSlide();
    void placeSheet();

    MillingState& m_state;
    core::Scheduler& m_clock;
    core::Subscription m_stateSub, m_languageSub;
    QLabel* m_status = nullptr;
    QPushButton* m_sort = nullptr;
    SetupSnackBar* m_snack = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QWidget* m_rows = nullptr;
    std::string m_rowsSignature;
    QWidget* m_sheet = nullptr;
    QPointer<MillingToolEditor> m_editor;
    std::optional<int> m_selection;
    double m_slide = 0.0;
    double m_slideFrom = 0.0;
    bool m_slideIn = false;
    std::int64_t m_slideStart = 0;
    core::ScopedTimer m_slideTick;
};

}  // namespace dorvilex::milling::setup_screens
