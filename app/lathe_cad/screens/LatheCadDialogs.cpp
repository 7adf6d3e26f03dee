/*
 * Builds the lathe CAD editor's dialogs, from small number forms to the title block, the generate
 * form and the program view. A function makes a themed dialog, fills it, wires its buttons to
 * lambdas, calls open() and returns at once; the answer arrives later through the caller's
 * callback. The lambdas therefore hold copies of values and shared pointers to common state, while
 * a captured Services stays a reference and must outlive the dialog. Confirming handlers close the
 * dialog before they call back. Two helpers beside them turn a picked image into a PNG and store
 * it as the logo.
 */
#include "app/lathe_cad/screens/LatheCadDialogs.h"

#include "app/lathe_cad/store/LatheCadSession.h"

#include "app/core/base/AtomicFile.h"
#include "app/core/base/NumberText.h"
#include "app/core/base/Scheduler.h"
#include "app/core/services/Services.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/DialogAnswer.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <memory>
#include <variant>
#include <vector>

namespace dorvilex::lathe_cad {

namespace {

QString tx(const core::Services& s, const char* key, const core::TrArgs& args = {})
{
    return s.tr(QString::fromUtf8(key), args);
}

// The object name is an identifier and not shown text, so it stays the same whatever language the
// button is in. The box owns the button and places it by its role, which means the order of the
// calls does not fix the order on screen.
QPushButton* addButton(QDialogButtonBox* box, const QString& text, QDialogButtonBox::ButtonRole role,
                       const char* name)
{
    QPushButton* b = box->addButton(text, role);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

// A row of buttons whose "cancel" rejects `dialog`; the caller adds the
// button that goes on.
QDialogButtonBox* cancelRow(QDialog* dialog, const QString& cancelText)
{
    // Made without a parent: the layout that later takes the row gives it to the dialog.
    auto* box = new QDialogButtonBox;
    addButton(box, cancelText, QDialogButtonBox::RejectRole, "cancel");
    // The box emits rejected for a button with the reject role, so no connection to the cancel
    // button itself is needed.
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// The input hint merely suggests a keyboard to the platform; it filters nothing that is typed.
// Letters can still reach the handlers, which have to parse the text with readDecimal or readWhole
// before they use it.
QLineEdit* numberField(const QString& text, const char* name)
{
    auto* field = new QLineEdit(text);
    field->setObjectName(QString::fromUtf8(name));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

QString fixed(double v, int decimals) { return QString::fromStdString(core::formatFixed(v, decimals)); }

}  // namespace

// The common start of the dialogs here; `title` comes already translated. A style sheet on the
// dialog reaches its children, so widgets added later are covered too, while a colour set on a
// child itself, such as the red of a delete button, still wins. Without a parent there is no view
// to ask about darkness, and the dialog keeps what newThemedDialog gave it.
QDialog* makeCadDialog(QWidget* parent, const QString& title, const char* name)
{
    QDialog* dialog = ui::newThemedDialog(parent, title, QString::fromUtf8(name));
    // The platform's scroll bar, frame and scroll ground are drawn in
    // near-white: the application's thin bar, and frame and ground in the
    // dialog's own tones.
    if (parent && ui::isDarkView(parent))
        dialog->setStyleSheet(
            QStringLiteral("QDialog, QScrollArea > QWidget > QWidget { background: #1E2A36; }"
                           " QLabel, QRadioButton, QCheckBox { color: #E6E6E6; }"
                           " QListWidget, QLineEdit, QPlainTextEdit { background: #14202B; color: #E6E6E6; }"
                           " QScrollArea { background: #1E2A36; border: 1px solid #2E3B48; }")
            + ui::thinScrollBarStyle());
    return dialog;
}

// Gives a menu the colours and the reading direction of `view`. The palette is edited as a copy,
// so nothing changes on the menu until setPalette at the end.
void themeCadMenu(QMenu* menu, const QWidget* view)
{
    menu->setLayoutDirection(view->layoutDirection());
    const ui::ThemeColors& c = ui::themeColors(ui::isDarkView(view));
    QPalette pal = menu->palette();
    QColor faint = c.onSurface;
    faint.setAlphaF(0.3);
    // The groups are set one by one because a palette keeps separate colours for them. Active and
    // Inactive get the same values, so the menu looks alike with and without focus; Disabled
    // differs in its text, which takes the surface's text colour at 30 percent opacity.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        pal.setColor(group, QPalette::Window, c.surface);
        pal.setColor(group, QPalette::Base, c.surface);
        pal.setColor(group, QPalette::WindowText, off ? faint : c.onSurface);
        pal.setColor(group, QPalette::Text, off ? faint : c.onSurface);
        pal.setColor(group, QPalette::ButtonText, off ? faint : c.onSurface);
        pal.setColor(group, QPalette::Highlight, c.primary);
        pal.setColor(group, QPalette::HighlightedText, c.onPrimary);
    }
    // Disabled labels are not etched: the etching's light copy made them
    // bolder than the enabled ones on the dark ground.
    pal.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    menu->setPalette(pal);
}

// Reads a decimal with either separator: " 2,5 " is trimmed, becomes "2.5" and gives 2.5. Text
// that does not parse answers none. Sign and size are left to the callers, so 0 and -3 come
// through and have to be refused there where they make no sense.
std::optional<double> readDecimal(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto v = core::parseDouble(t.toStdString());
    // Not-a-number has to stop here: a comparison such as `*v <= 0` is false for it, so the range
    // checks in the dialogs would let it pass.
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

namespace {

// A length of a lengths form: its starting value, the field's name, and
// its label's key and unit.
struct LengthField {
    double value;
    // Becomes the field's object name.
    const char* name;
    const char* labelKey;
    // Shown in brackets after the translated label and not translated itself, as in "(Ø mm)".
    const char* unit;
};

// A form of lengths above zero: Apply hands them over in their order; while
// one does not read or is zero or less, nothing happens and the dialog stays.
void askLengths(QWidget* parent, const core::Services& s, const char* titleKey, const char* name,
                const char* cancelKey, const std::vector<LengthField>& lengths,
                std::function<void(const std::vector<double>&)> done)
{
    // `lengths` must hold at least one entry, as the first field is given the focus at the end.
    QDialog* dialog = makeCadDialog(parent, tx(s, titleKey), name);
    auto* form = new QFormLayout(dialog);
    // The Apply handler takes a copy of this list, so the list has to be complete before the
    // connect below.
    std::vector<QLineEdit*> fields;
    for (const LengthField& f : lengths) {
        fields.push_back(numberField(fixed(f.value, 1), f.name));
        form->addRow(tx(s, f.labelKey) + QStringLiteral(" (%1)").arg(QString::fromUtf8(f.unit)),
                     fields.back());
    }
    auto* box = cancelRow(dialog, tx(s, cancelKey));
    QPushButton* apply
        = addButton(box, tx(s, "lathe.cadcam_btnApply"), QDialogButtonBox::AcceptRole, "apply");
    form->addRow(box);
    QObject::connect(apply, &QPushButton::clicked, dialog, [dialog, fields, done] {
        // The values are gathered in full before anything closes. With 50 and 0 typed, 50 is
        // pushed, 0 makes the handler return, and `done` hears of neither; the next click starts
        // again with an empty list.
        std::vector<double> values;
        for (QLineEdit* f : fields) {
            const auto v = readDecimal(f->text());
            if (!v || *v <= 0)
                return;
            values.push_back(*v);
        }
        // Closed before the callback, so that whatever `done` opens does not come up over this
        // form.
        dialog->accept();
        done(values);
    });
    fields.front()->setFocus();
    // open() shows the dialog window-modal and returns without waiting, so the caller goes on
    // before there is an answer.
    dialog->open();
}

}  // namespace

// The order of the list gives the values their meaning: v[0] is the first entry, the diameter, and
// v[1] the length. Entries and indices have to be changed together.
void askRawStock(QWidget* parent, const core::Services& s, double diameter, double length,
                 std::function<void(double, double)> done)
{
    askLengths(parent, s, "lathe.cadcam_rawTitle", "rawStockDialog", "lathe.cadcam_btnCancel",
               {{diameter, "rawDiameter", "lathe.cadcam_rawDiamLabel", "Ø mm"},
                {length, "rawLength", "lathe.cadcam_rawLenLabel", "mm"}},
               [done](const std::vector<double>& v) { done(v[0], v[1]); });
}

// Asks for the bore's diameter. `done` gets a number for a new bore and none for its removal; a
// cancel does not call it, so none cannot be mistaken for a cancel.
void askBore(QWidget* parent, const core::Services& s, std::optional<double> bore, double rawDiameter,
             std::function<void(std::optional<double>)> done)
{
    QDialog* dialog = makeCadDialog(parent, tx(s, "lathe.cadcam_boreTitle"), "boreDialog");
    auto* layout = new QVBoxLayout(dialog);
    auto* content = new QLabel(tx(s, "lathe.cadcam_boreContent"));
    content->setWordWrap(true);
    content->setStyleSheet(QStringLiteral("color: #757575;"));
    layout->addWidget(content);
    auto* form = new QFormLayout;
    // Without a bore the field starts empty, and an empty text does not pass the check on
    // confirming.
    QLineEdit* field = numberField(bore ? fixed(*bore, 2) : QString(), "boreDiameter");
    form->addRow(tx(s, "lathe.cadcam_boreDiamLabel") + QStringLiteral(" (Ø mm)"), field);
    layout->addLayout(form);
    auto* box = new QDialogButtonBox;
    // The remove button exists while there is a bore to remove; it skips the number check, so
    // whatever stands in the field does not matter.
    if (bore) {
        QPushButton* remove = addButton(box, tx(s, "lathe.cadcam_boreRemove"),
                                        QDialogButtonBox::DestructiveRole, "removeBore");
        remove->setStyleSheet(QStringLiteral("color: #F44336;"));
        QObject::connect(remove, &QPushButton::clicked, dialog, [dialog, done] {
            dialog->accept();
            done(std::nullopt);
        });
    }
    addButton(box, tx(s, "lathe.cadcam_btnCancel"), QDialogButtonBox::RejectRole, "cancel");
    QPushButton* ok
        = addButton(box, tx(s, "lathe.cadcam_btnConfirm"), QDialogButtonBox::AcceptRole, "confirm");
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, field, rawDiameter, done] {
        const auto v = readDecimal(field->text());
        // The bore has to be above zero and strictly smaller than the stock. For a stock of 50,
        // 49.9 passes, while 50 would leave no wall and is refused. A refused value keeps the
        // dialog open.
        if (!v || *v <= 0 || *v >= rawDiameter)
            return;
        dialog->accept();
        done(*v);
    });
    field->setFocus();
    dialog->open();
}

// The same form with three entries; v[0], v[1] and v[2] come back as l, p and h in the order they
// are listed.
void askPartDimensions(QWidget* parent, const core::Services& s, double l, double p, double h,
                       std::function<void(double, double, double)> done)
{
    askLengths(parent, s, "lathe.cad_partDims", "partDimensionsDialog", "account.annulla",
               {{l, "partL", "lathe.cad_widthLX", "mm"},
                {p, "partP", "lathe.cad_depthPY", "mm"},
                {h, "partH", "lathe.cad_heightHZ", "mm"}},
               [done](const std::vector<double>& v) { done(v[0], v[1], v[2]); });
}

// Asks for a chamfer angle in degrees, typed or taken from a chip. A chip just writes its number
// into the field, and the field is what gets read on Apply or Return, so a chip can still be
// corrected by hand.
void askChamferAngle(QWidget* parent, const core::Services& s, double angle, std::function<void(double)> done)
{
    QDialog* dialog = makeCadDialog(parent, tx(s, "lathe.cadcam_chamferAngleTitle"), "chamferAngleDialog");
    auto* layout = new QVBoxLayout(dialog);
    // Whole angles are shown without a decimal, others with one: 45 gives "45" and 22.5 gives
    // "22.5". The small tolerance lets a value that is off by a rounding error in its last digits
    // still count as whole.
    const auto text = [](double a) { return std::abs(a - std::round(a)) < 1e-9 ? fixed(a, 0) : fixed(a, 1); };
    QLineEdit* field = numberField(text(angle), "chamferAngle");
    auto* chips = new QHBoxLayout;
    for (double chip : {15.0, 30.0, 45.0, 60.0, 75.0}) {
        auto* b = new QPushButton(fixed(chip, 0) + QStringLiteral("°"));
        b->setCheckable(true);
        // An exact comparison: the chip is marked when the angle in force is precisely its value,
        // so at 22.5 none of the five is marked.
        b->setChecked(chip == angle);
        b->setObjectName(QStringLiteral("chip") + fixed(chip, 0));
        // A click toggles a checkable button before this runs, so the mark has to be put back.
        // With 45 in force, a click on 30 checks that chip, the handler writes "30" into the field
        // and unchecks it again, and 45 remains marked.
        QObject::connect(b, &QPushButton::clicked, dialog, [field, chip, b, angle] {
            field->setText(fixed(chip, 0));
            b->setChecked(chip == angle);  // the chip of the angle in force stays marked
        });
        chips->addWidget(b);
    }
    layout->addLayout(chips);
    auto* form = new QFormLayout;
    field->setPlaceholderText(QStringLiteral("1° – 89°"));
    form->addRow(tx(s, "lathe.cad_customAngle") + QStringLiteral(" (°)"), field);
    layout->addLayout(form);
    auto* box = cancelRow(dialog, tx(s, "lathe.cadcam_btnCancel"));
    QPushButton* apply
        = addButton(box, tx(s, "lathe.cadcam_btnApply"), QDialogButtonBox::AcceptRole, "apply");
    layout->addWidget(box);
    // Shared by the button and the Return key. The text is read before the dialog closes and
    // judged after it, so 0, 90 and text that does not parse close the dialog without calling
    // `done`.
    const auto accept = [dialog, field, done] {
        const auto v = readDecimal(field->text());
        dialog->accept();
        // Outside 0 … 90 the dialog closes without a change.
        if (v && *v > 0 && *v < 90)
            done(*v);
    };
    QObject::connect(apply, &QPushButton::clicked, dialog, accept);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, accept);
    field->setFocus();
    dialog->open();
}

// Asks for the name to save under. `done` gets the trimmed text, which is not empty. Whether the
// name is already taken is not looked at here.
void askDrawingName(QWidget* parent, const core::Services& s, const QString& proposed,
                    std::function<void(QString)> done)
{
    QDialog* dialog = makeCadDialog(parent, tx(s, "lathe.cadcam_saveAsTitle"), "saveAsDialog");
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(tx(s, "lathe.cadcam_saveAsLabel")));
    auto* name = new QLineEdit(proposed);
    name->setObjectName(QStringLiteral("drawingName"));
    name->setPlaceholderText(tx(s, "lathe.cadcam_saveAsHint"));
    layout->addWidget(name);
    auto* hint = new QLabel;
    hint->setObjectName(QStringLiteral("saveAsHint"));
    hint->setStyleSheet(QStringLiteral("color: #E65100;"));
    layout->addWidget(hint);
    auto* box = cancelRow(dialog, tx(s, "lathe.cadcam_btnCancel"));
    QPushButton* save
        = addButton(box, tx(s, "lathe.cadcam_actionSave"), QDialogButtonBox::AcceptRole, "save");
    layout->addWidget(box);
    // Translated now and captured as text, so the handler needs no reference to the services.
    const QString emptyHint = tx(s, "lathe.cadcam_saveAsHint");
    QObject::connect(save, &QPushButton::clicked, dialog, [dialog, name, hint, emptyHint, done] {
        const QString text = name->text().trimmed();
        // A name of blanks counts as empty after the trimming. The hint appears below the field
        // and the dialog stays open.
        if (text.isEmpty()) {
            hint->setText(emptyHint);
            return;
        }
        dialog->accept();
        done(text);
    });
    // Return goes through the button's click, so both ways use the same handler. With an empty
    // name it does nothing, not even show the hint.
    QObject::connect(name, &QLineEdit::returnPressed, dialog, [save, name] {
        if (!name->text().trimmed().isEmpty())
            save->click();
    });
    // The proposal is selected whole, so typing replaces it while Return accepts it as it stands.
    name->selectAll();
    name->setFocus();
    dialog->open();
}

