#include "app/controllers/screens/ControlDialogs.h"

#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dorvilex::controllers {
namespace {

constexpr ui::Argb kGreen = 0xFF4CAF50;
constexpr ui::Argb kRed = 0xFFE53935;

QString text(const char* key) { return core::tr(QString::fromLatin1(key)); }
QString upper(const std::string& s) { return QString::fromStdString(s).toUpper(); }

QLabel* plain(const QString& value, QWidget* parent = nullptr)
{
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

CatalogueDialog::CatalogueDialog(bool dark, QWidget* screen) : QFrame(nullptr), m_dark(dark), m_screen(screen)
{
    setObjectName(QStringLiteral("catalogueDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#catalogueDialog { background: %1; border-radius: 16px; }"
                                 "#catalogueDialog QLabel { color: %2; }")
                      .arg(dark ? QStringLiteral("#2b2f36") : QStringLiteral("#ffffff"),
                           dark ? QStringLiteral("#e8eaed") : QStringLiteral("#1f2933")));
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(14);
    m_titleRow = new QHBoxLayout;
    column->addLayout(m_titleRow);
    m_content = new QVBoxLayout;
    m_content->setSpacing(10);
    column->addLayout(m_content);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    column->addLayout(m_buttons);
}

void CatalogueDialog::setTitle(const QString& title, const QString& glyph, const QString& glyphColor)
{
    if (!glyph.isEmpty()) {
        auto* icon = plain(glyph, this);
        icon->setStyleSheet(QStringLiteral("font-size: 20px; color: %1;").arg(glyphColor));
        m_titleRow->addWidget(icon);
    }
    auto* label = plain(title, this);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700;"));
    m_titleRow->addWidget(label, 1);
}

QPushButton* CatalogueDialog::addButton(const QString& label, const QString& objectName, bool primary,
                                        const QString& color)
{
    auto* button = new QPushButton(label, this);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    if (primary)
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                             "border-radius: 8px; padding: 8px 18px; font-weight: 600; }")
                                  .arg(color.isEmpty() ? QStringLiteral("#1976D2") : color));
    else
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; color: %1; border: none; "
                           "padding: 8px 14px; font-weight: 600; }")
                .arg(m_dark ? QStringLiteral("#90CAF9") : QStringLiteral("#1565C0")));
    m_buttons->addWidget(button);
    return button;
}

bool CatalogueDialog::showOver(QWidget* over, const QString& routeName)
{
    auto* nav = ui::Navigator::of(over);
    if (!nav)
        return false;
    nav->pushModal(this, routeName, ui::ModalOptions{0, false, true, routeName});
    return true;
}

void CatalogueDialog::close()
{
    if (auto* nav = ui::Navigator::of(this); nav && nav->indexOfRouteHolding(this) == nav->depth() - 1)
        nav->pop();
    else
        hide();
}

AddControlDialog::AddControlDialog(controllers::CNCProviderV2& provider, codes::Brand brand,
                                   std::optional<cnc::MachineKind> machineType, bool dark, QWidget* parent)
    : CatalogueDialog(dark, parent),
      m_provider(provider),
      m_brand(std::move(brand)),
      m_type(machineType.value_or(cnc::MachineKind::lathe))
{
    setTitle(text("controls.aggiungiControlloTitolo") + QLatin1Char(' ') + upper(m_brand.name));
    content()->addWidget(plain(text("controls.nomeControllo"), this));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("controlNameField"));
    m_field->setPlaceholderText(text("controls.nomeControlloHint"));
    content()->addWidget(m_field);
    content()->addWidget(plain(text("controls.tipoMacchina"), this));
    auto* row = new QHBoxLayout;
    auto* lathe = new QRadioButton(core::tr("codes.cs_latheUpper"), this);
    auto* mill = new QRadioButton(core::tr("codes.cs_millingUpper"), this);
    lathe->setObjectName(QStringLiteral("machineLathe"));
    mill->setObjectName(QStringLiteral("machineMill"));
    (m_type == cnc::MachineKind::mill ? mill : lathe)->setChecked(true);
    connect(lathe, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_type = cnc::MachineKind::lathe;
    });
    connect(mill, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_type = cnc::MachineKind::mill;
    });
    row->addWidget(lathe);
    row->addWidget(mill);
    row->addStretch(1);
    content()->addLayout(row);
    connect(addButton(text("controls.annulla"), QStringLiteral("addCancel")), &QPushButton::clicked, this,
            &CatalogueDialog::close);
    connect(addButton(text("controls.aggiungi"), QStringLiteral("addConfirm"), true), &QPushButton::clicked,
            this, &AddControlDialog::submit);
    connect(m_field, &QLineEdit::returnPressed, this, &AddControlDialog::submit);
}

