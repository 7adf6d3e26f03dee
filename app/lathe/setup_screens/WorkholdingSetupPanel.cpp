#include "app/lathe/setup_screens/WorkholdingSetupPanel.h"

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/setup/WorkholdingData.h"
#include "app/lathe/setup_screens/ChuckFacePainter.h"
#include "app/lathe/setup_screens/ChuckSchematicPainter.h"
#include "app/lathe/setup_screens/JawCarousel.h"
#include "app/lathe/setup_screens/SetupRows.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/NumberFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <utility>

namespace dorvilex::lathe::setup_screens {

namespace {

QString text(const char* key, const core::TrArgs& args = {})
{
    return core::tr(QString::fromUtf8(key), args);
}

QString whole(double v) { return QString::fromStdString(core::formatFixed(v, 0)); }

constexpr const char* kOffsetNames[] = {"MCS", "G54", "G55", "G56", "G57", "G58", "G59"};

constexpr WorkpieceMaterialType kMaterials[] = {
    WorkpieceMaterialType::steel,         WorkpieceMaterialType::aluminum,
    WorkpieceMaterialType::brass,         WorkpieceMaterialType::copper,
    WorkpieceMaterialType::titanium,      WorkpieceMaterialType::stainless,
    WorkpieceMaterialType::castIron,      WorkpieceMaterialType::bronze,
    WorkpieceMaterialType::plastic,       WorkpieceMaterialType::plasticBlue,
    WorkpieceMaterialType::plasticRed,    WorkpieceMaterialType::plasticGreen,
    WorkpieceMaterialType::plasticYellow, WorkpieceMaterialType::plasticBlack,
};

const char* machineTypeKey(int index)
{
    return index == 1 ? "lathe.chuck_fantinaMobile"
                      : (index == 2 ? "lathe.chuck_fantinaSemplice" : "lathe.chuck_mandrinoTornio");
}

QLabel* plain(const QString& s, QWidget* parent)
{
    auto* l = new QLabel(s, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// Checkable buttons of one choice; the one at `selected` is checked.
QWidget* chips(QWidget* parent, const QStringList& labels, int selected,
               const std::function<void(int)>& onTap, const QString& objectName)
{
    auto* row = new QWidget(parent);
    row->setObjectName(objectName);
    // Two a line: three long names side by side are wider than the side column.
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    const int perLine = labels.size() > 2 ? 2 : std::max<int>(1, labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        auto* b = new QPushButton(labels[i], row);
        b->setCheckable(true);
        b->setChecked(i == selected);
        b->setObjectName(objectName + QString::number(i));
        QObject::connect(b, &QPushButton::clicked, row, [onTap, i] { onTap(i); });
        grid->addWidget(b, i / perLine, i % perLine);
    }
    return row;
}

// A millimetre field whose every accepted number goes through `apply`,
// which returns the value kept; `after` follows each change.
ui::UnitNumberField* mmField(QWidget* parent, double value, const char* name,
                             std::function<double(double)> apply, std::function<void()> after = {})
{
    auto holder = std::make_shared<QPointer<ui::UnitNumberField>>();
    auto* f = new ui::UnitNumberField(
        value,
        [holder, apply = std::move(apply), after = std::move(after)](double v) {
            const double kept = apply(v);
            if (*holder)
                (*holder)->setValue(kept);
            if (after)
                after();
        },
        QStringLiteral("mm"), parent);
    *holder = f;
    f->setObjectName(QString::fromUtf8(name));
    f->setMinimumWidth(104);
    // Numbers and their unit read left to right in every language.
    f->setLayoutDirection(Qt::LeftToRight);
    return f;
}

// A picture scaled to fit its box, centred; a missing file leaves the box empty.
class FittedPicture : public QWidget {
public:
    FittedPicture(const QString& assetPath, QWidget* parent)
        : QWidget(parent), m_picture(ui::assetFile(assetPath))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_picture.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF fitted = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QPointF at((width() - fitted.width()) / 2, (height() - fitted.height()) / 2);
        p.drawPixmap(QRectF(at, fitted), m_picture, QRectF(m_picture.rect()));
    }

private:
    QPixmap m_picture;
};

bool askToConfirm(QWidget* parent, const QString& title, const QString& message, const QString& confirmLabel)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("confirmDialog"));
    dialog.setWindowTitle(title);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(plain(message, &dialog));
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(text("common.cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(confirmLabel, QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

// The catalogues' texts through the translation service.
LatheText catalogueText()
{
    return LatheText([](std::string_view key, const TextArgs&) {
        return core::tr(QString::fromUtf8(key.data(), static_cast<int>(key.size()))).toStdString();
    });
}

}  // namespace

WorkholdingSetupPanel::WorkholdingSetupPanel(LatheState& state, Hooks hooks, QWidget* libraries,
                                             QWidget* parent)
    : QWidget(parent), m_state(state), m_hooks(std::move(hooks)), m_libraries(libraries)
{
    setObjectName(QStringLiteral("workholdingSetupPanel"));
    if (!m_hooks.confirm)
        m_hooks.confirm = askToConfirm;
    setup::takeOver(m_draft, m_state);
    m_draft.setChuckWorkDiameter(m_draft.main.diameter);
    // One vertical scroll: the cards keep their height on a short side panel.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The side page gives no stretch: the scroll asks for most of its height.
    scroll->setMinimumHeight(560);
    auto* content = new QWidget(scroll);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(12, 8, 12, 8);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    build();
}

void WorkholdingSetupPanel::build()
{
    m_apply = new QPushButton(this);
    m_apply->setObjectName(QStringLiteral("applySetup"));
    m_apply->setStyleSheet(
        QStringLiteral("QPushButton { background: #e67e22; color: black; font-weight: bold; "
                       "padding: 8px; border-radius: 6px; }"));
    connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
    m_column->addWidget(m_apply);

    m_top = new QTabWidget(this);
    m_top->setObjectName(QStringLiteral("setupTopCard"));
    m_top->addTab(buildAdvisor(), QString());
    m_top->addTab(buildGraphic(), QString());
    m_top->installEventFilter(this);
    connect(m_top, &QTabWidget::currentChanged, this, [this] { fitTopCard(); });
    m_column->addWidget(m_top);

    m_bottom = new QTabWidget(this);
    m_bottom->setObjectName(QStringLiteral("setupTabs"));
    // Five tabs share a narrow side column: all stay in view, a name too long
    // for its share is shortened and read whole in its tooltip.
    m_bottom->tabBar()->setUsesScrollButtons(false);
    m_bottom->tabBar()->setElideMode(Qt::ElideRight);
    m_bottom->tabBar()->setExpanding(false);
    m_column->addWidget(m_bottom, 1);
    connect(m_bottom, &QTabWidget::currentChanged, this, [this] {
        if (!m_building)
            rebuildPages();
    });
    rebuildPages();
}

QWidget* WorkholdingSetupPanel::buildAdvisor()
{
    // The wrapped notes sit in a plain column under the form: a form row
    // spanning both columns lost its last wrapped line in a narrow card.
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    m_picture = new ChuckPictureView(page);
    m_picture->setFixedSize(120, 120);
    column->addWidget(m_picture, 0, Qt::AlignHCenter);
    auto* title = new QLabel(page);
    title->setObjectName(QStringLiteral("advisorTitle"));
    column->addWidget(title);
    m_advisorForm = new QFormLayout;
    m_advisorForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    column->addLayout(m_advisorForm);
    QFormLayout* form = m_advisorForm;
    auto* field = mmField(
        page, m_draft.chuckWorkDiameter, "chuckWorkDiameter",
        [this](double v) {
            m_draft.setChuckWorkDiameter(v);
            return m_draft.chuckWorkDiameter;
        },
        [this] { refreshTop(); });
    m_workDiameter = field;
    form->addRow(new QLabel(page), field);
    m_chuckSizes = new QComboBox(page);
    m_chuckSizes->setObjectName(QStringLiteral("chuckSizes"));
    for (const setup::ChuckSize& s : setup::kChuckSizes)
        m_chuckSizes->addItem(QString::fromUtf8(s.name) + QStringLiteral("  (Ø") + whole(s.min)
                              + QStringLiteral("÷") + whole(s.max) + QStringLiteral(" mm)"));
    connect(m_chuckSizes, &QComboBox::activated, this, [this](int i) {
        m_draft.chuckSizeIndex = i;
        refreshTop();
    });
    form->addRow(new QLabel(page), m_chuckSizes);
    m_gripRange = plain(QString(), page);
    m_gripRange->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(m_gripRange);
    m_status = plain(QString(), page);
    m_status->setObjectName(QStringLiteral("advisorStatus"));
    column->addWidget(m_status);
    m_overtravel = plain(QString(), page);
    m_overtravel->setObjectName(QStringLiteral("overtravelNotice"));
    column->addWidget(m_overtravel);
    column->addStretch(1);
    return page;
}

void WorkholdingSetupPanel::refreshTop()
{
    const setup::ChuckSize& size = setup::kChuckSizes[static_cast<std::size_t>(m_draft.chuckSizeIndex)];
    const bool fits = size.fits(m_draft.chuckWorkDiameter);
    if (auto* f = qobject_cast<ui::UnitNumberField*>(m_workDiameter.data()))
        f->setValue(m_draft.chuckWorkDiameter);
    m_chuckSizes->setCurrentIndex(m_draft.chuckSizeIndex);
    m_picture->show(QString::fromStdString(setup::chuckPictureFor(m_draft.chuckWorkDiameter)),
                    ChuckFacePainter(size.nominalDiameter, m_draft.chuckWorkDiameter, size.min, size.max));
    for (int i = 0; i < m_chuckSizes->count(); ++i) {
        QFont f = m_chuckSizes->font();
        f.setBold(setup::kChuckSizes[static_cast<std::size_t>(i)].fits(m_draft.chuckWorkDiameter));
        m_chuckSizes->setItemData(i, f, Qt::FontRole);
    }
    m_chuckSizes->setStyleSheet(
        QStringLiteral("QComboBox { border: 2px solid %1; border-radius: 4px; padding: 2px 6px; }")
            .arg(fits ? QStringLiteral("#2ecc71") : QStringLiteral("#e67e22")));
    m_gripRange->setText(text("lathe.ck_gripRange", {{QStringLiteral("v1"), whole(size.min)},
                                                     {QStringLiteral("v2"), whole(size.max)}}));
    m_status->setText(advisorStatus());
    m_status->setStyleSheet(fits ? QStringLiteral("color: #2ecc71;") : QStringLiteral("color: #e67e22;"));
    m_overtravel->setVisible(m_draft.chuckWorkDiameter > 337.0);
    m_overtravel->setText(text("lathe.ck_jawsOvertravel", {{QStringLiteral("v1"), QStringLiteral("337")}}));
    m_legend->setText(legend());
    refreshGraphic();
    fitTopCard();
}

// The card's pages wrap their texts: it is as tall as its page needs at the
// width it has, so the last lines are never cut off under the next card.
void WorkholdingSetupPanel::fitTopCard()
{
    const int height = m_top->heightForWidth(m_top->width());
    if (height > 0 && height != m_top->minimumHeight())
        m_top->setMinimumHeight(height);
}

bool WorkholdingSetupPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_top && event->type() == QEvent::Resize)
        fitTopCard();
    return QWidget::eventFilter(watched, event);
}

QString WorkholdingSetupPanel::advisorStatus() const
{
    const setup::ChuckSize& size = setup::kChuckSizes[static_cast<std::size_t>(m_draft.chuckSizeIndex)];
    return size.fits(m_draft.chuckWorkDiameter)
               ? QStringLiteral("✓ ")
                     + text("lathe.ck_chuckFits", {{QStringLiteral("name"), QString::fromUtf8(size.name)}})
               : QStringLiteral("⚠ ") + text("lathe.ck_partOutOfRange");
}

QWidget* WorkholdingSetupPanel::buildGraphic()
{
    auto* graphic = new QWidget(m_top);
    auto* graphicColumn = new QVBoxLayout(graphic);
    // With a sub-spindle the tab can be marked for either channel; the
    // drawing and the legend stay the main spindle's.
    m_graphicChannel = chips(
        graphic, {QStringLiteral("CH1"), QStringLiteral("CH2")}, 0,
        [this](int i) {
            m_draft.graphicTabChannel2 = i == 1;
            refreshGraphic();
        },
        QStringLiteral("graphicChannel"));
    m_graphicChannel->setLayoutDirection(Qt::LeftToRight);
    // The chosen channel reads as chosen in both themes: green, as the
    // channel marks of the work-offset tab.
    m_graphicChannel->setStyleSheet(
        QStringLiteral("QPushButton:checked { border: 2px solid #2ecc71; border-radius: 4px;"
                       " background: #d5f5e3; color: #145a32; font-weight: bold; }"));
    for (QPushButton* b : m_graphicChannel->findChildren<QPushButton*>())
        b->setMinimumWidth(72);
    graphicColumn->addWidget(m_graphicChannel, 0, Qt::AlignLeft);
    graphicColumn->addWidget(new ChuckSchematicView(graphic));
    m_legend = plain(QString(), graphic);
    m_legend->setObjectName(QStringLiteral("setupLegend"));
    m_legend->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_legend->setLayoutDirection(Qt::LeftToRight);
    graphicColumn->addWidget(m_legend);
    return graphic;
}

void WorkholdingSetupPanel::refreshGraphic()
{
    m_graphicChannel->setVisible(m_draft.tailstockKindIndex == 2);
    const auto buttons = m_graphicChannel->findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        b->setChecked((b->objectName().endsWith(QLatin1Char('1'))) == m_draft.graphicTabChannel2);
}

QString WorkholdingSetupPanel::legend() const
{
    const setup::PartDraft& p = m_draft.main;
    const double l1 = m_draft.slidingHeadstock() ? m_draft.workingDistance : 125.0;
    auto row = [](const char* name, double v, const char* key) {
        return QString::fromUtf8(name) + whole(v) + QStringLiteral(" mm  (") + text(key)
               + QStringLiteral(")");
    };
    QStringList lines{row("L1 = ", l1, "lathe.chuck_labelBody"),
                      row("L2 = ", p.gripLength, "lathe.chuck_labelGrip"),
                      row("L3 = ", p.overhang, "lathe.chuck_labelOverhang"),
                      row("D  = ", p.diameter, "lathe.chuck_labelOD")};
    if (!p.solid && p.holeDiameter > 0.0)
        lines << row("D1 = ", p.holeDiameter, "lathe.chuck_labelID");
    return lines.join(QLatin1Char('\n'));
}

void WorkholdingSetupPanel::rebuildPages()
{
    m_building = true;
    const int current = std::max(0, m_bottom->currentIndex());
    while (m_bottom->count() > 0) {
        QWidget* w = m_bottom->widget(0);
        m_bottom->removeTab(0);
        // Out of the tree at once, so no lookup finds a page that is going.
        if (w != m_libraries) {
            w->setParent(nullptr);
            w->deleteLater();
        }
    }
    m_bottom->addTab(buildPiece(), text("lathe.cadcam_menuPezzo"));
    m_bottom->addTab(buildJaws(), text("lathe.ck_tabJaws"));
    QWidget* blanks = m_libraries ? m_libraries.data() : new QWidget(this);
    m_bottom->addTab(blanks, text("lathe.ck_tabForgings"));
    m_bottom->addTab(buildOptions(), text("lathe.ck_tabOptions"));
    m_bottom->addTab(buildWcs(), QStringLiteral("WCS"));
    for (int i = 0; i < m_bottom->count(); ++i)
        m_bottom->setTabToolTip(i, m_bottom->tabText(i));
    m_bottom->setCurrentIndex(current);
    restyle();
    m_apply->setText(QStringLiteral("🔧 ") + text("lathe.chuck_apply"));
    m_top->setTabText(0, text("lathe.ck_tabChuckDiam"));
    m_top->setTabText(1, text("lathe.ck_tabGraphic"));
    if (auto* title = findChild<QLabel*>(QStringLiteral("advisorTitle")))
        title->setText(text("lathe.ck_selectChuck"));
    if (QFormLayout* form = m_advisorForm) {
        if (auto* l = qobject_cast<QLabel*>(form->itemAt(0, QFormLayout::LabelRole)->widget()))
            l->setText(text("lathe.ck_workDiam"));
        if (auto* l = qobject_cast<QLabel*>(form->itemAt(1, QFormLayout::LabelRole)->widget()))
            l->setText(text("lathe.ck_recommendedChuck"));
    }
    refreshTop();
    m_building = false;
}

bool WorkholdingSetupPanel::addChannelChips(QVBoxLayout* column, QWidget* page, bool& onChannel2,
                                            const QString& name)
{
    if (m_draft.tailstockKindIndex != 2)
        return false;
    column->addWidget(chips(
        page, {text("lathe.toolTable_channel1"), text("lathe.toolTable_channel2")}, onChannel2 ? 1 : 0,
        [this, &onChannel2](int i) {
            onChannel2 = i == 1;
            rebuildPages();
        },
        name));
    return onChannel2;
}

QWidget* WorkholdingSetupPanel::buildPiece()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    const bool second
        = addChannelChips(column, page, m_draft.workpieceTabChannel2, QStringLiteral("pieceChannel"));
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    column->addLayout(form);
    setup::PartDraft& p = second ? m_draft.sub : m_draft.main;
    auto* heading = new QLabel(text("lathe.chuck_workpieceSection"), page);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    form->addRow(heading);
    form->addRow(text("lathe.chuck_workpieceLabel"),
                 chips(
                     page, {text("lathe.chuck_solid"), text("lathe.chuck_tubular")}, p.solid ? 0 : 1,
                     [this, &p](int i) {
                         p.setSolid(i == 0);
                         rebuildPages();
                     },
                     QStringLiteral("solidChoice")));

