/*
 * Holds the dialogs for naming a program and for confirming a replacement, with the small widgets
 * they use. Both dialogs derive from ProgramDialogFrame, which lays out title, content and buttons
 * and ties opening and closing to the Navigator. Results travel by callback, not by return value:
 * showOver comes back at once and the answer arrives later. The code therefore guards against a
 * dialog that is gone by then and against answering twice. saveMillingProgramAsking joins the
 * storage and the question into one call with a three-way result.
 */
#include "app/milling/programs_screens/ProgramDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/AssetIcon.h"

namespace dorvilex::milling {

namespace {

QColor color(ui::Argb argb) { return QColor::fromRgba(argb); }

// Plain text keeps a program name or translation containing "<b>" from being rendered as markup.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

ProgramProgressCircle::ProgramProgressCircle(QColor color, int size, QWidget* parent)
    : QWidget(parent), m_color(std::move(color))
{
    setFixedSize(size, size);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        // 30 degrees every 60 ms makes a full turn in 12 steps, or 720 ms. The modulo keeps the
        // angle within 0 to 330.
        m_angle = (m_angle + 30) % 360;
        update();
    });
    timer->start(60);
}

void ProgramProgressCircle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A ninth of the width, but at least 2: a circle of 18 gets a pen of 2, one of 36 a pen of 4.
    const qreal pen = std::max(2.0, width() / 9.0);
    p.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise when positive, so the
    // negated start turns the arc clockwise. The span of 270 degrees leaves a quarter open, which
    // makes the turning visible. Insetting by the pen's width keeps the stroke inside the widget.
    p.drawArc(QRectF(rect()).adjusted(pen, pen, -pen, -pen), -m_angle * 16, 270 * 16);
}

ElidedProgramText::ElidedProgramText(const QString& text, QWidget* parent) : QLabel(parent), m_text(text)
{
    setTextFormat(Qt::PlainText);
    // The layout alone decides the width. If the text's own width counted, a long path would widen
    // the dialog instead of being cut.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setToolTip(text);
    elide();
}

// Zero width lets the layout shrink the label below its current text; the height still comes from
// QLabel.
QSize ElidedProgramText::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedProgramText::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedProgramText::elide()
{
    // Always cuts from the full m_text, never from the text on show, so widening the label brings
    // back what was cut.
    setText(fontMetrics().elidedText(m_text, Qt::ElideRight, std::max(0, width())));
}

QString programIconPath(const QString& name)
{
    return QStringLiteral("icons/milling_programs/") + name + QStringLiteral(".svg");
}

ui::Argb programDialogSurface(const ui::AppPalette& palette)
{
    // White needs both conditions: a palette that isn't dark and no desktop colour theme chosen.
    const bool light = !palette.dark() && palette.desktopTheme() == ui::DesktopColorTheme::none;
    return light ? 0xFFFFFFFF : palette.surface();
}

ProgramDialogFrame::ProgramDialogFrame(const ui::AppPalette& palette, const QString& objectName,
                                       const QString& title)
    : QFrame(nullptr), m_palette(palette)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    // The rules are bound to the object name, so the frame's border and background don't spread to
    // its children. name() yields "#rrggbb" without alpha, so the colours come out opaque.
    setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 14px; border: 1px solid %3; }"
                                 "#%1 QLabel { color: %4; }"
                                 "#%1 QLineEdit { background: transparent; color: %4; border: 1px solid %3;"
                                 " border-radius: 6px; padding: 7px 9px; font-size: 14px; }"
                                 "#%1 QLineEdit:focus { border: 2px solid %5; }")
                      .arg(objectName, color(programDialogSurface(palette)).name(),
                           color(palette.border()).name(), color(palette.textPrimary()).name(),
                           color(palette.accent()).name()));
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 22, 14);
    column->setSpacing(14);
    auto* heading = plainLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700;"));
    column->addWidget(heading);
    m_content = new QVBoxLayout;
    m_content->setSpacing(10);
    column->addLayout(m_content, 1);
    m_buttons = new QHBoxLayout;
    // The stretch comes first and pushes the buttons to the right; they stand in the order of the
    // addButton calls.
    m_buttons->addStretch(1);
    column->addLayout(m_buttons);
}

