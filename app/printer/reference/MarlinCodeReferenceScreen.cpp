/*
 * Builds the searchable page of printer codes and rebuilds its list whenever the search text
 * changes. The constructor creates the fixed parts once (title, search field, intro and a stack of
 * two pages), then the first rebuild fills the list. Each rebuild filters the table into m_shown,
 * derives the group headings from it and makes a new body widget with one tile per entry and the
 * Klipper section at the end. The query methods read m_shown and m_body, so they describe the last
 * rebuild. Styling is set on the screen itself, so bodies created later pick it up without another
 * restyle.
 */
#include "app/printer/reference/MarlinCodeReferenceScreen.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/core/services/Services.h"
#include "app/printer/gcode/KlipperMacros.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/CardListStyle.h"

namespace dorvilex::printer {
namespace {

// Plain text format keeps characters such as < or & in a translated text from being read as
// markup. The object name is optional; the parent owns the label.
QLabel* label(const QString& text, QWidget* parent, const char* objectName = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (objectName)
        l->setObjectName(QLatin1String(objectName));
    return l;
}

QFont mono(bool bold)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setBold(bold);
    return f;
}

// The dynamic property marks the frame so that a style sheet selector can pick out cards, whatever
// object name the caller gives them afterwards.
QFrame* card(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setProperty("card", true);
    return frame;
}

}  // namespace

// Keeps a reference to the services, not a copy, so they must outlive the screen: every rebuild
// translates through them.
MarlinCodeReferenceScreen::MarlinCodeReferenceScreen(const core::Services& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("printer_codes"));
    auto* column = new QVBoxLayout(this);
    m_title = label(tr(QStringLiteral("stampante.codes_title")), this);
    QFont big = m_title->font();
    big.setBold(true);
    // Scales the inherited size instead of fixing one, so a 10 point font gives a 13 point title.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_title->setFont(big);
    column->addWidget(m_title);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("printer_codes_search"));
    m_search->setPlaceholderText(tr(QStringLiteral("stampante.codes_search")));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    // Typing, the clear button and setQuery() all reach rebuild() through this one signal.
    connect(m_search, &QLineEdit::textChanged, this, &MarlinCodeReferenceScreen::rebuild);
    column->addWidget(m_search);

    m_intro = label(tr(QStringLiteral("stampante.codes_intro")), this);
    column->addWidget(m_intro);

    // Two pages share this place: the scrolling list and the centred "none" text. rebuild()
    // chooses which one is visible.
    m_stack = new QStackedWidget(this);
    m_scroll = new QScrollArea(m_stack);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // With the bar always present, the width left for the cards stays the same for short and long
    // results.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The panel is narrow: the cards take its width and never scroll sideways.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stack->addWidget(m_scroll);
    m_none = label(tr(QStringLiteral("stampante.codes_none")), m_stack, "printer_codes_none");
    m_none->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_none);
    column->addWidget(m_stack, 1);
    restyle();
    new ui::ThemeFollower(this, [this] { restyle(); });
    // Has to come last, since it uses the search field, the stack and both its pages. The field is
    // still empty, so the first list holds the whole table.
    rebuild();
}

void MarlinCodeReferenceScreen::restyle()
{
    // The list name given here is the object name rebuild() sets on each body; change the two
    // strings together.
    setStyleSheet(ui::cardListStyle(this, QStringLiteral("QLabel"), QStringLiteral("printer_codes_list")));
}

// Hides QObject::tr inside this class, so the keys used here are looked up in the services and not
// in Qt's own translation files.
QString MarlinCodeReferenceScreen::tr(const QString& key) const { return m_services.tr(key); }

QString MarlinCodeReferenceScreen::query() const { return m_search->text(); }

// setText() emits textChanged only if the text differs. The rebuild then runs before this returns,
// so shownEntries() is already up to date for the caller.
void MarlinCodeReferenceScreen::setQuery(const QString& text) { m_search->setText(text); }

// Walks the fixed group list and not m_shown, which gives heading order and names each group at
// most once. A group without a match is left out, so no heading stands over an empty section.
std::vector<MarlinCodeGroup> MarlinCodeReferenceScreen::shownGroups() const
{
    std::vector<MarlinCodeGroup> out;
    for (const MarlinCodeGroup g : kMarlinCodeGroups)
        if (std::any_of(m_shown.begin(), m_shown.end(),
                        [g](const MarlinCodeEntry* e) { return e->group == g; }))
            out.push_back(g);
    return out;
}

bool MarlinCodeReferenceScreen::noneShown() const { return m_shown.empty(); }

// Looks for the section by the object name klipperSection() gives it; the search is recursive
// within the current body.
bool MarlinCodeReferenceScreen::klipperShown() const
{
    return !m_shown.empty() && m_body
           && m_body->findChild<QWidget*>(QStringLiteral("printer_klipper_macros"));
}

