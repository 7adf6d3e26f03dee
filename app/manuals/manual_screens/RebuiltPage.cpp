#include "app/manuals/manual_screens/RebuiltPage.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/manuals/manual_screens/ManualWidgets.h"
#include "app/ui/widgets/AppTheme.h"

#include <QVBoxLayout>

namespace dorvilex::manuals {

RebuiltPage::RebuiltPage(QWidget* parent) : QWidget(parent) {}

void RebuiltPage::buildAndFollowLanguage()
{
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] { build(); });
    build();
}

QVBoxLayout* RebuiltPage::freshContent()
{
    m_builtDark = ui::isDarkView(this);
    delete m_content;
    m_content = new QWidget;
    return bareColumn(m_content);
}

void RebuiltPage::showContent() { layout()->addWidget(m_content); }

void RebuiltPage::showEvent(QShowEvent* event)
{
    if (m_builtDark != ui::isDarkView(this))
        build();
    QWidget::showEvent(event);
}

}  // namespace dorvilex::manuals
