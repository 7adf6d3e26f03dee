#pragma once

#include <QSizeF>
#include <QString>

namespace dorvilex::manuals {

// The zooms of the panel pages and of the manual, and the page scripts that
// apply them. Plain functions, so the rules are tested without a web view.
struct ZoomLimits {
    double initial;
    double minimum;
    double maximum;
};
inline constexpr ZoomLimits kPanelZoom{0.4, 0.2, 3.0};
inline constexpr ZoomLimits kManualZoom{1.0, 0.4, 3.0};
inline constexpr double kZoomStep = 0.1;

double zoomedBy(double zoom, double step, const ZoomLimits& limits);
// "40%": the zoom times 100, rounded.
QString zoomPercent(double zoom);
// The manual pane's share of the width in hundredths: zoom × 50, rounded, held to 20..60.
int manualPaneShare(double manualZoom);

// The largest zoom at which content of `content` CSS pixels shows whole in a
// view of `view` pixels, held between the limits' minimum and initial zoom
// and rounded down to 3 decimals, so that no pixel spills over into a
// sideways scroll bar. The initial zoom when either size is unknown.
double fittingZoom(QSizeF view, QSizeF content, const ZoomLimits& limits);

// Scales the body through a style sheet of its own, growing it so the page
// keeps its layout width. The style needs only the document element, so the
// script also runs as the document is created, before anything is drawn.
// `hidden` keeps the page out of sight until a zoom that fits is known.
QString pageZoomScript(double zoom, bool hidden = false);
// The page's drawn size at zoom 1 in CSS pixels, [width, height]: how far the
// body's children reach, margins included, leaving transforms aside.
QString contentSizeScript();
QString manualZoomScript(double manualZoom);
// Hides the manual's own operator-panel column (the live panel stands beside
// it) and widens the rest. The grid is built late by the manual's script, so
// it retries every 500 ms, at most `attempts` times: a manual without that
// grid stops looking instead of polling for as long as the page lives.
QString hidePanelColumnScript(int attempts = 20);
// Lays the manual out in the user's language (its own text, English where
// the manual has none) and colours it for the theme, through the page's own
// functions; the language goes in as a JSON string.
QString manualLookScript(const QString& language, bool dark);

}  // namespace dorvilex::manuals