// Lists the built-in sample in row 0 and the drawings after it, so drawing i stands in row i + 1.
// Opening or deleting closes the sheet first and then calls the action; an action that is not set
// is skipped. The sheet does not refresh itself after a deletion: the caller has to show it again.
void showSavedDrawings(QWidget* parent, const core::Services& s, const std::vector<LatheCadDrawing>& drawings,
                       SavedDrawingsActions actions)
{
    QDialog* dialog = makeCadDialog(parent, tx(s, "lathe.cadcam_savedDrawingsHeader"), "savedDrawingsSheet");
    // Half the parent's width and six tenths of its height, with a floor for small windows: a
    // parent of 1000 by 800 gives 500 by 480, one of 600 by 400 gives 420 by 320.
    if (parent)
        dialog->resize(std::max(420, parent->width() / 2), std::max(320, parent->height() * 6 / 10));
    auto* layout = new QVBoxLayout(dialog);
    auto* head = new QLabel(
        QStringLiteral("<b>%1</b>").arg(tx(s, "lathe.cadcam_savedDrawingsHeader").toHtmlEscaped()));
    head->setTextFormat(Qt::RichText);
    layout->addWidget(head);
    // The sample counts as a drawing, so an empty list reads as one and three saved drawings read
    // as four.
    const int n = static_cast<int>(drawings.size()) + 1;
    auto* count = new QLabel(n == 1 ? tx(s, "lathe.cad_drawingsOne", {{QStringLiteral("n"), n}})
                                    : tx(s, "lathe.cad_drawingsMany", {{QStringLiteral("n"), n}}));
    count->setObjectName(QStringLiteral("drawingsCount"));
    layout->addWidget(count);
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("drawingsList"));
    list->setIconSize(QSize(48, 48));
    layout->addWidget(list, 1);

    auto* sample = new QListWidgetItem(QStringLiteral("★  ") + tx(s, "lathe.cad_sampleShaft")
                                       + QLatin1Char('\n') + tx(s, "lathe.cad_sampleDesc"));
    sample->setForeground(QColor(0xE6, 0x51, 0x00));
    list->addItem(sample);
    // Taken once, so the rows' date labels are measured against the same moment.
    const QDateTime now = s.scheduler.now();
    for (const LatheCadDrawing& d : drawings) {
        const QString subtitle = QStringLiteral("Ø%1 × %2 mm  •  %3")
                                     .arg(fixed(d.rawDiameter, 0), fixed(d.rawLength, 0),
                                          drawingDateLabel(d.modifiedAt, now, s));
        auto* item = new QListWidgetItem(QString::fromStdString(d.name) + QLatin1Char('\n') + subtitle);
        // The preview the store resolved in its own folder, never a path from the file.
        if (d.imagePath) {
            // An image that does not load leaves the row without an icon; the drawing is still
            // listed and can be opened.
            const QImage preview(QString::fromStdString(*d.imagePath));
            if (!preview.isNull())
                item->setIcon(QIcon(QPixmap::fromImage(
                    preview.scaled(96, 96, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation))));
        }
        list->addItem(item);
    }
    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton(tx(s, "common.delete"));
    remove->setObjectName(QStringLiteral("deleteDrawing"));
    remove->setStyleSheet(QStringLiteral("color: #F44336;"));
    auto* close = new QPushButton(tx(s, "lathe.cadcam_btnCancel"));
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    // Maps the current row to an index in `drawings`. With two drawings, row 1 gives 0 and row 2
    // gives 1, while row 0 (the sample) and -1 (no current row) give none. The vector is captured
    // by value, as the caller's may be gone by the time of a click.
    const auto chosen = [list, drawings]() -> std::optional<std::size_t> {
        const int row = list->currentRow();
        if (row < 1 || row > static_cast<int>(drawings.size()))
            return std::nullopt;
        return static_cast<std::size_t>(row - 1);
    };
    // Runs when a row is activated, by a double click or the Enter key on common platforms. The
    // sample is handled first, because `chosen` answers none for it.
    QObject::connect(list, &QListWidget::itemActivated, dialog, [dialog, list, chosen, drawings, actions] {
        if (list->currentRow() == 0) {
            dialog->accept();
            if (actions.openSample)
                actions.openSample();
            return;
        }
        if (const auto i = chosen()) {
            dialog->accept();
            if (actions.open)
                actions.open(drawings[*i]);
        }
    });
    // With the sample or no row current, `chosen` answers none and the button does nothing, so the
    // sample cannot be deleted. No question is asked here before the action is called.
    QObject::connect(remove, &QPushButton::clicked, dialog, [dialog, chosen, drawings, actions] {
        if (const auto i = chosen()) {
            dialog->accept();
            if (actions.remove)
                actions.remove(drawings[*i]);
        }
    });
    dialog->open();
}

