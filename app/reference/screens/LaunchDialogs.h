#pragma once

#include "app/core/base/UiOnly.h"

#include "app/controllers/screens/ControlDialogs.h"
#include "app/reference/codes/LaunchRules.h"

#include <QFrame>

#include <functional>

namespace dorvilex::reference::screens {

class ControlCodesScreen;

// The notice before a partially supported control goes on: true for continue;
// cancel and a click outside give false.
class PartialSupportNoticeDialog : public controllers::CatalogueDialog {
    Q_OBJECT
public:
    PartialSupportNoticeDialog(const QString& message, bool dark, QWidget* screen);
    ~PartialSupportNoticeDialog() override;
    std::function<void(bool)> onAnswer;

private:
    void answer(bool go);
    bool m_answered = false;
};

// A card of the launch choices; a locked card stays tappable.
class LaunchOptionCard : public QFrame {
    Q_OBJECT
public:
    LaunchOptionCard(const QString& color, const QString& title, const QString& text, const QString& icon,
                     bool dark, bool locked, QWidget* parent);
    bool locked() const { return m_locked; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_locked;
};

// Automatic set-up or the simulator at once.
class HowToProceedDialog : public controllers::CatalogueDialog {
    Q_OBJECT
public:
    HowToProceedDialog(ControlCodesScreen& screen, bool dark);
    const reference::CommonCodeCheck& check() const { return m_check; }

private:
    reference::CommonCodeCheck m_check;
};

// Why the automatic set-up is locked.
class InsufficientCodesDialog : public controllers::CatalogueDialog {
    Q_OBJECT
public:
    InsufficientCodesDialog(const reference::CommonCodeCheck& check, bool dark, QWidget* screen);
};

}  // namespace dorvilex::reference::screens
