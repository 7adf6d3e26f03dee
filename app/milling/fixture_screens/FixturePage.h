#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace dorvilex::milling {
class MillingState;
class MillingStatePersistence;
}  // namespace dorvilex::milling

namespace dorvilex::milling::fixture_screens {

// What the set-up pages need beyond the machine. Without persistence a page
// changes the machine and leaves the saving to its owner.
struct FixturePageServices {
    core::Scheduler* clock = nullptr;
    MillingStatePersistence* persistence = nullptr;
};

// The axis colours the set-up pages share.
inline const QColor kAxisX{0xFF, 0x44, 0x44};
inline const QColor kAxisY{0x44, 0xFF, 0x88};
inline const QColor kAxisZ{0x44, 0x88, 0xFF};
inline const QColor kOrange{0xF3, 0x9C, 0x12};

// A snack bar at the bottom of a page: green for 2 s on success, red for 4 s
// on a refusal. The last text stays readable until it goes away.
class PageNotice : public QLabel {
    Q_OBJECT
public:
    PageNotice(core::Scheduler* clock, QWidget* parent);
    void show(const QString& text, bool failure = false);
    QString current() const { return isHidden() ? QString() : text(); }

private:
    core::Scheduler* m_clock;
    core::ScopedTimer m_timer;
};

// The base of the set-up pages: a scrolling column rebuilt on a change of
// language or theme, a snack bar, and the save that does not hold the page up.
class FixturePage : public QWidget {
    Q_OBJECT
public:
    FixturePage(MillingState& state, FixturePageServices services, QWidget* parent);
    ~FixturePage() override;

    MillingState& state() const { return m_state; }
    QString notice() const { return m_notice->current(); }
    void showNotice(const QString& text, bool failure = false) { m_notice->show(text, failure); }

protected:
    // Fills the column from scratch; then refresh() gives the values.
    virtual void build(QVBoxLayout* column) = 0;
    virtual void refresh() = 0;
    void rebuild();
    void rebuildNow();
    // Writes the whole machine after the current event, on the injected clock.
    void startSave();
    bool dark() const;
    void changeEvent(QEvent* event) override;

    // Parts the pages share.
    QLabel* sectionTitle(const QString& text, QWidget* parent) const;
    QWidget* card(QWidget* parent) const;
    QLabel* caption(const QString& text, QWidget* parent) const;
    QColor mutedColour() const;

    FixturePageServices m_services;

private:
    MillingState& m_state;
    core::Subscription m_languageSub;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_outer = nullptr;
    PageNotice* m_notice = nullptr;
    core::ScopedTimer m_saveTimer;
    bool m_rebuildQueued = false;
};

// Drops typed characters outside the allow-list (digits, and "." or "-" as asked).
void allowOnly(QLineEdit* field, bool decimalPoint, bool minus);
// Sets the current entry of a list by its data without telling its listeners.
void selectData(QComboBox* list, const QVariant& value);
// Gives a list these entries and current one, quietly; a list that already
// holds them is left alone, so that an open list survives the machine's moves.
using ListEntries = std::vector<std::pair<QString, QVariant>>;
void fillList(QComboBox* list, const ListEntries& entries, const QVariant& current);

// The text of a key in the current language.
QString tx(const char* key);
QString tx(const QString& key);
QString tx(const char* key, const core::TrArgs& args);
// A millimetre figure with that many decimals, as the pages show it.
QString mm(double value, int decimals);

}  // namespace dorvilex::milling::fixture_screens
