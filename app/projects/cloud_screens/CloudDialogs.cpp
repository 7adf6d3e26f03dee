/*
 * Builds the modal cards used around cloud items: a shared frame with a themed column, and on top
 * of it a chooser, a confirmation, a busy indicator and a save form. A dialog is constructed with
 * its callback, filled through content(), addTitle() and addButton(), and then handed to the
 * nearest navigator by showOver(). Answers travel back only through the callback, which runs after
 * the dialog has closed itself, so that it may open the next dialog or a toast.
 */
#include "app/projects/cloud_screens/CloudDialogs.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dorvilex::projects {

namespace {

QString t(const char* key) { return core::tr(QString::fromLatin1(key)); }

}  // namespace

CloudDialog::CloudDialog(const QString& objectName, QWidget* parent) : QFrame(parent)
{
    // The name has to be set before restyle() runs, because the style sheet selects the card by
    // objectName().
    setObjectName(objectName);
    setFrameShape(QFrame::NoFrame);
    m_content = new QVBoxLayout(this);
    m_content->setContentsMargins(20, 18, 20, 16);
    m_content->setSpacing(10);
    setMinimumWidth(320);
    new ui::ThemeFollower(this, [this] { restyle(); });
    restyle();
}

void CloudDialog::restyle()
{
    const ui::ThemeColors& c = ui::themeColors(ui::isDarkView(this));
    // The border is bound to the card's own id since QLabel is itself a QFrame: a bare QFrame rule
    // would draw a box round each label too. The theme follower repeats this whole step on a theme
    // change.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }"
                                 " QLabel { color: %4; background: transparent; }"
                                 " QLineEdit { color: %4; background: %5; border: 1px solid %3;"
                                 " border-radius: 6px; padding: 6px; }"
                                 " QPushButton { color: %6; padding: 6px 12px; }"
                                 " QPushButton[tone=\"error\"] { color: %7; }")
                      .arg(objectName(), c.cardBackground.name(), c.cardBorder.name(), c.onSurface.name(),
                           c.pageBackground.name(), c.primary.name(), c.error.name()));
}

bool CloudDialog::showOver(QWidget* over, bool dismissible)
{
    auto* nav = over ? ui::Navigator::of(over) : nullptr;
    if (!nav) {
        // Without a navigator nobody would take the dialog over, so it disposes of itself.
        // Deletion is deferred: the caller's pointer holds until control returns to the event
        // loop, and not after.
        deleteLater();
        return false;
    }
    nav->pushModal(this, objectName(), ui::ModalOptions{0.92, false, dismissible, objectName()});
    return true;
}

void CloudDialog::close()
{
    // pop() takes the top route, so it is used only when this dialog is that route. At depth 3 the
    // dialog must sit at index 2; at index 1 something lies above it, and popping would close that
    // instead, so the dialog merely hides.
    if (auto* nav = ui::Navigator::of(this); nav && nav->indexOfRouteHolding(this) == nav->depth() - 1)
        nav->pop();
    else
        hide();
}

void CloudDialog::addTitle(const QString& iconPath, const QString& title)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    if (!iconPath.isEmpty())
        row->addWidget(new ui::AssetIcon(iconPath, ui::themeColors(ui::isDarkView(this)).primary, 22, this));
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("cloudDialogTitle"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
    row->addWidget(label, 1);
    m_content->addLayout(row);
}

