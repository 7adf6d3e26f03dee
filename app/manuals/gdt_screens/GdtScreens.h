#pragma once

#include "app/core/base/UiOnly.h"

#include "app/manuals/gdt/GdtCharacteristics.h"
#include "app/manuals/gdt_screens/GdtPainters.h"
#include "app/manuals/manual_screens/RebuiltPage.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace dorvilex::manuals {

// The glyph asset 44 × 44 (or `size`), tinted: white on a dark page, black at
// 87 % on a light one; an error-outline icon when the asset cannot be read.
QWidget* gdtGlyphImage(const QString& glyphAsset, bool dark, int size = 44, QWidget* parent = nullptr);
// The characteristic's drawing with its labels translated, for a page shown
// dark or light; straightness for a name outside the list.
GdtZonePainter chooseGdtPainter(const QString& name, bool dark);
// The translated name, or the Italian or English one when it has no translation.
QString gdtDisplayName(const GdtCharacteristic& characteristic);

// A canvas that paints one drawing, framed 200 high.
class GdtDrawingView : public QWidget {
    Q_OBJECT
public:
    explicit GdtDrawingView(GdtZonePainter painter, QWidget* parent = nullptr);
    const GdtZonePainter& painter() const { return m_painter; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GdtZonePainter m_painter;
};

// The list of the fourteen characteristics; a card opens its page.
class GdtReferenceScreen : public RebuiltPage {
    Q_OBJECT
public:
    explicit GdtReferenceScreen(QWidget* parent = nullptr);
    void openCharacteristic(int index);

private:
    void build() override;
};

// One characteristic: its header, definition with the drawing,
// interpretation with a worked example, and typical applications. `dark` is
// the list's appearance when the page was opened: it keeps the glyph's tint
// and the drawing's labels.
class GdtSymbolPage : public RebuiltPage {
    Q_OBJECT
public:
    GdtSymbolPage(QString glyphAsset, QString italianName, QString englishName, QColor accent, bool dark,
                  QWidget* parent = nullptr);

private:
    void build() override;
    QWidget* card(QVBoxLayout*& column, const QString& titleKey, const QString& icon,
                  const QColor& iconColour);

    QString m_glyph;
    QString m_italian;
    QString m_english;
    QColor m_accent;
    bool m_openedDark;
};

}  // namespace dorvilex::manuals