    // Each field keeps its own clamp; the legend follows every accepted value.
    auto add = [&](const char* label, double value, const char* name, std::function<double(double)> apply) {
        auto* f = mmField(page, value, name, std::move(apply), [this] { refreshTop(); });
        form->addRow(text(label), f);
        return f;
    };
    add("lathe.chuck_gripLengthLabel", p.gripLength, "gripLength", [&p](double v) {
        p.setGripLength(v);
        return p.gripLength;
    });
    add("lathe.chuck_workpieceLengthLabel", p.overhang, "overhang", [&p](double v) {
        p.setOverhang(v);
        return p.overhang;
    });
    add("lathe.chuck_workpieceDiameterLabel", p.diameter, "diameter", [&p](double v) {
        p.setDiameter(v);
        return p.diameter;
    });
    auto* hole = add("lathe.chuck_holeDiameterLabel", p.holeDiameter, "holeDiameter", [&p](double v) {
        p.setHoleDiameter(v);
        return p.holeDiameter;
    });
    hole->setEnabled(!p.solid);
    if (p.internalGripApplies())
        form->addRow(text("lathe.ck_gripType"),
                     chips(
                         page, {text("lathe.ck_external"), text("lathe.ck_internal")}, p.internalGrip ? 1 : 0,
                         [this, &p](int i) {
                             p.internalGrip = i == 1;
                             rebuildPages();
                         },
                         QStringLiteral("gripChoice")));
    auto* material = new QComboBox(page);
    material->setObjectName(QStringLiteral("material"));
    for (WorkpieceMaterialType m : kMaterials) {
        material->addItem(materialSwatch(m), text(materialKey(m)), static_cast<int>(m));
        if (m == p.material)
            material->setCurrentIndex(material->count() - 1);
    }
    connect(material, &QComboBox::activated, this, [&p, material](int i) {
        p.material = static_cast<WorkpieceMaterialType>(material->itemData(i).toInt());
    });
    form->addRow(text("lathe.chuck_material"), material);

