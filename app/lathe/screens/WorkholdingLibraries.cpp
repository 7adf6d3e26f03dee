/*
 * Fills the workholding page with a row of cards for the stored blanks and a list of stored jaw
 * configurations, plus a button that keeps the current grip as a new entry. Both lists follow one
 * cycle: a load copies the store into a member vector and a rebuild makes the widgets from it, so
 * a deletion or an addition changes the store first and then loads again. Questions to the user go
 * through hooks that fall back to the modal dialogs defined here. Those run a nested event loop,
 * so confirmDelete and saveJawPreset look afterwards whether the panel still exists.
 */
#include "app/lathe/screens/WorkholdingLibraries.h"

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/screens/BlankLibraryCard.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/PlainScrollArea.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::lathe::screens {
namespace {

QString text(const char* key, const core::TrArgs& args = {})
{
    return core::tr(QString::fromLatin1(key), args);
}
// Whole numbers for the button's caption and the proposed name; the dialog and the preset rows
// show one decimal, so a diameter of 52.4 reads 52 here and Ø52.4 there.
QString noDecimals(double v) { return QString::fromStdString(core::formatFixed(v, 0)); }
QString modeText(GripMode mode)
{
    return text(mode == GripMode::internal ? "lathe.ck_internal" : "lathe.ck_external");
}

// Plain text is set because a QLabel otherwise detects markup by itself and would render it.
QLabel* sectionTitle(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 13px;"));
    return l;
}

QLabel* note(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.95); font-size: 12px;"));
    return l;
}

}  // namespace

// Blocks until the dialog is closed. Escape and the window's close button reject it like the
// cancel button, so they give nullopt too. The name comes back as typed, possibly empty or with
// blanks around it; saveJawPreset trims it and drops an empty one.
std::optional<QString> askJawPresetName(QWidget* parent, const JawPresetQuestion& q)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("jawPresetDialog"));
    dialog.setWindowTitle(text("lathe.ck_saveJawPreset"));
    auto* column = new QVBoxLayout(&dialog);
    auto* title = sectionTitle(&dialog);
    title->setText(text("lathe.ck_saveJawPreset"));
    column->addWidget(title);
    auto* form = new QFormLayout;
    auto* diameter
        = new QLabel(QStringLiteral("Ø") + QString::fromStdString(core::formatFixed(q.boredDiameter, 1))
                         + QStringLiteral(" mm"),
                     &dialog);
    form->addRow(text("lathe.ck_boredDiam"), diameter);
    form->addRow(text("lathe.ck_gripMode"), new QLabel(modeText(q.mode), &dialog));
    auto* name = new QLineEdit(q.proposedName, &dialog);
    name->setObjectName(QStringLiteral("presetName"));
    // The limit also cuts a longer proposed name, since QLineEdit truncates the text it already
    // holds.
    name->setMaxLength(80);
    form->addRow(text("lathe.ck_presetName"), name);
    column->addLayout(form);
    // The buttons are added by role: the role decides which signal a click emits and lets the
    // platform choose the order of the buttons.
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(text("common.cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(text("common.save"), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return name->text();
}

// True only for the confirm button; cancel, Escape and closing the window all give false, so an
// unanswered question deletes nothing.
bool askToConfirm(QWidget* parent, const ConfirmQuestion& q)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("confirmDialog"));
    dialog.setWindowTitle(q.title);
    auto* column = new QVBoxLayout(&dialog);
    auto* title = sectionTitle(&dialog);
    title->setText(q.title);
    column->addWidget(title);
    auto* message = new QLabel(q.message, &dialog);
    // The message can contain a name typed by the user; as plain text, a name such as "<b>A" is
    // shown character by character.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    column->addWidget(message);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(text("common.cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(q.confirmLabel, QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

