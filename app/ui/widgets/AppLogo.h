#pragma once

#include "app/core/base/UiOnly.h"

#include <QPixmap>
#include <QWidget>

namespace dorvilex::ui {

// The application logo, size × size, clipped to a rounded square whose corner
// radius is 22 × size / 150 (22 at 150, 11 at 75). An image that cannot be
// loaded leaves an empty square of the same size.
class AppLogo : public QWidget {
public:
    explicit AppLogo(int size, QWidget* parent = nullptr);
    static double cornerRadius(int size) { return 22.0 * size / 150.0; }
    bool hasImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    QPixmap m_image;
};

}  // namespace dorvilex::ui
