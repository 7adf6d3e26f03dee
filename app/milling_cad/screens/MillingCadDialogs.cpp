#include "app/milling_cad/screens/MillingCadDialogs.h"

#include "app/core/base/NumberText.h"
#include "app/core/services/Services.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/DialogAnswer.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace dorvilex::milling_cad {

namespace {

QString tx(const core::Services& s, const char* key, const core::TrArgs& args = {})
{
    return s.tr(QString::fromUtf8(key), args);
}

QDialog* makeDialog(QWidget* parent, const QString& title, const char* name)
{
    QDialog* dialog = ui::newThemedDialog(parent, title, QString::fromUtf8(name));
    if (parent && ui::isDarkView(parent))
        dialog->setStyleSheet(
            QStringLiteral("QDialog, QScrollArea > QWidget > QWidget { background: #1E2A36; }"
                           " QLabel, QRadioButton { color: #E6E6E6; }"
                           " QLineEdit { background: #14202B; color: #E6E6E6; }"));
    return dialog;
}

QPushButton* addButton(QDialogButtonBox* box, const QString& text, QDialogButtonBox::ButtonRole role,
                       const char* name)
{
    QPushButton* b = box->addButton(text, role);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* plainLabel(const QString& text, const char* name = nullptr)
{
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (name)
        l->setObjectName(QString::fromUtf8(name));
    return l;
}

QLabel* titleRow(const QString& text)
{
    auto* l = plainLabel(text, "dialogTitle");
    l->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    return l;
}

struct CancelOrGoOn {
    QPushButton* cancel;
    QPushButton* goOn;
};

// The last row of a question: Cancel, and the button named `goOnName` that
// goes on.
CancelOrGoOn addCancelOrGoOn(QVBoxLayout* layout, const core::Services& s, const char* goOnKey,
                             const char* goOnName)
{
    auto* box = new QDialogButtonBox;
    QPushButton* no = addButton(box, tx(s, "fresa.cadcam_btnCancel"), QDialogButtonBox::RejectRole, "cancel");
    QPushButton* yes = addButton(box, tx(s, goOnKey), QDialogButtonBox::AcceptRole, goOnName);
    layout->addWidget(box);
    return {no, yes};
}

// A question with Cancel and one button that goes on, under the dialog's
// object name `name`; a red button when going on throws work away.
void askToGoOn(QWidget* parent, const core::Services& s, const char* name, const char* titleKey,
               const char* contentKey, const char* goOnKey, bool losesWork, std::function<void()> done)
{
    QDialog* dialog = makeDialog(parent, tx(s, titleKey), name);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(titleRow(tx(s, titleKey)));
    layout->addWidget(plainLabel(tx(s, contentKey)));
    const auto [no, yes] = addCancelOrGoOn(layout, s, goOnKey, "confirm");
    if (losesWork)
        yes->setStyleSheet(QStringLiteral("color: #F44336;"));
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, [dialog, done = std::move(done)] {
        dialog->accept();
        done();
    });
    dialog->open();
}

}  // namespace

void askArc(QWidget* parent, const core::Services& s, const ArcDialogValues& v,
            std::function<bool(const QString&, bool)> confirm, std::function<void()> cancel)
{
    QDialog* dialog = makeDialog(parent, tx(s, "fresa.cadcam_arcTitle"), "arcDialog");
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(titleRow(tx(s, "fresa.cadcam_arcTitle")));
    layout->addWidget(plainLabel(
        tx(s, "fresa.cadcam_arcDistanceInfo",
           {{QStringLiteral("distance"), QString::fromStdString(core::formatFixed(v.chord, 2))}})));
    auto* form = new QFormLayout;
    auto* radius = new QLineEdit(QString::fromStdString(v.radiusText));
    radius->setObjectName(QStringLiteral("arcRadius"));
    radius->setPlaceholderText(QStringLiteral("Min: ") + QString::fromStdString(v.minText)
                               + QStringLiteral(" mm"));
    radius->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* radiusRow = new QHBoxLayout;
    radiusRow->addWidget(radius, 1);
    radiusRow->addWidget(plainLabel(QStringLiteral("mm")));
    form->addRow(tx(s, "fresa.cadcam_arcRadius"), radiusRow);
    layout->addLayout(form);
    layout->addWidget(plainLabel(tx(s, "fresa.cadcam_arcSideLabel")));
    auto* cw = new QRadioButton(tx(s, "fresa.cadcam_arcDirCW"));
    cw->setObjectName(QStringLiteral("arcClockwise"));
    auto* ccw = new QRadioButton(tx(s, "fresa.cadcam_arcDirCCW"));
    ccw->setObjectName(QStringLiteral("arcCounterClockwise"));
    cw->setChecked(true);
    auto* group = new QButtonGroup(dialog);
    group->addButton(cw);
    group->addButton(ccw);
    auto* dirs = new QHBoxLayout;
    dirs->addWidget(cw);
    dirs->addWidget(ccw);
    layout->addLayout(dirs);
    const auto [no, yes] = addCancelOrGoOn(layout, s, "fresa.cadcam_btnConfirm", "confirm");
    QObject::connect(no, &QPushButton::clicked, dialog, [dialog, cancel] {
        dialog->reject();
        if (cancel)
            cancel();
    });
    QObject::connect(yes, &QPushButton::clicked, dialog, [dialog, radius, cw, confirm] {
        if (confirm(radius->text(), cw->isChecked()))
            dialog->accept();
    });
    dialog->open();
    radius->setFocus();
}