// Asks what to do with the drawing on leaving. `done` gets the word "discard" or "save", which the
// caller compares, so the two have to stay in step with it. A cancel closes the dialog without
// calling `done`, and nothing is left or saved.
void askExit(QWidget* parent, const core::Services& s, std::function<void(QString)> done)
{
    QDialog* dialog = makeCadDialog(parent, tx(s, "lathe.cadcam_exitTitle"), "exitDialog");
    auto* layout = new QVBoxLayout(dialog);
    auto* content = new QLabel(tx(s, "lathe.cadcam_exitContent"));
    content->setWordWrap(true);
    layout->addWidget(content);
    auto* box = new QDialogButtonBox;
    QPushButton* cancel
        = addButton(box, tx(s, "lathe.cadcam_exitCancel"), QDialogButtonBox::RejectRole, "cancel");
    QPushButton* discard
        = addButton(box, tx(s, "lathe.cadcam_exitDiscard"), QDialogButtonBox::DestructiveRole, "discard");
    discard->setStyleSheet(QStringLiteral("color: #F44336;"));
    QPushButton* save = addButton(box, tx(s, "lathe.cadcam_exitSave"), QDialogButtonBox::AcceptRole, "save");
    layout->addWidget(box);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(discard, &QPushButton::clicked, dialog, [dialog, done] {
        dialog->accept();
        done(QStringLiteral("discard"));
    });
    QObject::connect(save, &QPushButton::clicked, dialog, [dialog, done] {
        dialog->accept();
        done(QStringLiteral("save"));
    });
    dialog->open();
}