// The blank library and the hooks are moved in and belong to the panel, while the state and the
// preset store are kept as references and must outlive it.
WorkholdingLibrariesPanel::WorkholdingLibrariesPanel(LatheState& state, workspace::BlankLibrary blanks,
                                                     workspace::JawPresetStore& presets, Hooks hooks,
                                                     QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_blankLibrary(std::move(blanks)),
      m_presetStore(presets),
      m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("workholdingLibraries"));
    // These two hooks are later called without a test, so neither may stay empty. The other hooks
    // are optional and are tested at each call.
    if (!m_hooks.askPresetName)
        m_hooks.askPresetName = askJawPresetName;
    if (!m_hooks.confirm)
        m_hooks.confirm = askToConfirm;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_blankTitle = sectionTitle(this);
    column->addWidget(m_blankTitle);
    auto* scroll = ui::plainScrollArea(this);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("blankStrip"));
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip scrolls sideways only. With the vertical bar off, this height has to hold a whole
    // card, the row's margins and the horizontal bar.
    scroll->setFixedHeight(128);
    m_strip = new QWidget(scroll);
    m_stripRow = new QHBoxLayout(m_strip);
    m_stripRow->setContentsMargins(0, 2, 0, 2);
    m_stripRow->setSpacing(BlankLibraryCard::kSpacing);
    // The strip has its layout by now, which a Qt scroll area needs from the widget it is given;
    // the area then owns the strip.
    scroll->setWidget(m_strip);
    column->addWidget(scroll);
    m_blankEmpty = note(this);
    column->addWidget(m_blankEmpty);

    m_presetTitle = sectionTitle(this);
    column->addWidget(m_presetTitle);
    m_presetColumn = new QVBoxLayout;
    m_presetColumn->setSpacing(4);
    column->addLayout(m_presetColumn);
    m_presetEmpty = note(this);
    column->addWidget(m_presetEmpty);
    m_saveGrip = new QPushButton(this);
    m_saveGrip->setObjectName(QStringLiteral("saveGripButton"));
    m_saveGrip->setCursor(Qt::PointingHandCursor);
    // Drawn by the theme, not as a native button in a themed page.
    m_saveGrip->setProperty("textButton", true);
    connect(m_saveGrip, &QPushButton::clicked, this, [this] { saveGripAsPreset(); });
    column->addWidget(m_saveGrip, 0, Qt::AlignLeading);
    column->addStretch(1);

    // Comes after all the labels and the button exist, because the captions and the loads below
    // write to them; the loads also decide which of the hints are visible.
    retranslate();
    loadBlanks();
    loadJawPresets();
}

// Takes the first value that is known, where zero or less counts as unknown: the main spindle's
// grip, then the bore of the jaws, then the stock's full diameter. With no grip, no bore and a
// stock radius of 25 the result is 50.
double WorkholdingLibrariesPanel::gripDiameter() const
{
    const Workholding& w = m_state.workholding();
    if (w.gripDiameter(Spindle::main) > 0.0)
        return w.gripDiameter(Spindle::main);
    if (w.jawConfiguration().boredDiameterMM > 0.0)
        return w.jawConfiguration().boredDiameterMM;
    return 2.0 * m_state.rig(1).stock.radius;
}

GripMode WorkholdingLibrariesPanel::gripMode() const
{
    return m_state.rig(1).stock.internalGrip ? GripMode::internal : GripMode::external;
}

// The button's caption contains the current grip diameter, so this has to run whenever the grip
// may have changed and not only for a new language.
void WorkholdingLibrariesPanel::retranslate()
{
    m_blankTitle->setText(text("lathe.bl_library"));
    m_blankEmpty->setText(text("lathe.bl_empty"));
    m_presetTitle->setText(text("lathe.ck_jawPresets"));
    m_presetEmpty->setText(text("lathe.ck_noJawPresets"));
    m_saveGrip->setText(text("lathe.ck_saveGrip", {{QStringLiteral("v1"), noDecimals(gripDiameter())}}));
}

void WorkholdingLibrariesPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The rows carry a translated tooltip, so they are made anew, from the presets in memory
        // and without reading the store.
        rebuildPresetList();
    }
}

void WorkholdingLibrariesPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The theme is looked up at each show, so a change made while the page was hidden is picked up
    // here.
    const QColor ink = ui::themeColors(ui::isDarkView(this)).onSurface;
    // A new style sheet replaces the old one entirely, so the weight and size from sectionTitle
    // are repeated; a change there has to be made here as well.
    for (QLabel* title : {m_blankTitle, m_presetTitle})
        title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 13px; color: %1;").arg(ink.name()));
    // Set on the panel and matched by object name, the colour also reaches rows created later. The
    // grey of the diameter label stays, because a widget's own sheet wins over its parent's.
    setStyleSheet(
        QStringLiteral("#jawPresetRow QLabel, #jawPresetRow QPushButton { color: %1; }").arg(ink.name()));
    retranslate();
    loadBlanks();
    loadJawPresets();
}

