#pragma once

#include "app/core/base/UiOnly.h"

#include "app/viewer/server/AssetBundle.h"

#include <QColor>
#include <QPixmap>
#include <QScrollArea>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace dorvilex::cad {

// One drawing tool of the palette: the key the page gets, its label's
// translation key and the glyph shown when no icon file exists.
struct SketchTool {
    const char* key;
    const char* labelKey;
    const char* glyph;
};

// The palette's five groups, in screen order.
const std::vector<std::vector<SketchTool>>& sketchToolGroups();
// The groups with the hidden tools left out, and groups left empty dropped.
std::vector<std::vector<SketchTool>> visibleToolGroups(const QSet<QString>& hiddenTools);

// What each host hides.
QSet<QString> latheHiddenTools();
QSet<QString> millingHiddenTools();
QSet<QString> printerHiddenTools();

// The icon file of a key, first hit of the lathe set (when asked), the
// duotone set (when asked) and the numbered set; empty without a file.
QString cadCamIconKey(const QString& key, bool duotoneIcons, bool latheIcons);
// The icon drawn at `size` logical pixels with `color` as its currentColor;
// the fallback glyph when the key has no file.
QPixmap cadCamToolIcon(const viewer::AssetBundle& assets, const QString& key, const QString& glyph,
                       const QColor& color, int size, bool duotoneIcons, bool latheIcons, qreal dpr = 1.0);

struct SketchToolbarOptions {
    std::optional<QString> selectedTool;
    std::function<void(const QString& key)> onToolSelected;
    bool latheIcons = false;
    bool duotoneIcons = false;
    QSet<QString> hiddenTools;
};

// The vertical strip of tool buttons laid over the page's right edge. It
// keeps no tool of its own: the host passes the current one.
class CadSketchToolbar : public QScrollArea {
    Q_OBJECT
public:
    CadSketchToolbar(viewer::AssetBundle assets, std::function<QString(const QString&)> tr,
                     SketchToolbarOptions options, QWidget* parent = nullptr);
    // A new current tool (or none): the buttons are built again.
    void setSelectedTool(std::optional<QString> key);
    // Labels again in the current language.
    void rebuild();
    const SketchToolbarOptions& options() const { return m_options; }

private:
    // The strip's ground, border and dividers for the application's theme.
    void applyTheme();

    viewer::AssetBundle m_assets;
    std::function<QString(const QString&)> m_tr;
    SketchToolbarOptions m_options;
    QWidget* m_strip = nullptr;
};

// Places the palette over a page: 56 px below its top, 8 from its right,
// 80 above its bottom.
void placeToolbar(CadSketchToolbar* toolbar, const QRect& page);

}  // namespace dorvilex::cad
