#pragma once

#include "app/core/base/UiOnly.h"

#include "app/controllers/screens/ControlDialogs.h"

#include <QEasingCurve>
#include <QScrollArea>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::codes::screens {

// The popup's scrolling body: its content's height for the width, at most 450 px.
class InfoPopupBody : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMaxHeight = 450;
    explicit InfoPopupBody(const QString& fill, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// The line the screen's continue action writes.
void onInfoPopupContinue(const std::string& controlName);

// What the user should know before working with a control, shown once the
// control codes screen is up. A click outside does not close it; back closes
// it and forgets the tick; continue stores the tick, closes and then reports.
class ControlInfoPopup : public controllers::CatalogueDialog {
    Q_OBJECT
public:
    static constexpr int kEntranceMs = 300;

    ControlInfoPopup(core::PreferencesStore& preferences, std::int64_t controlId, std::string controlName,
                     std::function<void()> onContinue, bool dark, QWidget* screen);

    std::int64_t controlId() const { return m_controlId; }
    bool dontShowAgain() const { return m_dontShowAgain; }
    void setDontShowAgain(bool on);
    // The entrance values at `t` of 0 … 1 of the entrance time.
    static double scaleAt(double t);
    static double opacityAt(double t);
    double scale() const { return m_scale; }
    double opacity() const { return m_opacity; }

    void back();
    void proceed();
    // Over the screen's navigator, modal, not closed by a click outside.
    bool showOverScreen(QWidget* over);

signals:
    // Back or continue closed it (before continue reports).
    void finished();

private:
    void applyEntrance(double t);

    core::PreferencesStore& m_preferences;
    std::int64_t m_controlId;
    std::string m_controlName;
    std::function<void()> m_onContinue;
    bool m_dontShowAgain = false;
    double m_scale = 0.8;
    double m_opacity = 0.0;
    QCheckBox* m_check = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
    QVariantAnimation* m_entrance = nullptr;
};

}  // namespace dorvilex::codes::screens
