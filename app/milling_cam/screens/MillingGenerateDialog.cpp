/*
 * Collects an operation for each visible layer and the cutting values, and turns them into a
 * G-code program through a port it is given. The port and the project are held from construction,
 * the project as a copy, so choices made here stay in the dialog. Running it goes in one
 * direction: the typed text is read and checked, a second project copy gets the chosen operations
 * and work offset, the port writes the program, and a further sheet shows it. The control tiles
 * and layer rows are thrown away and rebuilt after each choice, by a queued call, because the
 * choice comes from a widget that the rebuild removes.
 */
#include "app/milling_cam/screens/MillingGenerateDialog.h"

#include "app/core/base/NumberText.h"
#include "app/core/services/Services.h"
#include "app/milling_cam/screens/MillingCamViews.h"
#include "app/ui/widgets/AppTheme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace dorvilex::milling_cam {

namespace {

// Built on the first call and then shared, so the references handed out stay good for the rest of
// the run. One id must equal the starting value of m_selectedControl, "vexmor", or no tile would
// be marked when the dialog opens.
const std::vector<ControlChoice>& controlChoices()
{
    static const std::vector<ControlChoice> choices{
        {QStringLiteral("vexmor"), QStringLiteral("Vexmor"), QStringLiteral("Fanuc 0i-MD dialect"), true},
        {QStringLiteral("fanuc31i"), QStringLiteral("Fanuc 31i-B"), QStringLiteral("Full Fanuc 31i"), false},
        {QStringLiteral("heidenhain"), QStringLiteral("Heidenhain TNC 640"), QStringLiteral("DIN/ISO mode"),
         false},
        {QStringLiteral("siemens"), QStringLiteral("Siemens 840D sl"), QStringLiteral("ShopMill / ISO"),
         false},
    };
    return choices;
}

// The order is that of the drop-down. A combo box selects the first item it receives, so "G54" is
// what an untouched form gives, the same as the default in MillingGenerationFields.
const char* const workOffsets[] = {"G54", "G55", "G56", "G57", "G58", "G59"};

// The fields' names, labels and hints, in the order of the form.
struct FieldRow {
    // Becomes the object name of the line edit. field() and fields() find the edits by it and
    // readGenerationSettings() uses it to name a refused value, so a new name has to be changed in
    // those places too.
    const char* name;
    const char* labelKey;  // a translation key, or the label itself
    bool translated;
    // Serves as both the placeholder and the starting text. It should agree with the fallback in
    // readGenerationSettings(), since an emptied field shows the hint while the fallback is what
    // gets used.
    const char* hint;
    bool numeric;
};
constexpr FieldRow fieldRows[] = {
    {"toolName", "fresa.measure_mode_tool", true, "T01", false},
    {"diameter", "Ø (mm)", false, "10.0", true},
    {"feedXY", "Feed XY (mm/min)", false, "500", true},
    {"feedZ", "Feed Z (mm/min)", false, "150", true},
    {"spindleSpeed", "fresa.gd_rpm", true, "3000", true},
    {"stepDown", "fresa.gd_doc", true, "2.0", true},
    {"safeZ", "fresa.gd_safeZ", true, "10.0", true},
    {"programNumber", "fresa.gd_progNo", true, "O0001", false},
};

// Latin labels ("Parametri", "Feed XY") sit on the reading side in Arabic too.
void alignLeading(QLabel* label, Qt::LayoutDirection direction)
{
    // AlignAbsolute stops Qt from mirroring left and right by itself in a right-to-left layout, so
    // the side is picked here from the direction passed in.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                        | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

QString fieldLabel(const char* name, const core::Services& s)
{
    // Compares the characters and not the pointers, so a name written out elsewhere, as in
    // readGenerationSettings(), matches too. A name that is not in the table gives an empty label.
    for (const FieldRow& f : fieldRows)
        if (qstrcmp(f.name, name) == 0)
            return f.translated ? s.tr(QString::fromUtf8(f.labelKey)) : QString::fromUtf8(f.labelKey);
    return {};
}

}  // namespace

MillingCamLayer withOperation(const MillingCamLayer& layer, MillingOperation op)
{
    MillingCamLayer copy = layer;
    copy.operation = op;
    return copy;
}

core::Result<MillingGcodeSettings, QString> readGenerationSettings(const MillingGenerationFields& fields,
                                                                   const std::string& projectName,
                                                                   const core::Services& services)
{
    using R = core::Result<MillingGcodeSettings, QString>;
    MillingGcodeSettings s;
    // Empty or unreadable text (".", two points) takes the default.
    const auto number = [](const QString& text, double fallback) {
        // The text is trimmed first, so " 12.5 " is offered to the parser as "12.5". A result that
        // is infinite or not a number is treated like unreadable text.
        const std::optional<double> v = core::parseDouble(text.trimmed().toStdString());
        return v && std::isfinite(*v) ? *v : fallback;
    };
    // Only missing or unreadable text is replaced. An empty diameter becomes 10.0, while "0" is
    // read as 0.0, kept, and refused further down.
    s.toolDiameter = number(fields.diameter, 10.0);
    s.feedXY = number(fields.feedXY, 500.0);
    s.feedZ = number(fields.feedZ, 150.0);
    s.spindleSpeed = number(fields.spindleSpeed, 3000.0);
    s.stepDown = number(fields.stepDown, 2.0);
    s.safeZ = number(fields.safeZ, 10.0);
    // Has no field in the form, so it is the same for every program generated here.
    s.approachZ = 2.0;
    // A diameter of 0 never finishes a pocket's rings and a step-down of 0
    // never reaches the floor: every value must be above 0.
    const std::pair<const char*, double> positives[] = {
        {"diameter", s.toolDiameter},     {"feedXY", s.feedXY},     {"feedZ", s.feedZ},
        {"spindleSpeed", s.spindleSpeed}, {"stepDown", s.stepDown}, {"safeZ", s.safeZ},
    };
    // Stops at the first bad value in the order of the table: with both the diameter and the
    // step-down at 0, the message names the diameter. Negative numbers are refused as well; the
    // form's validator does not let a minus be typed, but a caller can fill the fields itself.
    for (const auto& [name, value] : positives)
        if (!(value > 0.0))
            return R::failure(services.tr(QStringLiteral("fresa.gd_mustBePositive"),
                                          {{QStringLiteral("field"), fieldLabel(name, services)}}));
    // Taken as it is, with no default for an empty text; the dialog fills it from a fixed list.
    s.workOffset = fields.workOffset.toStdString();
    const QString tool = fields.toolName.trimmed();
    s.toolName = tool.isEmpty() ? "T01" : tool.toStdString();
    const QString program = fields.programNumber.trimmed();
    s.programNumber = program.isEmpty() ? "O0001" : program.toStdString();
    // Goes through QString so that letters outside ASCII are raised too, which a byte-by-byte
    // change would miss: "Plate é" becomes "PLATE É", in UTF-8 again.
    s.programName = QString::fromStdString(projectName).toUpper().toStdString();
    return s;
}

MillingCamProject generationProject(const MillingCamProject& project,
                                    const std::map<std::string, MillingOperation>& overrides,
                                    const QString& workOffset)
{
    MillingCamProject copy = project;
    copy.workOffset = workOffset.toStdString();
    for (MillingCamLayer& layer : copy.layers) {
        const auto it = overrides.find(layer.id);
        // A layer whose id is not in the map keeps its own operation, so a caller may pass just
        // the changed ones. The dialog passes an entry for each layer, hidden ones included.
        layer = withOperation(layer, it != overrides.end() ? it->second : layer.operation);
    }
    return copy;
}

MillingGenerateDialog::MillingGenerateDialog(const core::Services& services, MillingCamProject project,
                                             MillingGeneratePort generate, QWidget* parent)
    : QDialog(parent), m_services(services), m_project(std::move(project)), m_generate(std::move(generate))
{
    setObjectName(QStringLiteral("millingGenerateDialog"));
    setWindowTitle(services.tr(QStringLiteral("fresa.gd_generate")));
    // Set before any widget is made: the style sheet, the section headers, the tiles and the rows
    // all read it. It is not looked up again, so the dialog keeps the look it opened with.
    m_dark = parent && ui::isDarkView(parent);
    // A dialog is a window, and Qt does not pass the layout direction on to child windows, so it
    // is copied by hand. It must come before the labels, whose alignment is worked out once from
    // layoutDirection().
    if (parent)
        setLayoutDirection(parent->layoutDirection());
    ui::applyTheme(this, m_dark);
    // Seeds the map with the operation each layer has now; the row pickers then overwrite single
    // entries. Layers with the same id would share one entry.
    for (const MillingCamLayer& layer : m_project.layers)
        m_overrides[layer.id] = layer.operation;
    const QString box = m_dark ? QStringLiteral("#1B1D2C") : QStringLiteral("#F7F8FA");
    const QString line = m_dark ? QStringLiteral("#2E3146") : QStringLiteral("#E0E0E0");
    // The rules reach their widgets by object name, so "millingGenerateDialog", "generateBody" and
    // "sectionBox" have to stay equal to the names set in this constructor.
    setStyleSheet(
        QStringLiteral("QDialog#millingGenerateDialog, QWidget#generateBody { background: %1; }"
                       " QFrame#sectionBox { background: %2; border: 1px solid %3; border-radius: 10px; }"
                       " QLineEdit { background: %4; color: %5; border: 1px solid %3; border-radius: 4px;"
                       " padding: 3px 6px; }")
            .arg(m_dark ? QStringLiteral("#12131F") : QStringLiteral("white"), box, line,
                 m_dark ? QStringLiteral("#14202B") : QStringLiteral("white"),
                 m_dark ? QStringLiteral("#E6E6E6") : QStringLiteral("#212121")));

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    auto* head = new QHBoxLayout;
    const QColor text = m_dark ? QColor(0xE6, 0xE6, 0xE6) : QColor(0x21, 0x21, 0x21);
    auto* icon = new QLabel(this);
    icon->setPixmap(camIcon("code", text, 22, devicePixelRatioF()));
    head->addWidget(icon);
    auto* title = new QLabel(services.tr(QStringLiteral("fresa.gd_generate")), this);
    title->setObjectName(QStringLiteral("generateTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700; color: %1;").arg(text.name()));
    head->addWidget(title, 1);
    auto* run = new QPushButton(QStringLiteral("GENERA"), this);
    run->setObjectName(QStringLiteral("generaButton"));
    run->setIcon(QIcon(camIcon("play", Qt::white, 16, devicePixelRatioF())));
    run->setStyleSheet(QStringLiteral("QPushButton { background: #2196F3; color: white; font-weight: 700;"
                                      " border-radius: 8px; padding: 6px 14px; }"));
    // Without a port there is nothing to run. generateProgram() tests for it again, because it is
    // public and can be called without the button.
    run->setEnabled(static_cast<bool>(m_generate));
    connect(run, &QPushButton::clicked, this, [this] { generateProgram(); });
    head->addWidget(run);
    col->addLayout(head);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("generateError"));
    // The message can carry a reason from the port. As plain text, a "<" in it is shown as a
    // character and not taken for markup.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #F44336; font-weight: 600;"));
    m_error->setVisible(false);
    col->addWidget(m_error);
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(line));
    col->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("generateBody"));
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 8, 0, 8);
    bl->setSpacing(8);
    // The heading is the same in every language.
    bl->addWidget(sectionHeader("control", QStringLiteral("Controllo macchina")));
    m_controls = new QWidget(body);
    // The control row and the layer box get their empty layouts once, here; the rebuild methods
    // only change what is inside them.
    new QHBoxLayout(m_controls);
    m_controls->layout()->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(m_controls);
    bl->addWidget(sectionHeader("layers", services.tr(QStringLiteral("fresa.gd_opsPerLayer"))));
    m_layers = new QFrame(body);
    m_layers->setObjectName(QStringLiteral("sectionBox"));
    new QVBoxLayout(m_layers);
    m_layers->layout()->setContentsMargins(0, 4, 0, 4);
    bl->addWidget(m_layers);
    bl->addWidget(sectionHeader("tune", QStringLiteral("Parametri")));
    auto* params = new QFrame(body);
    params->setObjectName(QStringLiteral("sectionBox"));
    auto* grid = new QGridLayout(params);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    int index = 0;
    // Lets through digits and points in any arrangement, so "" and "1.2.3" can still be typed;
    // that is why the reading needs a fallback. One validator, owned by the dialog, serves all the
    // numeric fields.
    const auto* numeric
        = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    for (const FieldRow& f : fieldRows) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        auto* label = new QLabel(fieldLabel(f.name, services), params);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("font-size: 11px; color: #9E9E9E;"));
        alignLeading(label, layoutDirection());
        auto* edit = new QLineEdit(params);
        edit->setObjectName(QString::fromUtf8(f.name));
        edit->setPlaceholderText(QString::fromUtf8(f.hint));
        edit->setText(QString::fromUtf8(f.hint));
        if (f.numeric) {
            edit->setValidator(numeric);
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        }
        cell->addWidget(label);
        cell->addWidget(edit);
        // Fills two columns from left to right: the sixth field has index 5 and lands in row 2,
        // column 1.
        grid->addLayout(cell, index / 2, index % 2);
        ++index;
    }
    auto* offsetRow = new QHBoxLayout;
    auto* offsetLabel = new QLabel(services.tr(QStringLiteral("fresa.gd_workOffset")), params);
    offsetLabel->setTextFormat(Qt::PlainText);
    offsetLabel->setStyleSheet(QStringLiteral("color: %1;").arg(text.name()));
    offsetRow->addWidget(offsetLabel, 1);
    m_workOffset = new QComboBox(params);
    m_workOffset->setObjectName(QStringLiteral("workOffset"));
    for (const char* w : workOffsets)
        m_workOffset->addItem(QString::fromUtf8(w));
    offsetRow->addWidget(m_workOffset);
    // After eight fields the index is 8, so this goes to row 4, below them, across both columns.
    // That holds for an even number of fields; with nine, index 9 would again give row 4, where
    // the ninth field already sits.
    grid->addLayout(offsetRow, index / 2, 0, 1, 2);
    bl->addWidget(params);
    bl->addStretch(1);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    // Both need the containers made above as well as the theme and the overrides, so they come
    // last.
    rebuildControls();
    rebuildLayers();
}

