#pragma once

#include "app/core/base/UiOnly.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QPlainTextEdit;

namespace dorvilex::core {
class LanguageTexts;
class Scheduler;
class UpdateNotifier;
}  // namespace dorvilex::core

namespace dorvilex::ui {
class UpdateNotice;
}

namespace dorvilex::ui {

// One line cut with an ellipsis at whatever width its row leaves it, the
// whole text in the tooltip. With `fullWidthHint` it asks its row for the
// whole text's width and gives way only when the row is short; without, it
// takes what the row's stretch gives it.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr, bool fullWidthHint = false);
    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QString m_full;
    bool m_fullWidthHint;
};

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
    void setTitle(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title = nullptr;
};

// Lays out `page` as a section or tool that is not there yet: the back strip
// with `title` and, centred under it, the note that it is on its way.
void layOutPendingPage(QWidget* page, const QString& title);

// The rights notice and version label at the bottom of the main pages; it
// takes no space at all inside an embedded section.
class AboutFooter : public QWidget {
    Q_OBJECT
public:
    // The pill shows what `updates` holds, pulsing on `clock`.
    AboutFooter(QString versionLabel, core::UpdateNotifier& updates, core::Scheduler& clock,
                QWidget* parent = nullptr);
    ~AboutFooter() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    QString text() const;
    bool isEmbedded() const;
    UpdateNotice* updateNotice() const { return m_updateNotice; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    // The text as shown: on a right-to-left page it reads from the right,
    // though it opens with the Latin "© Dorvilex".
    void showText();

    QString m_versionLabel;
    QLabel* m_label;
    UpdateNotice* m_updateNotice;
    std::unique_ptr<core::LanguageTexts> m_texts;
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

// A field of prose (a message, a reply) starts its lines on the page's
// side: a plain-text field lays every line from the left, so Arabic typed on
// a right-to-left page stood at the far edge. Followed again when the page
// turns direction. Not for program text, which reads left to right anywhere.
void keepProseOnThePageSide(QPlainTextEdit* edit);

}  // namespace dorvilex::ui
