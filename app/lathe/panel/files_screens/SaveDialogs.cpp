/*
 * Collects what is needed to save a program or a project and asks the questions around it: what to
 * save and where, under which name, whether to sign in and whether to replace. SaveMenuDialog is a
 * tile menu that closes and calls back. The two input dialogs pass themselves to their save
 * callback and stay open, so the callback can refuse a name and let the user correct it; closing
 * them is left to that callback. The two prompts do the reverse and close before they call back.
 * Nothing is written or uploaded here.
 */
#include "app/lathe/panel/files_screens/SaveDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/panel/files_screens/PanelTiles.h"
#include "app/ui/widgets/AssetIcon.h"

namespace dorvilex::lathe::panel {

namespace {

QString txt(const char* key, const core::TrArgs& args = {}) { return core::tr(QString::fromUtf8(key), args); }

void addCancel(PanelDialog* dialog)
{
    // The dialog is also the context object of the connection, so the handler cannot run once the
    // dialog is destroyed.
    QObject::connect(dialog->addButton(txt("lathe.controls_cancel"), QStringLiteral("cancelButton")),
                     &QPushButton::clicked, dialog, [dialog] { dialog->close(); });
}

// An icon and a small text in the box of what will be kept.
QWidget* infoRow(const ui::AppPalette& palette, const QString& icon, const QString& text, ui::Argb color,
                 QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new ui::AssetIcon(panelIconPath(icon), toColor(color), 16, row));
    auto* label = plainLabel(text, row);
    label->setStyleSheet(QStringLiteral("font-size: 12px;"));
    layout->addWidget(label, 1);
    (void)palette;
    return row;
}

// Sets the focus on a later pass of the event loop rather than inside the constructor, when the
// dialog is not yet on screen. The field is the timer's context object, so the call is dropped if
// the field is destroyed first.
void focusLater(QWidget* field)
{
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
}

}  // namespace

SaveMenuDialog::SaveMenuDialog(const ui::AppPalette& palette, Actions actions)
    : TileDialog(palette, QStringLiteral("saveMenuDialog"))
{
    setTitle(txt("common.save"), QStringLiteral("save"));
    content()->setSpacing(2);
    // Takes translation keys, not texts, and translates them on the way to addTile().
    auto add = [this](const QString& icon, const char* title, const char* subtitle, PanelTile::Look look,
                      std::function<void()> action) {
        addTile(icon, txt(title), txt(subtitle), look, std::move(action));
    };
    using S = PanelTile::Style;
    add(QStringLiteral("code"), "lathe.mc_saveProgram", "lathe.mc_saveProgramDesc", {S::plain, {}, {}, false},
        std::move(actions.program));
    content()->addWidget(panelDivider(palette, this));
    add(QStringLiteral("folder"), "lathe.mc_saveFullProject", "lathe.mc_projectContents",
        {S::plain, {}, {}, true}, std::move(actions.fullProject));
    content()->addWidget(panelDivider(palette, this));
    add(QStringLiteral("cloud_upload"), "lathe.mc_saveCloud", "lathe.mc_saveCloudDesc",
        {S::plain, kCloudBlue, kCloudBlue, true}, std::move(actions.cloud));
    addCancel(this);
}

SaveProgramDialog::SaveProgramDialog(const ui::AppPalette& palette, Save save)
    : PanelDialog(palette, QStringLiteral("saveProgramDialog")), m_save(std::move(save))
{
    setTitle(txt("lathe.controls_saveProject"), QStringLiteral("code"));
    m_name = addField(txt("lathe.controls_programNameLabel"), txt("lathe.mc_progNameHint"),
                      QStringLiteral("programName"));
    auto* note = plainLabel(txt("lathe.controls_programSaveBothChannels"), this);
    note->setStyleSheet(
        QStringLiteral("font-size: 11px; color: %1;").arg(toColor(palette.textMuted()).name()));
    content()->addWidget(note);
    addCancel(this);
    connect(addButton(txt("lathe.controls_save"), QStringLiteral("saveButton"), kSaveGreen),
            &QPushButton::clicked, this, [this] { confirm(); });
    // Return in the name field takes the same path as the save button, so the checks in confirm()
    // hold for both.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { confirm(); });
    focusLater(m_name);
}

// An empty name does nothing and leaves the dialog open without a message. Otherwise the dialog
// hands itself and the name to m_save and does not close, so a refused name can be edited and sent
// again.
void SaveProgramDialog::confirm()
{
    // Neither trimmed nor changed: a name of spaces is a name.
    const QString name = m_name->text();
    if (name.isEmpty() || !m_save)
        return;
    m_save(this, name);
}