QWidget* MillingGenerateDialog::sectionHeader(const char* icon, const QString& title)
{
    // Made without a parent: the body's layout takes it over when it is added. The colours and the
    // alignment come from m_dark and the layout direction, which must be set by then.
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(2, 6, 2, 0);
    auto* i = new QLabel(w);
    i->setPixmap(camIcon(icon, QColor(0x21, 0x96, 0xF3), 18, devicePixelRatioF()));
    row->addWidget(i);
    auto* t = new QLabel(title, w);
    t->setTextFormat(Qt::PlainText);
    t->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px; color: %1;")
                         .arg(m_dark ? QStringLiteral("#E6E6E6") : QStringLiteral("#212121")));
    alignLeading(t, layoutDirection());
    row->addWidget(t, 1);
    return w;
}

void MillingGenerateDialog::rebuildControls()
{
    QLayout* row = m_controls->layout();
    // takeAt() hands over the item but not the widget in it, so both are deleted. The tiles can go
    // at once because this runs either from the constructor, with an empty row, or from the event
    // queue, when no tile is in the middle of its own call.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ControlChoice& c : controlChoices()) {
        const QString id = c.id;
        row->addWidget(new ControlChoiceTile(
            m_services, c, c.id == m_selectedControl, m_dark,
            [this, id] {
                m_selectedControl = id;
                // Called directly, this would delete the tile whose tap is still running, along
                // with the function being executed. With the dialog as context, a call still
                // waiting when the dialog goes is dropped.
                QMetaObject::invokeMethod(
                    this, [this] { rebuildControls(); }, Qt::QueuedConnection);
            },
            m_controls));
    }
}