QPushButton* CloudDialog::addButton(QLayout* row, const QString& text, const QString& objectName, bool error)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    // The property is set while the dialog is still being built, before the button is first
    // polished, so the tone selector in restyle() matches without a forced style refresh.
    if (error)
        button->setProperty("tone", QStringLiteral("error"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    row->addWidget(button);
    return button;
}

CloudChoiceDialog::CloudChoiceDialog(const QString& title, const std::vector<CloudChoice>& choices,
                                     std::function<void(const QString&)> chosen)
    : CloudDialog(QStringLiteral("cloudChoiceDialog"))
{
    addTitle({}, title);
    const QColor ink = ui::themeColors(ui::isDarkView(this)).onSurface;
    for (const CloudChoice& choice : choices) {
        auto* button = new QPushButton(choice.label, this);
        button->setObjectName(QStringLiteral("cloudChoice"));
        button->setIcon(QIcon(ui::assetIconPixmap(choice.iconPath, ink, 22)));
        button->setFlat(true);
        button->setMinimumHeight(40);
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 6px 10px;"));
        connect(button, &QPushButton::clicked, this, [this, chosen, value = choice.value] {
            // Closing comes first because the callback may open another dialog. In the reverse
            // order that one would be on top and close() would only hide this chooser. The
            // callback must not be empty, as it is called unchecked.
            close();
            chosen(value);
        });
        content()->addWidget(button);
        // Buttons are kept in the order of the choices, so index i here answers with the value of
        // choices[i].
        m_buttons << button;
    }
}

CloudConfirmDialog::CloudConfirmDialog(const QString& title, const QString& text, const QString& cancel,
                                       const QString& confirm, std::function<void()> yes)
    : CloudDialog(QStringLiteral("cloudConfirmDialog"))
{
    addTitle({}, title);
    auto* body = new QLabel(text, this);
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    content()->addWidget(body);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_cancel = addButton(row, cancel, QStringLiteral("cloud_delete_cancel"));
    m_confirm = addButton(row, confirm, QStringLiteral("cloud_delete_ok"), true);
    content()->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(); });
    connect(m_confirm, &QPushButton::clicked, this, [this, yes] {
        close();
        yes();
    });
}

CloudProgressDialog::CloudProgressDialog(const QString& text)
    : CloudDialog(QStringLiteral("cloudProgressDialog"))
{
    auto* row = new QHBoxLayout;
    auto* bar = new QProgressBar(this);
    // An empty range makes Qt show a busy animation instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(48);
    row->addWidget(bar);
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label, 1);
    content()->addLayout(row);
}

CloudSaveDialog::CloudSaveDialog(const QString& proposedName, const QString& kindLabel,
                                 std::function<void(const QString&, const QString&)> saved)
    : CloudDialog(QStringLiteral("cloudSaveDialog"))
{
    addTitle(QStringLiteral("assets/icons/projects/cloud_upload.svg"),
             t("ui.cloud_save") + QStringLiteral(" · ") + kindLabel);
    auto field = [this](const char* labelKey, const QString& name) {
        auto* label = new QLabel(t(labelKey), this);
        label->setTextFormat(Qt::PlainText);
        content()->addWidget(label);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        content()->addWidget(edit);
        return edit;
    };
    m_name = field("ui.cloud_name", QStringLiteral("cloud_name_field"));
    m_name->setText(proposedName);
    m_description = field("ui.cloud_description", QStringLiteral("cloud_description_field"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_cancel = addButton(row, t("ui.cloud_cancel"), QStringLiteral("cloud_name_cancel"));
    m_save = addButton(row, t("ui.cloud_saveButton"), QStringLiteral("cloud_name_ok"));
    content()->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(); });
    // Shared by the button and by Return in the name field. A name of three spaces trims to
    // nothing and leaves the form open. Both texts are read out before close(), while the fields
    // surely exist.
    auto save = [this, saved] {
        const QString name = m_name->text().trimmed();
        if (name.isEmpty())
            return;
        const QString description = m_description->text().trimmed();
        close();
        saved(name, description);
    };
    connect(m_save, &QPushButton::clicked, this, save);
    connect(m_name, &QLineEdit::returnPressed, this, save);
}

void CloudSaveDialog::showEvent(QShowEvent* event)
{
    CloudDialog::showEvent(event);
    // Focus is requested on the next turn of the event loop, after whatever else happens while the
    // dialog is being shown. The field is the timer's context, so the call is dropped if the field
    // is destroyed first.
    QTimer::singleShot(0, m_name, [name = m_name] { name->setFocus(Qt::OtherFocusReason); });
}

}  // namespace dorvilex::projects
