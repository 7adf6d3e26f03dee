#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"

#include <QWidget>

class QShowEvent;
class QVBoxLayout;

namespace dorvilex::manuals {

// A manual page built for the language and the look it is shown in, and
// built again when the language changes or when it comes on screen in the
// other look. Each build puts a fresh content widget in place of the last.
class RebuiltPage : public QWidget {
    Q_OBJECT
public:
    explicit RebuiltPage(QWidget* parent = nullptr);

protected:
    // Builds now and after each change of language. A page's constructor
    // calls it last, once everything build() reads is set.
    void buildAndFollowLanguage();
    // Drops the last content for a new one, built in the look the page has
    // now, and answers its column (no margins, no spacing).
    QVBoxLayout* freshContent();
    // Puts the content just built into the page's own layout.
    void showContent();
    bool builtDark() const { return m_builtDark; }

    void showEvent(QShowEvent* event) override;
    virtual void build() = 0;

private:
    QWidget* m_content = nullptr;
    bool m_builtDark = false;
    core::Subscription m_languageSub;
};

}  // namespace dorvilex::manuals