void MillingGenerateDialog::rebuildLayers()
{
    QLayout* box = m_layers->layout();
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The visible layers are gathered first so that the last row is known, as it has no divider.
    // With layers A, B, C and C hidden, B is the second of two and counts as last. The pointers
    // hold because nothing here changes the project's layers.
    std::vector<const MillingCamLayer*> visible;
    for (const MillingCamLayer& l : m_project.layers)
        if (l.isVisible)
            visible.push_back(&l);
    // Asks about the whole project and not the visible layers: the text stands only when there are
    // no layers at all.
    if (m_project.layers.empty()) {
        auto* none = new QLabel(m_services.tr(QStringLiteral("fresa.gd_noLayers")), m_layers);
        none->setObjectName(QStringLiteral("noLayers"));
        none->setTextFormat(Qt::PlainText);
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("color: #9E9E9E; padding: 12px;"));
        box->addWidget(none);
        return;
    }
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const MillingCamLayer& l = *visible[i];
        const auto it = m_overrides.find(l.id);
        const MillingOperation shown = it != m_overrides.end() ? it->second : l.operation;
        const std::string id = l.id;
        box->addWidget(new LayerOperationRow(
            m_services, l, shown, i + 1 == visible.size(), m_dark,
            [this, id](MillingOperation op) {
                // The choice is stored before the rebuild is queued, so the new row reads it back
                // from the map. The id was copied into the function, which makes it independent of
                // the row and of the loop.
                m_overrides[id] = op;
                QMetaObject::invokeMethod(
                    this, [this] { rebuildLayers(); }, Qt::QueuedConnection);
            },
            m_layers));
    }
}

