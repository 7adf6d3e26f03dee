#pragma once

// Which texts of a shown screen a user cannot read whole: a label, button or
// tab whose text is wider (or, wrapped, taller) than the room it has, or that
// sticks out of the widgets around it.

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QWidget>

namespace dorvilex::testing {

namespace detail {

// The widget's own rectangle reaches outside one of its shown ancestors'
// (sideways only: a page scrolled out of view is not a clipped text).
inline bool sticksOut(const QWidget* w)
{
    for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
        const QRect r(w->mapTo(a, QPoint(0, 0)), w->size());
        if (r.left() < 0 || r.right() >= a->width())
            return true;
        if (a->isWindow())
            break;
    }
    return false;
}

inline QString describe(const QWidget* w, const QString& text, const char* why)
{
    return QStringLiteral("%1 \"%2\" (%3, %4 px wide)")
        .arg(w->metaObject()->className(), text, QString::fromLatin1(why))
        .arg(w->width());
}

}  // namespace detail

// Every shown text under `root` that does not fit, described for a failure message.
inline QStringList clippedTexts(const QWidget* root)
{
    QStringList found;
    for (const QLabel* l : root->findChildren<QLabel*>()) {
        const QString text = l->text();
        if (!l->isVisibleTo(root->window()) || text.isEmpty() || l->textFormat() == Qt::RichText)
            continue;
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const QFontMetrics fm(l->font());
        if (l->wordWrap()) {
            if (l->heightForWidth(l->width()) > l->height())
                found << detail::describe(l, text, "wrapped lines cut off");
            for (const QString& word :
                 text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(word) > room.width())
                    found << detail::describe(l, text, "a word wider than the label");
        } else {
            for (const QString& line : text.split(QLatin1Char('\n')))
                if (fm.horizontalAdvance(line) > room.width())
                    found << detail::describe(l, text, "wider than the label");
        }
        if (detail::sticksOut(l))
            found << detail::describe(l, text, "outside its container");
    }
    for (const QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(root->window()) || b->text().isEmpty())
            continue;
        if (QFontMetrics(b->font()).horizontalAdvance(b->text()) > b->contentsRect().width())
            found << detail::describe(b, b->text(), "wider than the button");
        else if (detail::sticksOut(b))
            found << detail::describe(b, b->text(), "outside its container");
    }
    for (const QTabBar* bar : root->findChildren<QTabBar*>()) {
        if (!bar->isVisibleTo(root->window()))
            continue;
        for (int i = 0; i < bar->count(); ++i) {
            QStyleOptionTab option;
            option.initFrom(bar);
            option.text = bar->tabText(i);
            option.rect = bar->tabRect(i);
            const QRect textRect = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
            const QRect shown = bar->tabRect(i).intersected(bar->rect());
            if (shown.width() < bar->tabRect(i).width())
                found << detail::describe(bar, bar->tabText(i), "tab out of view");
            // A shortened name is read whole in the tab's tooltip, as the bar promises.
            else if (QFontMetrics(bar->font()).horizontalAdvance(bar->tabText(i)) > textRect.width()
                     && (bar->elideMode() == Qt::ElideNone || bar->tabToolTip(i) != bar->tabText(i)))
                found << detail::describe(bar, bar->tabText(i), "tab text cut");
        }
    }
    return found;
}

// Every shown scroll area under `root` that scrolls sideways, and every card
// (a frame with the "card" property) in one that is wider than its viewport
// or reaches past its edges: what a narrow panel must never show.
inline QStringList sidewaysOverflow(const QWidget* root)
{
    QStringList found;
    for (const QScrollArea* area : root->findChildren<QScrollArea*>()) {
        if (!area->isVisibleTo(root->window()))
            continue;
        const QWidget* viewport = area->viewport();
        if (area->horizontalScrollBar()->isVisibleTo(root->window()))
            found << QStringLiteral("%1: a horizontal scroll bar").arg(area->objectName());
        if (area->widget() && area->widget()->width() > viewport->width())
            found << QStringLiteral("%1: content %2 px in a %3 px viewport")
                         .arg(area->objectName())
                         .arg(area->widget()->width())
                         .arg(viewport->width());
        for (const QWidget* card : viewport->findChildren<QWidget*>()) {
            if (!card->property("card").toBool() || !card->isVisibleTo(root->window()))
                continue;
            const QRect r(card->mapTo(viewport, QPoint(0, 0)), card->size());
            if (r.width() > viewport->width() || r.left() < 0 || r.right() >= viewport->width())
                found << QStringLiteral("card %1: %2 px at %3 in a %4 px viewport")
                             .arg(card->objectName())
                             .arg(r.width())
                             .arg(r.left())
                             .arg(viewport->width());
        }
    }
    return found;
}

}  // namespace dorvilex::testing
