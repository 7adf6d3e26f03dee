/*
 * Builds the gallery of one machine's example parts and carries a lathe pick on to the STEP
 * import. openLatheExampleParts runs the dialog through choose, where a click on a row goes to
 * pick, which stores the file and ends the modal loop. The picked file then passes through
 * handOverLathePart, which makes sure a copy exists, and the result reaches one of the two
 * callbacks. The only state the dialog keeps for its caller is the picked file, empty until a row
 * is clicked.
 */
#include "app/manuals/examples_screens/ExamplesGalleryDialog.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/manuals/manual_screens/ManualWidgets.h"
#include "app/ui/widgets/AppTheme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvilex::manuals {

namespace {
// Both the fixed width of the scroll area and the width from which the row heights are worked out,
// so the two stay in step.
constexpr int kListWidth = 480;

// The switch has no default, so a compiler can warn when a new machine lacks a case; the return
// after it serves values outside the enumerators.
const char* iconOf(ExampleMachine m)
{
    switch (m) {
    case ExampleMachine::lathe:
        return "view_3d";
    case ExampleMachine::mill:
        return "architecture";
    case ExampleMachine::printer:
        return "blocks";
    }
    return "file";
}
}  // namespace

ExamplesGalleryDialog::ExamplesGalleryDialog(ExampleMachine machine, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("examplesGallery"));
    // The theme is read from the view the dialog opens over, and from the dialog itself only when
    // there is no parent. All colours below follow this one flag.
    const bool dark = ui::isDarkView(parent ? parent : this);
    const ExampleMachineInfo& info = exampleMachineInfo(machine);
    const QColor orange = QColor::fromRgba(kManualOrange);
    setWindowTitle(core::tr(QString::fromLatin1(info.titleKey)));
    // A window of its own: it takes no background from the view it opens over.
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the ground colour on the dialog alone; a bare "background" rule would
    // also reach its child widgets.
    setStyleSheet(QStringLiteral("#examplesGallery { background: %1; }")
                      .arg(dark ? QStringLiteral("#1E1E22") : QStringLiteral("#FFFFFF")));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 18, 20, 14);
    col->setSpacing(12);
    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    title->addWidget(manualIcon(QString::fromLatin1(iconOf(machine)), orange, 24));
    title->addWidget(plainLabel(core::tr(QString::fromLatin1(info.titleKey)), 18, 700, titleColour(dark)), 1);
    col->addLayout(title);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("examplesContent"));
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    list->addWidget(plainLabel(core::tr(QString::fromLatin1(info.introKey)), 13, 400, secondaryColour(dark)));
    for (const ExampleFile& f : exampleFilesOf(machine)) {
        auto* row = new QPushButton;
        // The name is built from the file's id, such as "example_piastra_forata", and the tests
        // find the rows by it.
        row->setObjectName(QStringLiteral("example_") + QString::fromLatin1(f.id));
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; border: 1px solid %1; border-radius: 10px; "
                           "background: transparent; padding: 0; } QPushButton:hover { border-color: %2; }")
                .arg(dark ? QStringLiteral("#3A3A40") : QStringLiteral("#DDDDDD"), orange.name()));
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(12, 10, 12, 10);
        r->setSpacing(12);
        r->addWidget(manualIcon(QStringLiteral("file"), secondaryColour(dark), 22));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(plainLabel(core::tr(QString::fromLatin1(f.titleKey)), 14, 600, titleColour(dark)));
        texts->addWidget(
            plainLabel(core::tr(QString::fromLatin1(f.descriptionKey)), 12, 400, secondaryColour(dark)));
        auto* name = plainLabel(f.fileName(), 10, 400, secondaryColour(dark), false);
        QFont mono = name->font();
        mono.setFamilies(
            {QStringLiteral("GeistMono"), QStringLiteral("JetBrains Mono"), QStringLiteral("monospace")});
        name->setFont(mono);
        texts->addWidget(name);
        // The texts must be in the row's layout before its height is measured below. That height
        // is taken at 480 - 16 = 464 pixels, and a row is never lower than 64.
        r->addLayout(texts, 1);
        // A button sizes to its own text, not to the wrapped labels inside it.
        row->setMinimumHeight(std::max(64, r->totalHeightForWidth(kListWidth - 16)));
        // f refers into the temporary vector that the loop walks, which is gone long before a
        // click. The lambda therefore captures a copy of its own.
        const ExampleFile file = f;
        connect(row, &QPushButton::clicked, this, [this, file] { pick(file); });
        list->addWidget(row);
    }
    auto* note = plainLabel(
        core::tr(QStringLiteral("ui.examples_folderNote"), {{"path", examplesFolderLabel(machine)}}), 12, 400,
        secondaryColour(dark));
    note->setObjectName(QStringLiteral("examplesFolderNote"));
    list->addWidget(note);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The area and its content are both transparent so that the dialog's ground shows through in
    // either theme.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #examplesContent { background: transparent; }"));
    // The scroll area takes ownership of content, which was made without a parent. Its layout is
    // already set and filled here, so the size hint below counts the rows.
    scroll->setWidget(content);
    scroll->setFixedWidth(kListWidth);
    // Short lists get just the height they need: a hint of 300 gives 308, while 500 gives 420 and
    // the rest is scrolled.
    scroll->setMinimumHeight(std::min(420, content->sizeHint().height() + 8));
    col->addWidget(scroll, 1);
    auto* close = new QPushButton(core::tr(QStringLiteral("ui.examples_close")));
    close->setObjectName(QStringLiteral("examplesClose"));
    close->setFlat(true);
    close->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-weight: 600; padding: 6px 12px; }").arg(orange.name()));
    // Rejecting leaves the picked file empty, which choose reports as no pick.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(close);
    col->addLayout(actions);
}

