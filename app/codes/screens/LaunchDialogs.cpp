#include "app/codes/screens/LaunchDialogs.h"

#include "app/codes/screens/ControlCodesScreen.h"
#include "app/codes/screens/ScreenText.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/PictureViews.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvilex::codes::screens {

namespace {

QString text(const char* key, const core::TrArgs& args = {})
{
    return core::tr(QString::fromLatin1(key), args);
}

void orangeFrame(QFrame* dialog)
{
    dialog->setStyleSheet(dialog->styleSheet()
                          + QStringLiteral("#catalogueDialog { border: 2px solid #FF9800; }"));
}

}  // namespace

PartialSupportNoticeDialog::PartialSupportNoticeDialog(const QString& message, bool dark, QWidget* screen)
    : CatalogueDialog(dark, screen)
{
    setObjectName(QStringLiteral("catalogueDialog"));
    setProperty("dialogKind", QStringLiteral("partialSupportNotice"));
    orangeFrame(this);
    setTitle(text("codes.cs_partialTitle"), QStringLiteral("ⓘ"), QStringLiteral("#FF9800"));
    content()->addWidget(plainLabel(message, this));
    QPushButton* cancel = addButton(text("codes.annulla"), QStringLiteral("cancel"));
    QPushButton* go = addButton(text("codes.cs_partialContinue"), QStringLiteral("continue"), true,
                                QStringLiteral("#FF9800"));
    connect(cancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(go, &QPushButton::clicked, this, [this] { answer(true); });
}

// Closed any other way (a click outside): no answer counts as cancel.
PartialSupportNoticeDialog::~PartialSupportNoticeDialog()
{
    if (!m_answered && onAnswer)
        onAnswer(false);
}

void PartialSupportNoticeDialog::answer(bool go)
{
    m_answered = true;
    auto callback = std::move(onAnswer);
    onAnswer = nullptr;
    close();
    if (callback)
        callback(go);
}

LaunchOptionCard::LaunchOptionCard(const QString& color, const QString& title, const QString& text,
                                   const QString& icon, bool dark, bool locked, QWidget* parent)
    : QFrame(parent), m_locked(locked)
{
    setObjectName(QStringLiteral("launchOptionCard"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    const QColor tone(locked ? QStringLiteral("#9E9E9E") : color);
    auto rgba = [&](double alpha) {
        return QStringLiteral("rgba(%1,%2,%3,%4)")
            .arg(tone.red())
            .arg(tone.green())
            .arg(tone.blue())
            .arg(alpha);
    };
    setStyleSheet(
        QStringLiteral("#launchOptionCard { background: %1; border: 1px solid %2; border-radius: 14px; }")
            .arg(rgba(locked ? 0.07 : 0.10), rgba(locked ? 0.21 : 0.30)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* square
        = plainLabel(locked ? QStringLiteral("🔒") : icon, this,
                     QStringLiteral("background: %1; color: white; border-radius: 12px; font-size: 24px;")
                         .arg(tone.name()));
    square->setFixedSize(50, 50);
    square->setAlignment(Qt::AlignCenter);
    row->addWidget(square);
    auto* column = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(plainLabel(title, this, QStringLiteral("font-size: 16px; font-weight: 700;")));
    if (locked)
        titleRow->addWidget(
            plainLabel(QStringLiteral("BLOCCATO"), this,
                       QStringLiteral("background: #FF9800; color: white; border-radius: 6px;"
                                      "padding: 1px 6px; font-size: 10px; font-weight: 700;")));
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    column->addWidget(plainLabel(text, this, QStringLiteral("font-size: 12px;")));
    row->addLayout(column, 1);
    row->addWidget(
        plainLabel(locked ? QStringLiteral("ⓘ") : forwardArrow(this), this,
                   QStringLiteral("font-size: 18px; color: %1;").arg(locked ? "#FF9800" : tone.name())));
    (void)dark;
}

void LaunchOptionCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QFrame::mouseReleaseEvent(event);
}

HowToProceedDialog::HowToProceedDialog(ControlCodesScreen& screen, bool dark) : CatalogueDialog(dark, &screen)
{
    setProperty("dialogKind", QStringLiteral("howToProceed"));
    setMaximumWidth(448);
    const controllers::CNCProviderV2& provider = screen.provider();
    m_check = reference::checkCommonCodes(provider.codes("G"), provider.codes("M"));

    auto* logo = new QFrame(this);
    logo->setObjectName(QStringLiteral("howToProceedLogo"));
    logo->setFixedSize(64, 64);
    logo->setStyleSheet(
        QStringLiteral("#howToProceedLogo { background: rgba(127,127,127,0.12); border-radius: 12px; }"));
    auto* logoBox = new QVBoxLayout(logo);
    logoBox->setContentsMargins(4, 4, 4, 4);
    // The machining centre stands in for a brand without a picture, or one that does not load.
    auto machine = [](QWidget* host) -> QWidget* {
        return plainLabel(QStringLiteral("⚙"), host,
                          QStringLiteral("background: transparent; font-size: 30px;"), Qt::AlignCenter);
    };
    const QString path = QString::fromStdString(screen.params().brandLogo.value_or(std::string()));
    const QString file = path.startsWith(QLatin1String("assets/")) ? shell::assetFile(path) : path;
    if (file.isEmpty())
        logoBox->addWidget(machine(logo));
    else
        logoBox->addWidget(new shell::AssetImageView(file, shell::ImageFit::contain, 56, 56, machine, logo));
    content()->addWidget(logo, 0, Qt::AlignHCenter);
    auto* title
        = plainLabel(text("codes.cs_runJobs"), this, QStringLiteral("font-size: 18px; font-weight: 700;"));
    title->setAlignment(Qt::AlignCenter);
    content()->addWidget(title);
    auto* how = plainLabel(text("ui.howToProceed"), this);
    how->setAlignment(Qt::AlignCenter);
    content()->addWidget(how);

    QPointer<ControlCodesScreen> owner(&screen);
    const bool available = m_check.wizardAvailable;
    // The automatic set-up prepares a lathe: a milling control goes straight on.
    const bool offerWizard = screen.offersLatheWizard();
    setProperty("offersWizard", offerWizard);
    if (offerWizard) {
        auto* wizard = new LaunchOptionCard(QStringLiteral("#4CAF50"), text("ui.automaticWizard"),
                                            available ? text("ui.wizardAutoDescription")
                                                      : text("ui.wizardNotAvailable"),
                                            QStringLiteral("✨"), dark, !available, this);
        wizard->setProperty("option", QStringLiteral("wizard"));
        connect(wizard, &LaunchOptionCard::tapped, this, [this, owner, available, dark] {
            if (!available) {
                auto* why = new InsufficientCodesDialog(m_check, dark, owner);
                if (!why->showOver(this, QStringLiteral("insufficientCodes")))
                    delete why;
                return;
            }
            close();
            if (owner)
                owner->launchWizard();
        });
        content()->addWidget(wizard);
    }
    auto* manual = new LaunchOptionCard(QStringLiteral("#FF9800"), text("ui.proceedManually"),
                                        text("ui.manualDescription"), QStringLiteral("✎"), dark, false, this);
    manual->setProperty("option", QStringLiteral("manual"));
    connect(manual, &LaunchOptionCard::tapped, this, [this, owner] {
        close();
        if (owner)
            owner->launchManual();
    });
    content()->addWidget(manual);
    if (offerWizard && !available) {
        QString info = text("ui.codeCountInfo");
        info.replace(QStringLiteral("{gCount}"), QString::number(m_check.gCount))
            .replace(QStringLiteral("{mCount}"), QString::number(m_check.mCount))
            .replace(QStringLiteral("{addedCount}"), QString::number(m_check.extraCount));
        content()->addWidget(
            plainLabel(QStringLiteral("ⓘ  ") + info, this,
                       QStringLiteral("background: rgba(255,152,0,0.12); border-radius: 10px;"
                                      "padding: 8px; font-size: 12px;")));
    }
    QPushButton* cancel = addButton(text("common.cancel"), QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, this, &CatalogueDialog::close);
}

InsufficientCodesDialog::InsufficientCodesDialog(const reference::CommonCodeCheck& check, bool dark,
                                                 QWidget* screen)
    : CatalogueDialog(dark, screen)
{
    setProperty("dialogKind", QStringLiteral("insufficientCodes"));
    orangeFrame(this);
    setTitle(text("codes.cs_insufficientCodes"), QStringLiteral("⚠"), QStringLiteral("#FF9800"));
    content()->addWidget(plainLabel(check.message, this));
    auto* status = new QFrame(this);
    status->setObjectName(QStringLiteral("statusBox"));
    status->setStyleSheet(
        QStringLiteral("#statusBox { background: rgba(127,127,127,0.12); border-radius: 10px; }"));
    auto* statusColumn = new QVBoxLayout(status);
    statusColumn->addWidget(
        plainLabel(QStringLiteral("Stato attuale:"), status, QStringLiteral("font-weight: 700;")));
    auto pill = [&](const QString& label, const QString& value, bool good) {
        auto* row = new QHBoxLayout;
        row->addWidget(plainLabel(label, status), 1);
        const QString c = good ? QStringLiteral("#2E7D32") : QStringLiteral("#C62828");
        auto* v = plainLabel(value, status,
                             QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 1px 8px;"
                                            "font-weight: 700;")
                                 .arg(c, good ? QStringLiteral("rgba(76,175,80,0.15)")
                                              : QStringLiteral("rgba(244,67,54,0.15)")));
        v->setWordWrap(false);
        row->addWidget(v);
        statusColumn->addLayout(row);
    };
    pill(QStringLiteral("G-Code"), QString::number(check.gCount) + QStringLiteral("/25"), check.enoughG);
    pill(QStringLiteral("M-Code"), QString::number(check.mCount) + QStringLiteral("/15"), check.enoughM);
    pill(text("codes.cs_addedCodes"), QString::number(check.extraCount) + QStringLiteral("/10"), true);
    content()->addWidget(status);
    if (!check.missingG.empty() || !check.missingM.empty()) {
        QString lines = text("codes.cs_missingEssential");
        if (!check.missingG.empty())
            lines += QLatin1Char('\n') + QString::fromStdString(reference::missingLine("G", check.missingG));
        if (!check.missingM.empty())
            lines += QLatin1Char('\n') + QString::fromStdString(reference::missingLine("M", check.missingM));
        auto* missing = plainLabel(
            lines, this,
            QStringLiteral("background: rgba(244,67,54,0.10); border-radius: 10px; padding: 8px;"));
        missing->setObjectName(QStringLiteral("missingBox"));
        content()->addWidget(missing);
    }
    content()->addWidget(plainLabel(text("ui.addMachineCodes"), this, QStringLiteral("font-style: italic;")));
    QPushButton* ok
        = addButton(text("codes.hoCapito"), QStringLiteral("ok"), true, QStringLiteral("#FF9800"));
    connect(ok, &QPushButton::clicked, this, &CatalogueDialog::close);
}

}  // namespace dorvilex::codes::screens
