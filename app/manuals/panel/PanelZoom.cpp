#include "app/manuals/panel/PanelZoom.h"

#include "app/core/base/NumberText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace dorvilex::manuals {

namespace {
QString fixed(double v, int decimals) { return QString::fromStdString(core::formatFixed(v, decimals)); }
}  // namespace

double zoomedBy(double zoom, double step, const ZoomLimits& limits)
{
    // Steps of 0.1 add up with binary noise; a zoom is kept to 3 decimals.
    const double next = std::round((zoom + step) * 1000.0) / 1000.0;
    return std::clamp(next, limits.minimum, limits.maximum);
}

QString zoomPercent(double zoom) { return QString::number(std::lround(zoom * 100.0)) + QLatin1Char('%'); }

int manualPaneShare(double manualZoom)
{
    return std::clamp(static_cast<int>(std::lround(manualZoom * 50.0)), 20, 60);
}

QString pageZoomScript(double zoom)
{
    return QStringLiteral(
               "(function(){try{var w=document.getElementById('__zoom_wrap');"
               "if(!w){w=document.createElement('div');w.id='__zoom_wrap';"
               "w.style.willChange='transform';w.style.transformOrigin='0 0';"
               "while(document.body.firstChild){w.appendChild(document.body.firstChild);}"
               "document.body.appendChild(w);document.body.style.overflow='auto';"
               "document.body.style.margin='0';}"
               "w.style.transform='scale(%1)';w.style.width='%2%';w.style.height='%2%';}catch(e){}})();")
        .arg(fixed(zoom, 3), fixed(100.0 / zoom, 1));
}

QString manualZoomScript(double manualZoom)
{
    return QStringLiteral("document.documentElement.style.zoom = \"%1\";").arg(fixed(manualZoom, 2));
}

QString hidePanelColumnScript(int attempts)
{
    return QStringLiteral(
               "(function(){var left=%1;function trim(){try{"
               "var "
               "grids=Array.prototype.filter.call(document.querySelectorAll('div[style*=\"grid-template-"
               "columns\"]'),"
               "function(d){return !d.closest('x-dc');});var grid=grids[0];"
               "if(!grid){if(--left>0){setTimeout(trim,500);}return;}"
               "Array.prototype.forEach.call(grid.children,function(c){var t=c.textContent||'';"
               "if(t.indexOf('PANNELLO OPERATORE')>=0&&t.indexOf('Capitolo')<0){c.style.display='none';}});"
               "grid.style.gridTemplateColumns='1fr';"
               "Array.prototype.forEach.call(grid.children,function(c){if(c.style.display!=='none'){"
               "c.style.maxWidth='none';c.style.padding='40px 44px 120px';}});"
               "}catch(e){}}trim();})();")
        .arg(attempts);
}

QString manualLookScript(const QString& language, bool dark)
{
    const QString arguments
        = QString::fromUtf8(QJsonDocument(QJsonArray{language}).toJson(QJsonDocument::Compact));
    return QStringLiteral("(function(){try{setLanguage.apply(null,%1);setTheme('%2');}catch(e){}})();")
        .arg(arguments, dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

}  // namespace dorvilex::manuals
