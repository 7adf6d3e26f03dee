#include "app/milling/fixture_screens/MillingStockDialog.h"

#include "app/milling/fixture/ViseRules.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling_cad/screens/MillingQPainterCanvas.h"
#include "app/milling_cad/screens/MillingSetupPreviews.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dorvilex::milling::fixture_screens {

MillingStockPreview::MillingStockPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stockPreview"));
    setFixedHeight(170);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MillingStockPreview::setStock(const fixture::StockDraft::Values& values)
{
    const auto same = [](const fixture::StockDraft::Values& a, const fixture::StockDraft::Values& b) {
        return a.width == b.width && a.depth == b.depth && a.height == b.height && a.originX == b.originX
               && a.originY == b.originY && a.originZ == b.originZ;
    };
    // Typing a field redraws only when one of the six numbers changed.
    if (m_painted && same(values, m_stock))
        return;
    m_painted = true;
    m_stock = values;
    update();
}

void MillingStockPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ui::isDarkView(this) ? QColor(0x0B, 0x12, 0x20) : QColor(0xF1, 0xF5, 0xF9));
    p.setLayoutDirection(Qt::LeftToRight);
    milling_cad::MillingQPainterCanvas canvas(p);
    const milling_cad::MillingStockBox box{m_stock.width,   m_stock.depth,   m_stock.height,
                                           m_stock.originX, m_stock.originY, m_stock.originZ};
    milling_cad::MillingStockPreviewPainter(box).paint(canvas, width(), height());
}

MillingStockDialog::MillingStockDialog(MillingState& state, FixturePageServices services, QWidget* parent)
    : FixturePage(state, services, parent)
{
    setObjectName(QStringLiteral("millingStockDialog"));
    // The default stock first; the machine's own after the first frame.
    m_draft = fixture::StockDraft::of(MillingWorkpiece{});
    rebuildNow();
    QTimer::singleShot(0, this, [this] {
        m_draft = fixture::StockDraft::of(this->state().workpiece());
        refresh();
    });
}

void MillingStockDialog::build(QVBoxLayout* column)
{
    QWidget* page = column->parentWidget();
    auto* save = new QPushButton(
        QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/milling_fixture/save.svg"), Qt::black, 18)),
        tx("fresa.wc_saveStock"), page);
    save->setObjectName(QStringLiteral("saveStock"));
    save->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: black; border: none; border-radius: 6px;"
                       " padding: 9px; font-weight: 700; }")
            .arg(kOrange.name()));
    connect(save, &QPushButton::clicked, this, [this] { apply(); });
    column->addWidget(save);

    m_preview = new MillingStockPreview(page);
    column->addWidget(m_preview);

    auto* notice = new QWidget(page);
    notice->setObjectName(QStringLiteral("stockNotice"));
    notice->setStyleSheet(QStringLiteral("#stockNotice { border: 1px solid %1; border-radius: 6px;"
                                         " background: rgba(243,156,18,0.12); } QLabel { color: %1; }")
                              .arg(kOrange.name()));
    auto* nl = new QHBoxLayout(notice);
    nl->addWidget(
        new ui::AssetIcon(QStringLiteral("assets/icons/common/info_outline.svg"), kOrange, 18, notice), 0,
        Qt::AlignTop);
    auto* nt = new QLabel(tx("fresa.wc_saveResets"), notice);
    nt->setWordWrap(true);
    nl->addWidget(nt, 1);
    column->addWidget(notice);

    const QFont monoFont = [] {
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPixelSize(14);
        return f;
    }();
    auto fieldRow = [&](const char* const keys[3], int first, bool origin) {
        auto* row = new QHBoxLayout;
        const QColor colours[] = {kAxisX, kAxisY, kAxisZ};
        for (int k = 0; k < 3; ++k) {
            auto* box = new QVBoxLayout;
            auto* label = new QLabel(tx(keys[k]), page);
            label->setStyleSheet(
                QStringLiteral("color: %1; font-weight: 700; font-size: 11px;").arg(colours[k].name()));
            box->addWidget(label);
            auto* field = new QLineEdit(page);
            const auto which = static_cast<fixture::StockDraft::Field>(first + k);
            field->setObjectName(QStringLiteral("stockField_%1").arg(first + k));
            field->setFont(monoFont);
            field->setStyleSheet(
                QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 5px; padding: 4px; }")
                    .arg(colours[k].name()));
            field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            allowOnly(field, true, origin);
            connect(field, &QLineEdit::textEdited, this,
                    [this, which](const QString& text) { setText(which, text); });
            box->addWidget(field);
            row->addLayout(box, 1);
            m_fields[static_cast<std::size_t>(first + k)] = field;
        }
        column->addLayout(row);
    };
    static const char* const sizeKeys[3] = {"fresa.wc_widthX", "fresa.wc_depthY", "fresa.wc_heightZ"};
    static const char* const originKeys[3] = {"fresa.wc_originX", "fresa.wc_originY", "fresa.wc_originZ"};
    column->addWidget(sectionTitle(tx("fresa.wc_stockSize").toUpper(), page));
    fieldRow(sizeKeys, fixture::StockDraft::width, false);
    column->addWidget(sectionTitle(tx("fresa.wc_stockVsZero").toUpper(), page));
    auto* explain = new QLabel(tx("fresa.wc_originExplain"), page);
    explain->setWordWrap(true);
    explain->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColour().name()));
    column->addWidget(explain);
    fieldRow(originKeys, fixture::StockDraft::originX, true);

    m_corner = new QComboBox(page);
    m_corner->setObjectName(QStringLiteral("zeroCorner"));
    connect(m_corner, &QComboBox::activated, this, [this](int index) {
        const auto corner = static_cast<MillingWorkZero>(m_corner->itemData(index).toInt());
        if (corner != MillingWorkZero::custom)
            pickZeroCorner(corner);
    });
    column->addWidget(m_corner);
}

