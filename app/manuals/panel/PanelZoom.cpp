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

double fittingZoom(QSizeF view, QSizeF content, const ZoomLimits& limits)
{
    if (view.isEmpty() || content.isEmpty())
        return limits.initial;
    const double whole = std::min(view.width() / content.width(), view.height() / content.height());
    // 1e-9 keeps a zoom that fits exactly from dropping a step on binary noise.
    return std::clamp(std::floor(whole * 1000.0 + 1e-9) / 1000.0, limits.minimum, limits.initial);
}

QString pageZoomScript(double zoom, bool hidden)
{
    // As the document is created it may not have its root element yet: the
    // style goes in as soon as the parser makes it, before anything is drawn.
    return QStringLiteral("(function(){try{var css='body{transform:scale(%1);transform-origin:0 0;width:%2%;"
                          "height:%2%;margin:0;}%3';"
                          "var put=function(){var d=document.documentElement;if(!d){return false;}"
                          "var s=document.getElementById('__zoom_style');"
                          "if(!s){s=document.createElement('style');s.id='__zoom_style';d.appendChild(s);}"
                          "s.textContent=css;return true;};"
                          "if(!put()){var o=new MutationObserver(function(){if(put()){o.disconnect();}});"
                          "o.observe(document,{childList:true});}}catch(e){}})();")
        .arg(fixed(zoom, 3), fixed(100.0 / zoom, 1),
             hidden ? QStringLiteral("html{visibility:hidden;}") : QString());
}

QString contentSizeScript()
{
    return QStringLiteral("(function(){try{var b=document.body;if(!b){return null;}var w=0,h=0;"
                          "Array.prototype.forEach.call(b.children,function(c){"
                          "if(c.tagName==='SCRIPT'||c.tagName==='STYLE'){return;}var m=getComputedStyle(c);"
                          "w=Math.max(w,c.offsetLeft+c.offsetWidth+(parseFloat(m.marginRight)||0));"
                          "h=Math.max(h,c.offsetTop+c.offsetHeight+(parseFloat(m.marginBottom)||0));});"
                          "return [w,h];}catch(e){return null;}})();");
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
