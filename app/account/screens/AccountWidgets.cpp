#include "app/account/screens/AccountWidgets.h"

#include "app/account/session/DesktopBrowserLogin.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace dorvilex::account {

QString iconPath(const char* name)
{
    return QStringLiteral("assets/icons/account/%1.svg").arg(QLatin1String(name));
}

AccountModal::~AccountModal()
{
    if (!m_closed) {
        m_closed = true;
        if (m_onClosed)
            m_onClosed(false);
    }
}

void AccountModal::show(QWidget* context, AccountModal* modal, const QString& name, ui::ModalOptions options,
                        Closed closed)
{
    modal->m_onClosed = std::move(closed);
    ui::Navigator* nav = context ? ui::Navigator::rootOf(context) : nullptr;
    if (!nav) {
        modal->closeWith(false);
        modal->deleteLater();
        return;
    }
    nav->pushModal(modal, name, options);
}

void AccountModal::closeWith(bool result)
{
    if (m_closed)
        return;
    m_closed = true;
    aboutToClose();
    if (ui::Navigator* nav = ui::Navigator::rootOf(this)) {
        QPointer<AccountModal> self(this);
        nav->popUntil([self](const ui::RouteInfo& route) { return !self || route.page != self.data(); });
    }
    Closed done = std::move(m_onClosed);
    m_onClosed = nullptr;
    if (done)
        done(result);
}

BusySpinner::BusySpinner(QColor color, int size, QWidget* parent) : QWidget(parent), m_color(color)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the drawing turns on this timer, no logic; it lives and dies with the widget.
    auto* turn = new QTimer(this);
    connect(turn, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
    turn->start(60);
}

BusySpinner::~BusySpinner() = default;

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, 2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.drawArc(r, -m_angle * 16, 270 * 16);
}

AccountButton::AccountButton(const QString& text, const QString& iconAsset, QColor foreground,
                             QWidget* parent)
    : QPushButton(parent), m_foreground(foreground)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addStretch(1);
    if (!iconAsset.isEmpty()) {
        m_icon = new ui::AssetIcon(iconAsset, foreground, 18, this);
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_icon);
    }
    m_spinner = new BusySpinner(foreground, 18, this);
    m_spinner->hide();
    row->addWidget(m_spinner);
    m_label = new QLabel(text, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(foreground.name()));
    row->addWidget(m_label);
    row->addStretch(1);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
}

void AccountButton::setBusy(bool busy)
{
    m_busy = busy;
    m_spinner->setVisible(busy);
    if (m_icon)
        m_icon->setVisible(!busy);
}

void BusySpinner::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void AccountButton::setForeground(const QColor& color)
{
    m_foreground = color;
    if (m_icon)
        static_cast<ui::AssetIcon*>(m_icon)->setColor(color);
    m_spinner->setColor(color);
    m_label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(color.name()));
}

void AccountButton::setLabel(const QString& text)
{
    m_label->setText(text);
    setAccessibleName(text);
}

QString AccountButton::label() const { return m_label->text(); }

QSize AccountButton::sizeHint() const { return QSize(layout()->sizeHint().width(), 44); }

AccountField::AccountField(const QString& label, const QString& iconAsset, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_label = new QLabel(label, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setObjectName(QStringLiteral("accountFieldLabel"));
    column->addWidget(m_label);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("accountFieldEdit"));
    m_edit->setMinimumHeight(40);
    if (!iconAsset.isEmpty())
        m_edit->addAction(QIcon(ui::assetIconPixmap(iconAsset, QColor(0xFF94A3B8), 20)),
                          QLineEdit::LeadingPosition);
    column->addWidget(m_edit);
    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setObjectName(QStringLiteral("accountFieldError"));
    setInk(QColor(0xFFF1F5F9), QColor(0xFF94A3B8), QColor(0xFFF87171));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
    followDirection();
}

void AccountField::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        followDirection();
}

