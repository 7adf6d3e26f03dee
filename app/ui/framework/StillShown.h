#pragma once

#include "app/core/base/UiOnly.h"

#include <QPointer>
#include <QWidget>

#include <utility>

namespace dorvilex::ui {

// Continuations after an asynchronous step (a timer, a worker's result, a
// dialog closing) change a view only while that view still exists. Capture a
// guard instead of a raw pointer and test it first:
//
//     scheduler.singleShot(50ms, [guard = StillShown(this)] {
//         if (!guard) return;   // the view went away meanwhile
//         guard->update();
//     });
//
// Storage writes and other work that must happen regardless belong before the
// check.
template <typename W = QWidget>
class StillShown {
public:
    explicit StillShown(W* view) : m_view(view) {}

    explicit operator bool() const { return !m_view.isNull(); }
    W* operator->() const { return m_view.data(); }
    W* get() const { return m_view.data(); }

private:
    QPointer<W> m_view;
};

// Wraps fn so that it runs only while view exists.
template <typename W, typename F>
auto whileShown(W* view, F fn)
{
    return [guard = StillShown<W>(view), fn = std::move(fn)](auto&&... args) {
        if (guard)
            fn(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace dorvilex::ui