    // One above the other: side by side they are wider than the side column in some languages.
    auto* buttons = new QVBoxLayout;
    auto* mount = new QPushButton(QStringLiteral("⊕ ") + text("lathe.ck_addPart"), page);
    mount->setObjectName(QStringLiteral("addPart"));
    mount->setEnabled(p.diameter > 0.0);
    auto* remove = new QPushButton(QStringLiteral("⊖ ") + text("lathe.ck_removePart"), page);
    remove->setObjectName(QStringLiteral("removePart"));
    remove->setEnabled(second ? setup::subSpindleHasPart(m_state) : m_draft.mountedDiameter > 0.0);
    auto style = [](QPushButton* b, const char* colour) {
        b->setStyleSheet(
            QStringLiteral("QPushButton:enabled { background: %1; color: white; font-weight: bold; "
                           "padding: 6px; border-radius: 6px; }"
                           " QPushButton:disabled { padding: 6px; border-radius: 6px; }")
                .arg(QString::fromLatin1(colour)));
    };
    style(mount, "#27ae60");
    style(remove, "#c0392b");
    connect(mount, &QPushButton::clicked, this, [this, second] {
        if (!second) {
            apply();
            return;
        }
        setup::addPartToSubSpindle(m_draft, m_state);
        call(m_hooks.chuck2GripDiameterChanged, m_draft.gripDiameter2);
        call(m_hooks.workpieceZOffset2Changed, m_draft.partZ2);
        rebuildPages();
    });
    connect(remove, &QPushButton::clicked, this, [this, second] {
        setup::removePart(m_draft, m_state, second ? 2 : 1);
        if (!second && m_hooks.workpieceRemoved)
            m_hooks.workpieceRemoved();
        rebuildPages();
    });
    buttons->addWidget(mount);
    buttons->addWidget(remove);
    column->addLayout(buttons);
    addMountedRows(page, column, second);
    column->addStretch(1);
    return page;
}

