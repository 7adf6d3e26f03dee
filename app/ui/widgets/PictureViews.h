#pragma once

#include "app/core/base/UiOnly.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace dorvilex::ui {

// How a picture fills its box.
enum class ImageFit { contain, cover, fill, fitWidth, fitHeight, none, scaleDown };

// The width a picture is decoded at: twice the shown width, at least 1;
// 1600 without a width above 0.
int imageDecodeWidth(std::optional<double> width);
// The rectangle a picture of `image` size takes in `box` with `fit`, centred.
QRectF fittedRect(const QSizeF& image, const QRectF& box, ImageFit fit);

// A muted box with a broken-picture icon: 16 px when the smaller given side
// is below 48, else 28.
class BrokenImagePlaceholder : public QWidget {
    Q_OBJECT
public:
    BrokenImagePlaceholder(std::optional<double> width, std::optional<double> height,
                           QWidget* parent = nullptr);
    static int iconSizeFor(std::optional<double> width, std::optional<double> height);
    int iconSize() const { return iconSizeFor(m_width, m_height); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<double> m_width, m_height;
};

// A picture from a file on disk, decoded no larger than needed; the error
// view (or the placeholder) when it cannot be read.
class AssetImageView : public QWidget {
    Q_OBJECT
public:
    using ErrorBuilder = std::function<QWidget*(QWidget* parent)>;
    AssetImageView(const QString& file, ImageFit fit, std::optional<double> width,
                   std::optional<double> height, ErrorBuilder onError = {}, QWidget* parent = nullptr);
    bool failed() const { return m_image.isNull(); }
    const QImage& image() const { return m_image; }
    QWidget* errorView() const { return m_error; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    ImageFit m_fit;
    std::optional<double> m_width, m_height;
    QWidget* m_error = nullptr;
};

// A one-line caption running from right to left without end, one item (the
// text plus 48) every 7 s.
class ScrollingCaption : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 7000;
    explicit ScrollingCaption(QString text, QWidget* parent = nullptr);
    // Copies laid out for a room of `width` (none: unbounded) and one item.
    static int copiesFor(std::optional<double> width, double itemWidth);
    double itemWidth() const;
    QFont captionFont() const;
    // The animation's value, 0..1.
    double phase() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QVariantAnimation* m_anim;
};

// The settings entry of one desktop colour theme: a swatch, its name and a
// subtitle; a tap calls onTap.
class ThemeOptionTile : public QWidget {
    Q_OBJECT
public:
    ThemeOptionTile(QString name, QString subtitle, QColor accent, QColor background, bool selected,
                    std::function<void()> onTap, QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    const QString& name() const { return m_name; }
    const QString& subtitle() const { return m_subtitle; }
    QSize sizeHint() const override { return QSize(260, heightForWidth(260)); }
    // A long subtitle wraps onto more lines instead of being cut.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The name's and subtitle's colours of the card the tile stands on; the
    // theme's text colours when none are given.
    void setInk(QColor name, QColor subtitle);
    // What a click does.
    void tap();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont nameFont() const;
    QFont subtitleFont() const;
    // The room the name and subtitle have beside the swatch and the check.
    static int textWidth(int width) { return std::max(1, width - 56 - 36); }

    QString m_name, m_subtitle;
    QColor m_accent, m_background;
    QColor m_nameInk, m_subtitleInk;
    bool m_selected;
    std::function<void()> m_onTap;
};

}  // namespace dorvilex::ui