bool AddControlDialog::submit()
{
    const QString name = m_field->text().trimmed();
    if (name.isEmpty() || !m_brand.id)
        return false;
    auto added = m_provider.addCustomControl(name.toStdString(), *m_brand.id, m_type);
    if (!added) {
        ui::showTopToast(m_screen ? m_screen.data() : this, QString::fromStdString(added.error()), kRed,
                         core::MessageKind::error, core::Milliseconds(4000));
        return false;
    }
    close();
    return true;
}

EditControlDialog::EditControlDialog(controllers::CNCProviderV2& provider, codes::Control control, bool dark,
                                     QWidget* parent)
    : CatalogueDialog(dark, parent), m_provider(provider), m_control(std::move(control))
{
    setTitle(text("controls.modificaControllo"), QStringLiteral("✎"), QStringLiteral("#1976D2"));
    content()->addWidget(plain(text("controls.modificaSubtitle"), this));
    content()->addWidget(plain(text("controls.nomeControllo"), this));
    m_field = new QLineEdit(QString::fromStdString(m_control.name), this);
    m_field->setObjectName(QStringLiteral("controlNameField"));
    m_field->setPlaceholderText(text("controls.nomeControlloHint2"));
    content()->addWidget(m_field);
    auto* note = plain(QStringLiteral("ⓘ  ") + text("controls.soloCustomModificabili"), this);
    note->setStyleSheet(QStringLiteral("background: #E3F2FD; color: #0D47A1; border: 1px solid #2196F3; "
                                       "border-radius: 8px; padding: 8px;"));
    content()->addWidget(note);
    connect(addButton(text("controls.annulla"), QStringLiteral("editCancel")), &QPushButton::clicked, this,
            &CatalogueDialog::close);
    auto* save = addButton(text("controls.salva"), QStringLiteral("editSave"), true);
    connect(save, &QPushButton::clicked, this, &EditControlDialog::submit);
}

void EditControlDialog::submit()
{
    const QString name = m_field->text().trimmed();
    if (name.isEmpty())
        return;  // a blank name is no name: the dialog stays
    if (name == QString::fromStdString(m_control.name).trimmed() || !m_control.id) {
        close();
        return;
    }
    QPointer<QWidget> target = m_screen;
    auto done = m_provider.updateCustomControl(*m_control.id, name.toStdString());
    close();
    if (!target)
        return;
    if (done)
        ui::showTopToast(target, core::tr("controls.controlloAggiornato", {{"name", name}}), kGreen,
                         core::MessageKind::success, core::Milliseconds(4000));
    else
        ui::showTopToast(
            target, core::tr("controls.erroreModifica", {{"error", QString::fromStdString(done.error())}}),
            kRed, core::MessageKind::error, core::Milliseconds(4000));
}