void WorkholdingSetupPanel::addMountedRows(QWidget* page, QVBoxLayout* column, bool subSpindle)
{
    const int channel = subSpindle ? 2 : 1;
    core::Scheduler& clock = m_state.scheduler();
    if (const std::optional<double> stored = setup::storedGrip(m_draft, m_state, channel)) {
        auto* box = new QFrame(page);
        box->setObjectName(QStringLiteral("storedGripNotice"));
        box->setStyleSheet(QStringLiteral("QFrame#storedGripNotice { border: 1px solid #4A9EFF; "
                                          "border-radius: 8px; background: rgba(74,158,255,0.12); }"));
        auto* row = new QHBoxLayout(box);
        auto* notice = plain(QStringLiteral("ⓘ ")
                                 + text(subSpindle ? "lathe.ck_gripStoredM69" : "lathe.ck_gripStoredNext",
                                        {{QStringLiteral("v1"), whole(*stored)}}),
                             box);
        notice->setObjectName(QStringLiteral("storedGripText"));
        auto* reset = new QPushButton(text("lathe.ck_reset"), box);
        reset->setObjectName(QStringLiteral("resetStoredGrip"));
        connect(reset, &QPushButton::clicked, this, [this, channel] {
            setup::resetStoredGrip(m_draft, m_state, channel);
            if (channel == 1 && m_hooks.clearGripMemory)
                m_hooks.clearGripMemory();
            rebuildPages();
        });
        row->addWidget(notice, 1);
        row->addWidget(reset);
        column->addWidget(box);
        return;
    }
    if (subSpindle) {
        if (!setup::subSpindleHasPart(m_state))
            return;
    } else if (m_state.workholding().softJawBoringActive()) {
        column->addWidget(buildRingGrip(page));
        return;
    } else if (m_draft.mountedDiameter <= 0.0) {
        return;
    }
    // The rows act on the machine at once and keep their own value, so a
    // held button steps on without the page being rebuilt.
    auto* grip = new GripDiameterRow(
        clock, subSpindle ? m_draft.gripDiameter2 : m_draft.gripDiameter1,
        [this, channel](double v) {
            setup::setGripDiameter(m_draft, m_state, channel, v);
            call(channel == 2 ? m_hooks.chuck2GripDiameterChanged : m_hooks.gripDiameterChanged, v);
        },
        page);
    grip->setObjectName(subSpindle ? QStringLiteral("gripDiameter2") : QStringLiteral("gripDiameter1"));
    column->addWidget(grip);
    auto* z = new ValueStepperRow(
        clock, text("lathe.ck_posZ"), subSpindle ? m_draft.partZ2 : m_draft.partZ1,
        setup::WorkholdingDraft::kPartZMin, setup::WorkholdingDraft::kPartZMax,
        [this, channel](double v) {
            setup::setPartZ(m_draft, m_state, channel, v);
            call(channel == 2 ? m_hooks.workpieceZOffset2Changed : m_hooks.workpieceZOffsetChanged, v);
        },
        page);
    z->setObjectName(subSpindle ? QStringLiteral("partZ2") : QStringLiteral("partZ1"));
    column->addWidget(z);
}

