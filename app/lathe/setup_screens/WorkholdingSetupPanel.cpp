#include "app/lathe/setup_screens/WorkholdingSetupPanel.h"

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/setup/WorkholdingData.h"
#include "app/lathe/setup_screens/ChuckFacePainter.h"
#include "app/lathe/setup_screens/ChuckSchematicPainter.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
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
    WorkpieceMaterialType::steel,    WorkpieceMaterialType::aluminum, WorkpieceMaterialType::brass,
    WorkpieceMaterialType::copper,   WorkpieceMaterialType::titanium, WorkpieceMaterialType::stainless,
    WorkpieceMaterialType::castIron, WorkpieceMaterialType::bronze,   WorkpieceMaterialType::plastic,
};

const char* materialKey(WorkpieceMaterialType m)
{
    switch (m) {
    case WorkpieceMaterialType::aluminum:
        return "lathe.material_aluminum";
    case WorkpieceMaterialType::brass:
        return "lathe.material_brass";
    case WorkpieceMaterialType::copper:
        return "lathe.material_copper";
    case WorkpieceMaterialType::titanium:
        return "lathe.material_titanium";
    case WorkpieceMaterialType::stainless:
        return "lathe.material_stainlessSteel";
    case WorkpieceMaterialType::castIron:
        return "lathe.material_castIron";
    case WorkpieceMaterialType::bronze:
        return "lathe.material_bronze";
    case WorkpieceMaterialType::plastic:
        return "lathe.material_plastic";
    default:
        return "lathe.material_steel";
    }
}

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
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* b = new QPushButton(labels[i], row);
        b->setCheckable(true);
        b->setChecked(i == selected);
        b->setObjectName(objectName + QString::number(i));
        QObject::connect(b, &QPushButton::clicked, row, [onTap, i] { onTap(i); });
        h->addWidget(b);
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
    m_column->addWidget(m_top);

    m_bottom = new QTabWidget(this);
    m_bottom->setObjectName(QStringLiteral("setupTabs"));
    m_column->addWidget(m_bottom, 1);
    connect(m_bottom, &QTabWidget::currentChanged, this, [this] {
        if (!m_building)
            rebuildPages();
    });
    rebuildPages();
}

QWidget* WorkholdingSetupPanel::buildAdvisor()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    m_picture = new ChuckPictureView(page);
    m_picture->setFixedSize(120, 120);
    form->addRow(m_picture);
    form->setAlignment(m_picture, Qt::AlignHCenter);
    auto* title = new QLabel(page);
    title->setObjectName(QStringLiteral("advisorTitle"));
    form->addRow(title);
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
    form->addRow(m_gripRange);
    m_status = plain(QString(), page);
    m_status->setObjectName(QStringLiteral("advisorStatus"));
    form->addRow(m_status);
    m_overtravel = plain(QString(), page);
    m_overtravel->setObjectName(QStringLiteral("overtravelNotice"));
    form->addRow(m_overtravel);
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
    m_bottom->setCurrentIndex(current);
    restyle();
    m_apply->setText(QStringLiteral("🔧 ") + text("lathe.chuck_apply"));
    m_top->setTabText(0, text("lathe.ck_tabChuckDiam"));
    m_top->setTabText(1, text("lathe.ck_tabGraphic"));
    if (auto* title = findChild<QLabel*>(QStringLiteral("advisorTitle")))
        title->setText(text("lathe.ck_selectChuck"));
    if (auto* form = qobject_cast<QFormLayout*>(m_chuckSizes->parentWidget()->layout())) {
        if (auto* l = qobject_cast<QLabel*>(form->itemAt(2, QFormLayout::LabelRole)->widget()))
            l->setText(text("lathe.ck_workDiam"));
        if (auto* l = qobject_cast<QLabel*>(form->itemAt(3, QFormLayout::LabelRole)->widget()))
            l->setText(text("lathe.ck_recommendedChuck"));
    }
    refreshTop();
    m_building = false;
}

