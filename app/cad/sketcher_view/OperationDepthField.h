#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace dorvilex::cad {

// The depth of one machining operation in its row of the side panel: a
// small field with its label and "mm" at the row's end. An edited depth is
// reported when the field is submitted or loses the focus; a text that is
// no depth of 0 or more gives the field back the operation's depth.
// Clicks beside the field reach the row under it.
class OperationDepthField : public QWidget {
    Q_OBJECT
public:
    using DepthChanged = std::function<void(const QString& operationId, double depth)>;
    OperationDepthField(QString operationId, double depth, const QString& label, DepthChanged onDepthChanged,
                        QWidget* parent = nullptr);

    const QString& operationId() const { return m_id; }
    // The operation's depth as the drawing has it now; the text stays as it is.
    void setOperationDepth(double depth) { m_depth = depth; }
    QLineEdit* edit() const { return m_edit; }
    void commit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_id;
    double m_depth;
    double m_last;
    DepthChanged m_onDepthChanged;
    QLineEdit* m_edit;
};

}  // namespace dorvilex::cad
