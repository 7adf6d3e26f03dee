#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel/ProgramEditorKeys.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/panel/controller/MillingEditorKeys.h"
#include "app/milling/panel/screens/MillingPanelPages.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QPlainTextEdit;

namespace dorvilex::cnc {
class CncKeyboard;
}

namespace dorvilex::milling::panel_screens {

// The mill's CNC keyboard over the program editor and the MDI field: its
// keys edit the field of the page shown (the MDI field on the MDI page, else
// the program), EDT picks the word at the caret and ALTER replaces it; PgUp
// and PgDn scroll that field by kScrollPx, leaving its caret where it is.
class MillingCncKeyboard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollPx = 100;

    MillingCncKeyboard(MillingState& state, core::Scheduler& clock, QPlainTextEdit* program,
                       QPlainTextEdit* mdi, QWidget* parent = nullptr);
    ~MillingCncKeyboard() override;

    // The control's page now shown: it chooses the editor the keys reach.
    void setPage(int page);
    std::function<void()> onClose;

    cnc::CncKeyboard* keyboard() const { return m_keyboard; }
    cnc::ProgramEditorKeys& editorKeys() { return *m_keys; }
    QSize sizeHint() const override;

private:
    // PgUp (-1) or PgDn (+1) on the field the keys reach; nothing while it is not on screen.
    void scrollTarget(int direction);

    panel::MillingEditorKeysHost m_host;
    QPointer<QPlainTextEdit> m_program;
    QPointer<QPlainTextEdit> m_mdi;
    PlainTextEditors m_editors;
    std::unique_ptr<cnc::ProgramEditorKeys> m_keys;
    cnc::CncKeyboard* m_keyboard = nullptr;
    core::Subscription m_sub;
};

}  // namespace dorvilex::milling::panel_screens
