/*
 * Reads the example programs for one dialect and machine kind from the asset root, then shows each
 * as a card that can be copied or loaded. The constructor lays out the header and scroll area,
 * fills `m_programs` and calls `rebuild()` once, so the order is labels and layout first, programs
 * next, cards last. The buttons hold only an index, and look the program up in `m_programs` when
 * clicked. Copying goes to the clipboard with a short toast, while loading passes the text and
 * asset path to the callback given at construction.
 */
#include "app/projects/cloud_screens/ExamplesTab.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dorvilex::projects {

namespace {

// Keys are taken as Latin-1, so they have to stay plain ASCII literals.
QString t(const char* key, const core::TrArgs& args = {}) { return core::tr(QString::fromLatin1(key), args); }

const QString kCodeIcon = QStringLiteral("assets/icons/panel_files/code.svg");

// Plain text is forced because QLabel otherwise guesses the format, and a title or program line
// that resembles markup would be rendered instead of shown as written. The object name is what the
// style sheet in `restyle()` matches.
QLabel* plainLabel(const QString& text, QWidget* parent, const QString& name)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    return label;
}

}  // namespace

ExamplesTab::ExamplesTab(QString machineKind, cnc::EngineDialect dialect, QString assetRoot,
                         std::function<void(const QString&, const QString&)> onLoad, QWidget* parent)
    : QWidget(parent), m_machineKind(std::move(machineKind)), m_dialect(dialect), m_onLoad(std::move(onLoad))
{
    setObjectName(QStringLiteral("examplesTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    // The count apart from the hint, so that the two never read as one sentence.
    header->setSpacing(12);
    header->addWidget(new ui::AssetIcon(kCodeIcon, ui::themeColors(ui::isDarkView(this)).primary, 22, this),
                      0, Qt::AlignTop);
    QLabel* hint = plainLabel(t("ui.examples_hint"), this, QStringLiteral("examplesHint"));
    hint->setWordWrap(true);
    // Caps the wrapped hint at about four lines: with a line spacing of 16 px the limit is 16 * 4
    // + 2 = 66 px.
    hint->setMaximumHeight(hint->fontMetrics().lineSpacing() * 4 + 2);
    header->addWidget(hint, 1);
    m_count = plainLabel(QString(), this, QStringLiteral("examplesCount"));
    header->addWidget(m_count, 0, Qt::AlignTop);
    column->addLayout(header);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With sideways scrolling off and the holder resized to the viewport, a card has to fit the
    // given width; the ignored width hints in `rebuild()` serve this.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("examplesGround"));
    // Installed on the holder, which is how `rebuild()` finds the parent for its cards through
    // `m_list->parentWidget()`.
    m_list = new QVBoxLayout(holder);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    // The scroll area takes ownership of the holder, which was made without a parent.
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    new ui::ThemeFollower(this, [this] { restyle(); });
    // A few small files: read at once, in one step, when the tab is made.
    m_programs = listExamplePrograms(assetRoot, m_dialect, m_machineKind);
    rebuild();
}

QString ExamplesTab::countText() const
{
    return t("ui.examples_count", {{QStringLiteral("count"), int(m_programs.size())}});
}

void ExamplesTab::restyle()
{
    const ui::ThemeColors& c = ui::themeColors(ui::isDarkView(this));
    // Rules match by object name, so renaming a widget in `rebuild()` silently drops its style.
    // The placeholders are %1 page background, %2 text, %3 card, %4 card border and disabled load
    // button, %5 primary, %6 text on primary.
    setStyleSheet(
        QStringLiteral("QWidget#examplesTab, QWidget#examplesGround { background: %1; }"
                       " QWidget#examplesTab QLabel { color: %2; background: transparent; }"
                       " QFrame#exampleCard { background: %3; border: 1px solid %4; border-radius: 10px; }"
                       " QLabel#examplePreview { background: %1; border-radius: 6px; padding: 6px;"
                       " font-size: 11px; }"
                       " QLabel#exampleDescription { font-size: 11px; }"
                       " QPushButton#exampleCopy { color: %5; }"
                       // Centred in words: a styled button otherwise sets its label at the
                       // far edge right to left, away from its icon.
                       " QPushButton#exampleLoad { background: %5; color: %6; border-radius: 8px;"
                       " padding: 6px; text-align: center; }"
                       " QPushButton#exampleLoad:disabled { background: %4; }")
            .arg(c.pageBackground.name(), c.onSurface.name(), c.cardBackground.name(), c.cardBorder.name(),
                 c.primary.name(), c.onPrimary.name()));
}

void ExamplesTab::copy(int index)
{
    // The size is cast to int so that a negative index compares as negative: with 3 programs, 0 to
    // 2 pass, while -1 and 3 do nothing.
    if (index < 0 || index >= int(m_programs.size()))
        return;
    const ExampleProgram& program = m_programs[std::size_t(index)];
    // The whole program is copied, not the shortened preview on the card.
    QGuiApplication::clipboard()->setText(program.text);
    ui::showTopToast(this, t("ui.examples_copied", {{QStringLiteral("name"), program.title}}), std::nullopt,
                     std::nullopt, core::Milliseconds(2000));
}

void ExamplesTab::rebuild()
{
    m_count->setText(countText());
    QWidget* holder = m_list->parentWidget();
    const ui::ThemeColors& colors = ui::themeColors(ui::isDarkView(this));
    if (m_programs.empty()) {
        // Stretches of 1 above and 2 below put the message a third of the way down the spare
        // height: 300 px to spare gives 100 above and 200 below. No buttons are recorded on this
        // path, so `copyButton(0)` and `loadButton(0)` answer null.
        m_list->addStretch(1);
        QLabel* none = plainLabel(t("ui.examples_none"), holder, QStringLiteral("examplesNone"));
        none->setAlignment(Qt::AlignHCenter);
        m_list->addWidget(none);
        m_list->addStretch(2);
        return;
    }
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int i = 0; i < int(m_programs.size()); ++i) {
        const ExampleProgram& program = m_programs[std::size_t(i)];
        auto* card = new QFrame(holder);
        card->setObjectName(QStringLiteral("exampleCard"));
        // The id ends in the last path segment: "a/b/face.nc" gives "example_face.nc", and a path
        // without a slash is used whole.
        card->setProperty("exampleId",
                          QStringLiteral("example_") + program.assetPath.section(QLatin1Char('/'), -1));
        auto* box = new QVBoxLayout(card);
        box->setContentsMargins(10, 8, 10, 10);
        box->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->addWidget(new ui::AssetIcon(kCodeIcon, colors.primary, 20, card));
        QLabel* title = plainLabel(program.title, card, QStringLiteral("exampleTitle"));
        title->setStyleSheet(QStringLiteral("font-weight: 700;"));
        title->setToolTip(program.title);
        title->setMinimumWidth(40);
        // Ignoring the width hint lets a long title be cut at the space left beside the copy
        // button; the tooltip still holds it in full.
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        top->addWidget(title, 1);
        auto* copyButton = new QPushButton(
            QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/projects/content_copy.svg"),
                                      colors.primary, 16)),
            t("ui.examples_copy"), card);
        copyButton->setObjectName(QStringLiteral("exampleCopy"));
        copyButton->setFlat(true);
        // The index is captured by value, not the `program` reference, so it must keep naming the
        // same entry of `m_programs` for as long as the card exists.
        connect(copyButton, &QPushButton::clicked, this, [this, i] { copy(i); });
        top->addWidget(copyButton);
        box->addLayout(top);
        // An empty description gets no label, which would otherwise leave a blank gap between
        // title and preview.
        if (!program.description.isEmpty()) {
            QLabel* description = plainLabel(program.description, card, QStringLiteral("exampleDescription"));
            description->setWordWrap(true);
            box->addWidget(description);
        }
        QLabel* preview = plainLabel(examplePreview(program.text), card, QStringLiteral("examplePreview"));
        preview->setFont(mono);
        // Program lines read left to right in every language.
        preview->setLayoutDirection(Qt::LeftToRight);
        preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Long blocks are cut at the card's edge rather than widening the list.
        preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        preview->setMinimumWidth(60);
        box->addWidget(preview);
        auto* load = new QPushButton(
            QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/projects/play_arrow.svg"),
                                      colors.onPrimary, 16)),
            t("ui.examples_loadInEditor"), card);
        load->setObjectName(QStringLiteral("exampleLoad"));
        // A program with empty text keeps its card but cannot be loaded; the click handler tests
        // the text again, along with the callback, since calling an empty `std::function` throws.
        load->setEnabled(!program.text.isEmpty());
        connect(load, &QPushButton::clicked, this, [this, i] {
            const ExampleProgram& p = m_programs[std::size_t(i)];
            if (m_onLoad && !p.text.isEmpty())
                m_onLoad(p.text, p.assetPath);
        });
        box->addWidget(load);
        m_list->addWidget(card);
        // Both lists grow by one per card, in program order, so position i in each belongs to
        // `m_programs[i]`, as the header's index accessors expect.
        m_copy << copyButton;
        m_load << load;
    }
    // Takes up the spare height, so a few cards stay at the top at their own size instead of being
    // spread out.
    m_list->addStretch(1);
}

}  // namespace dorvilex::projects
