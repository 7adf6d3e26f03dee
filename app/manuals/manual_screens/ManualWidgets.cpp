#include "app/manuals/manual_screens/ManualWidgets.h"

#include "app/ui/widgets/AssetIcon.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

namespace dorvilex::manuals {

QVBoxLayout* bareColumn(QWidget* on)
{
    auto* column = new QVBoxLayout(on);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

QLabel* plainLabel(const QString& text, int pixelSize, int weight, const QColor& colour, bool wrap,
                   QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(wrap);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    label->setFont(font);
    if (colour.isValid())
        label->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
    return label;
}

QColor titleColour(bool dark) { return dark ? QColor(Qt::white) : QColor(0, 0, 0, 222); }

QColor secondaryColour(bool dark) { return dark ? QColor(255, 255, 255, 150) : QColor(0, 0, 0, 140); }

QLabel* manualIcon(const QString& name, const QColor& colour, int size, QWidget* parent)
{
    return new ui::AssetIcon(QStringLiteral("assets/icons/manuals/") + name + QStringLiteral(".svg"), colour,
                             size, parent);
}

QPixmap manualIconPixmap(const QString& name, const QColor& colour, int size)
{
    const std::unique_ptr<QLabel> icon(manualIcon(name, colour, size));
    return icon->pixmap();
}

QWidget* iconTile(const QString& name, const QColor& colour, int tile, int icon, double opacity,
                  QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("iconTile"));
    box->setFixedSize(tile, tile);
    QColor fill = colour;
    fill.setAlphaF(static_cast<float>(opacity));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        QStringLiteral("#iconTile { background: %1; border-radius: 8px; }").arg(fill.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(manualIcon(name, colour, icon), 0, Qt::AlignCenter);
    return box;
}

namespace {
std::function<QWidget*()>& footerFactory()
{
    static std::function<QWidget*()> make;
    return make;
}
}  // namespace

void setManualFooter(std::function<QWidget*()> make) { footerFactory() = std::move(make); }

QWidget* manualFooter() { return footerFactory() ? footerFactory()() : nullptr; }

}  // namespace dorvilex::manuals