void MillingStockDialog::refresh()
{
    for (int i = 0; i < fixture::StockDraft::kFieldCount; ++i) {
        const QString text = QString::fromStdString(m_draft.texts[static_cast<std::size_t>(i)]);
        if (m_fields[static_cast<std::size_t>(i)]->text() != text)
            m_fields[static_cast<std::size_t>(i)]->setText(text);
    }
    const MillingWorkZero detected = m_draft.detectZeroCorner();
    ListEntries corners;
    for (MillingWorkZero c : fixture::listedCorners(detected)) {
        const std::string_view name = valueName(c);
        const QString label
            = tx(QStringLiteral("fresa.wz_") + QString::fromUtf8(name.data(), static_cast<int>(name.size())));
        corners.emplace_back(tx("fresa.wz_prefix", {{QStringLiteral("label"), label}}), static_cast<int>(c));
    }
    fillList(m_corner, corners, static_cast<int>(detected));
    updatePreview();
}

void MillingStockDialog::updatePreview()
{
    m_preview->setStock(m_draft.read(fixture::StockDraft::Use::preview));
}

void MillingStockDialog::setText(fixture::StockDraft::Field field, const QString& text)
{
    m_draft.texts[static_cast<std::size_t>(field)] = text.toStdString();
    QLineEdit* edit = m_fields[static_cast<std::size_t>(field)];
    if (edit->text() != text)
        edit->setText(text);
    // Typing redraws the preview only; the corner list follows on the next build.
    updatePreview();
}

void MillingStockDialog::pickZeroCorner(MillingWorkZero corner)
{
    m_draft.pickZeroCorner(corner);
    refresh();
}

void MillingStockDialog::apply()
{
    m_draft.apply(state());
    startSave();
    const QString done = tx("fresa.wc_stockUpdated");
    ui::Navigator* navigator = ui::Navigator::of(this);
    if (!navigator || navigator->isFirstRoute(this)) {
        showNotice(done);
        return;
    }
    // The page closes at once: the vise page below carries the notice.
    navigator->pop();
    if (auto* below = qobject_cast<FixturePage*>(navigator->topPage()))
        below->showNotice(done);
}

}  // namespace dorvilex::milling::fixture_screens