void askPreciseEntry(QWidget* parent, const core::Services& s, const QString& x, const QString& y,
                     std::function<void(QString, QString)> done)
{
    QDialog* dialog = makeDialog(parent, tx(s, "fresa.cadcam_dialogPreciseTitle"), "preciseDialog");
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(titleRow(tx(s, "fresa.cadcam_dialogPreciseTitle")));
    auto* row = new QHBoxLayout;
    auto* fx = new QLineEdit(x);
    fx->setObjectName(QStringLiteral("preciseX"));
    auto* fy = new QLineEdit(y);
    fy->setObjectName(QStringLiteral("preciseY"));
    for (auto [label, field] : {std::pair{"X (mm)", fx}, std::pair{"Y (mm)", fy}}) {
        auto* col = new QVBoxLayout;
        col->addWidget(plainLabel(QString::fromUtf8(label)));
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        col->addWidget(field);
        row->addLayout(col);
    }
    layout->addLayout(row);
    const auto [no, yes] = addCancelOrGoOn(layout, s, "fresa.cadcam_btnConfirm", "confirm");
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, [dialog, fx, fy, done] {
        const QString xs = fx->text(), ys = fy->text();
        dialog->accept();
        done(xs, ys);
    });
    dialog->open();
    fx->setFocus();
    fx->selectAll();
}

void askSaveDrawing(QWidget* parent, const core::Services& s, const QString& name, bool asCopy,
                    std::function<void(QString, QString)> done)
{
    const QString title = tx(s, asCopy ? "fresa.cadcam_actionSaveAs" : "fresa.cadcam_saveTitle");
    QDialog* dialog = makeDialog(parent, title, "saveDialog");
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(titleRow(title));
    layout->addWidget(plainLabel(tx(s, "fresa.cadcam_saveName")));
    auto* nameField = new QLineEdit(name);
    nameField->setObjectName(QStringLiteral("saveName"));
    layout->addWidget(nameField);
    layout->addWidget(plainLabel(tx(s, "fresa.cadcam_saveDesc")));
    auto* descField = new QLineEdit;
    descField->setObjectName(QStringLiteral("saveDescription"));
    layout->addWidget(descField);
    const auto [no, yes] = addCancelOrGoOn(layout, s, "fresa.cadcam_btnSave", "save");
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, [dialog, nameField, descField, done] {
        const QString n = nameField->text().trimmed(), d = descField->text().trimmed();
        dialog->accept();
        done(n, d);
    });
    dialog->resize(420, dialog->sizeHint().height());
    dialog->open();
    nameField->setFocus();
    nameField->selectAll();
}

