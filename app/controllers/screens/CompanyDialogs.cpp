#include "app/controllers/screens/CompanyDialogs.h"

#include "app/codes/database/BrandRules.h"
#include "app/controllers/catalogue/CompanyLogos.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/Log.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/TopToast.h"

#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvilex::controllers {
namespace {

QString text(const char* key) { return core::tr(QString::fromLatin1(key)); }
constexpr ui::Argb kGreen = 0xFF4CAF50;
constexpr ui::Argb kRed = 0xFFE53935;

QLabel* plain(const QString& value, QWidget* parent, const QString& style = {})
{
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

}  // namespace

CompanyDialog::CompanyDialog(controllers::CNCProviderV2& provider, std::optional<codes::Brand> brand,
                             bool dark, std::function<void()> onSaved, QWidget* screen)
    : CatalogueDialog(dark, screen),
      m_provider(provider),
      m_brand(std::move(brand)),
      m_onSaved(std::move(onSaved))
{
    const bool edit = m_brand.has_value();
    setObjectName(QStringLiteral("catalogueDialog"));
    setTitle(text(edit ? "home.modificaAzienda" : "home.aggiungiAzienda"),
             edit ? QStringLiteral("✎") : QStringLiteral("🏢"),
             edit ? QStringLiteral("#FB8C00") : QStringLiteral("#1E88E5"));
    auto centred = [this](const QString& value) {
        auto* label = plain(value, this);
        label->setAlignment(Qt::AlignHCenter);
        content()->addWidget(label);
    };
    if (!edit)
        centred(text("home.creaNuovaAziendaCnc"));
    content()->addWidget(plain(text("home.nomeAzienda"), this, QStringLiteral("font-weight: 600;")));
    m_field = new QLineEdit(edit ? QString::fromStdString(m_brand->name) : QString(), this);
    m_field->setObjectName(QStringLiteral("companyNameField"));
    if (!edit)
        m_field->setPlaceholderText(text("home.esFanucSiemens"));
    content()->addWidget(m_field);
    m_error = plain(QString(), this, QStringLiteral("color: #E53935;"));
    m_error->setObjectName(QStringLiteral("companyNameError"));
    m_error->hide();
    content()->addWidget(m_error);
    content()->addWidget(plain(text("home.logoAzienda"), this, QStringLiteral("font-weight: 600;")));
    auto* box = new QToolButton(this);
    box->setObjectName(QStringLiteral("companyLogoBox"));
    box->setFixedSize(120, 120);
    box->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    box->setIconSize(QSize(100, 100));
    box->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #9E9E9E; border-radius: 12px; }"));
    connect(box, &QToolButton::clicked, this, &CompanyDialog::openLogoSheet);
    m_logoBox = box;
    content()->addWidget(box, 0, Qt::AlignHCenter);
    centred(text(edit ? "home.toccaCambiareLogo" : "home.toccaAggiungereLogoJpg"));
    refreshLogo();
    connect(addButton(text("home.annulla"), QStringLiteral("companyCancel")), &QPushButton::clicked, this,
            [this] {
                if (!m_saving)
                    close();
            });
    connect(addButton(text(edit ? "home.salva" : "home.aggiungi"), QStringLiteral("companySave"), true,
                      edit ? QStringLiteral("#FB8C00") : QStringLiteral("#1976D2")),
            &QPushButton::clicked, this, &CompanyDialog::save);
}

std::optional<QString> CompanyDialog::validate() const
{
    const QString name = m_field->text().trimmed();
    if (name.isEmpty())
        return text("home.inserisciNomeAzienda");
    for (const codes::Brand& brand : m_provider.brands()) {
        if (m_brand && brand.id == m_brand->id)
            continue;
        if (QString::fromStdString(brand.name).compare(name, Qt::CaseInsensitive) == 0)
            return text("home.aziendaGiaEsistente");
    }
    return std::nullopt;
}

void CompanyDialog::setPickedLogo(const QString& path)
{
    m_picked = path;
    m_removed = false;
    refreshLogo();
}

bool CompanyDialog::hasLogoToRemove() const
{
    if (!m_picked.isEmpty())
        return true;
    return m_brand && m_brand->logoPath && !m_brand->logoPath->empty() && !m_removed;
}

void CompanyDialog::removeLogo()
{
    m_picked.clear();
    if (m_brand)
        m_removed = true;
    refreshLogo();
}

void CompanyDialog::refreshLogo()
{
    QString file;
    if (!m_picked.isEmpty())
        file = m_picked;
    else if (m_brand && m_brand->logoPath && !m_removed) {
        const QString path = QString::fromStdString(*m_brand->logoPath);
        if (CompanyLogos::isOpenable(path))
            file = path.startsWith(QLatin1String("assets/")) ? ui::assetFile(path) : path;
    }
    delete m_picture;
    auto* box = static_cast<QToolButton*>(m_logoBox);
    if (file.isEmpty()) {
        box->setText(QStringLiteral("🖼\n") + text("home.aggiungiLogo"));
        return;
    }
    // The picture covers the box; one that cannot be read shows the broken-picture mark.
    box->setText(QString());
    m_picture
        = new ui::AssetImageView(file, ui::ImageFit::cover, box->width() - 4, box->height() - 4, {}, box);
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->move(2, 2);
    m_picture->show();
}

void CompanyDialog::pickLogo()
{
    const QString path
        = QFileDialog::getOpenFileName(this, text("home.galleria"), QString(),
                                       QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.gif *.bmp)"));
    if (!path.isEmpty())
        setPickedLogo(path);
}

void CompanyDialog::openLogoSheet()
{
    auto* sheet = new CatalogueDialog(m_dark, this);
    sheet->setTitle(text("home.logoAzienda"));
    QPointer<CompanyDialog> self = this;
    auto* gallery
        = sheet->addButton(QStringLiteral("🖼  ") + text("home.galleria"), QStringLiteral("logoGallery"));
    connect(gallery, &QPushButton::clicked, sheet, [sheet, self] {
        sheet->close();
        if (self)
            self->pickLogo();
    });
    if (hasLogoToRemove()) {
        auto* remove = sheet->addButton(QStringLiteral("🗑  ") + text("home.rimuoviLogo"),
                                        QStringLiteral("logoRemove"));
        remove->setStyleSheet(QStringLiteral("color: #E53935;"));
        connect(remove, &QPushButton::clicked, sheet, [sheet, self] {
            sheet->close();
            if (self)
                self->removeLogo();
        });
    }
    if (!sheet->showOver(this, QStringLiteral("companyLogoSheet")))
        delete sheet;
}

bool CompanyDialog::save()
{
    if (m_saving)
        return false;
    if (auto problem = validate()) {
        m_error->setText(*problem);
        m_error->show();
        return false;
    }
    m_error->hide();
    const QString name = m_field->text().trimmed();
    m_saving = true;
    QString failure;
    std::optional<std::string> logo;
    if (!m_picked.isEmpty()) {
        auto copy = CompanyLogos::copyLogo(m_picked, name, QDateTime::currentMSecsSinceEpoch());
        if (copy)
            logo = copy.value().toStdString();
        else
            failure = copy.error();
    } else if (m_removed) {
        // A removed logo shows the default one from now on.
        logo = std::string(controllers::CNCProviderV2::kDefaultBrandLogo);
    }
    if (failure.isEmpty()) {
        if (m_brand) {
            auto done = m_provider.updateCustomBrand(m_brand->id.value_or(0), name.toStdString(), logo);
            if (!done)
                failure = QString::fromStdString(done.error());
        } else {
            auto done = m_provider.addCustomBrand(name.toStdString(), logo);
            if (!done)
                failure = QString::fromStdString(done.error());
        }
    }
    m_saving = false;
    QPointer<QWidget> target = screen() ? screen() : this;
    if (!failure.isEmpty()) {
        core::debugLog(std::string(m_brand ? "Error updating brand: " : "Error saving brand: ")
                       + failure.toStdString());
        ui::showTopToast(target,
                         text(m_brand ? "home.erroreDuranteAggiornamento" : "home.erroreDuranteSalvataggio")
                             + QLatin1Char(' ') + failure,
                         kRed, core::MessageKind::error, core::Milliseconds(4000));
        return false;
    }
    const QString message = m_brand ? text("home.aziendaAggiornataSuccesso")
                                    : core::tr("home.aziendaAggiuntaSuccesso", {{"name", name}});
    const bool edit = m_brand.has_value();
    auto onSaved = m_onSaved;
    close();
    if (onSaved)
        onSaved();
    if (target)
        ui::showTopToast(target, message, kGreen, core::MessageKind::success, core::Milliseconds(4000));
    (void)edit;
    return true;
}

CarouselArrowButton::CarouselArrowButton(QString glyph, bool enabled, std::function<void()> onTap,
                                         QWidget* parent)
    : QAbstractButton(parent), m_glyph(std::move(glyph)), m_onTap(enabled ? std::move(onTap) : nullptr)
{
    setEnabled(enabled);
    setFixedSize(40, 40);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

void CarouselArrowButton::enterEvent(QEnterEvent*)
{
    if (isEnabled()) {
        m_hovered = true;
        update();
    }
}

void CarouselArrowButton::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void CarouselArrowButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill(13, 21, 33, 102), border(13, 21, 33), icon(255, 255, 255, 38);
    if (isEnabled() && m_hovered) {
        fill = QColor(59, 130, 246, 217);
        border = QColor(59, 130, 246);
        icon = Qt::white;
    } else if (isEnabled()) {
        fill = QColor(30, 42, 66, 191);
        border = QColor(30, 58, 92);
        icon = QColor(255, 255, 255, 191);
    }
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(0.5, 0.5, width() - 1, height() - 1));
    QFont font = p.font();
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(icon);
    p.drawText(rect(), Qt::AlignCenter, m_glyph);
}

bool reportableImagePickerError(const QString& error)
{
    for (const char* part : {"multiple_request", "already_active", "access_denied", "photo_access_denied",
                             "camera_access_denied", "did not allow"})
        if (error.contains(QLatin1String(part)))
            return false;
    return true;
}

}  // namespace dorvilex::controllers