// --- blanks --------------------------------------------------------------------

void WorkholdingLibrariesPanel::loadBlanks()
{
    m_blanks = m_blankLibrary.load();
    rebuildBlankStrip();
}

void WorkholdingLibrariesPanel::rebuildBlankStrip()
{
    // A card may be the sender of this rebuild (its delete button): it goes later.
    while (QLayoutItem* item = m_stripRow->takeAt(0))
        delete item;
    // Deleting a layout item leaves its widget alive, so the cards are disposed of separately.
    // Hiding them at once keeps the old ones out of sight until the event loop deletes them.
    for (BlankLibraryCard* c : m_cards) {
        c->hide();
        c->deleteLater();
    }
    m_cards.clear();
    for (std::size_t i = 0; i < m_blanks.size(); ++i) {
        const workspace::BlankDrawing& b = m_blanks[i];
        // The selection is held as an id, not as a position, so the same blank is marked again
        // after a reload has moved it.
        auto* card = new BlankLibraryCard(b, m_selectedBlankId && *m_selectedBlankId == b.id, m_strip);
        // The handlers keep a position in m_blanks. It stays right because the vector is replaced
        // only in loadBlanks, which rebuilds the cards straight away.
        const int index = static_cast<int>(i);
        card->onSelect = [this, index] { selectBlank(index); };
        card->onEdit = [this, index] {
            if (m_hooks.editBlank && index < static_cast<int>(m_blanks.size()))
                m_hooks.editBlank(m_blanks[static_cast<std::size_t>(index)]);
        };
        card->onDelete = [this, index] { deleteBlank(index); };
        m_stripRow->addWidget(card);
        m_cards.push_back(card);
    }
    m_stripRow->addStretch(1);
    // Either the hint or the strip is visible, never both.
    m_blankEmpty->setVisible(m_blanks.empty());
    m_scroll->setVisible(!m_blanks.empty());
}

void WorkholdingLibrariesPanel::selectBlank(int index)
{
    if (index < 0 || index >= static_cast<int>(m_blanks.size()))
        return;
    const workspace::BlankDrawing& b = m_blanks[static_cast<std::size_t>(index)];
    m_selectedBlankId = b.id;
    // The cards are only marked anew, not rebuilt, so the card whose click led here stays in
    // place.
    for (BlankLibraryCard* c : cards())
        c->setSelected(c->blank().id == b.id);
    if (m_hooks.blankSelected)
        m_hooks.blankSelected(b);
}

bool WorkholdingLibrariesPanel::confirmDelete(const char* titleKey, const char* messageKey,
                                              const std::string& name)
{
    const ConfirmQuestion q{text(titleKey),
                            text(messageKey, {{QStringLiteral("name"), QString::fromStdString(name)}}),
                            text("common.delete")};
    QPointer<WorkholdingLibrariesPanel> self = this;
    // The order matters: the question runs first, and only then is the pointer tested, which is
    // null if the panel was destroyed meanwhile. True therefore also tells the caller that it may
    // go on using its members.
    return m_hooks.confirm(this, q) && self;
}

void WorkholdingLibrariesPanel::deleteBlank(int index)
{
    if (index < 0 || index >= static_cast<int>(m_blanks.size()))
        return;
    // A copy, because the page can be reloaded while the question is open, and a reference into
    // m_blanks would then be invalid. From here on the blank is identified by its id, not by the
    // index.
    const workspace::BlankDrawing blank = m_blanks[static_cast<std::size_t>(index)];
    if (!confirmDelete("lathe.ck_deleteBlankTitle", "lathe.ck_deleteBlankMessage", blank.name))
        return;
    const std::string& id = blank.id;
    m_blankLibrary.remove(id);
    // With nothing selected the comparison is false; the selection is dropped only when it was
    // this blank.
    if (m_selectedBlankId == id)
        m_selectedBlankId.reset();
    loadBlanks();
}

// --- jaw presets ------------------------------------------------------------------