void askRestore(QWidget* parent, const core::Services& s, const QString& age, std::function<void(bool)> done)
{
    QDialog* dialog = makeCadDialog(parent, tx(s, "lathe.cadcam_restoreTitle"), "restoreDialog");
    auto* layout = new QVBoxLayout(dialog);
    QString content = tx(s, "lathe.cadcam_restoreContent");
    // The mark is replaced in the finished translation and not passed as an argument, so a
    // translation has to carry "{time}" literally for the age to appear.
    content.replace(QStringLiteral("{time}"), age);
    auto* label = new QLabel(content);
    label->setObjectName(QStringLiteral("restoreContent"));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* box = new QDialogButtonBox;
    QPushButton* no = addButton(box, tx(s, "lathe.cadcam_restoreNo"), QDialogButtonBox::RejectRole, "no");
    QPushButton* yes = addButton(box, tx(s, "lathe.cadcam_restoreYes"), QDialogButtonBox::AcceptRole, "yes");
    layout->addWidget(box);
    ui::answerYesOrNo(dialog, yes, no, std::move(done));
    dialog->open();
}

// A yes-or-cancel question for a step that needs confirming; its texts come as translation keys.
// `done` runs on the confirm button alone.
void confirm(QWidget* parent, const core::Services& s, const char* titleKey, const char* textKey,
             const char* confirmKey, std::function<void()> done)
{
    QDialog* dialog = makeCadDialog(parent, tx(s, titleKey), "confirmDialog");
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QLabel(tx(s, textKey));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* box = cancelRow(dialog, tx(s, "lathe.cadcam_btnCancel"));
    QPushButton* ok = addButton(box, tx(s, confirmKey), QDialogButtonBox::AcceptRole, "confirm");
    ok->setStyleSheet(QStringLiteral("background: #E53935; color: white;"));
    layout->addWidget(box);
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, done] {
        dialog->accept();
        done();
    });
    dialog->open();
}

