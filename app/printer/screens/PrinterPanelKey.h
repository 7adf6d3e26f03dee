#pragma once

#include "app/core/base/UiOnly.h"

#include <QPushButton>
#include <QString>

class QLabel;

namespace dorvilex::printer {

// A key of the printer's control panel: its label bold and centred, on two
// lines where the key is too narrow for one, so that long names ("Interruttore
// generale", "Referenzfahrt") read whole in a narrow panel. It never gets
// narrower than its longest word, and only a label that still needs a third
// line is cut with an ellipsis (the whole text then in the tooltip).
class PrinterPanelKey : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 30;
    static constexpr int kMaxLines = 2;

    explicit PrinterPanelKey(const QString& label, QWidget* parent = nullptr);

    QString label() const { return m_text; }
    QLabel* labelView() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect labelRect(const QRect& keyRect) const;
    void placeLabel();

    QString m_text;
    QLabel* m_label = nullptr;
};

}  // namespace dorvilex::printer
