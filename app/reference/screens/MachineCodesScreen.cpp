#include "app/reference/screens/MachineCodesScreen.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/reference/codes/CodeTexts.h"
#include "app/reference/screens/CodeCardDelegate.h"
#include "app/reference/screens/CodeListModel.h"
#include "app/reference/screens/ScreenText.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/AppTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace dorvilex::reference::screens {

namespace {

// A detail window of the lathe: it floats over the application and moves with a drag.
class DetailWindow : public QFrame {
public:
    explicit DetailWindow(QWidget* parent) : QFrame(parent) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        m_grab = event->globalPosition().toPoint() - pos();
        QFrame::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            move(event->globalPosition().toPoint() - m_grab);
        QFrame::mouseMoveEvent(event);
    }

private:
    QPoint m_grab;
};

}  // namespace

QWidget* darkTabBarBottom(QWidget* bottom, QWidget* parent)
{
    auto* strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("darkTabBarBottom"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("#darkTabBarBottom { background: #091929; }"));
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!bottom) {
        strip->setFixedHeight(0);
        return strip;
    }
    bottom->setParent(strip);
    column->addWidget(bottom);
    // A bottom of fixed height keeps it: its hint is taken before its texts are set.
    const bool fixed = bottom->minimumHeight() == bottom->maximumHeight();
    strip->setFixedHeight(fixed ? bottom->maximumHeight() : bottom->sizeHint().height());
    return strip;
}

QString translateOr(const QString& key, const QString& fallback)
{
    auto* l10n = core::LocalizationProvider::instance();
    if (!l10n)
        return fallback;
    const QString text = l10n->resolveTranslation(key);
    if (text.isEmpty() || text == key)
        return fallback;
    return core::tr(key);
}

MachineCodesScreen::MachineCodesScreen(Kind kind, std::function<MachineCodesInput()> machine, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_machine(std::move(machine))
{
    setObjectName(kind == Kind::lathe ? QStringLiteral("latheCodesScreen")
                                      : QStringLiteral("millingCodesScreen"));
    const bool dark = ui::isDarkView(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The top strip: the model label over the two tabs, 70 high on the navy surface.
    auto* top = new QWidget;
    top->setFixedHeight(70);
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(8, 4, 8, 0);
    topColumn->setSpacing(2);
    m_model = plainLabel({}, top, QStringLiteral("color: #B0BEC5; font-size: 11px;"));
    m_model->setObjectName(QStringLiteral("modelLabel"));
    m_model->setAlignment(Qt::AlignCenter);
    topColumn->addWidget(m_model);
    m_tabs = new QTabBar(top);
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setStyleSheet(QStringLiteral(
        "QTabBar::tab { color: #B0BEC5; background: transparent; padding: 8px 12px; font-weight: 600; }"
        "QTabBar::tab:selected { color: white; border-bottom: 3px solid #42A5F5; }"));
    m_tabs->addTab(QString());
    m_tabs->addTab(QString());
    topColumn->addWidget(m_tabs, 1);
    column->addWidget(darkTabBarBottom(top, this));

    m_band
        = plainLabel({}, this,
                     QStringLiteral("background: rgba(127,127,127,0.12); padding: 4px 10px; font-weight: 700;"
                                    "font-size: 12px;"));
    m_band->setObjectName(QStringLiteral("machineModelStrip"));
    m_band->setVisible(kind == Kind::lathe);
    column->addWidget(m_band);

    m_stack = new QStackedWidget(this);
    for (int tab = 0; tab < 2; ++tab) {
        const CodeListPage list = addCodeListPage(m_stack, dark);
        connect(list.delegate, &CodeCardDelegate::clicked, this,
                [this, tab](const QModelIndex& index, CodeCardDelegate::Part, const QPoint&) {
                    openDetail(tab, index.row());
                });
        auto* empty = plainLabel({}, list.page, QStringLiteral("color: #78909C; font-size: 14px;"));
        empty->setAlignment(Qt::AlignCenter);
        list.page->addWidget(empty);
        const auto at = static_cast<std::size_t>(tab);
        m_models[at] = list.model;
        m_views[at] = list.view;
        m_empty[at] = empty;
        m_pages[at] = list.page;
    }
    column->addWidget(m_stack, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_stack, &QStackedWidget::setCurrentIndex);

    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] { rebuild(); });
    rebuild();
}

MachineCodesScreen::~MachineCodesScreen()
{
    // No detail window outlives the screen.
    for (const QPointer<QWidget>& window : m_windows)
        delete window.data();
    m_windows.clear();
}

QString MachineCodesScreen::key(const char* name) const
{
    return (m_kind == Kind::lathe ? QStringLiteral("lathe.tornioCodesScreen_")
                                  : QStringLiteral("fresa.codes_"))
           + QString::fromLatin1(name);
}

int MachineCodesScreen::currentTab() const { return m_tabs->currentIndex(); }

void MachineCodesScreen::setCurrentTab(int tab) { m_tabs->setCurrentIndex(tab); }

QString MachineCodesScreen::tabLabel(int tab) const { return m_tabs->tabText(tab); }

