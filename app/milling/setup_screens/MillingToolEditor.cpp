/*
 * Edits one tool through a draft and stores it in the machine's tool manager. The constructor
 * opens the draft and lays out header, type picker, refusal line and footer once; only the block
 * of fields below the refusal line is replaced, by rebuildBody(), when the type changes. Fields
 * write to m_draft as they are edited, and save() works on a copy of it, staying open with a
 * message if the manager's table does not accept the tool. A successful save, a removal and a
 * cancel all end in the m_close callback.
 */
#include "app/milling/setup_screens/MillingToolEditor.h"

#include "app/milling/machine/MillingState.h"
#include "app/milling/setup_screens/MillingToolTypePicker.h"
#include "app/milling/setup_screens/SetupWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvilex::milling::setup_screens {

using setup::ToolField;

MillingToolEditor::MillingToolEditor(int number, const MillingTool* existing, MillingState& state,
                                     std::function<void()> close, core::Scheduler& clock, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_close(std::move(close)),
      m_draft(setup::MillingToolDraft::open(number, existing))
{
    setObjectName(QStringLiteral("millingToolEditor"));
    // A default tool's name reads in the user's language; saved unchanged, it stays the default's.
    if (existing)
        if (const auto key = setup::defaultToolNameKey(*existing)) {
            // Both spellings are kept: the field shows the translated one, and save() compares
            // against it to tell whether the user changed the name.
            m_shownDefaultName = text(key->c_str()).toStdString();
            m_storedDefaultName = existing->description;
            m_draft.description = m_shownDefaultName;
        }
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(12, 10, 12, 10);

    auto* header = new QHBoxLayout;
    auto* tag = new QLabel(qs(setup::toolTag(number)), this);
    tag->setObjectName(QStringLiteral("toolTag"));
    QFont mono = tag->font();
    mono.setFamilies(
        {QStringLiteral("Geist Mono"), QStringLiteral("JetBrains Mono"), QStringLiteral("monospace")});
    mono.setBold(true);
    mono.setPixelSize(16);
    tag->setFont(mono);
    header->addWidget(tag);
    auto* title = new QLabel(text("fresa.tt_editTool"), this);
    title->setObjectName(QStringLiteral("setupCardTitle"));
    header->addWidget(title, 1);
    // A number without a stored tool has nothing to delete, so it gets no remove button.
    if (m_draft.existing) {
        auto* del = new QToolButton(this);
        del->setObjectName(QStringLiteral("removeTool"));
        del->setText(QStringLiteral("🗑"));
        del->setToolTip(text("fresa.tt_removeTool"));
        del->setStyleSheet(QStringLiteral("color: #E53935; font-size: 16px;"));
        connect(del, &QToolButton::clicked, this, [this] { remove(); });
        header->addWidget(del);
    }
    l->addLayout(header);

    auto* scroll = setupScrollArea(this);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("setupInner"));
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto* typeCaption = new QLabel(text("fresa.tt_toolType"), body);
    typeCaption->setObjectName(QStringLiteral("setupCaption"));
    m_bodyLayout->addWidget(typeCaption);
    // Stays empty for a new tool, so that the picker marks no type as the saved one.
    const std::optional<MillingToolType> saved
        = existing ? std::optional<MillingToolType>(existing->type) : std::nullopt;
    m_picker = new MillingToolTypePicker(
        m_draft.type, saved, [this](MillingToolType t) { setType(t); }, clock, body);
    m_bodyLayout->addWidget(m_picker);
    m_refusal = new QLabel(body);
    m_refusal->setObjectName(QStringLiteral("toolRefusal"));
    m_refusal->setWordWrap(true);
    m_refusal->setStyleSheet(
        QStringLiteral("background: #C62828; color: white; padding: 6px; border-radius: 6px;"));
    m_refusal->setVisible(false);
    m_bodyLayout->addWidget(m_refusal);
    // Has to come after m_refusal is in the layout, because the first call finds its place from
    // that label, and before the stretch, which must stay last.
    rebuildBody();
    m_bodyLayout->addStretch(1);
    scroll->setWidget(body);
    l->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout;
    auto* cancelButton = new QPushButton(text("common.cancel"), this);
    cancelButton->setObjectName(QStringLiteral("toolCancel"));
    auto* saveButton = new QPushButton(text("common.save"), this);
    saveButton->setObjectName(QStringLiteral("toolSave"));
    saveButton->setDefault(true);
    saveButton->setProperty("raised", true);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    footer->addWidget(cancelButton, 1);
    footer->addWidget(saveButton, 1);
    l->addLayout(footer);
}

MillingToolEditor::~MillingToolEditor() = default;

// Asks isHidden() and not isVisible(): a label inside a window not yet shown is not visible, even
// though a refusal has been set on it.
QString MillingToolEditor::refusal() const { return m_refusal->isHidden() ? QString() : m_refusal->text(); }

