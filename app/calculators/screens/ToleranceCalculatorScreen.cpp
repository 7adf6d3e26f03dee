/*
 * Shows a selector of tolerance standards above the tab of the chosen one, and swaps in a busy bar
 * while the tables load or an error text when loading fails. The rebuild method draws all three
 * states from m_error and m_initialized, so other methods change the state first and then call it.
 * Construction draws the busy state, and a queued initialize call then settles which of the other
 * two follows. A change of standard makes a new tab, while a change of language or style moves the
 * existing tab into the new page.
 */
#include "app/calculators/screens/ToleranceCalculatorScreen.h"

#include "app/calculators/screens/CalcUi.h"
#include "app/calculators/screens/ToleranceTabs.h"
#include "app/calculators/tolerances/Iso2768.h"
#include "app/calculators/tolerances/Iso286.h"
#include "app/core/base/Log.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/SmallViews.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

namespace dorvilex::calculators::screens {

// The asset root is kept because the tables are read later, in initialize. The language
// subscription is made only when a localization provider exists.
ToleranceCalculatorScreen::ToleranceCalculatorScreen(QWidget* parent, QString assetRoot)
    : PageSurface(parent),
      m_assetRoot(assetRoot.isEmpty() ? ui::assetRoot() : std::move(assetRoot)),
      m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("toleranceCalculatorScreen"));
    m_column->setContentsMargins(0, 0, 0, 0);
    if (auto* l10n = core::LocalizationProvider::instance())
        m_language = core::Subscription(*l10n, [this] { rebuild(true); });
    rebuild();
    // The tables load once the page is on screen; the page may be gone by then.
    QTimer::singleShot(0, this, [self = QPointer<ToleranceCalculatorScreen>(this)] {
        if (self)
            self->initialize();
    });
}

// The second calculator is loaded only if the first one succeeded, so the first failure is the one
// shown. On failure m_initialized stays false, and rebuild checks m_error first, so the busy bar
// still gives way to the message.
void ToleranceCalculatorScreen::initialize()
{
    std::optional<std::string> failure = ToleranceCalculator::instance().initialize(m_assetRoot);
    if (!failure)
        failure = GeneralToleranceCalculator::instance().initialize(m_assetRoot);
    if (failure) {
        m_error = toleranceText("initError").replace(QStringLiteral("{e}"), QString::fromStdString(*failure));
        // The report carries the raw failure text, not the translated message shown on the page.
        core::CrashReporting::instance().report(QStringLiteral("error"),
                                                QStringLiteral("[ToleranceCalculator] ")
                                                    + QString::fromStdString(*failure));
    } else {
        m_initialized = true;
    }
    rebuild();
}

// Rebuilding without keepTab creates a new tab even when the same standard is chosen again, so its
// inputs go back to their defaults.
void ToleranceCalculatorScreen::selectStandard(const QString& standard)
{
    m_standard = standard;
    rebuild();
}

void ToleranceCalculatorScreen::rebuild(bool keepTab)
{
    if (auto* l10n = core::LocalizationProvider::instance())
        setLayoutDirection(l10n->layoutDirection());
    retireBody(m_column, m_body);
    // A change of language keeps the tab and its inputs; it only rewrites its texts.
    QPointer<ToleranceTabBase> kept = keepTab ? m_tab : nullptr;
    // The tab lives inside the old body. Taking it out of that widget tree keeps it from being
    // destroyed along with the body.
    if (kept)
        kept->setParent(nullptr);
    // Cleared so that the error and busy states, which return early below, leave tab() null.
    m_tab = nullptr;
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_body);
    if (m_error) {
        column->addStretch(1);
        auto* icon = textLabel(QStringLiteral("⚠"), 64, true, errorColor(this), m_body);
        icon->setAlignment(Qt::AlignCenter);
        auto* text = textLabel(*m_error, 14, false, textColor(this), m_body);
        text->setObjectName(QStringLiteral("tol_error"));
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(icon);
        column->addWidget(text);
        column->addStretch(1);
        return;
    }
    if (!m_initialized) {
        auto* busy = new QProgressBar(m_body);
        // An equal minimum and maximum of 0 makes Qt draw a moving busy bar without a percentage.
        busy->setRange(0, 0);
        busy->setMaximumWidth(160);
        column->addStretch(1);
        column->addWidget(busy, 0, Qt::AlignCenter);
        column->addStretch(1);
        return;
    }
    column->addWidget(new ui::BackHeader(toleranceText("toleranceTitle"), m_body));
    const auto [scroll, page, inner] = scrollColumn(m_body);

    auto* selector = new Card(page);
    auto* standards = new QComboBox(selector);
    standards->setObjectName(QStringLiteral("tol_standard"));
    const std::tuple<const char*, QString, QColor> entries[] = {
        {"iso_286", QStringLiteral("ISO 286 — ") + toleranceText("tolerances"), QColor(0x21, 0x96, 0xF3)},
        {"iso_2768", QStringLiteral("ISO 2768 — ") + toleranceText("generalTolerancesShort"),
         QColor(0x00, 0xBC, 0xD4)},
        {"ansi_b41", QStringLiteral("ANSI B4.1 — ") + toleranceText("ansiShort"), QColor(0x4C, 0xAF, 0x50)},
        {"jis_b0401", QStringLiteral("JIS B 0401 — ") + toleranceText("jisShort"), QColor(0xFF, 0x98, 0x00)},
    };
    for (const auto& [value, label, dot] : entries) {
        QPixmap mark(10, 10);
        mark.fill(dot);
        standards->addItem(QIcon(mark), label, QString::fromLatin1(value));
    }
    standards->setCurrentIndex(std::max(0, standards->findData(m_standard)));
    connect(standards, &QComboBox::activated, this, [this, standards](int index) {
        const QString chosen = standards->itemData(index).toString();
        // The rebuild retires this combo box, so it waits until the box has finished its own
        // signal. The chosen value is copied because the box may be gone by then.
        QTimer::singleShot(0, this, [this, chosen] { selectStandard(chosen); });
    });
    selector->column()->addWidget(standards);
    inner->addWidget(selector);

    const auto& iso = ToleranceCalculator::instance();
    if (kept) {
        m_tab = kept;
        m_tab->setParent(page);
        m_tab->rebuild();
    } else if (m_standard == QLatin1String("iso_286"))
        m_tab = new Iso286Tab(iso, page);
    else if (m_standard == QLatin1String("iso_2768"))
        m_tab = new Iso2768Tab(GeneralToleranceCalculator::instance(), page);
    else if (m_standard == QLatin1String("ansi_b41"))
        m_tab = new AnsiFitsTab(page);
    else
        m_tab = new JisFitsTab(iso, page);
    inner->addWidget(m_tab, 1);
    // Qt hides a widget when its parent changes, so a kept tab has to be shown again.
    m_tab->show();
    inner->addStretch(1);
    scroll->setWidget(page);
    page->setAutoFillBackground(false);  // setWidget turns it on
    column->addWidget(scroll, 1);
}

}  // namespace dorvilex::calculators::screens