QString MachineCodesScreen::modelLabel() const { return m_model->isHidden() ? QString() : m_model->text(); }

QString MachineCodesScreen::bandLabel() const { return m_band->text(); }

// The language may turn the layout around after the texts were set.
void MachineCodesScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange && m_band)
        m_band->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                             | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

void MachineCodesScreen::rebuild()
{
    const MachineCodesInput machine = m_machine ? m_machine() : MachineCodesInput{};
    const std::string language = languageNow();
    const bool lathe = m_kind == Kind::lathe;
    const bool fromControl = codes::machine::usesControlCodes(machine.controlGCodes, machine.controlMCodes);
    const std::set<std::string> options
        = lathe ? codes::machine::latheActiveOptions(machine.lathe)
                : codes::machine::millingActiveOptions(machine.hasAAxis, machine.hasBAxis);
    const std::string name = machine.controlName.value_or(std::string());
    const bool showModel = !lathe || !name.empty();
    m_model->setText(QStringLiteral("▦  ") + q(name));
    m_model->setVisible(showModel);
    m_band->setText(
        QStringLiteral("▦  ")
        + q(codes::machine::latheModelLabel(machine.controlName, machine.lathe.axisNames.size())));
    // The theme's text colour; at the reading start even for a Latin model name.
    m_band->setStyleSheet(
        QStringLiteral("background: rgba(127,127,127,0.12); padding: 4px 10px; font-weight: 700;"
                       "font-size: 12px; color: %1;")
            .arg(ui::isDarkView(this) ? QStringLiteral("#e8eaed") : QStringLiteral("#1f2933")));
    m_band->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                         | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));

    for (int tab = 0; tab < 2; ++tab) {
        const auto t = static_cast<std::size_t>(tab);
        const char* type = tab == 0 ? "G" : "M";
        std::vector<CodeListModel::Row> rows;
        m_controlRows[t].clear();
        m_builtInRows[t].clear();
        if (fromControl) {
            m_controlRows[t] = tab == 0 ? machine.controlGCodes : machine.controlMCodes;
            for (const codes::Code& code : m_controlRows[t]) {
                CodeListModel::Row row;
                row.badge = q(code.code);
                const std::string localized = reference::localizedName(code, language, resolveNow);
                row.title = q(localized.empty() ? code.code : localized);
                row.color = typeColor(type);
                row.noInfo = !reference::hasDetails(code, language);
                row.compact = true;
                rows.push_back(std::move(row));
            }
        } else {
            const auto table
                = lathe ? (tab == 0 ? codes::machine::latheGCodeTable() : codes::machine::latheMCodeTable())
                        : (tab == 0 ? codes::machine::millGCodeTable() : codes::machine::millMCodeTable());
            m_builtInRows[t] = codes::machine::filterMachineCodes(table, options);
            for (const codes::machine::MachineCodeEntry* entry : m_builtInRows[t]) {
                CodeListModel::Row row;
                row.badge = QString::fromLatin1(entry->code);
                if (lathe) {
                    const auto titleKey = codes::machine::latheTitleKey(entry->code);
                    row.title = titleKey ? resolveNow(QStringLiteral("lathe.") + q(*titleKey))
                                         : QString::fromUtf8(entry->name);
                } else {
                    row.title = translateOr(q(codes::machine::millTitleKey(entry->code)),
                                            QString::fromUtf8(entry->name));
                }
                row.color = typeColor(type);
                row.compact = true;
                rows.push_back(std::move(row));
            }
        }
        const int count = static_cast<int>(rows.size());
        m_tabs->setTabText(tab, core::tr(key(tab == 0 ? "gCodes" : "mCodes")) + QStringLiteral(" (")
                                    + QString::number(count) + QLatin1Char(')'));
        m_models[t]->setRows(std::move(rows));
        m_empty[t]->setText(core::tr(key("noCodes"), {{QStringLiteral("type"), QString::fromLatin1(type)}}));
        m_pages[t]->setCurrentIndex(count == 0 ? 1 : 0);
    }
}

QWidget* MachineCodesScreen::detailBody(const codes::Code* code,
                                        const codes::machine::MachineCodeEntry* entry, const QString& title,
                                        QWidget* parent) const
{
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    const QString panel
        = QStringLiteral("font-family: monospace; background: rgba(127,127,127,0.10);"
                         "border: 1px solid rgba(127,127,127,0.35); border-radius: 6px; padding: 8px;");
    if (entry) {
        QString text;
        if (m_kind == Kind::lathe) {
            const auto detailKey = codes::machine::latheDetailKey(entry->code);
            text = detailKey ? translateOr(QStringLiteral("lathe.") + q(*detailKey),
                                           QString::fromUtf8(entry->description))
                             : QString::fromUtf8(entry->description);
        } else {
            text = translateOr(q(codes::machine::millDetailKey(entry->code)),
                               QString::fromUtf8(entry->description));
        }
        auto* label = plainLabel(text, body, panel);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
        return body;
    }
    const std::string language = languageNow();
    if (!reference::hasDetails(*code, language)) {
        QString name = q(reference::localizedName(*code, language, resolveNow));
        if (name.isEmpty() && m_kind == Kind::lathe)
            name = core::tr(key("noDetails"));
        column->addWidget(plainLabel(name, body));
        return body;
    }
    (void)title;
    const std::pair<const char*, codes::Code::Text> parts[] = {
        {"usage", reference::usageFor(*code, language)},
        {"example", reference::exampleFor(*code, language)},
        {"notes", reference::notesFor(*code, language)},
    };
    for (const auto& [name, value] : parts) {
        if (!value || value->empty())
            continue;
        column->addWidget(
            plainLabel(core::tr(key(name)), body, QStringLiteral("font-weight: 700; margin-top: 6px;")));
        auto* label = plainLabel(q(*value), body, panel);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    }
    return body;
}