void MarlinCodeReferenceScreen::rebuild()
{
    // Titles are translated before matching, so a search works on the words the user sees. m_shown
    // must be set before shownGroups() is called below, as that reads it.
    m_shown
        = filterMarlinCodes(m_search->text(), [this](const MarlinCodeEntry& e) { return tr(e.titleKey()); });
    // The Klipper macros take no part in the filter. They appear in full when at least one Marlin
    // entry matches, and a query that fits only a macro name ends here on the "none" page.
    if (m_shown.empty()) {
        m_stack->setCurrentWidget(m_none);
        delete m_scroll->takeWidget();
        // The body was just deleted, so the pointer is cleared to keep it from dangling.
        m_body = nullptr;
        return;
    }
    // Created without a parent; setWidget() below hands it to the scroll area, which then owns it.
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("printer_codes_list"));
    auto* list = new QVBoxLayout(body);
    for (const MarlinCodeGroup g : shownGroups()) {
        auto* heading = label(tr(marlinCodeGroupKey(g)).toUpper(), body);
        QFont f = heading->font();
        f.setBold(true);
        heading->setFont(f);
        heading->setObjectName(QStringLiteral("printer_codes_group"));
        list->addWidget(heading);
        for (const MarlinCodeEntry* e : m_shown)
            if (e->group == g)
                list->addWidget(tile(*e, body));
    }
    list->addWidget(klipperSection(body));
    list->addStretch(1);
    // takeWidget() gives ownership back, so the old body and all its tiles must be deleted here.
    // On the first run it returns null, and deleting null does nothing.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(body);
    m_body = body;
    m_stack->setCurrentWidget(m_scroll);
}

// Builds one card whose rows depend on the entry. G29, for example, has no parameters, has a note
// and is not simulated, so it shows codes, title and icon, then the note, then the "accepted"
// line.
QWidget* MarlinCodeReferenceScreen::tile(const MarlinCodeEntry& e, QWidget* parent) const
{
    auto* frame = card(parent);
    // The key makes the name unique per tile, for instance "printer_code_g28".
    frame->setObjectName(QStringLiteral("printer_code_") + e.key);
    auto* rows = new QVBoxLayout(frame);
    auto* top = new QHBoxLayout;
    auto* codes = label(e.codes.join(QStringLiteral(" · ")), frame, "codes");
    codes->setFont(mono(true));
    // Several codes on one tile wrap between them in a narrow panel.
    top->addWidget(codes);
    // The stretch of 1 gives the title the spare width and pushes the icon to the right edge.
    top->addWidget(label(tr(e.titleKey()), frame, "title"), 1);
    if (!e.simulated)
        top->addWidget(label(QStringLiteral("ⓘ"), frame, "accepted_icon"));
    rows->addLayout(top);
    if (!e.params.isEmpty()) {
        auto* params = label(tr(QStringLiteral("stampante.codes_params")) + QStringLiteral(": ") + e.params,
                             frame, "params");
        params->setFont(mono(false));
        rows->addWidget(params);
    }
    if (e.hasNote)
        rows->addWidget(label(tr(e.noteKey()), frame, "note"));
    if (!e.simulated) {
        auto* accepted = label(tr(QStringLiteral("stampante.codes_accepted")), frame, "accepted");
        QFont f = accepted->font();
        f.setItalic(true);
        accepted->setFont(f);
        rows->addWidget(accepted);
    }
    return frame;
}

// Same look as the code tiles, but every macro is listed, whatever the query is. The caller's body
// becomes the parent, so the section is deleted with it.
QWidget* MarlinCodeReferenceScreen::klipperSection(QWidget* parent) const
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("printer_klipper_macros"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 12, 0, 0);
    auto* heading = label(tr(QStringLiteral("stampante.klip_title")).toUpper(), section);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    column->addWidget(heading);
    column->addWidget(label(tr(QStringLiteral("stampante.klip_intro")), section));
    for (const KlipperMacro& m : klipperMacros()) {
        auto* frame = card(section);
        // The length is passed explicitly, so the conversion doesn't rely on a terminating zero.
        const QString name = QString::fromUtf8(m.name.data(), qsizetype(m.name.size()));
        frame->setObjectName(QStringLiteral("klipper_") + name);
        auto* rows = new QVBoxLayout(frame);
        auto* title = label(name, frame, "codes");
        title->setFont(mono(true));
        rows->addWidget(title);
        // A macro has either its Marlin counterpart after an arrow or, if that is empty, the same
        // "accepted" line as a tile that is not simulated.
        if (!m.marlinEquivalent.empty()) {
            auto* marlin = label(
                QStringLiteral("→ ")
                    + QString::fromUtf8(m.marlinEquivalent.data(), qsizetype(m.marlinEquivalent.size())),
                frame, "marlin");
            marlin->setFont(mono(false));
            rows->addWidget(marlin);
        } else {
            auto* accepted = label(tr(QStringLiteral("stampante.codes_accepted")), frame, "accepted");
            QFont i = accepted->font();
            i.setItalic(true);
            accepted->setFont(i);
            rows->addWidget(accepted);
        }
        column->addWidget(frame);
    }
    return section;
}

// The arguments are in the opposite order to the constructor's. With a null parent the caller owns
// the screen.
MarlinCodeReferenceScreen* createMarlinCodeReferenceScreen(QWidget* parent, const core::Services& services)
{
    return new MarlinCodeReferenceScreen(services, parent);
}

}  // namespace dorvilex::printer
