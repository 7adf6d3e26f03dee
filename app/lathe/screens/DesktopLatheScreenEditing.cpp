// The workspace's program editor keys and its part of the application life
// cycle, kept apart from the layout of DesktopLatheScreen.cpp.

#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/ScreenEditorPort.h"

#include "app/cnc/panel/FrameThrottle.h"
#include "app/core/services/Services.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStatePersistence.h"
#include "app/lathe/panel/keyboard_screens/LatheCncKeyboard.h"
#include "app/lathe/panel/screens/LatheControlPanel.h"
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
    if (!m_ws)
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
            shell::showTopToast(self, QString::fromStdString(text), argb, std::nullopt,
                                core::Milliseconds(ms));
    };
    m_editorKeys = std::make_unique<workspace::ProgramEditorKeys>(*m_ws, *m_editorPort, std::move(keyHooks));
    m_editorKeys->setPanelMode(m_monitorPage);
    m_subs.emplace_back(*m_editorKeys, [self] {
        if (!self)
            return;
        self->syncKeyboard();
        if (self->m_repaint)
            self->m_repaint->request();
    });

    workspace::WorkspaceLifecycle::Hooks life;
    life.sendPage = [self](const QString& script) {
        if (self && self->m_viewer && self->m_viewer->viewer().hasController())
            self->m_viewer->viewer().runJs(script);
    };
    life.saveState = [self] {
        if (!self || !self->m_state || !self->m_persistence)
            return;
        self->copyEditorsToState();
        if (!self->m_control)
            self->m_persistence->save(*self->m_state);
    };
    life.offerDemo = [self] {
        if (!self || !self->isVisible())
            return;
        if (self->m_offerDemo)
            self->m_offerDemo();
        else
            self->offerLatheDemo();
    };
    m_lifecycle = std::make_unique<workspace::WorkspaceLifecycle>(*m_ws, viewer::ViewerFocusStack::instance(),
                                                                  m_services.scheduler, std::move(life));
    m_lifecycle->onCreate();
    // The window's minimise and exposure count too: X11 reports only focus for the application.
    m_windowLifecycle = std::make_unique<viewer::WindowLifecycle>(this, [self](viewer::AppLifecycleState s) {
        if (self && self->m_lifecycle)
            self->m_lifecycle->onAppLifecycle(s);
    });
    m_lifecycle->afterStartUp();
}

void DesktopLatheScreen::stopEditingAndLifecycle()
{
    m_windowLifecycle.reset();
    if (m_lifecycle)
        m_lifecycle->teardown();
    m_lifecycle.reset();
    m_editorKeys.reset();
    m_editorPort.reset();
}

void DesktopLatheScreen::openKeyboard()
{
    if (m_editorKeys)
        m_editorKeys->openKeyboard();
}

// The keyboard is made when it opens and goes when it closes, so each opening
// starts from a clean keyboard state.
void DesktopLatheScreen::syncKeyboard()
{
    if (!m_panel || !m_editorKeys)
        return;
    auto* keyboard = static_cast<keyboard_screens::LatheCncKeyboard*>(m_keyboard.data());
    if (m_editorKeys->keyboardShown() && !keyboard) {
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
    } else if (!m_editorKeys->keyboardShown() && keyboard) {
        m_panel->setSlotWidget(panel_screens::PanelSlot::keyboard, nullptr);
        // Its own close icon may be what closed it: it goes after the click.
        keyboard->deleteLater();
        m_keyboard = nullptr;
        keyboard = nullptr;
    }
    if (keyboard)
        keyboard->setWordEditMode(m_editorKeys->wordSelected());
}

void DesktopLatheScreen::closeKeyboard()
{
    if (m_editorKeys)
        m_editorKeys->closeKeyboard();
}

void DesktopLatheScreen::onKeyboardKey(const QString& key)
{
    if (m_editorKeys)
        m_editorKeys->onKeyboardKey(key);
}

void DesktopLatheScreen::replaceSelectedWord(const QString& text)
{
    if (m_editorKeys)
        m_editorKeys->replaceSelectedWord(text);
}

void DesktopLatheScreen::setActiveEditChannel(int channel)
{
    if (!m_ws)
        return;
    if (m_editorKeys)
        m_editorKeys->setActiveEditChannel(channel);
    else
        m_ws->setActiveChannel(channel);
    m_panelChannel.set(m_ws->activeChannel());
}

void DesktopLatheScreen::setPanelMode(int page) { setMonitorPage(page); }

}  // namespace dorvilex::lathe::screens
