/*
 * Shows the user's cloud items for one machine type and lets them be loaded, deleted or added. A
 * token check decides between the sign-in page and the list; refresh() then fetches the items, and
 * rebuild() redraws the whole body from the fields m_authKnown, m_signedIn, m_loading, m_error and
 * m_items, so a change of state means setting the fields first and calling rebuild() after. Saving
 * runs from saveToCloud() through saveKind() to upload(), with a refresh at the end. Service and
 * host answers may arrive late, so they test a guard on the panel before touching it.
 */
#include "app/projects/cloud_screens/CloudProjectsPanel.h"

#include "app/cnc/panel/ProgramText.h"
#include "app/core/base/AtomicFile.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/projects/cloud_screens/CloudDialogs.h"
#include "app/projects/files/SafeNames.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvilex::projects {

namespace {

QString t(const char* key, const core::TrArgs& args = {}) { return core::tr(QString::fromLatin1(key), args); }

QString icon(const char* name)
{
    return QStringLiteral("assets/icons/projects/%1.svg").arg(QLatin1String(name));
}
QString panelIcon(const char* name)
{
    return QStringLiteral("assets/icons/panel_files/%1.svg").arg(QLatin1String(name));
}

// Marks drawing files in three places that must agree: the name given on saving, the filter of the
// picker and the part cut off for display.
const QString kDrawingEnding = QStringLiteral(".cnccad.json");

// A card that reacts to a click anywhere on it.
class ItemCard : public QFrame {
public:
    using QFrame::QFrame;
    // May stay empty; a click then does nothing.
    std::function<void()> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that got the press, even when the pointer has left
        // it. Testing the position lets the user cancel by dragging off the card.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && clicked)
            clicked();
        // The base handler still runs on this card after the callback, so the callback must not
        // delete the card at once. rebuild() keeps to that by using deleteLater().
        QFrame::mouseReleaseEvent(event);
    }
};

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& name = {})
{
    auto* label = new QLabel(text, parent);
    // Item names and service messages are shown as typed; with automatic format detection, markup
    // in them would be rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// One line cut with an ellipsis at the label's width.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(QString text, QWidget* parent) : QLabel(parent), m_full(std::move(text))
    {
        setTextFormat(Qt::PlainText);
        setToolTip(m_full);
        // A QLabel without word wrap otherwise asks for at least the width of its text, and the
        // layout could not shrink it far enough for the ellipsis to appear.
        setMinimumWidth(40);
        setText(m_full);
    }
    const QString& fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Cutting starts from the full text each time, not from what is displayed, so a label that
        // grows wider gets its lost characters back.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

// What an item of each kind shows: its badge, its kind's name and its icon.
struct KindLook {
    // The pointers refer to string literals, so a KindLook can be returned and copied freely.
    const char* badgeKey;
    const char* labelKey;
    const char* icon;
};

// A kind the panel does not know shows as a program.
KindLook lookOf(const QString& kind)
{
    if (kind == QLatin1String("project"))
        return {"ui.cloud_badgeProject", "ui.cloud_kindProject", "assets/icons/projects/engineering.svg"};
    if (kind == QLatin1String("drawing"))
        return {"ui.cloud_badgeDrawing", "ui.cloud_kindDrawing", "assets/icons/calculators/architecture.svg"};
    return {"ui.cloud_badgeProgram", "ui.cloud_kindProgram", "assets/icons/panel_files/code.svg"};
}

}  // namespace

// Badge, label and icon all go through lookOf(), which keeps them consistent: an unknown kind gets
// the program look in all three.
QString cloudKindBadge(const QString& kind) { return t(lookOf(kind).badgeKey); }

QString cloudKindLabel(const QString& kind) { return t(lookOf(kind).labelKey); }

QString cloudKindIcon(const QString& kind) { return QString::fromLatin1(lookOf(kind).icon); }

QString drawingDisplayName(const QString& fileName)
{
    // The ending has 12 characters, so "bracket.cnccad.json" with 19 keeps its first 7, "bracket".
    // The comparison is case-sensitive, and a name without the ending comes back unchanged.
    return fileName.endsWith(kDrawingEnding) ? fileName.left(fileName.size() - kDrawingEnding.size())
                                             : fileName;
}

