#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel/MonitorLines.h"
#include "app/lathe/machine/LatheAlarm.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QListView;
class QPlainTextEdit;

namespace dorvilex::lathe::pages {

class ProgramListingModel;
class ProgramLineDelegate;

// The monitor enlarged over the whole panel: a title bar in the channel's
// tint with the current block number and a close button, over the active
// channel's program in 14 px for editing, or its listing in 12 px.
class ProgramView : public QWidget {
    Q_OBJECT
public:
    ProgramView(LatheText text, cnc::MonitorLines& lines, QWidget* parent = nullptr);

    // Editing binds the view to the channel's program editor; every edit is
    // also passed to `onEdited` so that the workspace rebuilds.
    void show(int channel, bool editing, QPlainTextEdit* programEditor);
    void refresh();
    std::function<void()> onClose;
    std::function<void(int channel, const QString& text)> onEdited;

    QPlainTextEdit* editor() const { return m_edit; }
    QListView* listing() const { return m_listing; }
    QString titleText() const;
    QString blockText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRectF closeRect() const;

    LatheText m_text;
    cnc::MonitorLines& m_lines;
    int m_channel = 1;
    bool m_editing = false;
    bool m_scrolled = false;
    QPointer<QPlainTextEdit> m_programEditor;
    QMetaObject::Connection m_edited;
    QPlainTextEdit* m_edit;
    QListView* m_listing;
    ProgramListingModel* m_model;
};

}  // namespace dorvilex::lathe::pages
