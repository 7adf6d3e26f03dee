// The workspace's program editor keys and its part of the application life
// cycle, kept apart from the layout of DesktopLatheScreen.cpp.

#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/ScreenEditorPort.h"

#include "app/core/services/Services.h"
#include "app/lathe/keyboard_screens/LatheCncKeyboard.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel_screens/LatheControlPanel.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/lathe/workspace/ProgramEditorKeys.h"
#include "app/lathe/workspace/WorkspaceLifecycle.h"
#include "app/ui/framework/TopToast.h"
#include "app/viewer/bridge/ViewerFocusStack.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/WindowLifecycle.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

namespace dorvilex::lathe::screens {
namespace {

using workspace::EditorSlot;
using workspace::EditorText;

std::size_t indexOf(EditorSlot slot) { return static_cast<std::size_t>(slot); }

}  // namespace

// --- the editors as the keys see them --------------------------------------------

ScreenEditorPort::ScreenEditorPort(QPlainTextEdit* program1, QPlainTextEdit* program2, QPlainTextEdit* mdi1,
                                   QPlainTextEdit* mdi2)
{
    QPlainTextEdit* edits[] = {program1, program2, mdi1, mdi2};
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        m_entries[i].edit = edits[i];
        if (!edits[i])
            continue;
        // The user's own click gives the editor its selection back.
        QObject::connect(edits[i], &QPlainTextEdit::cursorPositionChanged, edits[i], [this, i] {
            if (m_entries[i].edit && m_entries[i].edit->hasFocus())
                m_entries[i].selectionLost = false;
        });
    }
}

EditorText ScreenEditorPort::read(EditorSlot slot) const
{
    const Entry& e = m_entries[indexOf(slot)];
    EditorText out;
    if (!e.edit)
        return out;
    out.text = e.edit->toPlainText();
    if (!e.selectionLost) {
        const QTextCursor c = e.edit->textCursor();
        out.base = c.anchor();
        out.extent = c.position();
    }
    return out;
}

void ScreenEditorPort::write(EditorSlot slot, const EditorText& editor)
{
    Entry& e = m_entries[indexOf(slot)];
    if (!e.edit)
        return;
    if (e.edit->toPlainText() != editor.text)
        e.edit->setPlainText(editor.text);
    if (editor.base < 0 || editor.extent < 0) {
        e.selectionLost = true;
        return;
    }
    QTextCursor c(e.edit->document());
    c.setPosition(editor.base);
    c.setPosition(editor.extent, QTextCursor::KeepAnchor);
    e.edit->setTextCursor(c);
    e.edit->ensureCursorVisible();
    e.selectionLost = false;
}

void ScreenEditorPort::focus(std::optional<EditorSlot> slot)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        QPlainTextEdit* edit = m_entries[i].edit;
        if (!edit)
            continue;
        if (slot && indexOf(*slot) == i)
            edit->setFocus(Qt::OtherFocusReason);
        else if (edit->hasFocus())
            edit->clearFocus();
    }
}

void ScreenEditorPort::forgetSelections()
{
    for (Entry& e : m_entries)
        e.selectionLost = true;
}

// --- the screen's side -------------------------------------------------------------

void DesktopLatheScreen::startEditingAndLifecycle()
{
    if (!m_session || !workspace())
        return;
    QPointer<DesktopLatheScreen> self = this;
    m_editorPort = std::make_unique<ScreenEditorPort>(m_editor1, m_editor2, m_mdi1, m_mdi2);
    workspace::EditorKeyHooks keyHooks;
    keyHooks.clipboard.read = []() -> std::optional<QString> {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasText())
            return std::nullopt;
        return data->text();
    };
    keyHooks.clipboard.write = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    keyHooks.toast = [self](const std::string& text, std::uint32_t argb, int ms) {
        if (self)
            ui::showTopToast(self, QString::fromStdString(text), argb, std::nullopt, core::Milliseconds(ms));
    };
    m_session->startEditing(*m_editorPort, std::move(keyHooks), viewer::ViewerFocusStack::instance());
    m_subs.emplace_back(*editorKeys(), [self] {
        if (self)
            self->syncKeyboard();
    });
    // The window's minimise and exposure count too: X11 reports only focus for the application.
    m_windowLifecycle = std::make_unique<viewer::WindowLifecycle>(this, [self](viewer::AppLifecycleState s) {
        if (self && self->lifecycle())
            self->lifecycle()->onAppLifecycle(s);
    });
    lifecycle()->afterStartUp();
}

void DesktopLatheScreen::stopEditingAndLifecycle()
{
    m_windowLifecycle.reset();
    m_editorPort.reset();
}

void DesktopLatheScreen::openKeyboard()
{
    if (editorKeys())
        editorKeys()->openKeyboard();
}

// The keyboard is made when it opens and goes when it closes, so each opening
// starts from a clean keyboard state.
void DesktopLatheScreen::syncKeyboard()
{
    if (!m_panel || !editorKeys())
        return;
    auto* keyboard = static_cast<keyboard_screens::LatheCncKeyboard*>(m_keyboard.data());
    if (editorKeys()->keyboardShown() && !keyboard) {
        QPointer<DesktopLatheScreen> self = this;
        keyboard = new keyboard_screens::LatheCncKeyboard(
            m_services.scheduler,
            [self](const std::string& text) {
                if (self)
                    self->onKeyboardKey(QString::fromStdString(text));
            },
            [self] {
                if (self)
                    self->closeKeyboard();
            },
            [self](const QString& text) {
                if (self)
                    self->replaceSelectedWord(text);
            });
        keyboard->setObjectName(QStringLiteral("latheCncKeyboard"));
        m_keyboard = keyboard;
        m_panel->setSlotWidget(panel_screens::PanelSlot::keyboard, keyboard);
    } else if (!editorKeys()->keyboardShown() && keyboard) {
        m_panel->setSlotWidget(panel_screens::PanelSlot::keyboard, nullptr);
        // Its own close icon may be what closed it: it goes after the click.
        keyboard->deleteLater();
        m_keyboard = nullptr;
        keyboard = nullptr;
    }
    if (keyboard)
        keyboard->setWordEditMode(editorKeys()->wordSelected());
}

void DesktopLatheScreen::closeKeyboard()
{
    if (editorKeys())
        editorKeys()->closeKeyboard();
}

void DesktopLatheScreen::onKeyboardKey(const QString& key)
{
    if (editorKeys())
        editorKeys()->onKeyboardKey(key);
}

void DesktopLatheScreen::replaceSelectedWord(const QString& text)
{
    if (editorKeys())
        editorKeys()->replaceSelectedWord(text);
}

void DesktopLatheScreen::setActiveEditChannel(int channel)
{
    if (m_session)
        m_session->setActiveEditChannel(channel);
}

void DesktopLatheScreen::setPanelMode(int page)
{
    if (m_session)
        m_session->setMonitorPage(page);
}

}  // namespace dorvilex::lathe::screens