QWidget* WorkholdingSetupPanel::buildPiece()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    setup::PartDraft& p = m_draft.main;
    auto* heading = new QLabel(text("lathe.chuck_workpieceSection"), page);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    form->addRow(heading);
    form->addRow(text("lathe.chuck_workpieceLabel"),
                 chips(
                     page, {text("lathe.chuck_solid"), text("lathe.chuck_tubular")}, p.solid ? 0 : 1,
                     [this](int i) {
                         m_draft.main.setSolid(i == 0);
                         rebuildPages();
                     },
                     QStringLiteral("solidChoice")));

    // Each field keeps its own clamp; the legend follows every accepted value.
    auto add = [&](const char* label, double value, const char* name, std::function<double(double)> apply) {
        auto* f = mmField(page, value, name, std::move(apply), [this] { refreshTop(); });
        form->addRow(text(label), f);
        return f;
    };
    add("lathe.chuck_gripLengthLabel", p.gripLength, "gripLength", [this](double v) {
        m_draft.main.setGripLength(v);
        return m_draft.main.gripLength;
    });
    add("lathe.chuck_workpieceLengthLabel", p.overhang, "overhang", [this](double v) {
        m_draft.main.setOverhang(v);
        return m_draft.main.overhang;
    });
    add("lathe.chuck_workpieceDiameterLabel", p.diameter, "diameter", [this](double v) {
        m_draft.main.setDiameter(v);
        return m_draft.main.diameter;
    });
    auto* hole = add("lathe.chuck_holeDiameterLabel", p.holeDiameter, "holeDiameter", [this](double v) {
        m_draft.main.setHoleDiameter(v);
        return m_draft.main.holeDiameter;
    });
    hole->setEnabled(!p.solid);
    if (p.internalGripApplies())
        form->addRow(text("lathe.ck_gripType"),
                     chips(
                         page, {text("lathe.ck_external"), text("lathe.ck_internal")}, p.internalGrip ? 1 : 0,
                         [this](int i) {
                             m_draft.main.internalGrip = i == 1;
                             rebuildPages();
                         },
                         QStringLiteral("gripChoice")));
    auto* material = new QComboBox(page);
    material->setObjectName(QStringLiteral("material"));
    for (WorkpieceMaterialType m : kMaterials) {
        material->addItem(text(materialKey(m)), static_cast<int>(m));
        if (m == p.material)
            material->setCurrentIndex(material->count() - 1);
    }
    connect(material, &QComboBox::activated, this, [this, material](int i) {
        m_draft.main.material = static_cast<WorkpieceMaterialType>(material->itemData(i).toInt());
    });
    form->addRow(text("lathe.chuck_material"), material);
    auto* mount = new QPushButton(text("lathe.ck_addPart"), page);
    mount->setObjectName(QStringLiteral("addPart"));
    mount->setEnabled(p.diameter > 0.0);
    connect(mount, &QPushButton::clicked, this, [this] { apply(); });
    form->addRow(mount);
    return page;
}

