/*
 * Turns the typed text into a depth and reports it only when it has changed. Return and the loss
 * of focus both end in commit(), which works with two numbers: m_depth, the drawing's value put
 * back over a refused text, and m_last, the value last reported, from which a new one must differ.
 */
#include "app/cad/sketcher_view/OperationDepthField.h"

#include "app/cad/sketcher_view/CadCamReport.h"
#include "app/core/base/NumberText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace dorvilex::cad {

OperationDepthField::OperationDepthField(QString operationId, double depth, const QString& label,
                                         DepthChanged onDepthChanged, QWidget* parent)
    : QWidget(parent),
      m_id(std::move(operationId)),
      m_depth(depth),
      m_last(depth),
      m_onDepthChanged(std::move(onDepthChanged)),
      m_edit(new QLineEdit(depthText(depth)))
{
    setObjectName(QStringLiteral("operationDepth"));
    // The field takes the lower half of its row; the row's own text stands above it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    row->setContentsMargins(0, 1, 4, 1);
    row->setSpacing(4);
    row->addStretch(1);
    auto* name = new QLabel(label);
    name->setTextFormat(Qt::PlainText);
    row->addWidget(name);
    m_edit->setObjectName(QStringLiteral("operationDepthEdit"));
    m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_edit->setFixedWidth(56);
    m_edit->setAlignment(Qt::AlignRight);
    m_edit->installEventFilter(this);
    row->addWidget(m_edit);
    row->addWidget(new QLabel(QStringLiteral("mm")));
    connect(m_edit, &QLineEdit::returnPressed, this, &OperationDepthField::commit);
}

void OperationDepthField::commit()
{
    QString text = m_edit->text().trimmed();
    // A decimal comma is taken as a point: "2,5" is read as 2.5, and "1,234" as 1.234, not as a
    // thousand.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto value = core::parseDouble(text.toStdString());
    if (!value || !std::isfinite(*value) || *value < 0) {
        m_edit->setText(depthText(m_depth));
        return;
    }
    // Return and then leaving the field commits the same text twice; with m_last at 2.5 the second
    // 2.5 stops here, so one edit gives one report.
    if (std::fabs(*value - m_last) < 1e-9)
        return;
    // Stored before the callback, so a commit set off from inside it with the same text ends at
    // the comparison above.
    m_last = *value;
    if (m_onDepthChanged)
        m_onDepthChanged(m_id, *value);
}

bool OperationDepthField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut)
        commit();
    return QWidget::eventFilter(watched, event);
}

}  // namespace dorvilex::cad
