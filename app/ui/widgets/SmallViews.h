#pragma once

#include "app/core/base/UiOnly.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace dorvilex::core {
class Scheduler;
class UpdateNotifier;
}  // namespace dorvilex::core

namespace dorvilex::ui {
class UpdateNotice;
}

namespace dorvilex::ui {

// The close action the home screen gives a section it shows inside itself;
// provided by type above the section's navigator.
struct HomeSectionScope {
    std::function<void()> close;
};

// Marks a section embedded in the home screen or a simulator workspace
// (provided by type above the section's navigator).
struct EmbeddedSectionMarker {};

// The back strip of pages shown inside a host: an arrow and the title. Back
// pops the nearest navigator; on the first page of an embedded home section
// it closes the section instead.
class BackHeader : public QWidget {
    Q_OBJECT
public:
    explicit BackHeader(const QString& title, QWidget* parent = nullptr);
    void goBack();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The rights notice and version label at the bottom of the main pages; it
// takes no space at all inside an embedded section.
class AboutFooter : public QWidget {
    Q_OBJECT
public:
    // The pill shows what `updates` holds, pulsing on `clock`.
    AboutFooter(QString versionLabel, core::UpdateNotifier& updates, core::Scheduler& clock,
                QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    QString text() const;
    bool isEmbedded() const;
    UpdateNotice* updateNotice() const { return m_updateNotice; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_versionLabel;
    QLabel* m_label;
    UpdateNotice* m_updateNotice;
};

// One half of a two-segment switch; a tap only runs onTap, and the look
// follows the selected flag its owner passes.
class ViewModePill : public QWidget {
    Q_OBJECT
public:
    ViewModePill(QString label, QString iconAsset, bool selected, bool isFirst, std::function<void()> onTap,
                 QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;
    void tap();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_label;
    QString m_icon;
    bool m_selected;
    bool m_isFirst;
    std::function<void()> m_onTap;
};

}  // namespace dorvilex::ui
