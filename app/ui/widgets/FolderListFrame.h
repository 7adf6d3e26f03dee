#pragma once

#include "app/core/base/UiOnly.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace dorvilex::ui {

// The frame of a screen that walks folders of saved files: a header with the
// back arrow ("projectsBack"), the title over the count ("projectsTitle",
// "projectsCount") and the refresh button ("projectsRefresh"), above a
// scrolling ground ("projectsGround") whose column holds the rows.
struct FolderListFrame {
    QPushButton* back = nullptr;
    QLabel* title = nullptr;
    QLabel* count = nullptr;
    QPushButton* refresh = nullptr;
    QVBoxLayout* list = nullptr;
};

// Empties a list's column before it is filled again: its widgets go once
// the event loop turns, so a row whose own click called this outlives it.
void clearRows(QLayout* list);

// Shows the header for one folder: the back arrow where there is a way back,
// the title and the count. Arrows and Latin folder names are not mirrored by
// the text engine, so right to left the arrow points right and the texts keep right.
void showHeading(const FolderListFrame& frame, bool canGoBack, const QString& title, const QString& count,
                 Qt::LayoutDirection direction);

// Builds the frame into `column`; the header's widgets belong to `owner`.
FolderListFrame addFolderListFrame(QWidget* owner, QVBoxLayout* column, std::function<void()> onBack,
                                   std::function<void()> onRefresh);

}  // namespace dorvilex::ui
