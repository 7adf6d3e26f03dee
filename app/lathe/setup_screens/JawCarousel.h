#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace dorvilex::lathe::setup_screens {

// How a page view moves to a page: its duration and cubic-bezier curve.
struct CarouselCurve {
    core::Milliseconds duration;
    double x1, y1, x2, y2;

    // The eased progress at a share t (0..1) of the duration.
    double at(double t) const;
};
inline constexpr CarouselCurve kEaseInOut{core::Milliseconds(280), 0.42, 0.0, 0.58, 1.0};
inline constexpr CarouselCurve kEaseOut{core::Milliseconds(250), 0.0, 0.0, 0.58, 1.0};

// Pictures side by side, one page shown; it slides to a page on the injected
// scheduler's clock and follows a horizontal drag.
class CarouselPages : public QWidget {
    Q_OBJECT
public:
    static constexpr core::Milliseconds kFrame{16};
    using Fallback = std::function<void(QPainter&, const QRectF&, int page)>;

    CarouselPages(core::Scheduler& scheduler, std::vector<QString> pictures, Fallback fallback, int page,
                  QWidget* parent = nullptr);

    void animateTo(int page, const CarouselCurve& curve);
    // The page shown, fractional while sliding.
    double offset() const { return m_offset; }
    bool animating() const { return m_timer.isActive(); }
    int count() const { return static_cast<int>(m_pictures.size()); }
    // Called when a slide ends on a page.
    std::function<void(int page)> onPageReached;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void tick();

    core::Scheduler& m_scheduler;
    std::vector<QPixmap> m_pictures;
    Fallback m_fallback;
    double m_offset;
    double m_from = 0.0;
    int m_target = 0;
    std::int64_t m_startMs = 0;
    CarouselCurve m_curve = kEaseInOut;
    core::ScopedTimer m_timer;
    std::optional<double> m_dragX;
    double m_dragOffset = 0.0;
};

// One dot per entry: wide for the current one, green for the applied one.
class CarouselDots : public QWidget {
    Q_OBJECT
public:
    explicit CarouselDots(QWidget* parent = nullptr);
    // applied: -1 when no entry of this list is applied.
    void setState(int count, int current, int applied);
    QSize sizeHint() const override;
    int current() const { return m_current; }
    int applied() const { return m_applied; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count = 0;
    int m_current = 0;
    int m_applied = -1;
};

// A jaw kit or collet chooser: chevrons round the entry's title, the page
// view, the dots and the apply button. Steps and slides update it in place,
// so a slide is never cut short by a rebuild of the page.
class JawKitSelector : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString title;
        QString subtitle;
        QString picture;
    };
    enum class Follow {
        // A chevron makes its target the position at once and slides there.
        chevronSetsPosition,
        // A chevron only slides; the page reached becomes the position.
        pageSetsPosition,
    };

    JawKitSelector(core::Scheduler& scheduler, std::vector<Entry> entries, int position, int applied,
                   CarouselCurve curve, Follow follow, CarouselPages::Fallback fallback,
                   QWidget* parent = nullptr);

    int position() const { return m_position; }
    CarouselPages* pages() const { return m_pages; }
    CarouselDots* dots() const { return m_dots; }
    QPushButton* applyButton() const { return m_apply; }
    QString titleText() const;

    std::function<void(int position)> onPositionChanged;
    std::function<void()> onApply;

private:
    void chevron(int delta);
    void setPosition(int position);
    void refresh();

    std::vector<Entry> m_entries;
    int m_position;
    int m_applied;
    CarouselCurve m_curve;
    Follow m_follow;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    CarouselPages* m_pages = nullptr;
    CarouselDots* m_dots = nullptr;
    QPushButton* m_apply = nullptr;
};

}  // namespace dorvilex::lathe::setup_screens