QWidget* WorkholdingSetupPanel::buildRingGrip(QWidget* page)
{
    auto* box = new QWidget(page);
    box->setObjectName(QStringLiteral("ringGrip"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    core::Scheduler& clock = m_state.scheduler();
    setup::JawsDraft& j = m_draft.jaws;
    QPointer<QPushButton> save = new QPushButton(box);
    auto label = [this] {
        return QStringLiteral("💾 ")
               + text("lathe.ck_saveGrip", {{QStringLiteral("v1"), whole(m_draft.jaws.ringGripDiameter)}});
    };
    auto* grip = new ValueStepperRow(
        clock, text("lathe.ck_gripDiam"), j.ringGripDiameter, setup::JawsDraft::kRingGripMin,
        setup::JawsDraft::kRingGripMax,
        [this, save, label](double v) {
            m_draft.jaws.setRingGripDiameter(v);
            call(m_hooks.gripDiameterChanged, m_draft.jaws.ringGripDiameter);
            if (save)
                save->setText(label());
        },
        box);
    grip->setObjectName(QStringLiteral("ringGripDiameter"));
    column->addWidget(grip);
    auto* z = new ValueStepperRow(
        clock, text("lathe.ck_posZ"), j.ringZ, 0.0, 150.0,
        [this](double v) {
            m_draft.jaws.setRingZ(v);
            call(m_hooks.workpieceZOffsetChanged, m_draft.jaws.ringZ);
        },
        box);
    z->setObjectName(QStringLiteral("ringZRow"));
    column->addWidget(z);
    save->setObjectName(QStringLiteral("saveGrip"));
    save->setText(label());
    save->setStyleSheet(QStringLiteral("QPushButton { background: #2ecc71; color: black; font-weight: bold; "
                                       "padding: 8px; border-radius: 6px; }"));
    connect(save, &QPushButton::clicked, this, [this] {
        setup::saveGripAsSoftJaws(m_draft, m_state);
        if (m_hooks.savePreset)
            m_hooks.savePreset(m_draft.jaws.ringInternal ? JawBoreMode::internal : JawBoreMode::external,
                               m_state.workholding().jawConfiguration(), m_draft.jaws.ringGripDiameter);
        rebuildPages();
    });
    column->addWidget(save);
    return box;
}

QWidget* WorkholdingSetupPanel::buildJaws()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(12, 8, 12, 8);
    const bool second = addChannelChips(column, page, m_draft.jawsTabChannel2, QStringLiteral("jawsChannel"));
    column->addWidget(second ? buildSubJaws(page) : buildMainJaws(page));
    column->addStretch(1);
    return page;
}

namespace {

QLabel* sectionTitle(const QString& s, QWidget* parent)
{
    auto* title = new QLabel(s, parent);
    title->setObjectName(QStringLiteral("jawsSectionTitle"));
    QFont f = title->font();
    f.setPointSizeF(13);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    title->setFont(f);
    return title;
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// The kits' and collets' pictures are assets; without one the page shows
// the chuck face gripping the part, with the entry's name.
CarouselPages::Fallback faceFallback(const setup::ChuckSize& size, double diameter, QStringList badges)
{
    return [size, diameter, badges](QPainter& p, const QRectF& page, int i) {
        const double side = std::min(page.width(), page.height());
        p.translate(page.center().x() - side / 2.0, page.top());
        ChuckFacePainter(size.nominalDiameter, diameter, size.min, size.max).paint(p, QSizeF(side, side));
        if (i < 0 || i >= badges.size())
            return;
        // Which entry the page stands for, as the pictures would show.
        const QRectF badge(0.0, 6.0, 44.0, 22.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4a, 0x9e, 0xff));
        p.drawRoundedRect(badge, 11.0, 11.0);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setBold(true);
        p.setFont(f);
        p.drawText(badge, Qt::AlignCenter, badges[i]);
    };
}

std::vector<JawKitSelector::Entry> kitEntries(const LatheText& lt)
{
    std::vector<JawKitSelector::Entry> entries;
    for (const setup::JawKitEntry& k : setup::jawKitCatalogue(lt))
        entries.push_back({QString::fromStdString(k.title), QString::fromStdString(k.subtitle),
                           QString::fromStdString(setup::jawKitPicture(k.kitNumber()))});
    return entries;
}

}  // namespace

QWidget* WorkholdingSetupPanel::buildMainJaws(QWidget* page)
{
    auto* section = new QWidget(page);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    setup::JawsDraft& j = m_draft.jaws;
    const LatheText lt = catalogueText();
    column->addWidget(
        sectionTitle(text(j.colletMode ? "lathe.ck_erColletsCaps" : "lathe.ck_chuckJawsCaps"), section));
    column->addWidget(divider(section));

    // The mode switch: collets first, then jaws; the current one has no action.
    auto* modes = new QHBoxLayout;
    modes->setSpacing(0);
    for (const bool collets : {true, false}) {
        const bool current = j.colletMode == collets;
        auto* b = new QPushButton((current ? QStringLiteral("✓ ") : QString())
                                      + text(collets ? "lathe.ck_erCollets" : "lathe.ck_tabJaws"),
                                  section);
        b->setObjectName(collets ? QStringLiteral("jawMode0") : QStringLiteral("jawMode1"));
        b->setStyleSheet(current ? QStringLiteral("QPushButton { background: #4A9EFF; color: white; "
                                                  "font-weight: bold; padding: 6px; border: none; }")
                                 : QStringLiteral("QPushButton { background: rgba(74,158,255,0.12); "
                                                  "color: #4A9EFF; padding: 6px; border: none; }"));
        if (!current)
            connect(b, &QPushButton::clicked, this, [this, collets] {
                m_draft.jaws.colletMode = collets;
                rebuildPages();
            });
        modes->addWidget(b, 1);
    }
    column->addLayout(modes);

    std::vector<JawKitSelector::Entry> entries;
    QStringList names;
    if (j.colletMode) {
        for (const setup::ColletEntry& c : setup::colletCatalogue(lt))
            entries.push_back({QString::fromStdString(c.name), QString::fromStdString(c.range),
                               QString::fromStdString(setup::colletPicture(c.capacity))});
    } else {
        entries = kitEntries(lt);
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        names << (j.colletMode ? QStringLiteral("ER%1").arg(setup::colletCatalogue(lt)[i].capacity)
                               : QString::number(i + 1));
    const int applied = j.appliedColletMode == j.colletMode
                            ? (j.colletMode ? j.appliedColletPosition : j.appliedJawKitPosition)
                            : -1;
    const setup::ChuckSize& size = setup::kChuckSizes[static_cast<std::size_t>(m_draft.chuckSizeIndex)];
    auto* selector = new JawKitSelector(m_state.scheduler(), std::move(entries), j.position(), applied,
                                        kEaseInOut, JawKitSelector::Follow::chevronSetsPosition,
                                        faceFallback(size, m_draft.main.diameter, names), section);
    selector->setObjectName(QStringLiteral("jawSelector"));
    selector->onPositionChanged = [this](int p) { m_draft.jaws.position() = p; };
    selector->onApply = [this] {
        setup::applyJaws(m_draft, m_state);
        // A collet is no holding of the machine: the page keeps the jaws it shows.
        if (!m_draft.jaws.colletMode)
            call(m_hooks.jawKitChanged, std::clamp(m_draft.jaws.jawKitPosition, 0, 5) + 1);
        rebuildPages();
    };
    column->addWidget(selector);
    column->addWidget(divider(section));

    if (m_state.workholding().softJawBoringActive()) {
        column->addWidget(buildRingGrip(section));
        column->addWidget(divider(section));
    }

    const JawConfiguration& c = m_state.workholding().jawConfiguration();
    if (c.type == JawType::soft && c.boredDiameterMM > 0.0) {
        auto* row = new QHBoxLayout;
        auto* bored = plain(QStringLiteral("✓ ")
                                + text("lathe.ck_softJawsBored",
                                       {{QStringLiteral("v1"),
                                         QString::fromStdString(core::formatFixed(c.boredDiameterMM, 2))},
                                        {QStringLiteral("mode"), text(c.boreMode == JawBoreMode::internal
                                                                          ? "lathe.ck_internalGripLower"
                                                                          : "lathe.ck_externalGripLower")}}),
                            section);
        bored->setObjectName(QStringLiteral("softJawsBored"));
        bored->setStyleSheet(QStringLiteral("color: #2ecc71;"));
        auto* remove = new QPushButton(QStringLiteral("✕"), section);
        remove->setObjectName(QStringLiteral("removeSoftJaws"));
        remove->setFlat(true);
        connect(remove, &QPushButton::clicked, this, [this] {
            m_state.mounting.setJawConfiguration(JawConfiguration{});
            rebuildPages();
        });
        row->addWidget(bored, 1);
        row->addWidget(remove);
        column->addLayout(row);
    }

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->addRow(text("lathe.ck_jawType"),
                 chips(
                     section, {text("lathe.ck_hardJaws"), text("lathe.ck_softJaws")},
                     j.jawType == JawType::soft ? 1 : 0,
                     [this](int i) {
                         m_draft.jaws.jawType = i == 1 ? JawType::soft : JawType::standard;
                         rebuildPages();
                     },
                     QStringLiteral("jawType")));
    column->addLayout(form);
    if (j.jawType == JawType::soft)
        addSoftJawBlock(section, column);
    addPresets(section, column);
    return section;
}

void WorkholdingSetupPanel::addSoftJawBlock(QWidget* section, QVBoxLayout* column)
{
    setup::JawsDraft& j = m_draft.jaws;
    const bool ringMounted = m_state.workholding().softJawBoringActive();
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    column->addLayout(form);
    form->addRow(text("lathe.ck_ringType"),
                 chips(
                     section, {text("lathe.ck_external"), text("lathe.ck_internal")}, j.ringInternal ? 1 : 0,
                     [this](int i) {
                         m_draft.jaws.ringInternal = i == 1;
                         rebuildPages();
                     },
                     QStringLiteral("ringType")));
    // A new outer diameter may move the inner one: the page shows both again.
    form->addRow(text("lathe.ck_ringOd"), mmField(section, j.ring.outerDiameter, "ringOd", [this](double v) {
                     m_draft.jaws.ring.setOuterDiameter(v);
                     QMetaObject::invokeMethod(
                         this, [this] { rebuildPages(); }, Qt::QueuedConnection);
                     return m_draft.jaws.ring.outerDiameter;
                 }));
    form->addRow(text("lathe.ck_ringId"), mmField(section, j.ring.innerDiameter, "ringId", [this](double v) {
                     m_draft.jaws.ring.setInnerDiameter(v);
                     return m_draft.jaws.ring.innerDiameter;
                 }));
    form->addRow(text("lathe.ck_ringLength"), mmField(section, j.ringLength, "ringLength", [this](double v) {
                     m_draft.jaws.setRingLength(v);
                     return m_draft.jaws.ringLength;
                 }));
    form->addRow(text("lathe.ck_distFromChuck"), mmField(section, j.ringZ, "ringZ", [this](double v) {
                     m_draft.jaws.setRingZ(v);
                     return m_draft.jaws.ringZ;
                 }));
    // The bore as a diameter or a radius, with the box that flips it.
    auto* bore = new QWidget(section);
    auto* boreRow = new QHBoxLayout(bore);
    boreRow->setContentsMargins(0, 0, 0, 0);
    auto* field = mmField(bore, j.boreShown(), "boreDiameter", [this](double v) {
        m_draft.jaws.setBoreShown(v);
        return m_draft.jaws.boreShown();
    });
    field->setUnit(j.boreShownAsRadius ? QStringLiteral("R mm") : QStringLiteral("Ø mm"));
    auto* flip = new QPushButton(j.boreShownAsRadius ? QStringLiteral("R") : QStringLiteral("Ø"), bore);
    flip->setObjectName(QStringLiteral("boreAsRadius"));
    flip->setFixedSize(32, 28);
    flip->setStyleSheet(
        j.boreShownAsRadius
            ? QStringLiteral("QPushButton { color: #5dade2; font-weight: bold; "
                             "background: rgba(93,173,226,0.18); border-radius: 6px; }")
            : QStringLiteral(
                "QPushButton { border: 1px solid #4A9EFF; color: #4A9EFF; border-radius: 6px; }"));
    connect(flip, &QPushButton::clicked, this, [this] {
        m_draft.jaws.boreShownAsRadius = !m_draft.jaws.boreShownAsRadius;
        rebuildPages();
    });
    boreRow->addWidget(field);
    boreRow->addWidget(flip);
    boreRow->addStretch(1);
    form->addRow(text(j.ringInternal ? "lathe.ck_diamToTurn" : "lathe.ck_diamToBore"), bore);
    auto* hint = plain(text(j.ringInternal ? "lathe.ck_internalHint" : "lathe.ck_externalHint"), section);
    hint->setObjectName(QStringLiteral("setupSecondary"));
    column->addWidget(hint);
    if (!ringMounted) {
        auto* save = new QPushButton(
            QStringLiteral("💾 ")
                + text("lathe.ck_saveJaws", {{QStringLiteral("v1"),
                                              QString::fromStdString(core::formatFixed(j.boreDiameter, 2))}}),
            section);
        save->setObjectName(QStringLiteral("saveJaws"));
        save->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid #2ecc71; color: #2ecc71; padding: 6px; "
                           "border-radius: 6px; }"));
        connect(save, &QPushButton::clicked, this, [this] {
            setup::saveSoftJaws(m_draft, m_state);
            rebuildPages();
        });
        column->addWidget(save);
        auto* preset = new QPushButton(QStringLiteral("🔖 ") + text("lathe.ck_saveAsPreset"), section);
        preset->setObjectName(QStringLiteral("saveAsPreset"));
        preset->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #5dade2; color: #5dade2; "
                                             "padding: 6px; border-radius: 6px; }"));
        connect(preset, &QPushButton::clicked, this, [this] {
            const JawConfiguration c = m_state.workholding().jawConfiguration();
            const double d = c.boredDiameterMM > 0.0 ? c.boredDiameterMM : m_draft.jaws.boreDiameter;
            if (m_hooks.savePreset)
                m_hooks.savePreset(m_draft.jaws.ringInternal ? JawBoreMode::internal : JawBoreMode::external,
                                   c, d);
            rebuildPages();
        });
        column->addWidget(preset);
    }
    column->addWidget(divider(section));
    if (!ringMounted) {
        auto* mount = new QPushButton(QStringLiteral("⚙ ") + text("lathe.ck_mountRing"), section);
        mount->setObjectName(QStringLiteral("mountRing"));
        mount->setStyleSheet(QStringLiteral("QPushButton { background: #e67e22; color: black; "
                                            "font-weight: bold; padding: 6px; border-radius: 6px; }"));
        connect(mount, &QPushButton::clicked, this, [this] {
            setup::mountRing(m_draft, m_state);
            rebuildPages();
        });
        column->addWidget(mount);
    } else {
        auto* mounted = plain(QStringLiteral("🛠 ") + text("lathe.ck_ringMounted"), section);
        mounted->setObjectName(QStringLiteral("ringMounted"));
        mounted->setStyleSheet(QStringLiteral("color: #e67e22;"));
        column->addWidget(mounted);
    }
}