CloudProjectsPanel::CloudProjectsPanel(CloudPanelServices services, CloudPanelHost host, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_host(std::move(host))
{
    setObjectName(QStringLiteral("cloudProjectsPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    // The body is a layout of its own inside the column, so rebuild() can empty it and leave the
    // panel's outer margins alone.
    m_body = new QVBoxLayout;
    m_body->setSpacing(8);
    column->addLayout(m_body, 1);
    new ui::ThemeFollower(this, [this] { restyle(); });
    // The current state is drawn before the token is asked for, since the answer may take a while
    // and the panel should not stay blank until then.
    rebuild();
    checkAuthAndLoad();
}

void CloudProjectsPanel::restyle()
{
    const ui::ThemeColors& c = ui::themeColors(ui::isDarkView(this));
    // The ids used here are the object names given in the constructor, rebuild() and makeCard();
    // renaming one there silently loses its style. The holder inside the scroll area is named
    // separately so that it gets the page background too.
    setStyleSheet(
        QStringLiteral("QWidget#cloudProjectsPanel, QWidget#cloudGround { background: %1; }"
                       " QWidget#cloudProjectsPanel QLabel { color: %2; background: transparent; }"
                       " QFrame#cloudCard { background: %3; border: 1px solid %4; border-radius: 10px; }"
                       " QLabel#cloudBadge { color: %5; background: %6; border-radius: 6px;"
                       " padding: 1px 6px; font-size: 10px; }"
                       " QLabel#cloudMeta, QLabel#cloudDescription { font-size: 11px; }"
                       " QPushButton { color: %5; }")
            .arg(c.pageBackground.name(), c.onSurface.name(), c.cardBackground.name(), c.cardBorder.name(),
                 c.primary.name(), c.primaryContainer.name()));
}

QString CloudProjectsPanel::countText() const
{
    // Until a list has arrived the count falls back to the items held and a limit of 50: with 3
    // items and no list, used is 3 and limit 50. Once there is a list, its own numbers are shown,
    // even if they differ from the number of items.
    const int used = m_list ? m_list->used : int(m_items.size());
    const int limit = m_list ? m_list->limit : 50;
    return t("ui.cloud_count", {{QStringLiteral("used"), used}, {QStringLiteral("limit"), limit}});
}

void CloudProjectsPanel::showMessage(const QString& text, bool isError)
{
    // Errors get an opaque red; for other messages no colour is passed and the choice is left to
    // the toast.
    ui::showTopToast(this, text, isError ? std::optional<ui::Argb>(0xFFE53935) : std::nullopt, std::nullopt,
                     core::Milliseconds(2000));
}

void CloudProjectsPanel::checkAuthAndLoad(std::function<void()> signedInThen)
{
    // Without a token reader nothing can be asked, but the check still counts as done; otherwise
    // rebuild() would show the spinner for good.
    if (!m_services.readToken) {
        m_authKnown = true;
        rebuild();
        return;
    }
    m_services.readToken([guard = ui::StillShown<CloudProjectsPanel>(this),
                          signedInThen = std::move(signedInThen)](std::optional<QString> token) {
        if (!guard)
            return;
        // Both flags are set before rebuild() and before the continuation, because saveToCloud()
        // resumes through the continuation and tests m_signedIn.
        guard->m_signedIn = CloudProjectService::isAuthenticated(token);
        guard->m_authKnown = true;
        guard->rebuild();
        if (!guard->m_signedIn)
            return;
        // The continuation does not wait for the list this call requests. It runs only for a
        // signed-in user; otherwise it is dropped.
        guard->refresh();
        if (signedInThen)
            signedInThen();
    });
}

void CloudProjectsPanel::refresh()
{
    if (!m_signedIn || !m_services.cloud)
        return;
    // The loading flag is raised and the old error cleared before redrawing, so the spinner
    // replaces the list or the error page. Items and list info are kept meanwhile and survive a
    // failed request.
    m_loading = true;
    m_error.reset();
    rebuild();
    m_services.cloud->getProjects(m_host.machineType, [guard = ui::StillShown<CloudProjectsPanel>(this)](
                                                          const CloudResult<CloudProjectList>& result) {
        if (!guard)
            return;
        guard->m_loading = false;
        // Success without data is handled as a failure, so m_list and m_items are replaced
        // together or not at all.
        if (result.success && result.data) {
            guard->m_items = result.data->items;
            guard->m_list = result.data;
        } else {
            // An error without text still has to fill the optional: rebuild() chooses the error
            // page by whether m_error holds a value, not by its wording.
            guard->m_error = result.error.value_or(QString());
        }
        guard->rebuild();
        // The host is told after a failure as well, and then gets the last list that did arrive,
        // or none.
        if (guard->m_host.onListChanged)
            guard->m_host.onListChanged(guard->m_list);
    });
}

void CloudProjectsPanel::loadItem(const CloudProject& item)
{
    if (!m_services.cloud)
        return;
    auto* progress = new CloudProgressDialog(t("ui.cloud_downloading"));
    // The dialog cannot be dismissed by the user, so the answer below has to close it.
    progress->showOver(this, false);
    // Without a navigator showOver() has already scheduled the dialog for deletion. The QPointer
    // turns null once that happens, so the answer does not touch a dead dialog.
    QPointer<CloudProgressDialog> progressGuard(progress);
    // The item is captured by value because a refresh during the download replaces m_items.
    m_services.cloud->downloadGcode(item.id, [guard = ui::StillShown<CloudProjectsPanel>(this), progressGuard,
                                              item](const CloudResult<QString>& result) {
        if (!guard)
            return;
        // The progress goes away before the outcome is handled, so that a toast or a dialog opened
        // by the host does not have it on top.
        if (progressGuard)
            progressGuard->close();
        if (!result.success || !result.data) {
            guard->showMessage(
                t("ui.cloud_downloadError", {{QStringLiteral("error"), result.error.value_or(QString())}}),
                true);
            return;
        }
        // A drawing is written to the drawings folder and does not pass through the host; the
        // other kinds are handed to onLoad.
        if (item.kind == QLatin1String("drawing")) {
            if (guard->saveDrawingFile(item.name, *result.data))
                guard->showMessage(t("ui.cloud_drawingSaved", {{QStringLiteral("name"), item.name}}), false);
            else
                guard->showMessage(t("ui.cloud_saveError"), true);
            return;
        }
        if (!guard->m_host.onLoad) {
            guard->showMessage(t("ui.cloud_saveError"), true);
            return;
        }
        // The host reports through the callback whether it applied the content, so the message
        // waits for that answer instead of claiming success after the download. The panel may have
        // gone by then, hence the second guard test.
        guard->m_host.onLoad(item, *result.data, [guard, name = item.name](bool applied) {
            if (!guard)
                return;
            if (applied)
                guard->showMessage(t("ui.cloud_loaded", {{QStringLiteral("name"), name}}), false);
            else
                guard->showMessage(t("ui.cloud_saveError"), true);
        });
    });
}

// Turns the item's name into a file name and writes the text as UTF-8, the encoding pickDrawing()
// reads back. Returns false when there is no folder, no acceptable path or the write fails;
// loadItem() shows one message for all of these.
bool CloudProjectsPanel::saveDrawingFile(const QString& name, const QString& text) const
{
    const std::optional<QString> folder
        = m_services.drawingsFolder ? m_services.drawingsFolder() : std::nullopt;
    if (!folder)
        return false;
    QString safe = name;
    // Path separators and other characters that file systems reserve become underscores: "a/b:c"
    // turns into "a_b_c", one file rather than a folder with a file in it. Trimming follows.
    for (const QChar c : QStringLiteral("<>:\"/\\|?*"))
        safe.replace(c, u'_');
    safe = safe.trimmed();
    // What the replacements leave unsafe (control characters, "..", a device
    // name) is made one safe component, never a way out of the folder.
    if (!isSafeName(safe))
        safe = folderComponent(safe);
    const std::optional<QString> path = childPath(*folder, safe, kDrawingEnding);
    // A refused path ends the expression before the write, so nothing is created in that case.
    return path && core::writeFileAtomic(*path, text.toUtf8());
}

// Asks first, then deletes by id. The dialog and the request both outlast this call, so the id is
// copied rather than taken from the item later.
void CloudProjectsPanel::deleteItem(const CloudProject& item)
{
    auto* dialog = new CloudConfirmDialog(
        t("ui.cloud_deleteFromCloud"),
        t("ui.cloud_confirmDeleteMessage", {{QStringLiteral("name"), item.name}}), t("ui.cloud_cancel"),
        t("ui.cloud_delete"), [guard = ui::StillShown<CloudProjectsPanel>(this), id = item.id] {
            // Checked again here because any amount of time may pass before the user confirms.
            if (!guard || !guard->m_services.cloud)
                return;
            guard->m_services.cloud->deleteProject(id, [guard, id](const CloudResult<CloudNothing>& result) {
                if (!guard)
                    return;
                if (!result.success) {
                    guard->showMessage(
                        t("ui.cloud_error", {{QStringLiteral("error"), result.error.value_or(QString())}}),
                        true);
                    return;
                }
                // The item leaves m_items at once, so it does not linger there if the refresh that
                // follows fails. The refresh brings the used count up to date.
                std::erase_if(guard->m_items, [id](const CloudProject& p) { return p.id == id; });
                guard->rebuild();
                guard->showMessage(t("ui.cloud_deleted"), false);
                guard->refresh();
            });
        });
    dialog->showOver(this);
}

void CloudProjectsPanel::signIn(std::function<void()> signedInThen)
{
    if (!m_services.showLoginDialog)
        return;
    // The dialog's own result is ignored: the token is read again, and that alone decides whether
    // the user is signed in. The continuation travels along and runs after a successful check.
    m_services.showLoginDialog(this, [guard = ui::StillShown<CloudProjectsPanel>(this),
                                      signedInThen = std::move(signedInThen)](bool) {
        if (guard)
            guard->checkAuthAndLoad(signedInThen);
    });
}

void CloudProjectsPanel::saveToCloud()
{
    // Signing in first and then calling this method again resumes the save the user asked for. The
    // inner test of m_signedIn keeps a cancelled login from asking again in a loop.
    if (!m_signedIn) {
        signIn([guard = ui::StillShown<CloudProjectsPanel>(this)] {
            if (guard && guard->m_signedIn)
                guard->saveToCloud();
        });
        return;
    }
    // The check uses the last list received: with a limit of 50, a used count of 49 passes and 50
    // is refused before any dialog opens. With no list yet, the check is skipped.
    if (m_list && m_list->used >= m_list->limit) {
        showMessage(t("ui.cloud_limitReached", {{QStringLiteral("limit"), m_list->limit}}), true);
        return;
    }
    QStringList kinds{QStringLiteral("program")};
    if (m_host.allowProject)
        kinds << QStringLiteral("project");
    if (m_host.allowDrawing)
        kinds << QStringLiteral("drawing");
    // With programs alone there is nothing to choose, so the chooser is left out.
    if (kinds.size() == 1) {
        saveKind(kinds.front());
        return;
    }
    std::vector<CloudChoice> choices;
    // The kind string is also the value the chooser answers with, and it reaches createProject()
    // unchanged.
    for (const QString& kind : kinds)
        choices.push_back({cloudKindIcon(kind), cloudKindLabel(kind), kind});
    auto* chooser
        = new CloudChoiceDialog(t("ui.cloud_whatToSave"), choices,
                                [guard = ui::StillShown<CloudProjectsPanel>(this)](const QString& kind) {
                                    if (guard)
                                        guard->saveKind(kind);
                                });
    chooser->showOver(this);
}

// Finds the content for the chosen kind and passes it to upload(). A drawing comes from a file and
// proposes that file's name; the other kinds come from the host with its default name, or an empty
// one if the host offers none.
void CloudProjectsPanel::saveKind(const QString& kind)
{
    const QString proposed = m_host.defaultName ? m_host.defaultName() : QString();
    if (kind == QLatin1String("drawing")) {
        pickDrawing([guard = ui::StillShown<CloudProjectsPanel>(this), kind](std::optional<Drawing> drawing) {
            // An empty result means there was no drawing or it could not be read; the save then
            // ends here.
            if (guard && drawing)
                guard->upload(kind, drawing->text, drawing->name);
        });
        return;
    }
    if (!m_host.getContent) {
        showMessage(t("ui.cloud_nothingToSave"), true);
        return;
    }
    m_host.getContent(kind, [guard = ui::StillShown<CloudProjectsPanel>(this), kind,
                             proposed](std::optional<QString> content) {
        if (!guard)
            return;
        // Content of nothing but white space counts as empty. The trimming is only for this test;
        // what is uploaded keeps its spaces and line breaks.
        if (!content || content->trimmed().isEmpty()) {
            guard->showMessage(t("ui.cloud_nothingToSave"), true);
            return;
        }
        guard->upload(kind, *content, proposed);
    });
}

// Asks for name and description, then creates the item. The content is copied into the callback,
// since it has to wait until the user answers.
void CloudProjectsPanel::upload(const QString& kind, const QString& content, const QString& proposedName)
{
    auto* dialog = new CloudSaveDialog(
        proposedName, cloudKindLabel(kind),
        [guard = ui::StillShown<CloudProjectsPanel>(this), kind, content](const QString& name,
                                                                          const QString& description) {
            if (!guard || !guard->m_services.cloud)
                return;
            // Redrawing with the flag set shows the spinner and disables the save button, so the
            // same item cannot be sent twice while the request runs.
            guard->m_loading = true;
            guard->rebuild();
            guard->m_services.cloud->createProject(
                name, description, content,
                [guard](const CloudResult<CloudProject>& result) {
                    if (!guard)
                        return;
                    if (!result.success) {
                        // A failure has to lower the flag itself, as no refresh follows it. The
                        // earlier list then reappears under the message.
                        guard->m_loading = false;
                        guard->rebuild();
                        guard->showMessage(t("ui.cloud_error",
                                             {{QStringLiteral("error"), result.error.value_or(QString())}}),
                                           true);
                        return;
                    }
                    // Accepted though its answer was incomplete: it is in the
                    // cloud, and the list shows it; saving again would double it.
                    guard->showMessage(
                        result.warning ? t("ui.cloud_saveUnconfirmed") : t("ui.cloud_saveSuccess"), false);
                    // The loading flag is still set here on purpose: refresh() takes it over and
                    // lowers it when the list request is answered.
                    guard->refresh();
                },
                guard->m_host.machineType, kind, guard->m_host.brand ? guard->m_host.brand() : std::nullopt);
        });
    dialog->showOver(this);
}

// Offers the drawings of the folder, newest first, and gives the chosen one's name and text to
// done. With no drawings or an unreadable file, done gets nothing; if the chooser is dismissed,
// done is not called at all.
void CloudProjectsPanel::pickDrawing(std::function<void(std::optional<Drawing>)> done)
{
    const std::optional<QString> folder
        = m_services.drawingsFolder ? m_services.drawingsFolder() : std::nullopt;
    QFileInfoList files;
    if (folder)
        for (const QFileInfo& info : QDir(*folder).entryInfoList(QDir::Files))
            if (info.fileName().endsWith(kDrawingEnding))
                files << info;
    // Files with the same modification time keep the order of the directory listing, so the list
    // does not shuffle between openings.
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    if (files.isEmpty()) {
        showMessage(t("ui.cloud_noDrawings"), true);
        done(std::nullopt);
        return;
    }
    std::vector<CloudChoice> choices;
    // The label is the shortened name, while the value is the full path, which is what the handler
    // opens.
    for (const QFileInfo& info : files)
        choices.push_back({cloudKindIcon(QStringLiteral("drawing")), drawingDisplayName(info.fileName()),
                           info.absoluteFilePath()});
    auto* chooser = new CloudChoiceDialog(t("ui.cloud_pickDrawing"), choices, [done](const QString& path) {
        QFile file(path);
        // The file is read only after the choice, so it may have vanished or become unreadable
        // since it was listed.
        if (!file.open(QIODevice::ReadOnly)) {
            done(std::nullopt);
            return;
        }
        done(Drawing{drawingDisplayName(QFileInfo(path).fileName()), QString::fromUtf8(file.readAll())});
    });
    chooser->showOver(this);
}

// Builds one card, with the click on the card and the menu's first entry both leading to
// loadItem(). The handlers hold their own copy of the item, because m_items can be replaced while
// an old card still awaits deletion.
QWidget* CloudProjectsPanel::makeCard(const CloudProject& item, QWidget* parent)
{
    const ui::ThemeColors& colors = ui::themeColors(ui::isDarkView(this));
    auto* card = new ItemCard(parent);
    card->setObjectName(QStringLiteral("cloudCard"));
    card->setCursor(Qt::PointingHandCursor);
    card->clicked = [this, item] { loadItem(item); };
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 8, 6, 8);
    row->addWidget(new ui::AssetIcon(cloudKindIcon(item.kind), colors.primary, 24, card), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    auto* name = new ElidedLabel(item.name, card);
    name->setObjectName(QStringLiteral("cloudName"));
    name->setStyleSheet(QStringLiteral("font-weight: 700;"));
    // The name takes the spare width and is cut when it runs short, while the badge, which does
    // not wrap, keeps its natural size.
    titleRow->addWidget(name, 1);
    auto* badge = plainLabel(cloudKindBadge(item.kind), card, QStringLiteral("cloudBadge"));
    badge->setWordWrap(false);
    titleRow->addWidget(badge);
    texts->addLayout(titleRow);
    // Without a description the line is left out, so the card is lower and shows no gap.
    if (!item.description.isEmpty()) {
        auto* description = new ElidedLabel(item.description, card);
        description->setObjectName(QStringLiteral("cloudDescription"));
        texts->addWidget(description);
    }
    texts->addWidget(plainLabel(cnc::formatFileSize(item.gcodeSize) + QStringLiteral(" • ")
                                    + cnc::formatCloudDate(item.updatedAt),
                                card, QStringLiteral("cloudMeta")));
    row->addLayout(texts, 1);
    auto* more = new QToolButton(card);
    more->setObjectName(QStringLiteral("cloudItemMenu"));
    more->setAutoRaise(true);
    more->setIcon(QIcon(ui::assetIconPixmap(icon("more_vert"), colors.onSurface, 20)));
    // A click on the button opens the menu directly. The button consumes the click, so the card
    // beneath does not start a load.
    more->setPopupMode(QToolButton::InstantPopup);
    // setMenu() does not take ownership, so the button is made the parent and the menu goes with
    // the card.
    auto* menu = new QMenu(more);
    QAction* load = menu->addAction(
        QIcon(ui::assetIconPixmap(panelIcon("cloud_download"), colors.onSurface, 18)), t("ui.cloud_load"));
    load->setObjectName(QStringLiteral("cloud_load"));
    menu->addSeparator();
    QAction* remove = menu->addAction(QIcon(ui::assetIconPixmap(panelIcon("delete"), colors.error, 18)),
                                      t("ui.cloud_deleteFromCloud"));
    remove->setObjectName(QStringLiteral("cloud_delete"));
    connect(load, &QAction::triggered, this, [this, item] { loadItem(item); });
    connect(remove, &QAction::triggered, this, [this, item] { deleteItem(item); });
    more->setMenu(menu);
    row->addWidget(more, 0, Qt::AlignTop);
    return card;
}

// Throws the body away and builds the one page that fits the state. The tests run in a fixed order
// and the first match ends the method: sign-in unknown, signed out, loading, error, empty, list.
void CloudProjectsPanel::rebuild()
{
    // takeAt() hands the layout item over, and deleting that does not delete its widget, so both
    // are disposed of. Widgets go through deleteLater() because this method often runs inside a
    // click handler of one of them, such as the refresh button.
    while (QLayoutItem* entry = m_body->takeAt(0)) {
        if (QWidget* w = entry->widget())
            w->deleteLater();
        else if (QLayout* l = entry->layout()) {
            // Goes one level down, which is enough for the header row. Widgets in a layout nested
            // deeper would be left behind on the panel.
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (QWidget* w = inner->widget())
                    w->deleteLater();
                delete inner;
            }
        }
        delete entry;
    }
    // These point to widgets now due for deletion. The two buttons stay null on the pages without
    // a header, so code using them has to allow for that.
    m_cards.clear();
    m_save = nullptr;
    m_refresh = nullptr;
    const ui::ThemeColors& colors = ui::themeColors(ui::isDarkView(this));
    auto spinner = [this] {
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setMaximumWidth(120);
        m_body->addStretch(1);
        m_body->addWidget(bar, 0, Qt::AlignHCenter);
        m_body->addStretch(1);
    };
    auto centred = [this](const QString& text, const QString& name = {}) {
        QLabel* label = plainLabel(text, this, name);
        label->setAlignment(Qt::AlignHCenter);
        m_body->addWidget(label);
        return label;
    };
    auto bigIcon = [this, &colors](const QString& path) {
        m_body->addWidget(new ui::AssetIcon(path, colors.primary, 48, this), 0, Qt::AlignHCenter);
    };
    // Comes before the sign-in test so that a signed-in user does not see the login page flash up
    // while the token is being read.
    if (!m_authKnown) {
        spinner();
        return;
    }
    if (!m_signedIn) {
        m_body->addStretch(1);
        bigIcon(panelIcon("cloud_off"));
        centred(t("ui.cloud_loginForCloud"), QStringLiteral("cloudLoginTitle"))
            ->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
        centred(t("ui.cloud_loginSubtitle") + QStringLiteral("\n\n") + t("ui.cloud_loginFreeLimit"));
        auto* login
            = new QPushButton(QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/account/login.svg"),
                                                        colors.onPrimary, 18)),
                              t("ui.cloud_loginButton"), this);
        login->setObjectName(QStringLiteral("cloud_login_button"));
        login->setMinimumHeight(40);
        login->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px; }")
                                 .arg(colors.primary.name(), colors.onPrimary.name()));
        // Passes no continuation: after a login from here only the list is loaded.
        connect(login, &QPushButton::clicked, this, [this] { signIn(); });
        m_body->addWidget(login);
        // With one part of stretch above and two below, the page sits a little high: of 300 spare
        // pixels about 100 go above it and 200 below.
        m_body->addStretch(2);
        return;
    }
    // The header precedes the loading, error and empty pages, so count and refresh stay reachable
    // in all of them.
    auto* header = new QHBoxLayout;
    header->addWidget(new ui::AssetIcon(icon("cloud_done"), colors.primary, 22, this));
    header->addWidget(plainLabel(countText(), this, QStringLiteral("cloudCount")), 1);
    m_save = new QPushButton(QIcon(ui::assetIconPixmap(icon("cloud_upload"), colors.primary, 18)),
                             t("ui.cloud_save"), this);
    m_save->setObjectName(QStringLiteral("cloud_save_button"));
    m_save->setFlat(true);
    // m_loading covers uploads as well as list requests, so a new save has to wait for either.
    m_save->setEnabled(!m_loading);
    connect(m_save, &QPushButton::clicked, this, [this] { saveToCloud(); });
    header->addWidget(m_save);
    m_refresh
        = new QPushButton(QIcon(ui::assetIconPixmap(icon("refresh"), colors.primary, 18)), QString(), this);
    m_refresh->setObjectName(QStringLiteral("cloud_refresh_button"));
    m_refresh->setFlat(true);
    connect(m_refresh, &QPushButton::clicked, this, [this] { refresh(); });
    header->addWidget(m_refresh);
    m_body->addLayout(header);
    if (m_loading) {
        spinner();
        return;
    }
    // Tested before the items, since those from an earlier load are still held after a failure and
    // would otherwise hide the error.
    if (m_error) {
        m_body->addStretch(1);
        bigIcon(panelIcon("cloud_off"));
        centred(t("ui.cloud_connectionError"));
        centred(*m_error, QStringLiteral("cloudErrorText"));
        auto* retry = new QPushButton(QIcon(ui::assetIconPixmap(icon("refresh"), colors.primary, 18)),
                                      t("ui.cloud_retry"), this);
        retry->setObjectName(QStringLiteral("cloud_retry_button"));
        retry->setFlat(true);
        connect(retry, &QPushButton::clicked, this, [this] { refresh(); });
        m_body->addWidget(retry, 0, Qt::AlignHCenter);
        m_body->addStretch(2);
        return;
    }
    if (m_items.empty()) {
        m_body->addStretch(1);
        bigIcon(panelIcon("cloud"));
        centred(t("ui.cloud_empty"), QStringLiteral("cloudEmpty"));
        // The hint names only what this machine's save offers: the printer
        // keeps programs alone.
        const bool programsOnly = !m_host.allowProject && !m_host.allowDrawing;
        centred(t(programsOnly ? "ui.cloud_saveHintProgram" : "ui.cloud_saveHint"),
                QStringLiteral("cloudSaveHint"));
        m_body->addStretch(2);
        return;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Cards have to fit the width, which the eliding labels make possible by cutting their text.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Needs no parent here, as setWidget() below gives it to the scroll area.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("cloudGround"));
    auto* list = new QVBoxLayout(holder);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    for (const CloudProject& item : m_items) {
        QWidget* card = makeCard(item, holder);
        list->addWidget(card);
        // Cards are recorded in the order of m_items.
        m_cards << card;
    }
    // Takes up the leftover height, so that a few cards stay together at the top instead of being
    // spread out.
    list->addStretch(1);
    scroll->setWidget(holder);
    m_body->addWidget(scroll, 1);
}

}  // namespace dorvilex::projects