DeleteControlDialog::DeleteControlDialog(controllers::CNCProviderV2& provider, codes::Control control,
                                         bool dark, QWidget* parent)
    : CatalogueDialog(dark, parent), m_provider(provider), m_control(std::move(control))
{
    setTitle(text("controls.eliminaControllo"), QStringLiteral("⚠"), QStringLiteral("#E53935"));
    auto* question = new QLabel(this);
    question->setTextFormat(Qt::RichText);
    question->setWordWrap(true);
    question->setStyleSheet(QStringLiteral("font-size: 16px;"));
    question->setText(text("controls.eliminaConferma").toHtmlEscaped()
                      + QStringLiteral(" <b style=\"color:#E53935\">\"")
                      + QString::fromStdString(m_control.name).toHtmlEscaped() + QStringLiteral("\"</b>?"));
    content()->addWidget(question);
    const bool selected = provider.selectedControl() && provider.selectedControl()->id == m_control.id;
    if (selected) {
        auto* note = plain(QStringLiteral("ⓘ  ") + text("controls.controlloSelezionato"), this);
        note->setStyleSheet(QStringLiteral("background: #FFF3E0; color: #E65100; border: 1px solid #FB8C00; "
                                           "border-radius: 8px; padding: 8px;"));
        content()->addWidget(note);
    }
    auto* irreversible = plain(text("controls.operazioneIrreversibile"), this);
    irreversible->setStyleSheet(QStringLiteral("font-style: italic;"));
    content()->addWidget(irreversible);
    connect(addButton(text("controls.annulla"), QStringLiteral("deleteCancel")), &QPushButton::clicked, this,
            &CatalogueDialog::close);
    auto* confirm = addButton(text("controls.elimina"), QStringLiteral("deleteConfirm"), true,
                              QStringLiteral("#E53935"));
    connect(confirm, &QPushButton::clicked, this, &DeleteControlDialog::submit);
}

void DeleteControlDialog::submit()
{
    QPointer<QWidget> target = m_screen;
    const QString name = QString::fromStdString(m_control.name);
    close();
    if (!m_control.id)
        return;
    auto done = m_provider.deleteCustomControl(*m_control.id);
    if (!target)
        return;
    if (done)
        ui::showTopToast(target, core::tr("controls.controlloEliminatoSuccesso", {{"name", name}}), kGreen,
                         core::MessageKind::success, core::Milliseconds(4000));
    else
        ui::showTopToast(
            target,
            core::tr("controls.erroreEliminazione", {{"error", QString::fromStdString(done.error())}}), kRed,
            core::MessageKind::error, core::Milliseconds(4000));
}

ControlDetailsDialog::ControlDetailsDialog(const codes::Control& control, const codes::Brand& brand,
                                           bool dark, QWidget* parent)
    : CatalogueDialog(dark, parent)
{
    setTitle(QString::fromStdString(control.name) + QLatin1Char('\n') + upper(brand.name),
             QStringLiteral("🏢"), QStringLiteral("#78909C"));
    auto* grid = new QGridLayout;
    const std::pair<const char*, QString> rows[] = {
        {"controls.idControllo", control.id ? QString::number(*control.id) : QString()},
        {"controls.brandId", QString::number(control.brandId)},
        {"controls.nome", QString::fromStdString(control.name)},
        {"controls.brand", upper(brand.name)},
    };
    int r = 0;
    for (const auto& [key, value] : rows) {
        auto* label = plain(text(key) + QLatin1Char(':'), this);
        label->setFixedWidth(110);
        label->setStyleSheet(QStringLiteral("font-weight: 600;"));
        grid->addWidget(label, r, 0);
        grid->addWidget(plain(value, this), r, 1);
        ++r;
    }
    content()->addLayout(grid);
    connect(addButton(text("controls.chiudi"), QStringLiteral("detailsClose"), true), &QPushButton::clicked,
            this, &CatalogueDialog::close);
}

void showControlCardMenu(QWidget* anchor, controllers::CNCProviderV2& provider, const codes::Control& control,
                         const codes::Brand& brand, QWidget* screen)
{
    auto* menu = new QMenu(anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool dark = ui::isDarkView(screen);
    QPointer<QWidget> guard = screen;
    menu->addAction(QStringLiteral("ⓘ  ") + text("controls.info"), [=] {
        if (guard)
            (new ControlDetailsDialog(control, brand, dark, guard))
                ->showOver(guard, QStringLiteral("controlDetails"));
    });
    menu->addAction(QStringLiteral("✎  ") + text("controls.modifica"), [=, &provider] {
        if (guard)
            (new EditControlDialog(provider, control, dark, guard))
                ->showOver(guard, QStringLiteral("editControl"));
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("🗑  ") + text("controls.elimina"), [=, &provider] {
        if (guard)
            (new DeleteControlDialog(provider, control, dark, guard))
                ->showOver(guard, QStringLiteral("deleteControl"));
    });
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

}  // namespace dorvilex::controllers