void WorkholdingSetupPanel::addPresets(QWidget* section, QVBoxLayout* column)
{
    if (!m_hooks.presets)
        return;
    const std::optional<std::vector<PresetRow>> presets = m_hooks.presets();
    if (!presets || presets->empty())
        return;
    const LatheText lt = catalogueText();
    column->addWidget(divider(section));
    auto* header = new QLabel(QStringLiteral("🔖 ") + text("lathe.ck_savedJawPresets"), section);
    header->setStyleSheet(QStringLiteral("color: #5dade2; font-weight: bold; font-size: 11pt;"));
    column->addWidget(header);
    for (const PresetRow& preset : *presets) {
        auto* row = new QWidget(section);
        row->setObjectName(QStringLiteral("jawsTabPreset"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        const JawConfiguration& c = preset.configuration;
        auto* name = plain(preset.name, row);
        QFont f = name->font();
        f.setPointSizeF(12);
        f.setWeight(QFont::DemiBold);
        name->setFont(f);
        auto* detail = plain(
            QStringLiteral("Ø") + QString::fromStdString(core::formatFixed(c.boredDiameterMM, 1))
                + QStringLiteral(" mm · ")
                + text(c.boreMode == JawBoreMode::internal ? "lathe.ck_intShort" : "lathe.ck_extShort")
                + QStringLiteral(" · ")
                + QString::fromStdString(setup::jawKitAt(lt, setup::jawKitListIndex(c.jawKitIndex)).title),
            row);
        detail->setObjectName(QStringLiteral("setupSecondary"));
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        names->addWidget(name);
        names->addWidget(detail);
        h->addLayout(names, 1);
        auto* load = new QPushButton(text("common.upload"), row);
        load->setObjectName(QStringLiteral("loadPreset"));
        load->setFlat(true);
        load->setStyleSheet(QStringLiteral("color: #5dade2; font-weight: bold;"));
        connect(load, &QPushButton::clicked, this, [this, c] {
            setup::applyJawPreset(m_draft, m_state, c);
            call(m_hooks.jawKitChanged, m_draft.jaws.jawKitPosition + 1);
            rebuildPages();
        });
        auto* remove = new QPushButton(QStringLiteral("🗑"), row);
        remove->setObjectName(QStringLiteral("deleteTabPreset"));
        remove->setFlat(true);
        connect(remove, &QPushButton::clicked, this, [this, id = preset.id] {
            if (m_hooks.deletePreset)
                m_hooks.deletePreset(id);
            rebuildPages();
        });
        h->addWidget(load);
        h->addWidget(remove);
        column->addWidget(row);
    }
}

QWidget* WorkholdingSetupPanel::buildSubJaws(QWidget* page)
{
    auto* section = new QWidget(page);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    setup::JawsDraft& j = m_draft.jaws;
    column->addWidget(sectionTitle(text("lathe.ck_subJaws"), section));
    column->addWidget(divider(section));
    std::vector<JawKitSelector::Entry> entries = kitEntries(catalogueText());
    QStringList names;
    for (std::size_t i = 0; i < entries.size(); ++i)
        names << QString::number(i + 1);
    const setup::ChuckSize& size = setup::kChuckSizes[static_cast<std::size_t>(m_draft.chuckSizeIndex)];
    auto* selector = new JawKitSelector(
        m_state.scheduler(), std::move(entries), j.subJawKitPosition, j.appliedSubJawKitPosition, kEaseOut,
        JawKitSelector::Follow::pageSetsPosition, faceFallback(size, m_draft.sub.diameter, names), section);
    selector->setObjectName(QStringLiteral("subJawSelector"));
    selector->onPositionChanged = [this](int p) { m_draft.jaws.subJawKitPosition = std::clamp(p, 0, 5); };
    selector->onApply = [this] {
        setup::applySubJaws(m_draft, m_state);
        call(m_hooks.jawKit2Changed, m_draft.jaws.appliedSubJawKitPosition + 1);
        rebuildPages();
    };
    column->addWidget(selector);
    return section;
}

QWidget* WorkholdingSetupPanel::buildOptions()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    const bool sliding = m_draft.slidingHeadstock();
    auto* title = new QLabel(text(sliding ? "lathe.chuck_subSpindle" : "lathe.chuck_tailstock"), page);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(title);
    QStringList labels{text("lathe.chuck_none")};
    if (!sliding)
        labels << text("lathe.chuck_tailstockOnly");
    labels << text("lathe.chuck_subSpindle");
    const int kind = m_draft.tailstockKindIndex;
    column->addWidget(chips(
        page, labels, sliding ? (kind == 2 ? 1 : 0) : kind,
        [this](int i) {
            m_draft.chooseTailstockOption(i);
            rebuildPages();
        },
        QStringLiteral("tailstockChoice")));
    auto* picture
        = new FittedPicture(kind == 2   ? QStringLiteral("assets/tornio_images/opt_contromandrino.png")
                            : kind == 1 ? QStringLiteral("assets/tornio_images/opt_contropunta.png")
                                        : QStringLiteral("assets/tornio_images/opt_nessuno.png"),
                            page);
    picture->setObjectName(QStringLiteral("optionPicture"));
    picture->setFixedHeight(200);
    column->addWidget(picture);
    if (kind != 0) {
        auto* form = new QFormLayout;
        auto* stroke = mmField(page, m_draft.tailstockStroke, "tailstockStroke", [this](double v) {
            m_draft.setTailstockStroke(v);
            return m_draft.tailstockStroke;
        });
        form->addRow(text("lathe.chuck_maxStroke"), stroke);
        column->addLayout(form);
    }
    m_steadyWarning = nullptr;
    if (kind == 1) {
        auto* header = new QLabel(text("lathe.ck_steadyRest"), page);
        header->setStyleSheet(QStringLiteral("font-weight: bold; letter-spacing: 1.2px;"));
        column->addWidget(header);
        auto* on = new QCheckBox(text("lathe.ck_enabled"), page);
        on->setObjectName(QStringLiteral("steadyRest"));
        on->setChecked(m_draft.steadyRestEnabled);
        connect(on, &QCheckBox::toggled, this, [this](bool checked) {
            m_draft.steadyRestEnabled = checked;
            rebuildPages();
        });
        column->addWidget(on);
        if (m_draft.steadyRestEnabled) {
            auto* form = new QFormLayout;
            m_steadyWarning = plain(QString(), page);
            m_steadyWarning->setObjectName(QStringLiteral("steadyRestWarning"));
            m_steadyWarning->setStyleSheet(
                QStringLiteral("color: #f1c40f; border: 1px solid #f1c40f; "
                               "background: rgba(241,196,15,0.15); border-radius: 8px; "
                               "padding: 6px;"));
            auto refresh = [this] {
                if (!m_steadyWarning)
                    return;
                m_steadyWarning->setVisible(m_draft.steadyRestTooSmall());
                m_steadyWarning->setText(
                    QStringLiteral("⚠ ")
                    + text("lathe.ck_steadyRestTooBig",
                           {{QStringLiteral("v1"),
                             QString::fromStdString(core::formatFixed(m_draft.main.diameter, 1))},
                            {QStringLiteral("v2"),
                             QString::fromStdString(core::formatFixed(m_draft.steadyRestMaxDiameter, 1))}}));
            };
            auto* max = mmField(
                page, m_draft.steadyRestMaxDiameter, "steadyRestMax",
                [this](double v) {
                    m_draft.setSteadyRestMaxDiameter(v);
                    return m_draft.steadyRestMaxDiameter;
                },
                refresh);
            form->addRow(text("lathe.ck_maxClampDiam"), max);
            column->addLayout(form);
            column->addWidget(m_steadyWarning);
            refresh();
        }
    }
    column->addStretch(1);
    return page;
}

QWidget* WorkholdingSetupPanel::buildWcs()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(12, 12, 12, 12);
    const bool sub = m_draft.tailstockKindIndex == 2;
    addChannelChips(column, page, m_draft.wcsTabChannel2, QStringLiteral("wcsChannel"));
    auto* title = new QLabel(text("lathe.x_menu_workOffset"), page);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13pt;"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* list = new QLabel(QStringLiteral("G54 · G55 · G56 · G57 · G58 · G59"), page);
    list->setObjectName(QStringLiteral("setupSecondary"));
    list->setAlignment(Qt::AlignHCenter);
    column->addWidget(list);
    auto* row = new QHBoxLayout;
    if (sub) {
        auto* channel
            = new QLabel(m_draft.wcsTabChannel2 ? QStringLiteral("CH2") : QStringLiteral("CH1"), page);
        channel->setStyleSheet(m_draft.wcsTabChannel2 ? QStringLiteral("font-weight: bold; color: #5dade2;")
                                                      : QStringLiteral("font-weight: bold; color: #2ecc71;"));
        row->addWidget(channel);
    }
    auto* offsets = new QComboBox(page);
    offsets->setObjectName(QStringLiteral("wcsChoice"));
    for (const char* name : kOffsetNames)
        offsets->addItem(QString::fromLatin1(name));
    offsets->setCurrentText(QString::fromStdString(m_draft.wcsShown()));
    connect(offsets, &QComboBox::activated, this, [this, offsets](int i) {
        setup::chooseWorkOffset(m_draft, m_state, offsets->itemText(i).toStdString());
    });
    row->addWidget(offsets, 1);
    column->addLayout(row);
    auto* open = new QPushButton(QStringLiteral("▦ ") + text("lathe.ck_openWorkOffsets"), page);
    open->setObjectName(QStringLiteral("openWorkOffsets"));
    connect(open, &QPushButton::clicked, this, [this] {
        if (m_hooks.openWorkOffsets)
            m_hooks.openWorkOffsets();
    });
    column->addWidget(open);
    column->addStretch(1);
    return page;
}

