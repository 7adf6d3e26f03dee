#pragma once

#include "app/core/base/UiOnly.h"

#include <functional>

#include "app/lathe/panel/files/ProjectViews.h"
#include "app/lathe/panel/files_screens/PanelTiles.h"

class QLineEdit;
class QPlainTextEdit;

namespace dorvilex::lathe::panel {

inline constexpr ui::Argb kCloudBlue = 0xFF1E88E5;
inline constexpr ui::Argb kSaveGreen = 0xFF43A047;

// The three ways to keep the work: program library, full project, cloud.
class SaveMenuDialog : public TileDialog {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> program;
        std::function<void()> fullProject;
        std::function<void()> cloud;
    };
    SaveMenuDialog(const ui::AppPalette& palette, Actions actions);
};

// The two channel programs under a name in the program library. The save
// action gets the name as typed and closes the dialog itself.
class SaveProgramDialog : public PanelDialog {
    Q_OBJECT
public:
    using Save = std::function<void(SaveProgramDialog* dialog, const QString& name)>;
    SaveProgramDialog(const ui::AppPalette& palette, Save save);
    QLineEdit* nameField() const { return m_name; }
    void confirm();

private:
    Save m_save;
    QLineEdit* m_name;
};

// A name and a description, and what will be kept; for the full project
// (accent colour) and for the cloud (blue, the program, tools and stock only).
class ProjectSaveDialog : public PanelDialog {
    Q_OBJECT
public:
    enum class Target { fullProject, cloud };
    using Save
        = std::function<void(ProjectSaveDialog* dialog, const QString& name, const QString& description)>;
    ProjectSaveDialog(const ui::AppPalette& palette, Target target, const SaveSummary& summary, Save save);
    QLineEdit* nameField() const { return m_name; }
    QPlainTextEdit* descriptionField() const { return m_description; }
    void confirm();

private:
    Target m_target;
    Save m_save;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
};

// No stored sign-in: offers the sign-in before a cloud save or import.
class CloudSignInPrompt : public PanelDialog {
    Q_OBJECT
public:
    // bodyKey: "lathe.mc_cloudLoginToSave" or "lathe.mc_cloudLoginToOpen".
    CloudSignInPrompt(const ui::AppPalette& palette, const QString& bodyKey, std::function<void()> signIn);
};

// Asks before a save replaces an entry of the same name.
class ReplaceConfirmDialog : public PanelDialog {
    Q_OBJECT
public:
    ReplaceConfirmDialog(const ui::AppPalette& palette, const QString& body, std::function<void()> replace);
};

}  // namespace dorvilex::lathe::panel