// One dialog serves two targets. The cloud variant has its own object names, title, tone and
// confirm button, and leaves out two rows of the contents box; the input fields and the path
// through confirm() are shared.
ProjectSaveDialog::ProjectSaveDialog(const ui::AppPalette& palette, Target target, const SaveSummary& summary,
                                     Save save)
    : PanelDialog(palette, target == Target::cloud ? QStringLiteral("cloudUploadDialog")
                                                   : QStringLiteral("saveFullProjectDialog")),
      m_target(target),
      m_save(std::move(save))
{
    const bool cloud = target == Target::cloud;
    const ui::Argb tone = cloud ? kCloudBlue : palette.accent();
    setTitle(txt(cloud ? "lathe.controls_saveToCloudTitle" : "lathe.controls_saveProject"),
             cloud ? QStringLiteral("cloud_upload") : QStringLiteral("folder"), tone);
    m_name = addField(txt("lathe.controls_projectName"), txt("lathe.mc_projNameHint"),
                      QStringLiteral("projectName"));
    auto* caption = plainLabel(txt("lathe.controls_descriptionLabel"), this);
    caption->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600;"));
    content()->addWidget(caption);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("projectDescription"));
    m_description->setPlaceholderText(txt("lathe.mc_descHint"));
    // Lets Tab move on to the next widget; by default QPlainTextEdit would insert a tab character.
    m_description->setTabChangesFocus(true);
    // Room for two text lines in the current font plus 18 pixels: with a line spacing of 17 that
    // is 34 + 18 = 52.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 2 + 18);
    content()->addWidget(m_description);

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("savedContentsBox"));
    QColor tint = toColor(tone);
    // Copied before an alpha is set, so fill and border share one tone and differ only in
    // strength, 0.10 against 0.45.
    QColor frame = tint;
    tint.setAlphaF(0.10);
    frame.setAlphaF(0.45);
    box->setStyleSheet(
        QStringLiteral("#savedContentsBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(tint.name(QColor::HexArgb), frame.name(QColor::HexArgb)));
    auto* rows = new QVBoxLayout(box);
    rows->setSpacing(6);
    auto* heading
        = plainLabel(txt(cloud ? "lathe.controls_willBeUploaded" : "lathe.controls_willBeSaved"), box);
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    rows->addWidget(heading);
    rows->addWidget(
        infoRow(palette, QStringLiteral("code"), txt("lathe.controls_programGcodeInfo"), tone, box));
    // The summary is read only while the dialog is built, so the figures stay as they were when it
    // opened.
    rows->addWidget(infoRow(palette, QStringLiteral("build"),
                            txt("lathe.mc_saveInfoTools", {{QStringLiteral("toolCount"), summary.toolCount}}),
                            tone, box));
    rows->addWidget(infoRow(palette, QStringLiteral("circle"),
                            txt("lathe.mc_saveInfoPart", {{QStringLiteral("v1"), summary.diameter},
                                                          {QStringLiteral("v2"), summary.length}}),
                            tone, box));
    // Offsets and machine type are announced for the full project alone; the cloud variant ends
    // with the part's dimensions.
    if (!cloud) {
        rows->addWidget(
            infoRow(palette, QStringLiteral("place"), txt("lathe.mc_saveInfoOffsets"), tone, box));
        rows->addWidget(infoRow(palette, QStringLiteral("machine"), summary.machineType, tone, box));
    }
    content()->addWidget(box);

    addCancel(this);
    QPushButton* confirmButton
        = addButton(txt(cloud ? "lathe.controls_uploadToCloud" : "lathe.controls_save"),
                    cloud ? QStringLiteral("uploadButton") : QStringLiteral("saveButton"), tone);
    if (cloud)
        confirmButton->setIcon(
            QIcon(ui::assetIconPixmap(panelIconPath(QStringLiteral("cloud_upload")), Qt::white, 18)));
    connect(confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    // Return confirms from the name field only; in the description it starts a new line.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { confirm(); });
    focusLater(m_name);
}

// The trim serves only the test for emptiness: with the cloud target a name of three spaces counts
// as empty and nothing happens, while for a full project it goes through. m_save receives the text
// as typed in both cases, so a cloud callback that wants a trimmed name has to trim it itself.
void ProjectSaveDialog::confirm()
{
    const QString name = m_name->text();
    const QString description = m_description->toPlainText();
    // The cloud trims; the full project keeps the name as typed.
    if ((m_target == Target::cloud ? name.trimmed() : name).isEmpty() || !m_save)
        return;
    m_save(this, name, description);
}

// bodyKey is a translation key and is resolved here, unlike the body of ReplaceConfirmDialog,
// which arrives as finished text.
CloudSignInPrompt::CloudSignInPrompt(const ui::AppPalette& palette, const QString& bodyKey,
                                     std::function<void()> signIn)
    : PanelDialog(palette, QStringLiteral("cloudSignInPrompt"))
{
    setTitle(txt("lathe.controls_accountRequired"), QStringLiteral("cloud_off"), kCloudBlue);
    content()->addWidget(plainLabel(core::tr(bodyKey), this));
    addCancel(this);
    connect(addButton(txt("lathe.controls_loginButton"), QStringLiteral("loginButton"), kCloudBlue),
            &QPushButton::clicked, this, [this, signIn = std::move(signIn)] {
                // The prompt closes before signIn runs, so a dialog opened by the callback does
                // not end up above it.
                close();
                if (signIn)
                    signIn();
            });
}

// Only the replace button runs the callback. Cancelling just closes the dialog, so the caller gets
// no notice of a refusal and must not have changed anything before asking.
ReplaceConfirmDialog::ReplaceConfirmDialog(const ui::AppPalette& palette, const QString& body,
                                           std::function<void()> replace)
    : PanelDialog(palette, QStringLiteral("replaceConfirmDialog"))
{
    setTitle(txt("lathe.mc_replaceTitle"), QStringLiteral("warning_amber"), palette.danger());
    content()->addWidget(plainLabel(body, this));
    addCancel(this);
    // The callback is moved into the handler, which owns it from here on, since the parameter ends
    // with the constructor.
    connect(addButton(txt("lathe.controls_replace"), QStringLiteral("replaceButton"), 0xFFC62828),
            &QPushButton::clicked, this, [this, replace = std::move(replace)] {
                close();
                if (replace)
                    replace();
            });
}

}  // namespace dorvilex::lathe::panel