void WorkholdingSetupPanel::reopen()
{
    m_draft = {};
    m_blank.reset();
    setup::takeOver(m_draft, m_state);
    m_draft.setChuckWorkDiameter(m_draft.main.diameter);
    rebuildPages();
}

void WorkholdingSetupPanel::showTab(Tab tab) { m_bottom->setCurrentIndex(static_cast<int>(tab)); }

void WorkholdingSetupPanel::setSelectedBlank(const std::optional<setup::BlankMeasures>& blank,
                                             const std::string& id)
{
    if (!blank) {
        m_draft.deselectBlank();
        m_blank.reset();
    } else {
        m_draft.selectBlank(id, blank->radius, blank->length);
        m_blank = m_draft.selectedBlankId ? blank : std::nullopt;
    }
    rebuildPages();
}

bool WorkholdingSetupPanel::apply()
{
    if (const std::optional<setup::OffsetDiscard> lost = setup::equipDiscards(m_draft, m_state)) {
        const QString name = QString::fromStdString(lost->offsetName);
        QPointer<WorkholdingSetupPanel> self = this;
        const bool go = m_hooks.confirm(
            this, text("lathe.ck_discardOffsetTitle", {{QStringLiteral("offset"), name}}),
            text("lathe.ck_discardOffsetMessage",
                 {{QStringLiteral("offset"), name},
                  {QStringLiteral("x"), QString::fromStdString(core::formatFixed(lost->x, 3))},
                  {QStringLiteral("y"), QString::fromStdString(core::formatFixed(lost->y, 3))}}),
            text("lathe.ck_discardOffsetConfirm"));
        if (!self || !go)
            return false;
    }
    setup::equip(m_draft, m_state, m_blank);
    if (m_hooks.toast)
        m_hooks.toast(summary());
    rebuildPages();
    return true;
}