// Turns the bytes of an image file into a PNG, whatever format Qt read them from. Empty bytes, an
// unreadable image and a failed encoding answer none, so a value means there is a PNG to store.
std::optional<QByteArray> logoPng(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return std::nullopt;
    // Wide images are brought down to 1200 pixels with their proportions kept: 2400 by 800 becomes
    // 1200 by 400. Narrower ones keep their size, and the height alone sets no limit.
    if (image.width() > 1200)
        image = image.scaledToWidth(1200, Qt::SmoothTransformation);
    QByteArray png;
    // The buffer writes into `png` itself, so `png` has to live as long as it does.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

// Writes the logo into `folder` and answers its path, or none when the folder or the file could
// not be made. In that case the older logos stay where they are, since the clearing comes after
// the write.
std::optional<QString> storeLogo(const QString& folder, const QByteArray& png, qint64 nowMs)
{
    if (!QDir().mkpath(folder))
        return std::nullopt;
    // The time makes the name: 1000 gives "logo_1000.png". A new logo thus gets a new path instead
    // of overwriting the old file.
    const QString path = folder + QStringLiteral("/logo_") + QString::number(nowMs) + QStringLiteral(".png");
    if (!core::writeFileAtomic(path, png))
        return std::nullopt;
    // Only now, with the new logo on disk, do the old ones go.
    QDir dir(folder);
    // Removes the files with "logo_" in their name except the one just written; other files stay.
    // The new one is recognised by comparing paths as text, so `folder` has to be written as QDir
    // gives it back, for example without a slash at its end.
    for (const QString& name : dir.entryList(QDir::Files))
        if (name.contains(QLatin1String("logo_")) && dir.filePath(name) != path)
            dir.remove(name);
    return path;
}

namespace {

// What the title-block dialog closes with besides a cancel.
enum class TitleBlockUse {
    edit,  // the title block alone
    print,  // the sheet, printed or shared
    save,  // the sheet, saved as a PDF file
};

// The one form behind editing the title block, printing the sheet and saving it. `use` changes
// just the buttons. `current` is copied when the dialog closes with an answer, and the fields are
// written over that copy, so members the form does not show are carried along.
void titleBlockDialog(QWidget* parent, const core::Services& s, const Cartiglio& current, TitleBlockUse use,
                      std::function<void(Cartiglio, bool share)> done)
{
    QDialog* dialog = makeCadDialog(parent, tx(s, "lathe.cadcam_cartiglioTitle"), "titleBlockDialog");
    auto* outer = new QVBoxLayout(dialog);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    body->setMaximumWidth(600);
    auto* grid = new QGridLayout(body);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    struct Field {
        // A translation key; its part after the last underscore also names the line edit.
        const char* label;
        // The member the field shows and fills, which lets one loop serve the text fields.
        std::string Cartiglio::*field;
        // An example shown while the field is empty; it is not stored as a value.
        const char* hint;
        // The place in the three-column grid: a column of 0 with a span of 3 fills the row.
        int row, column, span;
    };
    // The row numbers leave gaps for what is added separately: headings in 0, 4, 8 and 12, the
    // notes in 11 and the logo in 15. A new field has to keep clear of those rows, or two widgets
    // share a cell.
    const Field fields[] = {
        {"lathe.cadcam_cartiglioTitleField", &Cartiglio::titolo, "Es. Albero motore", 1, 0, 3},
        {"lathe.cadcam_cartiglioNumber", &Cartiglio::numeroDis, "Es. DWG-001", 2, 0, 1},
        {"lathe.cadcam_cartiglioProject", &Cartiglio::progetto, "", 2, 1, 2},
        {"lathe.cadcam_cartiglioClient", &Cartiglio::cliente, "", 3, 0, 1},
        {"lathe.cadcam_cartiglioClientNumber", &Cartiglio::numeroDisCliente, "", 3, 1, 2},
        {"lathe.cadcam_cartiglioDrawnBy", &Cartiglio::disegnatoDa, "", 5, 0, 1},
        {"lathe.cadcam_cartiglioChecked", &Cartiglio::controllato, "", 5, 1, 1},
        {"lathe.cadcam_cartiglioApproved", &Cartiglio::approvato, "", 5, 2, 1},
        {"lathe.cadcam_cartiglioScale", &Cartiglio::scala, "1:1", 6, 0, 1},
        {"lathe.cadcam_cartiglioRevision", &Cartiglio::revisione, "A", 6, 1, 1},
        {"lathe.cadcam_cartiglioRevDesc", &Cartiglio::descrizioneRevisione, "", 7, 0, 2},
        {"lathe.cadcam_cartiglioRevZone", &Cartiglio::zonaRevisione, "B5", 7, 2, 1},
        {"lathe.cadcam_cartiglioMaterial", &Cartiglio::materiale, "Es. C45, Al6082, ...", 9, 0, 2},
        {"lathe.cadcam_cartiglioTreatment", &Cartiglio::trattamento, "", 9, 2, 1},
        {"lathe.cadcam_cartiglioTolerances", &Cartiglio::tolleranze, "ISO 2768-mK", 10, 0, 3},
        {"lathe.cadcam_cartiglioCompany", &Cartiglio::azienda, "Officina Rossi S.r.l., Brescia, Italia", 13,
         0, 3},
    };
    const auto heading = [&](const char* key, int row) {
        auto* h = new QLabel(tx(s, key).toUpper());
        h->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11px; color: #6557D2;"));
        grid->addWidget(h, row, 0, 1, 3);
    };
    heading("lathe.cadcam_cartiglioSectionData", 0);
    heading("lathe.cadcam_cartiglioSectionResponsible", 4);
    heading("lathe.cadcam_cartiglioSectionMaterial", 8);
    heading("lathe.cadcam_cartiglioSectionCompany", 12);
    // Pairs a member with its line edit for reading back on closing. The list is shared, so the
    // closing lambda and its copies look at the same one after this function has returned.
    auto edits = std::make_shared<std::vector<std::pair<std::string Cartiglio::*, QLineEdit*>>>();
    for (const Field& f : fields) {
        auto* cell = new QWidget;
        auto* v = new QVBoxLayout(cell);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(new QLabel(tx(s, f.label)));
        auto* edit = new QLineEdit(QString::fromStdString(current.*(f.field)));
        // Takes the part after the last underscore: "lathe.cadcam_cartiglioNumber" gives
        // "cartiglioNumber".
        edit->setObjectName(QString::fromUtf8(f.label).section(QLatin1Char('_'), -1));
        edit->setPlaceholderText(QString::fromUtf8(f.hint));
        v->addWidget(edit);
        grid->addWidget(cell, f.row, f.column, 1, f.span);
        edits->push_back({f.field, edit});
    }
    auto* notesCell = new QWidget;
    auto* notesLayout = new QVBoxLayout(notesCell);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->addWidget(new QLabel(tx(s, "lathe.cadcam_cartiglioNotes")));
    auto* notes = new QPlainTextEdit(QString::fromStdString(current.note));
    notes->setObjectName(QStringLiteral("notes"));
    notes->setPlaceholderText(QStringLiteral("Note aggiuntive..."));
    // Room for about six lines of the current font and a little for the frame: a line spacing of
    // 15 gives 6 × 15 + 12 = 102 pixels.
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 6 + 12);
    notesLayout->addWidget(notes);
    grid->addWidget(notesCell, 11, 0, 1, 3);

    // The logo: a picked image stays in memory until the dialog is confirmed.
    auto pickedPng = std::make_shared<std::optional<QByteArray>>();
    // The path in force before the dialog, or none once the standard logo is chosen. Like
    // `pickedPng` it is shared, because the lambdas hold copies of the pointer and must see one
    // another's changes.
    auto logoPath = std::make_shared<std::optional<std::string>>(current.logoPath);
    auto* logoRow = new QHBoxLayout;
    auto* preview = new QLabel;
    preview->setObjectName(QStringLiteral("logoPreview"));
    preview->setFixedSize(64, 40);
    preview->setFrameShape(QFrame::Box);
    auto* logoText = new QLabel;
    auto* change = new QPushButton(tx(s, "lathe.cadcam_btnChange"));
    change->setObjectName(QStringLiteral("changeLogo"));
    auto* standard = new QPushButton(tx(s, "lathe.cadcam_btnDefault"));
    standard->setObjectName(QStringLiteral("defaultLogo"));
    standard->setStyleSheet(QStringLiteral("color: #F44336;"));
    logoRow->addWidget(preview);
    logoRow->addWidget(logoText, 1);
    logoRow->addWidget(change);
    logoRow->addWidget(standard);
    auto* logoBox = new QWidget;
    logoBox->setLayout(logoRow);
    grid->addWidget(logoBox, 15, 0, 1, 3);
    // Brings the preview, its caption and the button for the standard logo in line with the shared
    // state; it has to be called after a change to that state. A newly picked image goes before
    // the stored path, and the application's logo is the last resort.
    const auto showLogo = [=, &s] {
        QImage image;
        if (*pickedPng)
            image = QImage::fromData(**pickedPng);
        else if (*logoPath)
            image = QImage(QString::fromStdString(**logoPath));
        // Also false when the stored path no longer loads, so the standard logo is shown for a
        // missing file.
        const bool custom = !image.isNull();
        if (!custom)
            image = QImage(ui::assetFile(QStringLiteral("assets/images/logo.png")));
        // Scaled to fit 62 by 38 inside the label's 64 by 40, which leaves a pixel on each side
        // for the frame. A 200 by 100 image becomes 62 by 31.
        preview->setPixmap(
            QPixmap::fromImage(image.scaled(62, 38, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        logoText->setText(custom ? tx(s, "lathe.cadcam_cartiglioCustomLogo")
                                 : tx(s, "lathe.cadcam_cartiglioDefaultLogo"));
        standard->setVisible(custom);
    };
    showLogo();
    QObject::connect(change, &QPushButton::clicked, dialog, [=, &s] {
        const QString file
            = QFileDialog::getOpenFileName(dialog, tx(s, "lathe.cadcam_btnChange"), QString(),
                                           QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
        // Empty when the file dialog was cancelled; the logo chosen before stays.
        if (file.isEmpty())
            return;
        QFile f(file);
        // The picture is converted right away, so an unsupported file is reported while the user
        // can still pick another. The earlier choice stays in force then.
        const auto png = f.open(QIODevice::ReadOnly) ? logoPng(f.readAll()) : std::nullopt;
        if (!png) {
            logoText->setText(tx(s, "lathe.cadcam_logoUnsupported"));
            return;
        }
        *pickedPng = png;
        showLogo();
    });
    // Both places have to be cleared: with just the picked image gone, the stored path would come
    // back as the logo.
    QObject::connect(standard, &QPushButton::clicked, dialog, [=] {
        pickedPng->reset();
        logoPath->reset();
        showLogo();
    });

    auto* box = cancelRow(dialog, tx(s, "lathe.cadcam_btnCancel"));
    // Colours the icon with the button's own text colour and draws it for the dialog's pixel
    // ratio. It returns the button, so it can wrap the call that adds one.
    const auto withIcon = [dialog](QPushButton* b, const char* asset) {
        b->setIcon(QIcon(ui::assetIconPixmap(QString::fromLatin1(asset), b->palette().buttonText().color(),
                                             18, dialog->devicePixelRatioF())));
        return b;
    };
    // Stays null except in print mode, which is why the connection below is guarded.
    QPushButton* share = nullptr;
    if (use == TitleBlockUse::print)
        share
            = withIcon(addButton(box, tx(s, "lathe.cadcam_btnShare"), QDialogButtonBox::ActionRole, "share"),
                       "assets/icons/projects/share.svg");
    // The accepting button: confirm for the title block alone, save for the PDF file, print
    // otherwise. The three run the same closing code and differ in text, icon and object name.
    QPushButton* ok
        = use == TitleBlockUse::edit
              ? addButton(box, tx(s, "lathe.cadcam_btnConfirm"), QDialogButtonBox::AcceptRole, "confirm")
          : use == TitleBlockUse::save ? withIcon(
                addButton(box, tx(s, "lathe.cadcam_btnSavePdf"), QDialogButtonBox::AcceptRole, "savePdf"),
                "assets/icons/cadcam/save.svg")
                                       : withIcon(addButton(box, tx(s, "lathe.cadcam_btnPrintPdf"),
                                                            QDialogButtonBox::AcceptRole, "printPdf"),
                                                  "assets/icons/cadcam/23_stampa_pdf.svg");
    outer->addWidget(box);
    // Builds the answer and closes. The fields are read first, then a picked logo is stored, and
    // the dialog is accepted last, so a failure on the way leaves it open with what was typed.
    const auto close = [=, &s](bool shared) {
        Cartiglio edited = current;
        for (const auto& [field, edit] : *edits)
            edited.*field = edit->text().toStdString();
        edited.note = notes->toPlainText().toStdString();
        edited.logoPath = *logoPath;
        // The picked image reaches the disk here and not at picking time, so a cancelled dialog
        // leaves no file behind and keeps the old logo. If storing fails, the caption says so and
        // `done` is not called.
        if (*pickedPng) {
            const auto stored = storeLogo(s.folders.applicationSupport + QStringLiteral("/cartiglio"),
                                          **pickedPng, s.scheduler.now().toMSecsSinceEpoch());
            if (!stored) {
                logoText->setText(tx(s, "lathe.cadcam_logoUnsupported"));
                return;
            }
            edited.logoPath = stored->toStdString();
        }
        dialog->accept();
        done(edited.edited(), shared);
    };
    QObject::connect(ok, &QPushButton::clicked, dialog, [close] { close(false); });
    if (share)
        QObject::connect(share, &QPushButton::clicked, dialog, [close] { close(true); });
    dialog->resize(640, 560);
    dialog->open();
}

}  // namespace

// The title block alone: this mode has no share button, so the flag is false and is dropped.
void editTitleBlock(QWidget* parent, const core::Services& s, const Cartiglio& current,
                    std::function<void(Cartiglio)> done)
{
    titleBlockDialog(parent, s, current, TitleBlockUse::edit,
                     [done = std::move(done)](Cartiglio edited, bool) { done(std::move(edited)); });
}

// The title block on the way to a sheet. `share` can be true when `saveMode` is false, since the
// share button belongs to the print mode; in save mode it is false.
void editSheetTitleBlock(QWidget* parent, const core::Services& s, const Cartiglio& current, bool saveMode,
                         std::function<void(Cartiglio, bool share)> done)
{
    titleBlockDialog(parent, s, current, saveMode ? TitleBlockUse::save : TitleBlockUse::print,
                     std::move(done));
}

namespace {

// A whole number as typed ("2,5" or "2.5" is not one).
std::optional<int> readWhole(const QString& text)
{
    const auto v = core::parseInt(text.trimmed().toStdString());
    // A number beyond int, such as 3000000000, answers none instead of being cut short by the
    // cast.
    if (!v || *v < INT_MIN || *v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*v);
}

// How a generate field reads: tool numbers and speeds are whole numbers,
// feeds, depths and places decimals; a feed, depth or speed of zero or
// less is no cut.
enum class CutReading { tool, speed, feed, place };

// A field of the generate form, by its name, and the request member it
// fills; a text that does not read leaves the field's starting value in the
// request. Its label is the key "lathe.cad_" and the name unless `label`
// gives another key or a fixed label.
using RequestMember = std::variant<int LatheCamRequest::*, double LatheCamRequest::*>;
struct CutField {
    const char* name;
    // The starting value as text. It has to read under `reading` ("200" for a speed, not "200.5"),
    // because GenerateForm::read parses it as the fallback without a check.
    const char* start;
    // Holds a pointer to an int or a double member of the request; read() converts the number to
    // whichever it is.
    RequestMember member;
    CutReading reading;
    // A translation key for the placeholder, or null for none.
    const char* hint = nullptr;
    // Needed during the bound() call alone, so a temporary string will do here, unlike `start`.
    const char* label = nullptr;
};

// The rough and finish tools, feeds and speeds of the outside and of the
// bore, two to a row: each side's field name, starting value and member.
// The bore's feeds and speeds take the outside's labels.
struct RoughFinishRow {
    // Applies to the four fields of the row's two sides.
    CutReading reading;
    const char* outside;
    const char* outsideStart;
    RequestMember outsideMember;
    const char* bore;
    const char* boreStart;
    RequestMember boreMember;
};
using Req = LatheCamRequest;
// The rows stand in pairs, rough before finish, since the form sets two neighbours side by side.
// Six rows thus make three lines per side: tools, feeds and speeds. The starting values must read
// as their kind, so the speeds have no decimals.
const RoughFinishRow kRoughFinish[] = {
    {CutReading::tool, "tRough", "1", &Req::roughTool, "tBoreRough", "11", &Req::boreRoughTool},
    {CutReading::tool, "tFinish", "2", &Req::finishTool, "tBoreFinish", "12", &Req::boreFinishTool},
    {CutReading::feed, "fRough", "0.25", &Req::roughFeed, "fBoreRough", "0.15", &Req::boreRoughFeed},
    {CutReading::feed, "fFinish", "0.10", &Req::finishFeed, "fBoreFinish", "0.08", &Req::boreFinishFeed},
    {CutReading::speed, "sRough", "200", &Req::roughSpeed, "sBoreRough", "150", &Req::boreRoughSpeed},
    {CutReading::speed, "sFinish", "250", &Req::finishSpeed, "sBoreFinish", "200", &Req::boreFinishSpeed},
};

// The generate form's fields, two to a row where they pair up.
class GenerateForm {
public:
    // Keeps the services by reference and the grid as a plain pointer; both have to outlive the
    // form. The widgets belong to the grid's host, not to this object.
    GenerateForm(const core::Services& s, QGridLayout* grid) : m_s(s), m_grid(grid) {}

    // Adds a labelled field at the next free place. While pairing, the first field opens a row in
    // columns 0 and 1 and the second joins it in columns 2 and 3; otherwise a field has its row to
    // itself. With a section given, label and field are shown and hidden together by show().
    QLineEdit* field(const char* key, const QString& start, const char* name, const char* hint = nullptr,
                     QWidget* section = nullptr)
    {
        QLineEdit* f = numberField(start, name);
        if (hint)
            f->setPlaceholderText(tx(m_s, hint));
        // A key, or a fixed label with blanks in it.
        const QString text = QString::fromUtf8(key);
        // A blank tells the two apart: "lathe.cad_channel" has none and is translated, "S (RPM,
        // G97)" is shown as it stands. A key therefore must not contain a blank.
        auto* label = new QLabel(text.contains(' ') ? text : tx(m_s, key));
        label->setWordWrap(true);
        label->setBuddy(f);
        // Kept so that an error message can name the field as the user sees it.
        m_labels[f] = label->text();
        const int column = m_pairing && m_column == 2 ? 2 : 0;
        if (column == 0)
            ++m_row;
        m_grid->addWidget(label, m_row, column);
        m_grid->addWidget(f, m_row, column + 1);
        // Traced for three paired fields: the first lands in column 0 and sets 2, the second lands
        // in column 2 of the same row and sets 0, and the third opens a new row.
        m_column = m_pairing && column == 0 ? 2 : 0;
        if (section)
            m_sections[section] << label << f;
        return f;
    }
    // The next two fields side by side.
    void pair() { m_pairing = true, m_column = 0; }
    // Ends the pairing, which otherwise runs on past two fields. An odd field before it leaves the
    // right half of its row empty.
    void single() { m_pairing = false, m_column = 0; }
    QLabel* line(QLabel* label, QWidget* section = nullptr)
    {
        // A text across the full width ends a running pair; otherwise the next field could land in
        // the right half of this row.
        single();
        label->setWordWrap(true);
        m_grid->addWidget(label, ++m_row, 0, 1, 4);
        if (section)
            m_sections[section] << label;
        return label;
    }
    // A labelled row of its own: the label, then `w` across the rest.
    void row(const QString& label, QWidget* w)
    {
        single();
        m_grid->addWidget(new QLabel(label), ++m_row, 0);
        m_grid->addWidget(w, m_row, 1, 1, 3);
    }
    // The text is escaped because the bold tags make the label rich text, where a "<" in it would
    // be read as markup.
    QLabel* heading(const QString& text, QWidget* section = nullptr)
    {
        return line(new QLabel(QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped())), section);
    }
    // `section` serves purely as a key: the widgets noted under it are switched, not the section
    // widget itself. A section with nothing noted is harmless, as with the inside part when there
    // is no bore.
    void show(QWidget* section, bool on)
    {
        for (QWidget* w : m_sections[section])
            w->setVisible(on);
    }
    QString labelOf(QLineEdit* f) const { return m_labels.value(f); }

    // A field that fills `c.member` when the form is read; with `onlyIf`
    // only while that switch is on.
    void bound(const CutField& c, QWidget* section = nullptr, const QCheckBox* onlyIf = nullptr)
    {
        // "tRough" without a label of its own gives the key "lathe.cad_tRough".
        const QByteArray key = c.label ? QByteArray(c.label) : "lathe.cad_" + QByteArray(c.name);
        QLineEdit* f = field(key.constData(), QString::fromUtf8(c.start), c.name, c.hint, section);
        // Keeps the pointer to `start`, not a copy, so the text has to live as long as the form;
        // string literals do.
        m_bound.push_back({f, c.start, c.member, c.reading, onlyIf});
    }
    // Fills `r` from the bound fields in the order they stand; answers the
    // first that holds no cut, or null.
    QLineEdit* read(LatheCamRequest& r) const
    {
        QLineEdit* refused = nullptr;
        for (const Bound& b : m_bound) {
            // The field of a switched-off part is passed over completely: its member keeps what
            // the request came with, and a zero in it refuses nothing.
            if (b.onlyIf && !b.onlyIf->isChecked())
                continue;
            const CutReading how = b.reading;
            const bool whole = how == CutReading::tool || how == CutReading::speed;
            // A failed whole-number reading stays none through the conversion, so "2.5" for a tool
            // counts as not typed and falls back to the start.
            const auto number = [whole](const QString& text) {
                return whole ? std::optional<double>(readWhole(text)) : readDecimal(text);
            };
            const std::optional<double> typed = number(b.field->text());
            // Feeds (and the depths that use the same kind) and speeds have to be above zero. Tool
            // numbers and places are not checked: a pick-up place of 0 or -5 goes through.
            const bool positive = how == CutReading::speed || how == CutReading::feed;
            // A typed 0 is refused, while an empty or unreadable text is not: it takes the
            // starting value below. Filling goes on after a refusal, so the caller has to throw
            // the request away when a field comes back.
            if (positive && typed && *typed <= 0 && !refused)
                refused = b.field;
            // The fallback is parsed even when the typed number is used, as value_or evaluates its
            // argument first. A starting value that does not read would therefore break the form
            // for good input too.
            const double v = typed.value_or(*number(QString::fromUtf8(b.start)));
            std::visit(
                [&](auto member) {
                    using T = std::remove_reference_t<decltype(r.*member)>;
                    // For an int member the cast loses nothing: tools and speeds, the int kinds,
                    // have been read as whole numbers.
                    r.*member = static_cast<T>(v);
                },
                b.member);
        }
        return refused;
    }

private:
    struct Bound {
        QLineEdit* field;
        const char* start;
        RequestMember member;
        CutReading reading;
        // The switch the field depends on, or null when it is read at any time.
        const QCheckBox* onlyIf;
    };

    const core::Services& m_s;
    QGridLayout* m_grid;
    // The row last used; -1 lets the first field step to row 0.
    int m_row = -1;
    // Where the next field of a pair goes: 2 for the right half of the current row, 0 for a new
    // row.
    int m_column = 0;
    bool m_pairing = false;
    QHash<QLineEdit*, QString> m_labels;
    // The widgets to show and hide, under the mark they were added with.
    QHash<QWidget*, QList<QWidget*>> m_sections;
    // In the order of adding, which decides the field named first when several are refused.
    std::vector<Bound> m_bound;
};

}  // namespace

// Shows the machining form and hands over `request` with the form's values written in. The fields
// start from the tables' values, not from those in `request`; the bore diameter and the threads
// are taken from it to decide which parts appear. `done` runs after the fields have passed, and a
// refused field keeps the form open.
void askGenerate(QWidget* parent, const core::Services& s, LatheCamRequest request, bool hasBore,
                 bool generatorAvailable, std::function<void(LatheCamRequest)> done)
{
    QDialog* dialog = makeCadDialog(parent, QStringLiteral("▶ ") + tx(s, "lathe.x_cadcam_actionGenerate"),
                                    "generateDialog");
    auto* layout = new QVBoxLayout(dialog);
    // The form still opens without a generator, with this notice on top and the generate button
    // disabled below.
    if (!generatorAvailable) {
        auto* missing = new QLabel(tx(s, "lathe.cad_generatorMissing"));
        missing->setObjectName(QStringLiteral("generatorMissing"));
        missing->setWordWrap(true);
        missing->setStyleSheet(QStringLiteral("color: #E65100; font-weight: bold;"));
        layout->addWidget(missing);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    auto* grid = new QGridLayout(host);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    scroll->setWidget(host);
    layout->addWidget(scroll, 1);
    auto form = std::make_shared<GenerateForm>(s, grid);
    // Marks of the sections that come and go with the channel and the switch.
    auto* ch2Part = new QWidget(dialog);
    // Just a key for GenerateForm::show; the fields of the part are not its children.
    auto* internalPart = new QWidget(dialog);

    QLineEdit* number = form->field("lathe.cad_programNumber", QStringLiteral("0001"), "programNumber");
    number->setPlaceholderText(QStringLiteral("O____"));
    auto* ch1 = new QRadioButton(QStringLiteral("CH 1"));
    auto* ch2 = new QRadioButton(QStringLiteral("CH 2"));
    ch1->setChecked(true);
    auto* channels = new QWidget;
    auto* channelRow = new QHBoxLayout(channels);
    channelRow->setContentsMargins(0, 0, 0, 0);
    channelRow->addWidget(ch1);
    channelRow->addWidget(ch2);
    channelRow->addStretch(1);
    form->row(tx(s, "lathe.cad_channel"), channels);
    // Noted under the second channel's mark, so it appears with CH 2 and goes with CH 1.
    QLabel* g55 = form->line(new QLabel(QStringLiteral("ⓘ ") + tx(s, "lathe.cad_ch2UsesG55")), ch2Part);
    g55->setObjectName(QStringLiteral("ch2Note"));
    // The second channel's program picks the part up from the first.
    using R = LatheCamRequest;
    using enum CutReading;
    // Hidden on CH 1 but read there all the same, as it has no switch. Its kind allows zero and
    // negative places.
    form->bound({"subPickupZ", "5.0", &R::subPickupZ, place, "lathe.cad_eg5"}, ch2Part);

    // Adds the six fields of one side in pairs, from the same table for the outside and the bore.
    // `onlyIf` is null for the outside, which is read without a switch.
    const auto roughAndFinish = [&form](bool bore, QWidget* section, const QCheckBox* onlyIf) {
        form->pair();
        for (const RoughFinishRow& row : kRoughFinish) {
            // Has to be a variable of its own: the label below points into its bytes while bound()
            // runs.
            const QByteArray outsideLabel = "lathe.cad_" + QByteArray(row.outside);
            // A bore feed such as "fBoreRough" borrows the key "lathe.cad_fRough", whereas the
            // bore tools have labels under their own names.
            const bool sharedLabel = bore && row.reading != CutReading::tool;
            form->bound({bore ? row.bore : row.outside, bore ? row.boreStart : row.outsideStart,
                         bore ? row.boreMember : row.outsideMember, row.reading, nullptr,
                         sharedLabel ? outsideLabel.constData() : nullptr},
                        section, onlyIf);
        }
        form->single();
    };
    form->heading(tx(s, "lathe.cad_externalMachining"));
    roughAndFinish(false, nullptr, nullptr);
    form->bound({"passDepth", "2.0", &R::passDepth, feed, "lathe.cad_eg2"});

    // The flag alone is not enough: the diameter has to be there and above zero, since the heading
    // below prints it.
    const bool bore = hasBore && request.boreDiameter && *request.boreDiameter > 0;
    // Stays null without a bore, so later uses have to test it or `bore` first.
    QCheckBox* internal = nullptr;
    if (bore) {
        form->heading(
            tx(s, "lathe.cad_internalMachining", {{QStringLiteral("v1"), fixed(*request.boreDiameter, 1)}}));
        form->pair();
        form->bound({"tDrill", "10", &R::drillTool, tool});
        form->bound({"tBoring", "11", &R::boringTool, tool});
        form->bound({"fDrill", "0.05", &R::drillFeed, feed});
        form->bound({"fBoring", "0.08", &R::boringFeed, feed});
        form->single();
        form->bound({"sBoring", "150", &R::boringSpeed, speed, "lathe.cad_eg150"});
        // Governs the inside turning fields alone; the drilling and boring fields above it are
        // read whenever there is a bore.
        internal = new QCheckBox(tx(s, "lathe.cad_internalProfileTurning"));
        internal->setObjectName(QStringLiteral("internalSwitch"));
        QFont bold = internal->font();
        bold.setBold(true);
        internal->setFont(bold);
        form->row(QString(), internal);
        roughAndFinish(true, internalPart, internal);
        form->bound({"internalPassDepth", "1.5", &R::internalPassDepth, feed, "lathe.cad_eg15"}, internalPart,
                    internal);
        form->line(new QLabel(QStringLiteral("ⓘ ") + tx(s, "lathe.cad_mergedGcode")), internalPart);
    }
    // The threading tool and speed are asked for when the drawing has threads; without them the
    // request keeps its own values for both.
    if (!request.threads.empty()) {
        const int n = static_cast<int>(request.threads.size());
        QString lines = n == 1 ? tx(s, "lathe.cad_threadsOne", {{QStringLiteral("n"), n}})
                               : tx(s, "lathe.cad_threadsMany", {{QStringLiteral("n"), n}});
        form->heading(lines);
        QStringList rows;
        // The three texts go into one arg call, which fills the marks in a single pass, so a "%2"
        // inside a designation would be left as it is.
        for (const ThreadFeature& t : request.threads)
            rows << QStringLiteral("• %1  Z%2→%3 mm")
                        .arg(QString::fromStdString(t.designation), fixed(t.zStart, 1), fixed(t.zEnd, 1));
        QLabel* threads = form->line(new QLabel(rows.join('\n')));
        threads->setObjectName(QStringLiteral("threadList"));
        // A designation comes from the drawing's data and is shown literally, not read as markup.
        threads->setTextFormat(Qt::PlainText);
        form->pair();
        form->bound({"tThreading", "3", &R::threadingTool, tool});
        // The control's own words, the same in every language.
        form->bound({"sThreading", "600", &R::threadingSpeed, speed, nullptr, "S (RPM, G97)"});
        form->single();
    }
    // The row after the last one takes the spare height, which keeps the fields together at the
    // top.
    grid->setRowStretch(grid->rowCount(), 1);

    auto* problem = new QLabel;
    problem->setObjectName(QStringLiteral("generateError"));
    problem->setWordWrap(true);
    problem->setTextFormat(Qt::PlainText);
    problem->setStyleSheet(QStringLiteral("color: #D32F2F; font-weight: bold;"));
    problem->hide();
    layout->addWidget(problem);

    // Shows the parts that fit the chosen channel and the switch. Both are settled in one go, so
    // one function serves both signals. The copies of `form` held by the connections keep it alive
    // after this function returns.
    const auto redraw = [form, ch2Part, internalPart, ch2, internal] {
        form->show(ch2Part, ch2->isChecked());
        form->show(internalPart, internal && internal->isChecked());
    };
    // Called once by hand, because no signal comes for the starting state: CH 1 is chosen and the
    // switch is off, so both parts start hidden.
    redraw();
    QObject::connect(ch2, &QRadioButton::toggled, dialog, redraw);
    if (internal)
        QObject::connect(internal, &QCheckBox::toggled, dialog, redraw);

    auto* box = cancelRow(dialog, tx(s, "account.annulla"));
    QPushButton* go = addButton(box, tx(s, "lathe.cad_generate"), QDialogButtonBox::AcceptRole, "generate");
    go->setEnabled(generatorAvailable);
    layout->addWidget(box);
    QObject::connect(go, &QPushButton::clicked, dialog, [=, &s]() mutable {
        // Each click starts from a fresh copy, so what a refused attempt wrote does not reach the
        // next one.
        LatheCamRequest r = request;
        // An empty or blank number becomes "0001"; other text is passed on trimmed, with no check
        // of its digits.
        r.programNumber = number->text().trimmed().isEmpty() ? std::string("0001")
                                                             : number->text().trimmed().toStdString();
        r.channel = ch2->isChecked() ? 2 : 1;
        // `internal` is null without a bore, and internalTurning then keeps the request's value.
        if (bore)
            r.internalTurning = internal->isChecked();
        // The first refused field is named in the message and selected, ready to be typed over.
        // The half-filled copy is dropped here.
        if (QLineEdit* refused = form->read(r)) {
            problem->setText(
                tx(s, "lathe.cad_vPositive", {{QStringLiteral("field"), form->labelOf(refused)}}));
            problem->show();
            refused->setFocus();
            refused->selectAll();
            return;
        }
        dialog->accept();
        done(r);
    });
    // 72 percent of the parent's width but at least 480: a parent of 1000 gives 720, one of 600
    // gives 480. Without a parent the width is 640.
    dialog->resize(parent ? std::max(480, parent->width() * 72 / 100) : 640, 620);
    dialog->open();
}

// Shows the generated program for reading, with the warnings above it when there are some. The
// text cannot be edited here, so what is copied or loaded is the program as it was handed in.
// loadIntoActive has to be set, as it is called without a test.
void showProgramSheet(QWidget* parent, const core::Services& s, const QString& program,
                      const QStringList& warnings, std::function<void()> loadIntoActive)
{
    QDialog* dialog = makeCadDialog(parent, tx(s, "lathe.cad_gcodeGenerated"), "programSheet");
    auto* layout = new QVBoxLayout(dialog);
    auto* head = new QHBoxLayout;
    head->addWidget(
        new QLabel(QStringLiteral("<b>%1</b>").arg(tx(s, "lathe.cad_gcodeGenerated").toHtmlEscaped())), 1);
    auto* copy = new QPushButton(tx(s, "lathe.measure_copy"));
    head->addWidget(copy);
    layout->addLayout(head);
    if (!warnings.isEmpty()) {
        QStringList lines{QStringLiteral("⚠ ") + tx(s, "lathe.cad_postWarnings")};
        for (const QString& w : warnings)
            lines << QStringLiteral("• ") + w;
        auto* note = new QLabel(lines.join('\n'));
        note->setObjectName(QStringLiteral("postWarnings"));
        // Shown literally, so signs such as "<" in a warning are not taken for markup.
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: #E65100; font-weight: bold;"));
        layout->addWidget(note);
    }
    auto* text = new QPlainTextEdit(program);
    text->setReadOnly(true);
    text->setFont(QFont(QStringLiteral("monospace"), 12));
    layout->addWidget(text, 1);
    auto* load = new QPushButton(tx(s, "lathe.cad_loadIntoActive"));
    layout->addWidget(load);
    // Copies from the captured string, not from the widget, so a selection in the text makes no
    // difference. The sheet stays open, while loading closes it.
    QObject::connect(copy, &QPushButton::clicked, dialog,
                     [program] { QGuiApplication::clipboard()->setText(program); });
    QObject::connect(load, &QPushButton::clicked, dialog, [dialog, loadIntoActive] {
        dialog->accept();
        loadIntoActive();
    });
    dialog->resize(640, 520);
    dialog->open();
}

}  // namespace dorvilex::lathe_cad
