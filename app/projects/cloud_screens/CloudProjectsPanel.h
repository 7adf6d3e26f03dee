#pragma once

#include "app/core/base/UiOnly.h"

#include "app/projects/cloud/CloudProjectService.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dorvilex::projects {

// What the panel takes from the application: the stored sign-in token, the
// sign-in dialog, the cloud space and the CAD drawings' folder. The token is
// only tested here; the service reads it itself for each call.
struct CloudPanelServices {
    // Answers the stored token (none or empty: signed out).
    std::function<void(std::function<void(std::optional<QString>)>)> readToken;
    // The modal sign-in dialog; `done` runs when it has closed, whatever its answer.
    std::function<void(QWidget* over, std::function<void(bool)> done)> showLoginDialog;
    const CloudProjectService* cloud = nullptr;
    // The folder of the CAD drawings; none when there is none.
    std::function<std::optional<QString>()> drawingsFolder;
};

// What the hosting projects screen gives the panel; each callback is asked
// when it is used, so a screen that changes its machine is followed.
struct CloudPanelHost {
    QString machineType = QStringLiteral("lathe");  // "lathe", "milling" or "printer"
    std::function<std::optional<QString>()> brand;  // sent with new items
    bool allowProject = false;
    bool allowDrawing = false;
    std::function<QString()> defaultName;  // proposed in the save dialog
    // The text to upload for "program" or "project"; none or blank: nothing to save.
    std::function<void(const QString& kind, std::function<void(std::optional<QString>)> done)> getContent;
    // Applies a downloaded program or project; `done(true)` when it was applied.
    std::function<void(const CloudProject& item, const QString& text, std::function<void(bool)> done)> onLoad;
    std::function<void(const std::optional<CloudProjectList>&)> onListChanged;
};

// The cloud tab of the projects screens: the signed-in user's items of one
// machine kind, each loaded into the machine or deleted after asking, and a
// save that uploads a program, a project or a CAD drawing. Messages are
// snack bars of 2 s; nothing here polls.
class CloudProjectsPanel : public QWidget {
    Q_OBJECT
public:
    CloudProjectsPanel(CloudPanelServices services, CloudPanelHost host, QWidget* parent = nullptr);

    // `signedInThen` runs after the list was asked for, when a token was found.
    void checkAuthAndLoad(std::function<void()> signedInThen = {});
    void refresh();
    void loadItem(const CloudProject& item);
    void deleteItem(const CloudProject& item);
    void saveToCloud();
    void signIn(std::function<void()> signedInThen = {});

    // The drawing's file in the drawings folder: the name with each of
    // < > : " / \ | ? * made "_", then ".cnccad.json", written atomically.
    bool saveDrawingFile(const QString& name, const QString& text) const;

    bool authKnown() const { return m_authKnown; }
    bool signedIn() const { return m_signedIn; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    const std::vector<CloudProject>& items() const { return m_items; }
    const std::optional<CloudProjectList>& list() const { return m_list; }
    QString countText() const;
    QPushButton* saveButton() const { return m_save; }
    QPushButton* refreshButton() const { return m_refresh; }
    // The item cards, in the order of items().
    const QList<QWidget*>& cards() const { return m_cards; }

private:
    struct Drawing {
        QString name;
        QString text;
    };
    void rebuild();
    void restyle();
    void showMessage(const QString& text, bool isError);
    void pickDrawing(std::function<void(std::optional<Drawing>)> done);
    void saveKind(const QString& kind);
    void upload(const QString& kind, const QString& content, const QString& proposedName);
    QWidget* makeCard(const CloudProject& item, QWidget* parent);

    CloudPanelServices m_services;
    CloudPanelHost m_host;
    bool m_authKnown = false;
    bool m_signedIn = false;
    bool m_loading = false;
    std::optional<QString> m_error;
    std::vector<CloudProject> m_items;
    std::optional<CloudProjectList> m_list;
    QVBoxLayout* m_body = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_refresh = nullptr;
    QList<QWidget*> m_cards;
};

// The badge and label of a kind, as translated keys.
QString cloudKindBadge(const QString& kind);
QString cloudKindLabel(const QString& kind);
// The icon of a kind's cards and choices.
QString cloudKindIcon(const QString& kind);
// The display name of a drawing file: its name without ".cnccad.json".
QString drawingDisplayName(const QString& fileName);

}  // namespace dorvilex::projects