QPushButton* ProgramDialogFrame::addButton(const QString& label, const QString& objectName,
                                           std::optional<ui::Argb> filled)
{
    auto* button = new QPushButton(label, this);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    // A fill colour marks the main action, with a 40 percent lighter fill while disabled; without
    // one the button is plain accent-coloured text.
    if (filled)
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                             " border-radius: 8px; padding: 8px 18px; font-weight: 600; }"
                                             "QPushButton:disabled { background: %2; }")
                                  .arg(color(*filled).name(), color(*filled).lighter(140).name()));
    else
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                           " padding: 8px 14px; font-weight: 600; }"
                           "QPushButton:disabled { color: %2; }")
                .arg(color(m_palette.accent()).name(), color(m_palette.textMuted()).name()));
    m_buttons->addWidget(button);
    return button;
}

bool ProgramDialogFrame::showOver(QWidget* over, bool dismissible)
{
    auto* nav = over ? ui::Navigator::of(over) : nullptr;
    if (!nav) {
        // The dialog was made without a parent, so nobody else would free it here. For a question,
        // its destructor then reports a no.
        deleteLater();
        return false;
    }
    nav->pushModal(this, objectName(), ui::ModalOptions{0, false, dismissible, objectName()});
    setFocus();
    return true;
}

void ProgramDialogFrame::closeDialog()
{
    // pop() takes off the top route, whichever it is. With another route above this dialog it
    // would close the wrong one, so the dialog only hides.
    if (auto* nav = ui::Navigator::of(this); nav && nav->indexOfRouteHolding(this) == nav->depth() - 1) {
        nav->pop();
    } else {
        hide();
    }
}

// --- the question ----------------------------------------------------------------------

ProgramQuestionDialog::ProgramQuestionDialog(const ui::AppPalette& palette, const QString& objectName,
                                             const QString& title, const QString& text,
                                             const QString& confirmLabel, ui::Argb confirmColor,
                                             std::function<void(bool)> done)
    : ProgramDialogFrame(palette, objectName, title), m_done(std::move(done))
{
    auto* body = plainLabel(text, this);
    body->setObjectName(QStringLiteral("questionText"));
    body->setStyleSheet(QStringLiteral("font-size: 14px;"));
    content()->addWidget(body);
    m_cancel = addButton(core::tr(QStringLiteral("common.cancel")), QStringLiteral("cancelButton"));
    m_confirm = addButton(confirmLabel, QStringLiteral("confirmButton"), confirmColor);
    connect(m_cancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { answer(true); });
}

ProgramQuestionDialog::~ProgramQuestionDialog()
{
    // Dismissed by the barrier, or gone with its navigator: a no.
    if (auto done = std::exchange(m_done, {}))
        done(false);
}

void ProgramQuestionDialog::answer(bool yes)
{
    // The callback is taken out before closing, because closing may destroy the dialog and its
    // destructor would report a no first. From then on only the local copy is used, and a second
    // answer finds nothing to call.
    auto done = std::exchange(m_done, {});
    closeDialog();
    if (done)
        done(yes);
}

// --- the save dialog ---------------------------------------------------------------------