void WorkholdingLibrariesPanel::loadJawPresets()
{
    m_presets = m_presetStore.load();
    // Set even when the store held nothing, so an empty list can be told from one not yet read.
    m_presetsLoaded = true;
    rebuildPresetList();
}

void WorkholdingLibrariesPanel::rebuildPresetList()
{
    while (QLayoutItem* item = m_presetColumn->takeAt(0)) {
        // The row may hold the very button whose click caused this rebuild, so it is deleted from
        // the event loop and not at once.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const workspace::JawPreset& p : m_presets) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("jawPresetRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(8, 4, 4, 4);
        auto* name = new QLabel(QString::fromStdString(p.name), row);
        name->setTextFormat(Qt::PlainText);
        // A preset's name is the user's text, often Latin: it starts where the row starts.
        name->setAlignment((isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute
                           | Qt::AlignVCenter);
        h->addWidget(name, 1);
        const JawConfiguration& c = p.configuration;
        auto* detail = new QLabel(
            QStringLiteral("Ø") + QString::fromStdString(core::formatFixed(c.boredDiameterMM, 1)), row);
        detail->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.95);"));
        h->addWidget(detail);
        auto* remove = new QPushButton(QStringLiteral("✕"), row);
        remove->setObjectName(QStringLiteral("deletePreset"));
        remove->setFlat(true);
        remove->setToolTip(text("common.delete"));
        remove->setCursor(Qt::PointingHandCursor);
        // The handler owns a copy of the preset, since each load replaces m_presets and a
        // reference into it would not last.
        connect(remove, &QPushButton::clicked, this, [this, p] { deleteJawPreset(p); });
        h->addWidget(remove);
        m_presetColumn->addWidget(row);
    }
    m_presetEmpty->setVisible(m_presets.empty());
}

void WorkholdingLibrariesPanel::deleteJawPreset(const workspace::JawPreset& preset)
{
    if (!confirmDelete("lathe.ck_deletePresetTitle", "lathe.ck_deletePresetMessage", preset.name))
        return;
    m_presetStore.remove(preset.id);
    loadJawPresets();
}

// The mode and the diameter only fill the question and the proposed name; what gets stored is the
// configuration as passed in.
void WorkholdingLibrariesPanel::saveJawPreset(GripMode mode, const JawConfiguration& configuration,
                                              double diameter)
{
    JawPresetQuestion q;
    q.boredDiameter = diameter;
    q.mode = mode;
    q.proposedName = text("lathe.jp_suggested", {{QStringLiteral("v1"), noDecimals(diameter)},
                                                 {QStringLiteral("modeStr"), modeText(mode)}});
    QPointer<WorkholdingLibrariesPanel> self = this;
    const std::optional<QString> answer = m_hooks.askPresetName(this, q);
    if (!self || !answer)
        return;
    // A name of blanks only ends up empty and is treated like a cancel: nothing is stored and no
    // notice appears.
    const QString name = answer->trimmed();
    if (name.isEmpty())
        return;
    workspace::JawPreset preset;
    preset.id = m_presetStore.newId();
    preset.name = name.toStdString();
    preset.createdAt = m_presetStore.now();
    preset.configuration = configuration;
    m_presetStore.add(preset);
    loadJawPresets();
    if (m_hooks.toast)
        m_hooks.toast(text("lathe.ck_presetSaved", {{QStringLiteral("name"), name}}));
}

void WorkholdingLibrariesPanel::saveGripAsPreset()
{
    // Read before the jaws are changed below, since their bore is one of the sources of this
    // value. The same number then goes into the jaws and into the question.
    const double diameter = gripDiameter();
    // Ends the soft-jaw turning at this bore; nothing happens outside that mode.
    if (m_state.workholding().softJawBoringActive()) {
        m_state.jawBoring.finishJawBoring();
        // Copied after the turning has ended, so that everything in the configuration except type
        // and bore is kept as that step left it.
        JawConfiguration jaws = m_state.workholding().jawConfiguration();
        jaws.type = JawType::soft;
        jaws.boredDiameterMM = diameter;
        m_state.mounting.setJawConfiguration(jaws);
    }
    // The configuration is fetched again here, so a bore set just above is part of the preset.
    saveJawPreset(gripMode(), m_state.workholding().jawConfiguration(), diameter);
    retranslate();
}

}  // namespace dorvilex::lathe::screens
