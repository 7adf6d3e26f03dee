/*
 * Joins an on-screen keyboard to the program editor and the MDI field. Key text goes from the
 * keyboard widget to ProgramEditorKeys, which edits the target field, except for two control bytes
 * that scroll it instead. In the other direction, a change in ProgramEditorKeys switches the
 * keyboard's word edit mode. The constructor opens the keyboard session and the destructor closes
 * it.
 */
#include "app/milling/panel/screens/MillingCncKeyboard.h"

#include "app/cnc/panel/KeyboardLayout.h"
#include "app/cnc/panel_screens/CncKeyboard.h"
#include "app/ui/framework/TopToast.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dorvilex::milling::panel_screens {

MillingCncKeyboard::MillingCncKeyboard(MillingState& state, core::Scheduler& clock, QPlainTextEdit* program,
                                       QPlainTextEdit* mdi, QWidget* parent)
    : QWidget(parent), m_host(state), m_program(program), m_mdi(mdi), m_editors(program, mdi)
{
    setObjectName(QStringLiteral("millingCncKeyboard"));
    setLayoutDirection(Qt::LeftToRight);
    // Becomes null once this widget is destroyed, so a toast asked for later is dropped.
    const QPointer<MillingCncKeyboard> self(this);
    cnc::EditorKeyHooks hooks;
    // No clipboard gives nullopt, which the caller can tell apart from an empty text.
    hooks.clipboard.read = []() -> std::optional<QString> {
        const QClipboard* c = QGuiApplication::clipboard();
        if (!c)
            return std::nullopt;
        return c->text();
    };
    hooks.clipboard.write = [](const QString& text) {
        if (QClipboard* c = QGuiApplication::clipboard())
            c->setText(text);
    };
    hooks.toast = [self](const std::string& text, std::uint32_t argb, int ms) {
        if (self)
            ui::showTopToast(self, QString::fromStdString(text), argb, std::nullopt, core::Milliseconds(ms));
    };
    m_keys = std::make_unique<cnc::ProgramEditorKeys>(m_host, m_editors, std::move(hooks));
    m_keyboard = new cnc::CncKeyboard(
        cnc::millingKeyboardLayout(), QStringLiteral("fresa.kb_typeNewText"), clock,
        [this](const std::string& text) {
            // The single bytes 0x04 and 0x05 stand for page up and page down. They return early so
            // that they are not passed on as text to insert.
            if (text.size() == 1 && (text[0] == '\x04' || text[0] == '\x05')) {
                scrollTarget(text[0] == '\x04' ? -1 : 1);
                return;
            }
            m_keys->onKeyboardKey(QString::fromStdString(text));
        },
        [this] {
            if (onClose)
                onClose();
        },
        [this](const QString& word) { m_keys->replaceSelectedWord(word); }, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_keyboard);
    // Needs both m_keys and m_keyboard, and comes before openKeyboard() so that a change notified
    // while opening already reaches the keyboard.
    m_sub = core::Subscription(*m_keys, [this] { m_keyboard->setWordEditMode(m_keys->wordSelected()); });
    m_keys->openKeyboard();
}

MillingCncKeyboard::~MillingCncKeyboard()
{
    // Dropped first, so a change notified by closeKeyboard() no longer calls into the keyboard of
    // a widget being destroyed.
    m_sub.reset();
    m_keys->closeKeyboard();
}

void MillingCncKeyboard::setPage(int page) { m_keys->setPanelMode(page); }

// Turns kScrollPx into whole lines: with a spacing of 16 px, 100 / 16 = 6.25 gives 6 lines. A
// spacing above 200 px would round to 0, so at least one line is moved.
void MillingCncKeyboard::scrollTarget(int direction)
{
    // Falls back to the program editor when the MDI field is not the target or no longer exists;
    // either pointer may be null by now.
    QPlainTextEdit* editor
        = m_keys->target() == cnc::EditorSlot::mdi1 && m_mdi ? m_mdi.data() : m_program.data();
    if (!editor || !editor->isVisible())
        return;
    // The editor scrolls by lines: as many as make the distance.
    const int lines = std::max(1, static_cast<int>(std::lround(static_cast<double>(kScrollPx)
                                                               / editor->fontMetrics().lineSpacing())));
    QScrollBar* bar = editor->verticalScrollBar();
    bar->setValue(std::clamp(bar->value() + direction * lines, bar->minimum(), bar->maximum()));
}

QSize MillingCncKeyboard::sizeHint() const { return m_keyboard->sizeHint(); }

}  // namespace dorvilex::milling::panel_screens