// The file is stored before accept, because accept ends the modal loop and choose then reads it.
void ExamplesGalleryDialog::pick(const ExampleFile& file)
{
    m_picked = file;
    accept();
}

// Blocks until the dialog is closed. picked() refers into the local dialog, but the return by
// value copies it before the dialog is destroyed.
std::optional<ExampleFile> ExamplesGalleryDialog::choose(ExampleMachine machine, QWidget* parent)
{
    ExamplesGalleryDialog dialog(machine, parent);
    if (dialog.exec() == QDialog::Accepted)
        return dialog.picked();
    return std::nullopt;
}

// Fills either the path or the message, never both. The reason given by ensureCopied is placed
// inside the translated message together with the part's translated title.
LathePartHandoff handOverLathePart(const ExampleFile& file, const viewer::AssetBundle& assets)
{
    LathePartHandoff out;
    QString error;
    if (const std::optional<QString> path = ensureCopied(file, assets, &error)) {
        out.ok = true;
        out.path = *path;
    } else {
        out.message = core::tr(QStringLiteral("manual.examples_copyFailed"),
                               {{"name", core::tr(QString::fromLatin1(file.titleKey))}, {"error", error}});
    }
    return out;
}

void openLatheExampleParts(QWidget* over, const viewer::AssetBundle& assets,
                           const std::function<void(const QString& path)>& importStep,
                           const std::function<void(const QString& message)>& notify)
{
    const std::optional<ExampleFile> picked = ExamplesGalleryDialog::choose(ExampleMachine::lathe, over);
    if (!picked)
        return;
    const LathePartHandoff handoff = handOverLathePart(*picked, assets);
    // An empty std::function throws when called, so each callback is tested first. Without
    // importStep the part is still copied, but nothing is told of it.
    if (handoff.ok) {
        if (importStep)
            importStep(handoff.path);
    } else if (notify) {
        notify(handoff.message);
    }
}

}  // namespace dorvilex::manuals