QString WorkholdingSetupPanel::summary() const
{
    const setup::PartDraft& p = m_draft.main;
    QStringList lines{text("lathe.ck_equipmentLoaded",
                           {{QStringLiteral("type"), text(machineTypeKey(m_draft.machineTypeIndex))}})};
    if (m_blank)
        lines << text(
            "lathe.ck_forgingSummary",
            {{QStringLiteral("name"), QString::fromStdString(m_blank->name)},
             {QStringLiteral("v1"), QString::fromStdString(core::formatFixed(2.0 * m_blank->radius, 1))},
             {QStringLiteral("v2"), QString::fromStdString(core::formatFixed(m_blank->length, 1))}});
    else
        lines << text("lathe.chuck_workpieceLabel") + QLatin1Char(' ')
                     + text(p.solid ? "lathe.chuck_solid" : "lathe.chuck_tubular") + QStringLiteral(" Ø")
                     + QString::fromStdString(core::formatDouble(p.diameter)) + QStringLiteral(" x ")
                     + QString::fromStdString(core::formatDouble(p.totalLength())) + QStringLiteral(" mm (")
                     + text(materialKey(p.material)) + QStringLiteral(")");
    lines << QStringLiteral("Offset: ") + QString::fromStdString(m_draft.wcs1);
    if (m_draft.tailstockKindIndex != 0)
        lines << text(m_draft.tailstockKindIndex == 2 ? "lathe.chuck_subSpindle"
                                                      : "lathe.chuck_tailstockOnly")
                         .toUpper()
                     + QStringLiteral(": ") + text("lathe.chuck_stroke").toLower() + QLatin1Char(' ')
                     + whole(m_draft.tailstockStroke) + QStringLiteral(" mm");
    return lines.join(QLatin1Char('\n'));
}

void WorkholdingSetupPanel::restyle()
{
    const bool dark = ui::isDarkView(this);
    const ui::ThemeColors& colours = ui::themeColors(dark);
    const ui::AppPalette palette = ui::paletteOf(this);
    // While a ring is mounted in the soft jaws the set-up card says so.
    const bool ring = m_state.workholding().softJawBoringActive();
    setStyleSheet(
        QStringLiteral("QTabWidget::pane { background: %1; border: 1px solid %2; border-radius: 8px; }"
                       " QTabWidget#setupTabs::pane { border: %4; }"
                       // Tight tabs: five names share a narrow side column.
                       " QTabWidget#setupTabs QTabBar::tab { padding: 5px 7px; }"
                       " QLabel, QCheckBox { color: %3; }")
            .arg(colours.cardBackground.name(), colours.cardBorder.name(), colours.onSurface.name(),
                 ring ? QStringLiteral("2px solid #e67e22")
                      : QStringLiteral("1px solid ") + colours.cardBorder.name()));
    const QString secondary = QColor::fromRgba(palette.textSecondary()).name();
    for (auto* l : findChildren<QLabel*>(QStringLiteral("setupSecondary")))
        l->setStyleSheet(QStringLiteral("color: %1;").arg(secondary));
}

void WorkholdingSetupPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (!m_bottom)
        return;
    if (event->type() == QEvent::LanguageChange)
        rebuildPages();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        QMetaObject::invokeMethod(
            this, [this] { restyle(); }, Qt::QueuedConnection);
}

}  // namespace dorvilex::lathe::setup_screens
