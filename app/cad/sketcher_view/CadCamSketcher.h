#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cad/sketcher_view/CadCamReport.h"
#include "app/cad/sketcher_view/CadCamViewer.h"

#include <QWidget>

namespace dorvilex::cad {

class CadCamSidePanel;
class CadSketchToolbar;

// Which screen hosts the sketch: it decides the page's mode, the tools
// shown and the icon set.
enum class SketchHost { lathe, milling, printer };

// The sketch page with its palette over the page's right edge and the side
// panel beside it, wired as every host wires them: the palette's tool and
// the panel's actions go to the page, the page's reports come back to the
// panel.
class CadCamSketcher : public QWidget {
    Q_OBJECT
public:
    // `onImportStep`: the host's STEP import, offered in the side panel;
    // `onGenerate`: the host's programs from the drawing, offered there too;
    // `onPrint`: the host's drawing sheet, the panel's print button.
    CadCamSketcher(SketchHost host, CadCamServices services, CadCamViewerOwner owner,
                   QWidget* parent = nullptr, std::function<void()> onImportStep = {},
                   std::function<void()> onGenerate = {}, std::function<void()> onPrint = {});

    CadCamViewer* viewer() const { return m_viewer; }
    CadSketchToolbar* toolbar() const { return m_toolbar; }
    CadCamSidePanel* sidePanel() const { return m_panel; }
    const CadCamReport& report() const { return m_report; }
    const QString& currentTool() const { return m_tool; }
    void selectTool(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SketchHost m_host;
    CadCamViewer* m_viewer = nullptr;
    CadSketchToolbar* m_toolbar = nullptr;
    CadCamSidePanel* m_panel = nullptr;
    CadCamReport m_report;
    QString m_tool = QStringLiteral("select");
    bool m_showToolpath = false;
};

}  // namespace dorvilex::cad
