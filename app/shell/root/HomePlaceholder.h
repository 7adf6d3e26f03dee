#pragma once

#include <QWidget>

namespace dorvilex::shell {

// The home page until the home screen exists: the header and a grid of the
// sections' entry points, which go where the header's entries go.
class HomePlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit HomePlaceholder(QWidget* parent = nullptr);
};

}  // namespace dorvilex::shell