// The draft takes the new type at once, while the fields follow on a later pass of the event loop,
// so the widgets are not deleted in the middle of the event that changed the type. If several
// types go by quickly, each queued rebuild reads the type current when it runs, so the last one
// wins.
void MillingToolEditor::setType(MillingToolType type)
{
    if (type == m_draft.type)
        return;
    m_draft.type = type;
    QMetaObject::invokeMethod(
        this, [this] { rebuildBody(); }, Qt::QueuedConnection);
}

void MillingToolEditor::save()
{
    // The copy lets the stored default name be put back without altering the draft behind the
    // form, which stays open on a refusal.
    setup::MillingToolDraft draft = m_draft;
    // An untouched default name is saved in its stored spelling, not in the language of the
    // moment. Any edit to it makes the two differ, and the user's text is saved as typed.
    if (!m_storedDefaultName.empty() && draft.description == m_shownDefaultName)
        draft.description = m_storedDefaultName;
    if (const auto refused = draft.save(m_state.toolManager())) {
        m_refusal->setText(text(*refused));
        m_refusal->setVisible(true);
        return;
    }
    if (m_close)
        m_close();
}

// Deletes by number at once, without asking, and drops any edits still in the draft.
void MillingToolEditor::remove()
{
    m_state.toolManager().removeTool(m_draft.number);
    if (m_close)
        m_close();
}

void MillingToolEditor::cancel()
{
    if (m_close)
        m_close();
}

// Makes one captioned input for a draft entry. The result is parented to m_fields, so that widget
// must exist first. The text comes from the draft, so an entry hidden by one type shows its
// earlier value again when a type that uses it is chosen.
QWidget* MillingToolEditor::field(ToolField f, const QString& caption, const char* name)
{
    auto* edit = new SetupField(m_draft.text(f), setup::charsOf(f),
                                [this, f](const std::string& kept) { m_draft.text(f) = kept; });
    edit->setObjectName(QLatin1String(name));
    if (f == ToolField::description)
        edit->setPlaceholderText(text("fresa.tt_nameHint"));
    return captioned(caption, edit, m_fields);
}

void MillingToolEditor::rebuildBody()
{
    // The position must be read before the delete takes the old block out of the layout. Caption,
    // picker and refusal line hold places 0 to 2, so the first block goes in at 3; later ones go
    // in at 3 again and push the stretch back to 4.
    const int at = m_fields ? m_bodyLayout->indexOf(m_fields) : m_bodyLayout->indexOf(m_refusal) + 1;
    delete m_fields;
    m_fields = new QWidget;
    auto* g = new QGridLayout(m_fields);
    g->setContentsMargins(0, 4, 0, 4);
    int row = 0;
    // Places two fields side by side, or lets a single one span both columns when `b` is null.
    auto pair = [&](QWidget* a, QWidget* b) {
        if (b) {
            g->addWidget(a, row, 0);
            g->addWidget(b, row, 1);
        } else {
            g->addWidget(a, row, 0, 1, 2);
        }
        ++row;
    };
    const setup::ToolTypeFields shown = setup::fieldsFor(m_draft.type);
    pair(field(ToolField::description, text("cnc.description"), "description"), nullptr);
    pair(field(ToolField::diameter, text("calculator.diametroMm"), "diameter"),
         field(ToolField::flutes, text("fresa.tt_flutes"), "flutes"));
    pair(field(ToolField::length, text("fresa.tt_length"), "length"),
         field(ToolField::shankDiameter, text("fresa.tt_shank"), "shank"));
    if (shown.fluteLength || shown.angleKey) {
        QWidget* usable
            = shown.fluteLength ? field(ToolField::fluteLength, text("fresa.tt_usable"), "usable") : nullptr;
        QWidget* angle = shown.angleKey ? field(ToolField::tipAngle, text(shown.angleKey), "angle") : nullptr;
        // Keeps the left place filled: with both fields the usable length comes first and the
        // angle second, and with only one of them that one takes the full row.
        pair(usable ? usable : angle, usable ? angle : nullptr);
    }
    pair(field(ToolField::offsetZ, text("fresa.tt_offsetH"), "offsetH"),
         field(ToolField::offsetRadius, text("fresa.tt_offsetD"), "offsetD"));
    // The corner radius is offered for these two types only. Both edit the same draft entry, so a
    // value typed for one shows up under the other, with the caption that belongs to the type.
    if (m_draft.type == MillingToolType::ballEndMill)
        pair(field(ToolField::cornerRadius, text(shown.cornerKey), "corner"), nullptr);
    if (m_draft.type == MillingToolType::parabolicMill)
        pair(field(ToolField::cornerRadius, text(shown.cornerKey), "corner"),
             field(ToolField::segmentRadius, text("fresa.tt_segmentRadius"), "segment"));
    m_bodyLayout->insertWidget(at, m_fields);
}

}  // namespace dorvilex::milling::setup_screens
