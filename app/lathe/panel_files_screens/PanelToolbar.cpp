/*
 * Builds the panel's row of keys and wires each to a callback held in m_actions. One index ties a
 * key's callback, object name, label and lamp together, so the orders used here and in the Key
 * enum have to agree. The constructor creates the keys first, then labels and colours them through
 * retranslate() and restyle(), which need the buttons in m_keys to exist.
 */
#include "app/lathe/panel_files_screens/PanelToolbar.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/panel_files_screens/PanelDialog.h"

namespace dorvilex::lathe::panel {

PanelToolbar::PanelToolbar(const shell::AppPalette& palette, Actions actions, QWidget* parent)
    : QWidget(parent), m_palette(palette), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("panelToolbar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    // Same order as the Key enum: calls[i], kNames[i] and m_keys[i] belong to one key. The
    // pointers aim into m_actions, not at the moved-from parameter, so they stay valid as long as
    // the toolbar lives.
    const std::array<std::function<void()>*, 7> calls{
        &m_actions.save,   &m_actions.importMenu,        &m_actions.exportDialog, &m_actions.openKeyboard,
        &m_actions.show3d, &m_actions.toggleProgramView, &m_actions.zeroReturn};
    static const char* const kNames[]
        = {"toolbarSave",   "toolbarImport",   "toolbarExport", "toolbarKeyboard",
           "toolbarView3d", "toolbarViewProg", "toolbarZeroRet"};
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        auto* key = new QPushButton(this);
        key->setObjectName(QString::fromLatin1(kNames[i]));
        key->setCursor(Qt::PointingHandCursor);
        key->setMinimumHeight(40);
        // With the width hint ignored and a stretch of 1 for each key, a longer translated label
        // cannot widen its key at the cost of the others.
        key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(key, 1);
        m_keys[i] = key;
        std::function<void()>* call = calls[i];
        connect(key, &QPushButton::clicked, this, [this, call] {
            if (m_actions.clickSound)
                m_actions.clickSound();
            // An unset action leaves the key clickable: it sounds, then does nothing.
            if (*call)
                (*call)();
        });
    }
    retranslate();
    restyle();
}

void PanelToolbar::retranslate()
{
    // Two-line labels keep the seven keys narrow.
    m_keys[save]->setText(core::tr(QStringLiteral("lathe.controls_btnSave")));
    m_keys[import]->setText(QStringLiteral("IMPRT"));
    m_keys[export_]->setText(QStringLiteral("EXPRT"));
    m_keys[keyboard]->setText(core::tr(QStringLiteral("lathe.controls_btnKeyboard")));
    m_keys[view3d]->setText(core::tr(QStringLiteral("lathe.mc_view3d")));
    m_keys[viewProg]->setText(core::tr(QStringLiteral("lathe.mc_viewProg")));
    m_keys[zeroRet]->setText(QStringLiteral("ZERO\nRET"));
}

// A click does not change the lamp by itself; it changes when this is called. The flag is stored
// first because restyle() reads it.
void PanelToolbar::setProgramView(bool on)
{
    m_programView = on;
    restyle();
}

void PanelToolbar::restyle()
{
    // QColor::name() gives #rrggbb, so any alpha in the palette colours is dropped in the style
    // sheet.
    const QColor surface = toColor(dialogSurface(m_palette));
    const QColor text = toColor(m_palette.textPrimary());
    const QColor border = toColor(m_palette.border());
    const QColor accent = toColor(m_palette.accent());
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        const bool lit = i == viewProg && m_programView;
        m_keys[i]->setStyleSheet(
            QStringLiteral(
                "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 5px;"
                " font-size: 10px; font-weight: 700; padding: 2px; }"
                "QPushButton:pressed { background: %4; }")
                .arg(lit ? accent.name() : surface.name(), lit ? QStringLiteral("#ffffff") : text.name(),
                     lit ? accent.name() : border.name(), accent.lighter(130).name()));
        m_keys[i]->setProperty("lit", lit);
    }
}

}  // namespace dorvilex::lathe::panel
