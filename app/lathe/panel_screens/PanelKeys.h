#pragma once

#include "app/core/base/UiOnly.h"

#include "app/ui/theme/AppPalette.h"

#include <QAbstractButton>
#include <QColor>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace dorvilex::lathe::panel_screens {

enum class JogArrow { up, down, left, right };

// The colours of the panel's keys in a palette.
struct KeyColours {
    QColor key;
    QColor keyText;
    QColor lit;
    static constexpr const char* kToolbarLit = "#1A4A7A";
    static KeyColours of(const ui::AppPalette& palette);
};

// One key of the operator panel: a rounded square shaded from its
// background, pressed in by 95 %, a bold label ("\n" and every blank break
// the line), an indicator lamp at the top right for lamp keys. A key
// without an action is disabled and ignores taps. The sound plays first.
class PanelKey : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { plain, lamp, colouredLamp, toolbar, touch, blank };

    explicit PanelKey(Kind kind, const QString& label = {}, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    void setLabel(const QString& label);
    const QString& label() const { return m_label; }
    // The label as drawn: blanks and "\n" turned into line breaks.
    QString shownLabel() const;
    void setAction(std::function<void()> action);
    void setSound(std::function<void()> sound) { m_sound = std::move(sound); }
    void setLit(bool lit);
    bool lit() const { return m_lit; }
    // Lamp keys: lit and enabled.
    bool lampLit() const;
    void setColours(const KeyColours& colours);
    // Plain keys: their own fill and text; coloured lamp keys: the lit fill.
    void setFill(std::optional<QColor> fill, std::optional<QColor> text = std::nullopt);
    void setArrow(std::optional<JogArrow> arrow);
    void setTextScale(double scale);
    // The lamp's pulse, 0..1, from the panel's blink.
    void setPulse(double pulse);
    // Background and text as the key paints them now.
    QColor background() const;
    QColor textColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    Kind m_kind;
    QString m_label;
    std::function<void()> m_action;
    std::function<void()> m_sound;
    bool m_lit = false;
    KeyColours m_colours;
    std::optional<QColor> m_fill;
    std::optional<QColor> m_fillText;
    std::optional<JogArrow> m_arrow;
    double m_textScale = 1.0;
    double m_pulse = 0.0;
};

// An amber glow that breathes around a key while its mode is active:
// 700 ms each way, border opacity 0.45..1.
class PanelKeyLamp : public QWidget {
    Q_OBJECT
public:
    explicit PanelKeyLamp(QWidget* key, QWidget* parent = nullptr);
    void setActive(bool active);
    bool active() const { return m_active; }
    bool pulsing() const;
    double pulseValue() const;
    QWidget* key() const { return m_key; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_key;
    QVariantAnimation* m_pulse;
    bool m_active = false;
};

// The arrow of a jog key from its asset, in `colour`.
class JogArrowIcon : public QWidget {
public:
    JogArrowIcon(JogArrow direction, const QColor& colour, int size, QWidget* parent = nullptr);
    static QString assetOf(JogArrow direction);
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    JogArrow m_direction;
    QColor m_colour;
    int m_size;
};

// A menu icon from the host's map of keys to SVG assets, else a glyph.
class PanelIcon : public QWidget {
public:
    PanelIcon(const QString& key, const QString& fallbackGlyph, const QColor& colour, int size,
              QMap<QString, QString> icons, QWidget* parent = nullptr);
    bool usesAsset() const { return m_icons.contains(m_key); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_key;
    QString m_glyph;
    QColor m_colour;
    int m_size;
    QMap<QString, QString> m_icons;
};

// The red mushroom button on its yellow collar. It reports the pointer
// going down, being cancelled and a completed tap.
class EmergencyStopButton : public QWidget {
    Q_OBJECT
public:
    EmergencyStopButton(QWidget* parent = nullptr);
    void setFace(bool pressed, bool latched);
    // Collar, ring and cap (the cap at rest, held down and latched).
    void setSizes(double collar, double ring, double capRest, double capPressed, double capLatched);
    std::function<void()> onDown, onCancel, onTap;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
    bool m_latched = false;
    double m_collar = 62.0, m_ring = 52.0, m_capRest = 46.0, m_capPressed = 44.0, m_capLatched = 43.0;
};

}  // namespace dorvilex::lathe::panel_screens
