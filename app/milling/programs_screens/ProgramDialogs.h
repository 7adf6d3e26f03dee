#pragma once

#include "app/core/base/UiOnly.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ui/theme/AppPalette.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace dorvilex::milling {

class MillingProgramStorage;

// "icons/milling_programs/<name>.svg".
QString programIconPath(const QString& name);
// White in the light scheme (whose surface is the accent blue), the palette's surface otherwise.
ui::Argb programDialogSurface(const ui::AppPalette& palette);

// A small turning arc, for a wait.
class ProgramProgressCircle : public QWidget {
public:
    ProgramProgressCircle(QColor color, int size, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    int m_angle = 0;
};

// A one-line plain text cut with an ellipsis at the width it is given.
class ElidedProgramText : public QLabel {
public:
    ElidedProgramText(const QString& text, QWidget* parent);
    const QString& fullText() const { return m_text; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_text;
};

// The frame of the saved programs' dialogs: a title, content and a row of
// buttons, shown modally over the navigator of the view that opens it.
class ProgramDialogFrame : public QFrame {
    Q_OBJECT
public:
    ProgramDialogFrame(const ui::AppPalette& palette, const QString& objectName, const QString& title);

    const ui::AppPalette& palette() const { return m_palette; }
    QVBoxLayout* content() const { return m_content; }
    QPushButton* addButton(const QString& label, const QString& objectName,
                           std::optional<ui::Argb> filled = std::nullopt);

    // Pushes the dialog over the navigator of `over`; false (and the dialog
    // deleted) when there is none.
    bool showOver(QWidget* over, bool dismissible);
    // Pops the dialog when it is the top route, else hides it.
    void closeDialog();

private:
    ui::AppPalette m_palette;
    QVBoxLayout* m_content;
    QHBoxLayout* m_buttons;
};

// A yes/no question: `done` gets true only for the confirming button; a
// dismissal, the cancelling button or the dialog's end without an answer give false.
class ProgramQuestionDialog : public ProgramDialogFrame {
    Q_OBJECT
public:
    ProgramQuestionDialog(const ui::AppPalette& palette, const QString& objectName, const QString& title,
                          const QString& text, const QString& confirmLabel, ui::Argb confirmColor,
                          std::function<void(bool)> done);
    ~ProgramQuestionDialog() override;
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    void answer(bool yes);

private:
    std::function<void(bool)> m_done;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
};

// The name under which the open program is saved, with the folder it goes
// to. Save takes the name without surrounding blanks (nothing for a blank
// name), disables both buttons, calls the opener's action and closes when
// the action reports that it has finished, whatever its outcome: the action
// shows its own message.
class SaveProgramDialog : public ProgramDialogFrame {
    Q_OBJECT
public:
    using SaveAction = std::function<void(const QString& name, std::function<void()> finished)>;
    SaveProgramDialog(const ui::AppPalette& palette, const QString& initialName, const QString& folder,
                      SaveAction save);

    QLineEdit* nameField() const { return m_name; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    bool saving() const { return m_saving; }
    void confirm();

private:
    SaveAction m_action;
    QLineEdit* m_name;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QWidget* m_progress;
    bool m_saving = false;
};

// Saves through the storage, asking first over `over` when a program of the
// same file name is already in the folder; `done` gets true when written,
// false when the write failed, none after a "no" (which writes nothing).
void saveMillingProgramAsking(QWidget* over, const ui::AppPalette& palette,
                              const MillingProgramStorage& storage, const std::string& name,
                              const std::string& code, const std::optional<std::string>& folderKey,
                              const std::optional<nlohmann::ordered_json>& state,
                              std::function<void(std::optional<bool> written)> done);

}  // namespace dorvilex::milling
