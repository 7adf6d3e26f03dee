#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel/SavedPrograms.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/panel/pages/PositionPage.h"
#include "app/lathe/panel/pages/RunnerLines.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;
class QTextDocument;

namespace dorvilex::cnc {
class TitleBadge;
}
namespace dorvilex::lathe {
class LatheState;
class ProgramRunner;
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::pages {

// The texts the monitor shows beside the machine's: the workspace's program
// editors and the MDI editors of both channels, and the program library.
// Editors given here are not owned.
struct MonitorTexts {
    std::array<QPointer<QPlainTextEdit>, 2> programEditors;
    // None: the monitor keeps an MDI text of its own for that channel.
    std::array<QPointer<QPlainTextEdit>, 2> mdiEditors;
    cnc::SavedProgramsSource savedPrograms;
};

// What the monitor is given by the panel: the machine, the runner, its
// texts and the call-backs.
struct MonitorHost : MonitorTexts {
    LatheState* state = nullptr;
    ProgramRunner* runner = nullptr;
    std::function<void(int page)> onMonitorPageChanged;
    std::function<void(int channel, const QString& text)> writeProgram;
};

// The lines of the active channel for a list view; signals only what
// changed, so a notification costs the same for 10 or 100,000 lines.
class ProgramListingModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { CurrentRole = Qt::UserRole + 1 };
    explicit ProgramListingModel(const cnc::MonitorLines& lines, QObject* parent = nullptr);
    void setChannel(int channel);
    int channel() const { return m_channel; }
    // Follows the lines and the current line after a notification.
    void sync();
    std::optional<int> current() const { return m_current; }
    int resets() const { return m_resets; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const cnc::MonitorLines& m_lines;
    int m_channel = 1;
    cnc::MonitorLines::Version m_version;
    std::optional<int> m_current;
    int m_resets = 0;
};

// A listing's first fill: the row `firstLine` picks for the current line at
// its top, when the listing has it; once, as `scrolled` keeps.
void scrollToFirstLineOnce(QListView* listing, const ProgramListingModel& model, bool& scrolled,
                           int (*firstLine)(std::optional<int>));

// Draws one listing line: the current line in the green accent, bold, on a
// green tint, behind a marker; the others plain; each cut with an ellipsis.
class ProgramLineDelegate : public QStyledItemDelegate {
public:
    struct Style {
        int pixelSize = 13;
        double lineHeight = 1.4;
        QString currentMarker = QStringLiteral("\u25B6 ");
        QString otherPrefix;
        double currentTint = 0.12;
    };
    ProgramLineDelegate(Style style, QObject* parent = nullptr);
    void setTextColour(QColor c) { m_text = c; }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int rowHeight() const;

private:
    Style m_style;
    QColor m_text = Qt::white;
};

class OverviewView;
class PositionView;

// The program monitor of the lathe panel: one page at a time for the active
// channel (overview, listing, edit, position, saved programs, MDI), framed in
// the channel's colour. `refresh` follows one notification of the machine or
// the runner and redraws only what changed.
class ProgramMonitor : public QWidget {
    Q_OBJECT
public:
    ProgramMonitor(LatheText text, QWidget* parent = nullptr);
    ~ProgramMonitor() override;

    void setHost(MonitorHost host);
    void setPage(int page);
    // 0 for any page not in 0..5.
    int shownPage() const { return m_shown; }
    void setActiveChannel(int channel);
    int activeChannel() const { return m_channel; }
    // Read-only while an MDI run executes.
    void setMdiRunning(bool running);
    // Whether the light or dark look of the application is in force.
    void setLight(bool light);
    void refresh();

    cnc::MonitorLines& lines() { return m_lines; }
    QTextDocument* mdiDocument(int channel) const;
    ProgramListingModel* listingModel() const { return m_listingModel; }
    QListView* listing() const { return m_listing; }
    QPlainTextEdit* editField() const { return m_edit; }
    QPlainTextEdit* mdiField() const { return m_mdi; }
    QListWidget* savedList() const { return m_saved; }
    const PositionPageModel& positionModel() const;
    bool savedRequestPending() const { return m_savedPending; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void bindEditors();
    void trackDocument(int channel);
    void updateEditorLines();
    void requestSavedPrograms();
    void openSavedProgram(int row);
    void followCaret(QPlainTextEdit* field);
    void mirrorCaret(QPlainTextEdit* from, QPlainTextEdit* to);
    void fitFonts();
    QString title(const char* key) const;
    void retitle();

    LatheText m_text;
    MonitorHost m_host;
    RunnerMonitorLines m_lines;
    int m_page = 0;
    int m_shown = 0;
    int m_channel = 1;
    bool m_light = false;
    bool m_mdiRunning = false;
    std::array<std::uint64_t, 2> m_revisions{1, 1};
    std::array<QPointer<QTextDocument>, 2> m_trackedDocs;
    std::array<QMetaObject::Connection, 2> m_docConnections;
    std::array<std::unique_ptr<QTextDocument>, 2> m_ownMdi;
    QPointer<QPlainTextEdit> m_boundEditor;
    std::vector<QMetaObject::Connection> m_follow;
    bool m_mirroring = false;
    bool m_savedPending = false;
    bool m_savedRequested = false;
    std::vector<cnc::SavedProgramEntry> m_savedEntries;
    int m_savedGeneration = 0;
    bool m_listingScrolled = false;

    QStackedWidget* m_stack = nullptr;
    OverviewView* m_overview = nullptr;
    cnc::TitleBadge* m_listingTitle = nullptr;
    QListView* m_listing = nullptr;
    ProgramListingModel* m_listingModel = nullptr;
    ProgramLineDelegate* m_listingDelegate = nullptr;
    cnc::TitleBadge* m_editTitle = nullptr;
    QPlainTextEdit* m_edit = nullptr;
    cnc::TitleBadge* m_positionTitle = nullptr;
    PositionView* m_position = nullptr;
    cnc::TitleBadge* m_savedTitle = nullptr;
    QListWidget* m_saved = nullptr;
    QWidget* m_savedRing = nullptr;
    QLabel* m_savedEmpty = nullptr;
    cnc::TitleBadge* m_mdiTitle = nullptr;
    QPlainTextEdit* m_mdi = nullptr;
};

}  // namespace dorvilex::lathe::pages