SaveProgramDialog::SaveProgramDialog(const ui::AppPalette& palette, const QString& initialName,
                                     const QString& folder, SaveAction save)
    : ProgramDialogFrame(palette, QStringLiteral("saveProgramDialog"),
                         core::tr(QStringLiteral("fresa.pj_saveProgram"))),
      m_action(std::move(save))
{
    auto* caption = plainLabel(core::tr(QStringLiteral("fresa.pj_nameLabel")), this);
    caption->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600;"));
    content()->addWidget(caption);
    m_name = new QLineEdit(initialName, this);
    m_name->setObjectName(QStringLiteral("programName"));
    // Well inside what one file name may hold once ".json" is added.
    m_name->setMaxLength(60);
    m_name->setFont(
        QFont({QStringLiteral("Geist Mono"), QStringLiteral("JetBrains Mono"), m_name->font().family()}));
    content()->addWidget(m_name);

    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(6);
    folderRow->addWidget(
        new ui::AssetIcon(programIconPath(QStringLiteral("folder")), color(palette.textMuted()), 16, this));
    auto* folderText = new ElidedProgramText(folder, this);
    folderText->setObjectName(QStringLiteral("folderText"));
    folderText->setStyleSheet(
        QStringLiteral("font-size: 12px; color: %1;").arg(color(palette.textMuted()).name()));
    folderRow->addWidget(folderText, 1);
    content()->addLayout(folderRow);

    m_cancel = addButton(core::tr(QStringLiteral("common.cancel")), QStringLiteral("cancelButton"));
    m_save
        = addButton(core::tr(QStringLiteral("common.save")), QStringLiteral("saveButton"), palette.accent());
    // The layout sits on the button itself, so the circle appears centred inside it in place of
    // the label.
    auto* spinnerRow = new QHBoxLayout(m_save);
    spinnerRow->setContentsMargins(0, 0, 0, 0);
    m_progress = new ProgramProgressCircle(Qt::white, 18, m_save);
    m_progress->setObjectName(QStringLiteral("savingProgress"));
    m_progress->hide();
    spinnerRow->addWidget(m_progress, 0, Qt::AlignCenter);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_saving)
            closeDialog();
    });
    connect(m_save, &QPushButton::clicked, this, &SaveProgramDialog::confirm);
    connect(m_name, &QLineEdit::returnPressed, this, &SaveProgramDialog::confirm);
    // The field takes the focus whenever the dialog does (on showing).
    setFocusProxy(m_name);
    // With the suggested name selected, typing replaces it at once.
    m_name->selectAll();
}

void SaveProgramDialog::confirm()
{
    // Reached from the button and from the Enter key, so the flag, not just the disabled button,
    // stops a second save.
    if (m_saving)
        return;
    // "  part 1 " is saved as "part 1"; a name of blanks alone leaves the dialog open and
    // unchanged.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty())
        return;
    m_saving = true;
    // Fixes the present width before the label is cleared, or the button would shrink around the
    // circle.
    m_save->setMinimumWidth(m_save->width());
    m_save->setText(QString());
    m_progress->show();
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    m_name->setReadOnly(true);
    // The action may finish after the dialog has been destroyed; the guarded pointer is null by
    // then and the report is ignored.
    QPointer<SaveProgramDialog> self(this);
    if (!m_action) {
        closeDialog();
        return;
    }
    m_action(name, [self] {
        if (self)
            self->closeDialog();
    });
}

// --- saving with the question ------------------------------------------------------------

void saveMillingProgramAsking(QWidget* over, const ui::AppPalette& palette,
                              const MillingProgramStorage& storage, const std::string& name,
                              const std::string& code, const std::optional<std::string>& folderKey,
                              const std::optional<nlohmann::ordered_json>& state,
                              std::function<void(std::optional<bool> written)> done)
{
    // Everything but the storage is copied, because the question may be answered long after this
    // function has returned. The storage is held by reference and must outlive the open dialog.
    auto write = [&storage, name, code, folderKey, state, done] {
        const bool saved = storage.save(name, code, folderKey, state);
        if (done)
            done(saved);
    };
    // With no program of that name the write happens right here, and done is called before this
    // function returns.
    if (!storage.exists(name, folderKey)) {
        write();
        return;
    }
    auto* question = new ProgramQuestionDialog(
        palette, QStringLiteral("replaceProgramDialog"), core::tr(QStringLiteral("fresa.pl_replaceTitle")),
        core::tr(QStringLiteral("fresa.pl_replaceConfirm"),
                 {{QStringLiteral("name"), QString::fromStdString(name)}}),
        core::tr(QStringLiteral("fresa.pl_replace")), palette.danger(), [write, done](bool yes) {
            // A failed write gives false, while a no gives an empty optional, so the caller can
            // tell an error from a change of mind.
            if (yes)
                write();
            else if (done)
                done(std::nullopt);
        });
    // The result can be ignored: without a navigator the dialog deletes itself, which counts as a
    // no, so done is still called and nothing is written.
    question->showOver(over, true);
}

}  // namespace dorvilex::milling
