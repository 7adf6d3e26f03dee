#include "app/codes/screens/ScreenText.h"

#include "app/codes/reference/CodeTexts.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <QGuiApplication>
#include <QLabel>
#include <QWidget>

namespace dorvilex::codes::screens {

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& style, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (alignment)
        label->setAlignment(alignment);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

std::string languageNow()
{
    auto* l10n = core::LocalizationProvider::instance();
    return l10n ? reference::languageOf(*l10n) : std::string("it");
}

QString resolveNow(const QString& key)
{
    auto* l10n = core::LocalizationProvider::instance();
    return l10n ? l10n->resolveTranslation(key) : key;
}

reference::Resolve resolverNow()
{
    return [](const QString& key) { return resolveNow(key); };
}

namespace {

bool rightToLeft(const QWidget* widget)
{
    return (widget ? widget->layoutDirection() : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
}

}  // namespace

// The arrows are not mirrored by the text engine, so the direction picks them.
QString backArrow(const QWidget* widget)
{
    return rightToLeft(widget) ? QStringLiteral("→") : QStringLiteral("←");
}

QString forwardArrow(const QWidget* widget)
{
    return rightToLeft(widget) ? QStringLiteral("←") : QStringLiteral("→");
}

}  // namespace dorvilex::codes::screens