QLineEdit* MillingGenerateDialog::field(const char* name) const
{
    // Searches all descendants by name and type. An unknown name gives null, and so does
    // "workOffset", which is a combo box; fields() relies on all eight names being there.
    return findChild<QLineEdit*>(QString::fromUtf8(name));
}

MillingGenerationFields MillingGenerateDialog::fields() const
{
    MillingGenerationFields f;
    f.toolName = field("toolName")->text();
    f.diameter = field("diameter")->text();
    f.feedXY = field("feedXY")->text();
    f.feedZ = field("feedZ")->text();
    f.spindleSpeed = field("spindleSpeed")->text();
    f.stepDown = field("stepDown")->text();
    f.safeZ = field("safeZ")->text();
    f.programNumber = field("programNumber")->text();
    f.workOffset = m_workOffset->currentText();
    return f;
}

void MillingGenerateDialog::generateProgram()
{
    // The values are checked before the port is looked at, so a bad value is reported even when
    // there is no port.
    const auto settings = readGenerationSettings(fields(), m_project.name, m_services);
    const auto fail = [this](const QString& message) {
        m_error->setText(message);
        m_error->setVisible(true);
    };
    if (!settings)
        return fail(settings.error());
    if (!m_generate)
        return;
    // The offset is read from the same box that fields() used, so the settings and the project
    // carry the same one.
    const MillingCamProject copy = generationProject(m_project, m_overrides, m_workOffset->currentText());
    const core::Result<std::string> program = m_generate(copy, *settings);
    if (!program)
        return fail(m_services.tr(QStringLiteral("fresa.gd_generateFailed"),
                                  {{QStringLiteral("reason"), QString::fromStdString(program.error())}}));
    // An earlier message goes away only here, once a program has been made; until then it stays or
    // is replaced by a newer one.
    m_error->clear();
    m_error->setVisible(false);
    showGeneratedProgram(QString::fromStdString(*program));
}