void MachineCodesScreen::openDetail(int tab, int row)
{
    const auto t = static_cast<std::size_t>(tab);
    const CodeListModel::Row* card = m_models[t]->rowAt(row);
    if (!card)
        return;
    const codes::Code* code = row < static_cast<int>(m_controlRows[t].size())
                                  ? &m_controlRows[t][static_cast<std::size_t>(row)]
                                  : nullptr;
    const codes::machine::MachineCodeEntry* entry = row < static_cast<int>(m_builtInRows[t].size())
                                                        ? m_builtInRows[t][static_cast<std::size_t>(row)]
                                                        : nullptr;
    const bool dark = ui::isDarkView(this);
    const QColor accent = typeColor(tab == 0 ? "G" : "M");
    const bool lathe = m_kind == Kind::lathe;

    QWidget* host = window();
    auto* frame = lathe ? new DetailWindow(host) : new QFrame;
    frame->setObjectName(QStringLiteral("codeDetailWindow"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(
        QStringLiteral("#codeDetailWindow { background: %1; border-radius: 12px;"
                       "border: 1px solid rgba(127,127,127,0.4); } #codeDetailWindow QLabel { color: %2; }")
            .arg(dark ? QStringLiteral("#1E2A38") : QStringLiteral("#ffffff"),
                 dark ? QStringLiteral("#e8eaed") : QStringLiteral("#1f2933")));
    frame->setMaximumWidth(600);
    frame->setMinimumWidth(360);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 12);
    auto* header = new QWidget(frame);
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(
        QStringLiteral("background: %1; border-top-left-radius: 12px; border-top-right-radius: 12px;")
            .arg(accent.name()));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->addWidget(
        plainLabel(card->badge, header,
                   QStringLiteral("color: white; font-weight: 800; font-family: monospace; font-size: %1px;"
                                  "background: rgba(255,255,255,0.2); border-radius: 6px; padding: 4px 8px;")
                       .arg(!lathe && card->badge.size() > 4 ? 11 : 13)));
    headerRow->addWidget(plainLabel(card->title, header, QStringLiteral("color: white; font-weight: 700;")),
                         1);
    auto* closeIcon = new QPushButton(QStringLiteral("✕"), header);
    closeIcon->setFlat(true);
    closeIcon->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; font-size: 16px; }"));
    headerRow->addWidget(closeIcon);
    column->addWidget(header);
    auto* scroll = new QScrollArea(frame);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    QWidget* body = detailBody(code, entry, card->title, scroll);
    body->setAutoFillBackground(false);
    body->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->setWidget(body);
    scroll->setContentsMargins(12, 0, 12, 0);
    column->addWidget(scroll, 1);
    auto* closeButton = new QPushButton(core::tr(key("close")), frame);
    closeButton->setFlat(true);
    closeButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; font-weight: 700; padding: 6px 14px; }")
            .arg(accent.name()));
    column->addWidget(closeButton, 0, Qt::AlignRight);

    const int heightLimit = static_cast<int>(host->height() * 0.7);
    if (!lathe || code)
        frame->setMaximumHeight(heightLimit);
    if (lathe) {
        // Each tap opens one more window at the same place, the newest on top.
        QPointer<QWidget> window(frame);
        m_windows.push_back(window);
        auto closeIt = [this, window] {
            m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
            if (window)
                window->deleteLater();
        };
        connect(closeIcon, &QPushButton::clicked, this, closeIt);
        connect(closeButton, &QPushButton::clicked, this, closeIt);
        frame->adjustSize();
        frame->resize(std::min(600, std::max(frame->width(), 420)),
                      std::min(frame->height(), host->height() - 100));
        frame->move(120, 80);
        frame->show();
        frame->raise();
        return;
    }
    auto* nav = ui::Navigator::of(this);
    if (!nav) {
        delete frame;
        return;
    }
    auto pop = [nav = QPointer<ui::Navigator>(nav)] {
        if (nav)
            nav->pop();
    };
    connect(closeIcon, &QPushButton::clicked, frame, pop);
    connect(closeButton, &QPushButton::clicked, frame, pop);
    nav->pushModal(frame, QStringLiteral("codeDetailDialog"),
                   ui::ModalOptions{0, false, true, QStringLiteral("codeDetailDialog")});
}

}  // namespace dorvilex::reference::screens