void showOpenSheet(QWidget* parent, const core::Services& s, const MillingCadDrawing& example,
                   const std::vector<MillingCadDrawing>& saved, std::function<void(MillingCadDrawing)> done)
{
    QDialog* dialog = makeDialog(parent, tx(s, "fresa.cadcam_dialogOpenTitle"), "openSheet");
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(titleRow(tx(s, "fresa.cadcam_dialogOpenTitle")));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    const bool dark = parent && ui::isDarkView(parent);
    // Tiles read from the leading edge, the right one in Arabic.
    const QString leading
        = dialog->layoutDirection() == Qt::RightToLeft ? QStringLiteral("right") : QStringLiteral("left");
    const auto tile = [&](const MillingCadDrawing& d, bool highlighted, const char* name) {
        auto* b = new QPushButton;
        b->setObjectName(QString::fromUtf8(name));
        b->setProperty("drawingId", QString::fromStdString(d.id));
        const QString glyph = highlighted ? QStringLiteral("✨ ") : QStringLiteral("📐 ");
        QString text = glyph + QString::fromStdString(d.name);
        if (!d.description.empty())
            text += QStringLiteral("\n") + QString::fromStdString(d.description);
        b->setText(text);
        b->setStyleSheet(
            highlighted ? QStringLiteral("QPushButton { text-align: %2; padding: 10px; border-radius: 10px;"
                                         " border: 1px solid #42A5F5; background: %1; font-weight: 600; }")
                              .arg(dark ? QStringLiteral("#1A3550") : QStringLiteral("#E3F2FD"), leading)
                        : QStringLiteral("QPushButton { text-align: %1; padding: 8px; }").arg(leading));
        QObject::connect(b, &QPushButton::clicked, dialog, [dialog, done, d] {
            dialog->accept();
            done(d);
        });
        col->addWidget(b);
    };
    tile(example, true, "exampleTile");
    if (saved.empty()) {
        auto* none = plainLabel(tx(s, "fresa.cadcam_dialogNoDrawings"), "noDrawings");
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
        col->addWidget(none);
    } else {
        auto* head = plainLabel(tx(s, "fresa.dc_yourDrawings"));
        head->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600; letter-spacing: 0.5px;"));
        col->addWidget(head);
        for (const MillingCadDrawing& d : saved)
            tile(d, false, "drawingTile");
    }
    col->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    dialog->resize(440, 420);
    dialog->open();
}

void confirmNewDrawing(QWidget* parent, const core::Services& s, std::function<void()> done)
{
    askToGoOn(parent, s, "newDrawingDialog", "fresa.cadcam_newDrawing", "fresa.cadcam_dialogNewContent",
              "fresa.cadcam_dialogNewBtn", true, std::move(done));
}

void confirmReplaceDrawing(QWidget* parent, const core::Services& s, std::function<void()> done)
{
    askToGoOn(parent, s, "replaceDialog", "fresa.cadcam_dialogUnsavedTitle",
              "fresa.cadcam_dialogReplaceContent", "fresa.cadcam_dialogReplaceBtn", false, std::move(done));
}

void askUnsavedChanges(QWidget* parent, const core::Services& s, std::function<void(QString)> done)
{
    QDialog* dialog = makeDialog(parent, tx(s, "fresa.cadcam_dialogUnsavedTitle"), "unsavedDialog");
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(titleRow(tx(s, "fresa.cadcam_dialogUnsavedTitle")));
    layout->addWidget(plainLabel(tx(s, "fresa.cadcam_dialogUnsavedContent")));
    auto* box = new QDialogButtonBox;
    QPushButton* cancel
        = addButton(box, tx(s, "fresa.cadcam_btnCancel"), QDialogButtonBox::RejectRole, "cancel");
    QPushButton* discard
        = addButton(box, tx(s, "fresa.cadcam_dialogDiscard"), QDialogButtonBox::DestructiveRole, "discard");
    discard->setStyleSheet(QStringLiteral("color: #F44336;"));
    QPushButton* save = addButton(box, tx(s, "fresa.cadcam_btnSave"), QDialogButtonBox::AcceptRole, "save");
    layout->addWidget(box);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    for (auto [button, answer] : {std::pair{discard, "discard"}, std::pair{save, "save"}})
        QObject::connect(button, &QPushButton::clicked, dialog,
                         [dialog, done, answer = QString::fromUtf8(answer)] {
                             dialog->accept();
                             done(answer);
                         });
    dialog->open();
}

void askRestore(QWidget* parent, const core::Services& s, const QString& age, std::function<void(bool)> done)
{
    QDialog* dialog = makeDialog(parent, tx(s, "fresa.cadcam_restoreTitle"), "restoreDialog");
    auto* layout = new QVBoxLayout(dialog);
    auto* title = titleRow(QStringLiteral("⟲ ") + tx(s, "fresa.cadcam_restoreTitle"));
    title->setStyleSheet(title->styleSheet() + QStringLiteral(" color: #FF9800;"));
    layout->addWidget(title);
    QString content = tx(s, "fresa.cadcam_restoreContent");
    content.replace(QStringLiteral("{time}"), age);
    layout->addWidget(plainLabel(content, "restoreContent"));
    auto* box = new QDialogButtonBox;
    QPushButton* no = addButton(box, tx(s, "fresa.cadcam_restoreNo"), QDialogButtonBox::RejectRole, "no");
    QPushButton* yes = addButton(box, tx(s, "fresa.cadcam_restoreYes"), QDialogButtonBox::AcceptRole, "yes");
    layout->addWidget(box);
    ui::answerYesOrNo(dialog, yes, no, std::move(done));
    dialog->open();
}

}  // namespace dorvilex::milling_cad