void AccountField::followDirection()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const Qt::Alignment side = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    m_label->setAlignment(side);
    m_error->setAlignment(side);
    if (m_reveal)
        m_edit->setTextMargins(rtl ? 32 : 0, 0, rtl ? 0 : 32, 0);
}

void AccountField::setError(const QString& message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    m_edit->setProperty("invalid", !message.isEmpty());
    m_edit->style()->unpolish(m_edit);
    m_edit->style()->polish(m_edit);
}

void AccountField::setInk(const QColor& text, const QColor& hint, const QColor& error)
{
    QPalette palette = m_edit->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, hint);
    }
    m_edit->setPalette(palette);
    m_error->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px; background: transparent;").arg(error.name()));
}

QString AccountField::error() const { return m_error->isVisible() ? m_error->text() : QString(); }

void AccountField::addRevealButton(std::function<void()> toggled)
{
    m_reveal = new QPushButton(m_edit);
    m_reveal->setObjectName(QStringLiteral("revealPassword"));
    m_reveal->setFlat(true);
    m_reveal->setCursor(Qt::PointingHandCursor);
    m_reveal->setFixedSize(30, 30);
    m_reveal->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    auto* row = new QHBoxLayout(m_edit);
    row->setContentsMargins(0, 0, 6, 0);
    row->addStretch(1);
    row->addWidget(m_reveal);
    followDirection();
    QObject::connect(m_reveal, &QPushButton::clicked, this, [toggled = std::move(toggled)] { toggled(); });
    setRevealed(false);
}

void AccountField::setRevealed(bool revealed)
{
    m_edit->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    if (m_reveal)
        m_reveal->setIcon(
            QIcon(ui::assetIconPixmap(iconPath(revealed ? "eye" : "eye_off"), QColor(0xFF94A3B8), 20)));
}

QLabel* noticeBox(bool error, QWidget* parent)
{
    auto* box = new QLabel(parent);
    box->setTextFormat(Qt::PlainText);  // backend text is never markup
    box->setWordWrap(true);
    box->setObjectName(error ? QStringLiteral("errorNotice") : QStringLiteral("infoNotice"));
    styleNotice(box, true);
    box->hide();
    return box;
}

void styleNotice(QLabel* box, bool dark)
{
    const bool error = box->objectName() == QLatin1String("errorNotice");
    // On a light page the words a shade deeper than the pale ones of the dark page.
    const QString ink = error ? (dark ? QStringLiteral("#F87171") : QStringLiteral("#B91C1C"))
                              : (dark ? QStringLiteral("#4ADE80") : QStringLiteral("#15803D"));
    box->setStyleSheet(error
                           ? QStringLiteral("background: rgba(239,68,68,0.12); color: %1; border: 1px solid "
                                            "rgba(239,68,68,0.45); border-radius: 8px; padding: 10px;")
                                 .arg(ink)
                           : QStringLiteral("background: rgba(34,197,94,0.12); color: %1; border: 1px solid "
                                            "rgba(34,197,94,0.45); border-radius: 8px; padding: 10px;")
                                 .arg(ink));
}

void setNotice(QLabel* box, const std::optional<QString>& text)
{
    box->setText(text.value_or(QString()));
    box->setVisible(text.has_value() && !text->isEmpty());
}

void showSnack(const QWidget* view, const QString& message, SnackKind kind, core::Milliseconds duration)
{
    const ui::Argb color = kind == SnackKind::success   ? 0xFF4CAF50
                           : kind == SnackKind::failure ? 0xFFE53935
                                                        : 0xFFFB8C00;
    const core::MessageKind icon = kind == SnackKind::success   ? core::MessageKind::success
                                   : kind == SnackKind::failure ? core::MessageKind::error
                                                                : core::MessageKind::warning;
    ui::showTopToast(view, message, color, icon, duration);
}

void installSystemBrowser()
{
    if (!externalUrlOpener())
        externalUrlOpener() = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

}  // namespace dorvilex::account