void MillingGenerateDialog::showGeneratedProgram(const QString& program)
{
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("generatedGcodeSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setLayoutDirection(layoutDirection());
    auto* l = new QVBoxLayout(sheet);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new GeneratedGcodeDialog(m_services, program, sheet));
    const QWidget* win = window();
    // Takes 88% of the height of the window the dialog was opened over, or of its own window if it
    // has no parent, but at least 360: 810 gives 712, and 400 would give 352 and becomes 360.
    const int h
        = std::max(360, static_cast<int>((parentWidget() ? parentWidget()->window() : win)->height() * 0.88));
    sheet->resize(std::max(width(), 480), h);
    sheet->open();
}

MillingGenerateDialog* openGenerationSheet(QWidget* parent, const core::Services& services,
                                           const MillingCamProject& project, MillingGeneratePort generate)
{
    auto* dialog = new MillingGenerateDialog(services, project, std::move(generate), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    if (parent) {
        const QWidget* win = parent->window();
        // At most 760 wide and at least 420 high: over a window of 1200 by 810 the sheet is 760 by
        // 745. Without a parent the dialog keeps the size its layout asks for.
        const int h = static_cast<int>(win->height() * 0.92);
        dialog->resize(std::min(win->width(), 760), std::max(h, 420));
    }
    // Returns at once, without waiting for the user. The pointer handed back is good only until
    // the dialog is closed, as closing deletes it.
    dialog->open();
    return dialog;
}

}  // namespace dorvilex::milling_cam
