#pragma once

#include "app/core/base/UiOnly.h"

#include "app/printer/reference/MarlinCodeTable.h"

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::printer {

// The printer's code reference: a search field over the Marlin codes the
// simulated printer knows, listed by group, each with its parameters, its
// note and whether it is only accepted; the Klipper macros come after the
// last group shown.
class MarlinCodeReferenceScreen : public QWidget {
    Q_OBJECT
public:
    explicit MarlinCodeReferenceScreen(const core::Services& services, QWidget* parent = nullptr);

    QString query() const;
    void setQuery(const QString& text);
    // What the list shows now, in order.
    const std::vector<const MarlinCodeEntry*>& shownEntries() const { return m_shown; }
    std::vector<MarlinCodeGroup> shownGroups() const;
    bool klipperShown() const;
    bool noneShown() const;
    QLineEdit* searchField() const { return m_search; }

private:
    void rebuild();
    void restyle();
    QWidget* tile(const MarlinCodeEntry& entry, QWidget* parent) const;
    QWidget* klipperSection(QWidget* parent) const;
    QString tr(const QString& key) const;

    const core::Services& m_services;
    std::vector<const MarlinCodeEntry*> m_shown;
    QLabel* m_title = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_intro = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_none = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
};

// The page for the menu key "codes".
MarlinCodeReferenceScreen* createMarlinCodeReferenceScreen(QWidget* parent, const core::Services& services);

}  // namespace dorvilex::printer