QWidget* WorkholdingSetupPanel::buildJaws()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    setup::JawsDraft& j = m_draft.jaws;
    const LatheText lt = catalogueText();
    column->addWidget(chips(
        page, {text("lathe.ck_chuckJawsCaps"), text("lathe.ck_erColletsCaps")}, j.colletMode ? 1 : 0,
        [this](int i) {
            m_draft.jaws.colletMode = i == 1;
            rebuildPages();
        },
        QStringLiteral("jawMode")));

    QString title, subtitle, picture;
    if (j.colletMode) {
        const std::vector<setup::ColletEntry> collets = setup::colletCatalogue(lt);
        const setup::ColletEntry& c = collets[static_cast<std::size_t>(j.colletPosition)];
        title = QString::fromStdString(c.name);
        subtitle = QString::fromStdString(c.range);
        picture = QString::fromStdString(setup::colletPicture(c.capacity));
    } else {
        const setup::JawKitEntry k = setup::jawKitAt(lt, j.jawKitPosition);
        title = QString::fromStdString(k.title);
        subtitle = QString::fromStdString(k.subtitle);
        picture = QString::fromStdString(setup::jawKitPicture(k.kitNumber()));
    }
    auto* header = new QHBoxLayout;
    auto* prev = new QPushButton(QStringLiteral("‹"), page);
    prev->setObjectName(QStringLiteral("jawPrev"));
    prev->setEnabled(j.position() > 0);
    auto* next = new QPushButton(QStringLiteral("›"), page);
    next->setObjectName(QStringLiteral("jawNext"));
    next->setEnabled(j.position() < j.count() - 1);
    for (auto [button, delta] : {std::pair{prev, -1}, std::pair{next, 1}})
        connect(button, &QPushButton::clicked, this, [this, delta = delta] {
            m_draft.jaws.step(delta);
            rebuildPages();
        });
    auto* name = plain(title + QLatin1Char('\n') + subtitle, page);
    name->setObjectName(QStringLiteral("jawTitle"));
    name->setAlignment(Qt::AlignCenter);
    header->addWidget(prev);
    header->addWidget(name, 1);
    header->addWidget(next);
    column->addLayout(header);
    auto* view = new ChuckPictureView(page);
    view->setFixedHeight(160);
    const setup::ChuckSize& size = setup::kChuckSizes[static_cast<std::size_t>(m_draft.chuckSizeIndex)];
    view->show(picture, ChuckFacePainter(size.nominalDiameter, m_draft.main.diameter, size.min, size.max));
    column->addWidget(view);

    const bool applied = j.currentApplied();
    auto* apply = new QPushButton(applied ? QStringLiteral("✓ ") + text("lathe.ck_kitSelected")
                                          : QStringLiteral("○ ") + text("lathe.ck_selectKit"),
                                  page);
    apply->setObjectName(QStringLiteral("applyJaws"));
    apply->setStyleSheet(
        applied ? QStringLiteral("border: 2px solid #2ecc71; padding: 6px; border-radius: 6px;")
                : QStringLiteral("border: 2px solid #4A9EFF; padding: 6px; border-radius: 6px;"));
    if (!applied)
        connect(apply, &QPushButton::clicked, this, [this] {
            setup::applyJaws(m_draft, m_state);
            rebuildPages();
        });
    column->addWidget(apply);

    const JawConfiguration& c = m_state.workholding().jawConfiguration();
    const bool ringMounted = m_state.workholding().softJawBoringActive();
    if (c.type == JawType::soft && c.boredDiameterMM > 0.0) {
        auto* row = new QHBoxLayout;
        auto* bored = plain(QStringLiteral("✓ ")
                                + text("lathe.ck_softJawsBored",
                                       {{QStringLiteral("v1"),
                                         QString::fromStdString(core::formatFixed(c.boredDiameterMM, 2))},
                                        {QStringLiteral("mode"), text(c.boreMode == JawBoreMode::internal
                                                                          ? "lathe.ck_internalGripLower"
                                                                          : "lathe.ck_externalGripLower")}}),
                            page);
        bored->setObjectName(QStringLiteral("softJawsBored"));
        bored->setStyleSheet(QStringLiteral("color: #2ecc71;"));
        auto* remove = new QPushButton(QStringLiteral("✕"), page);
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
    form->addRow(text("lathe.ck_jawType"), chips(
                                               page, {text("lathe.ck_hardJaws"), text("lathe.ck_softJaws")},
                                               j.jawType == JawType::soft ? 1 : 0,
                                               [this](int i) {
                                                   m_draft.jaws.jawType
                                                       = i == 1 ? JawType::soft : JawType::standard;
                                                   rebuildPages();
                                               },
                                               QStringLiteral("jawType")));
    column->addLayout(form);
    if (j.jawType == JawType::soft) {
        form->addRow(text("lathe.ck_ringType"),
                     chips(
                         page, {text("lathe.ck_external"), text("lathe.ck_internal")}, j.ringInternal ? 1 : 0,
                         [this](int i) {
                             m_draft.jaws.ringInternal = i == 1;
                             rebuildPages();
                         },
                         QStringLiteral("ringType")));
        // A new outer diameter may move the inner one: the page shows both again.
        form->addRow(text("lathe.ck_ringOd"), mmField(page, j.ring.outerDiameter, "ringOd", [this](double v) {
                         m_draft.jaws.ring.setOuterDiameter(v);
                         QMetaObject::invokeMethod(
                             this, [this] { rebuildPages(); }, Qt::QueuedConnection);
                         return m_draft.jaws.ring.outerDiameter;
                     }));
        form->addRow(text("lathe.ck_ringId"), mmField(page, j.ring.innerDiameter, "ringId", [this](double v) {
                         m_draft.jaws.ring.setInnerDiameter(v);
                         return m_draft.jaws.ring.innerDiameter;
                     }));
        form->addRow(text("lathe.ck_ringLength"), mmField(page, j.ringLength, "ringLength", [this](double v) {
                         m_draft.jaws.setRingLength(v);
                         return m_draft.jaws.ringLength;
                     }));
        form->addRow(text("lathe.ck_distFromChuck"), mmField(page, j.ringZ, "ringZ", [this](double v) {
                         m_draft.jaws.setRingZ(v);
                         return m_draft.jaws.ringZ;
                     }));
        form->addRow(text(j.ringInternal ? "lathe.ck_diamToTurn" : "lathe.ck_diamToBore"),
                     mmField(page, j.boreDiameter, "boreDiameter", [this](double v) {
                         m_draft.jaws.setBoreDiameter(v);
                         return m_draft.jaws.boreDiameter;
                     }));
        auto* hint = plain(text(j.ringInternal ? "lathe.ck_internalHint" : "lathe.ck_externalHint"), page);
        hint->setObjectName(QStringLiteral("setupSecondary"));
        column->addWidget(hint);
        if (!ringMounted) {
            auto* save = new QPushButton(
                text("lathe.ck_saveJaws",
                     {{QStringLiteral("v1"), QString::fromStdString(core::formatFixed(j.boreDiameter, 2))}}),
                page);
            save->setObjectName(QStringLiteral("saveJaws"));
            connect(save, &QPushButton::clicked, this, [this] {
                setup::saveSoftJaws(m_draft, m_state);
                rebuildPages();
            });
            column->addWidget(save);
            auto* mount = new QPushButton(QStringLiteral("⚙ ") + text("lathe.ck_mountRing"), page);
            mount->setObjectName(QStringLiteral("mountRing"));
            mount->setStyleSheet(QStringLiteral("QPushButton { background: #e67e22; color: black; "
                                                "font-weight: bold; padding: 6px; border-radius: 6px; }"));
            connect(mount, &QPushButton::clicked, this, [this] {
                setup::mountRing(m_draft, m_state);
                rebuildPages();
            });
            column->addWidget(mount);
        } else {
            auto* mounted = plain(QStringLiteral("🛠 ") + text("lathe.ck_ringMounted"), page);
            mounted->setObjectName(QStringLiteral("ringMounted"));
            mounted->setStyleSheet(QStringLiteral("color: #e67e22;"));
            column->addWidget(mounted);
        }
    }
    column->addStretch(1);
    return page;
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
    if (sub)
        column->addWidget(chips(
            page, {text("lathe.toolTable_channel1"), text("lathe.toolTable_channel2")},
            m_draft.wcsTabChannel2 ? 1 : 0,
            [this](int i) {
                m_draft.wcsTabChannel2 = i == 1;
                rebuildPages();
            },
            QStringLiteral("wcsChannel")));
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
