#include "app/account/screens/RoleDocumentPicker.h"

#include "app/account/screens/AccountWidgets.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvilex::account {

RoleDocumentPicker::FilePicker& RoleDocumentPicker::filePicker()
{
    static FilePicker picker = [](QWidget* parent, const QString& title) -> std::optional<QString> {
        const QString path = QFileDialog::getOpenFileName(
            parent, title, QString(), QStringLiteral("PDF, JPG, PNG (*.pdf *.jpg *.jpeg *.png)"));
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    };
    return picker;
}

RoleDocumentPicker::RoleDocumentPicker(QString role, Changed changed, bool shortNote, QWidget* parent)
    : QWidget(parent), m_role(std::move(role)), m_changed(std::move(changed)), m_shortNote(shortNote)
{
    setObjectName(QStringLiteral("roleDocumentPicker"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "QWidget#roleDocumentPicker { border: 1px solid rgba(128,128,128,0.35); border-radius: 10px; }"));
    const bool teacher = m_role == QLatin1String("teacher");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    m_title = new QLabel(
        core::tr(teacher ? QStringLiteral("ui.doc_title_teacher") : QStringLiteral("ui.doc_title_student")),
        this);
    m_title->setStyleSheet(QStringLiteral("font-weight: 600; border: none;"));
    column->addWidget(m_title);
    m_subtitle = new QLabel(
        core::tr(teacher ? QStringLiteral("ui.doc_sub_teacher") : QStringLiteral("ui.doc_sub_student")),
        this);
    m_subtitle->setWordWrap(true);
    column->addWidget(m_subtitle);
    auto* buttons = new QHBoxLayout;
    m_pick = new QPushButton(this);
    m_pick->setIcon(QIcon(ui::assetIconPixmap(iconPath("attach"), QColor(0xFF1E88E5), 18)));
    connect(m_pick, &QPushButton::clicked, this, [this] { pick(); });
    buttons->addWidget(m_pick);
    m_remove = new QPushButton(core::tr(QStringLiteral("ui.doc_remove")), this);
    m_remove->setFlat(true);
    connect(m_remove, &QPushButton::clicked, this, [this] { remove(); });
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    column->addLayout(buttons);
    m_fileRow = new QWidget(this);
    auto* fileRow = new QHBoxLayout(m_fileRow);
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->addWidget(new ui::AssetIcon(iconPath("check_circle"), QColor(0xFF43A047), 16, m_fileRow));
    m_fileName = new QLabel(m_fileRow);
    m_fileName->setTextFormat(Qt::PlainText);
    m_fileName->setStyleSheet(QStringLiteral("border: none;"));
    fileRow->addWidget(m_fileName, 1);
    column->addWidget(m_fileRow);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->setTextFormat(Qt::PlainText);
    column->addWidget(m_note);
    refresh();
    new ui::ThemeFollower(this, [this] { refresh(); });
}

QString RoleDocumentPicker::noteText() const
{
    if (m_error)
        return *m_error;
    return m_shortNote ? core::tr(QStringLiteral("ui.doc_later"))
                       : core::tr(QStringLiteral("ui.doc_hint")) + QLatin1Char(' ')
                             + core::tr(QStringLiteral("ui.doc_later"));
}

void RoleDocumentPicker::refresh()
{
    m_pick->setText(core::tr(m_path ? QStringLiteral("ui.doc_change") : QStringLiteral("ui.doc_file")));
    m_remove->setVisible(m_path.has_value());
    m_fileRow->setVisible(m_path.has_value());
    m_fileName->setText(
        QFontMetrics(m_fileName->font()).elidedText(m_name.value_or(QString()), Qt::ElideMiddle, 320));
    m_note->setText(noteText());
    // The grey and red of the theme in force, each at 4.5:1 or better on the page.
    const bool dark = ui::isDarkView(this);
    const QString muted = dark ? QStringLiteral("#9AA5B1") : QStringLiteral("#5F6B7A");
    const QString error = dark ? QStringLiteral("#F87171") : QStringLiteral("#B91C1C");
    m_subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; border: none;").arg(muted));
    m_note->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px; border: none;").arg(m_error ? error : muted));
}

void RoleDocumentPicker::pick()
{
    const std::optional<QString> path
        = filePicker() ? filePicker()(this, core::tr(QStringLiteral("ui.doc_file"))) : std::nullopt;
    if (!path || path->isEmpty())
        return;
    accept(*path, QFileInfo(*path).fileName());
}

void RoleDocumentPicker::accept(const QString& path, const QString& name)
{
    const QFileInfo info(path);
    // A size that cannot be read is let through; the backend checks again.
    if (info.exists() && info.size() > kMaxBytes) {
        m_error = core::tr(QStringLiteral("ui.doc_too_big"));
        m_path.reset();
        m_name.reset();
        refresh();
        if (m_changed)
            m_changed(std::nullopt);
        return;
    }
    m_error.reset();
    m_path = path;
    m_name = name;
    refresh();
    if (m_changed)
        m_changed(path);
}

void RoleDocumentPicker::remove()
{
    m_path.reset();
    m_name.reset();
    m_error.reset();
    refresh();
    if (m_changed)
        m_changed(std::nullopt);
}

}  // namespace dorvilex::account
