/*
 * Builds a modal notice shown before work on a control goes on: a warning, the documentation
 * needed, a piece of advice and a "don't show again" box, with a back and a continue button. The
 * constructor lays everything out, puts the popup in its first, fully faded state and starts the
 * entrance animation, which drives applyEntrance() through scaleAt() and opacityAt().
 * showOverScreen() then hands the finished popup to the navigator. Both buttons close it and emit
 * finished(), but continuing first passes the check box state on to be stored and at the end runs
 * the caller's callback.
 */
#include "app/reference/screens/ControlInfoPopup.h"

#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/reference/codes/ControlInfoPopupRules.h"
#include "app/reference/codes/LaunchRules.h"
#include "app/reference/screens/ScreenText.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/TopToast.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace dorvilex::reference::screens {

namespace {

// Runs past its end value before settling at 1. At progress 0.2 it gives 1 + 2^-2 * sin(pi/2) =
// 1.25, so whoever uses it must cope with values above 1.
QEasingCurve elasticOut()
{
    QEasingCurve curve(QEasingCurve::OutElastic);
    curve.setAmplitude(1.0);
    curve.setPeriod(0.4);
    return curve;
}

// Starts slowly and speeds up: halfway through, the value is only about 0.32. The last point has
// to be (1, 1) for the spline to cover the whole progress range.
QEasingCurve easeIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// A tinted, framed box with a glyph at its start; its texts go into boxColumn().
QWidget* infoBox(const QString& name, const QString& glyph, const QString& glyphColor, const QString& fill,
                 const QString& border, QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setObjectName(name);
    // The rule is tied to the object name, so the frame and fill stay on this box and do not
    // spread to the labels inside it. The name therefore has to be a valid style sheet identifier.
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                           .arg(name, fill, border));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    QLabel* mark = plainLabel(glyph, box, QStringLiteral("font-size: 18px; color: %1;").arg(glyphColor));
    mark->setWordWrap(false);
    row->addWidget(mark, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    // The text column has to stay the second item of the row, after the glyph, because boxColumn()
    // finds it by index 1.
    row->addLayout(column, 1);
    return box;
}

// Works on widgets made by infoBox() and no others: the casts are unchecked and rely on a
// horizontal layout whose item 1 is a vertical layout.
QVBoxLayout* boxColumn(QWidget* box)
{
    return static_cast<QVBoxLayout*>(static_cast<QHBoxLayout*>(box->layout())->itemAt(1)->layout());
}

}  // namespace

// As high as its content for the width it is given, at most 450 px; beyond
// that it scrolls.
InfoPopupBody::InfoPopupBody(const QString& fill, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("infoPopupScroll"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Painted in the popup's own colour: a see-through viewport lets the
    // screen behind show under the fade.
    setStyleSheet(
        QStringLiteral("#infoPopupScroll, #infoPopupScroll > QWidget, #infoPopupBody { background: %1; }")
            .arg(fill));
    // Without this flag the surrounding layout would not ask heightForWidth(), and the area would
    // not follow the wrapped text as the width changes.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Returns 0 until setWidget() has been called. Wrapped text gets taller as the width shrinks, so
// the body is asked for its height at this very width: content of 300 px gives 300, content of 700
// px gives 450 and scrolls.
int InfoPopupBody::heightForWidth(int width) const
{
    const QWidget* body = widget();
    if (!body)
        return 0;
    const int content = body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height();
    return std::min(kMaxHeight, content);
}

// The height belongs to the body's own preferred width; at another width the layout goes by
// heightForWidth().
QSize InfoPopupBody::sizeHint() const
{
    const QWidget* body = widget();
    const int w = body ? body->sizeHint().width() : 0;
    return {w, heightForWidth(w)};
}

// Lets the area shrink to 120 px in a low window, where the text scrolls while the title and
// buttons keep their room.
QSize InfoPopupBody::minimumSizeHint() const { return {0, std::min(kMaxHeight, 120)}; }

void onInfoPopupContinue(const std::string& controlName)
{
    core::debugLog("Utente ha continuato per il controllo " + controlName);
}

// Maps progress to a scale that starts at 0.8 and ends at 1.0. The curve overshoots on the way: at
// t = 0.2 it yields 0.8 + 0.2 * 1.25 = 1.05. Progress outside 0 to 1 is clamped, and the curve is
// built once and shared by later calls.
double ControlInfoPopup::scaleAt(double t)
{
    static const QEasingCurve curve = elasticOut();
    return 0.8 + 0.2 * curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

double ControlInfoPopup::opacityAt(double t)
{
    static const QEasingCurve curve = easeIn();
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

ControlInfoPopup::ControlInfoPopup(core::PreferencesStore& preferences, std::int64_t controlId,
                                   std::string controlName, std::function<void()> onContinue, bool dark,
                                   QWidget* screen)
    : CatalogueDialog(dark, screen),
      m_preferences(preferences),
      m_controlId(controlId),
      m_controlName(std::move(controlName)),
      m_onContinue(std::move(onContinue))
{
    setObjectName(QStringLiteral("controlInfoPopup"));
    setStyleSheet(QStringLiteral("#controlInfoPopup { background: %1; border: 2.5px solid #FF9800;"
                                 "border-radius: 20px; } #controlInfoPopup QLabel { color: %2; }")
                      .arg(dark ? QStringLiteral("#0D2137") : QStringLiteral("#ffffff"),
                           dark ? QStringLiteral("#e8eaed") : QStringLiteral("#1f2933")));
    setMaximumWidth(560);
    setTitle(resolveNow(QStringLiteral("popup.infoDialogTitle")), QStringLiteral("ⓘ"),
             QStringLiteral("#1976D2"));
    // The name is put into labels set to plain text, so markup characters in it appear as typed.
    const QString name = QString::fromStdString(m_controlName);

    // The body scrolls within 450 px; the title and the buttons stay.
    auto* scroll = new InfoPopupBody(dark ? QStringLiteral("#0D2137") : QStringLiteral("#ffffff"), this);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("infoPopupBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(12);

    auto* banner = new QLabel(QStringLiteral("⚙  ") + name, body);
    banner->setObjectName(QStringLiteral("infoPopupControl"));
    banner->setTextFormat(Qt::PlainText);
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(QStringLiteral("background: rgba(25,118,210,0.12); border-radius: 10px;"
                                         "padding: 10px; font-size: 15px; font-weight: 700;"));
    column->addWidget(banner);

    QWidget* warning
        = infoBox(QStringLiteral("infoPopupWarning"), QStringLiteral("⚠"), QStringLiteral("#E65100"),
                  QStringLiteral("rgba(255,152,0,0.12)"), QStringLiteral("#FF9800"), body);
    boxColumn(warning)->addWidget(plainLabel(resolveNow(QStringLiteral("popup.infoDialogWarning")), warning,
                                             QStringLiteral("font-weight: 700;")));
    column->addWidget(warning);
    QLabel* explanation = plainLabel(resolveNow(QStringLiteral("popup.infoDialogExplanation")), body);
    explanation->setObjectName(QStringLiteral("infoPopupExplanation"));
    column->addWidget(explanation);

    QWidget* docs
        = infoBox(QStringLiteral("infoPopupDocumentation"), QStringLiteral("📖"), QStringLiteral("#1976D2"),
                  QStringLiteral("rgba(25,118,210,0.08)"), QStringLiteral("rgba(25,118,210,0.35)"), body);
    QVBoxLayout* docColumn = boxColumn(docs);
    docColumn->addWidget(plainLabel(resolveNow(QStringLiteral("popup.infoDialogRequiredDocumentation")), docs,
                                    QStringLiteral("font-weight: 700;")));
    // The glyphs are UTF-8 bytes and need fromUtf8(), while the keys are plain ASCII, for which
    // fromLatin1() is enough.
    for (const auto& [glyph, key] : {std::pair{"🔧", "popup.infoDialogManualMachine"},
                                     std::pair{"💻", "popup.infoDialogManualSoftware"}}) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel* mark = plainLabel(QString::fromUtf8(glyph), docs,
                                  QStringLiteral("background: rgba(25,118,210,0.15); border-radius: 6px;"
                                                 "font-size: 13px;"),
                                  Qt::AlignCenter);
        mark->setWordWrap(false);
        mark->setFixedSize(26, 26);
        row->addWidget(mark, 0, Qt::AlignTop);
        row->addWidget(plainLabel(resolveNow(QString::fromLatin1(key)), docs), 1);
        docColumn->addLayout(row);
    }
    column->addWidget(docs);

    QWidget* advice
        = infoBox(QStringLiteral("infoPopupRecommendation"), QStringLiteral("💡"), QStringLiteral("#2E7D32"),
                  QStringLiteral("rgba(76,175,80,0.12)"), QStringLiteral("rgba(76,175,80,0.45)"), body);
    boxColumn(advice)->addWidget(plainLabel(resolveNow(QStringLiteral("popup.infoDialogRecommendation")),
                                            advice, QStringLiteral("font-style: italic;")));
    column->addWidget(advice);

    auto* box = new QFrame(body);
    box->setObjectName(QStringLiteral("dontShowAgainBox"));
    box->setStyleSheet(
        QStringLiteral("#dontShowAgainBox { border: 1px solid #FF9800; border-radius: 10px; }"));
    auto* row = new QHBoxLayout(box);
    m_check = new QCheckBox(box);
    m_check->setObjectName(QStringLiteral("dontShowAgain"));
    QString label = resolveNow(QStringLiteral("popup.infoDialogDontShowAgain"));
    label.replace(QStringLiteral("{controlName}"), name);
    auto* text = new QLabel(label, box);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    row->addWidget(m_check);
    row->addWidget(text, 1);
    // Keeps the flag in step with the box, so proceed() reads the flag and not the widget.
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) { m_dontShowAgain = on; });
    column->addWidget(box);
    // Set only once the body has its layout and contents, as QScrollArea requires the layout to
    // exist before setWidget().
    scroll->setWidget(body);
    content()->addWidget(scroll);

    QPushButton* backButton
        = addButton(resolveNow(QStringLiteral("popup.infoDialogBack")), QStringLiteral("infoPopupBack"));
    connect(backButton, &QPushButton::clicked, this, &ControlInfoPopup::back);
    QPushButton* go = addButton(resolveNow(QStringLiteral("infoDialogContinue")) + QStringLiteral("  ")
                                    + forwardArrow(this),
                                QStringLiteral("infoPopupContinue"), true, QStringLiteral("#1976D2"));
    connect(go, &QPushButton::clicked, this, &ControlInfoPopup::proceed);

    // The effect has to exist before applyEntrance(), which uses it unchecked. Applying progress 0
    // here keeps the popup from flashing at full opacity before the first animation step.
    m_fade = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(m_fade);
    applyEntrance(0.0);
    m_entrance = new QVariantAnimation(this);
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    m_entrance->setDuration(kEntranceMs);
    connect(m_entrance, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyEntrance(value.toDouble()); });
    // The entrance runs from construction, not from showing, so a popup that is built early and
    // shown late would miss it.
    m_entrance->start();
}

void ControlInfoPopup::applyEntrance(double t)
{
    m_scale = scaleAt(t);
    m_opacity = opacityAt(t);
    m_fade->setOpacity(m_opacity);
    // Widgets cannot be scaled: the frame grows from 80 % by its margins instead.
    const int inset = static_cast<int>((1.0 - std::min(m_scale, 1.0)) * 0.5 * 120);
    setContentsMargins(inset, inset / 2, inset, inset / 2);
}

// Goes through the check box so that its toggled signal updates the flag; the mark on screen and
// the stored flag cannot drift apart.
void ControlInfoPopup::setDontShowAgain(bool on) { m_check->setChecked(on); }

// Leaves without storing the mark, even when the box is ticked, and without running the continue
// callback.
void ControlInfoPopup::back()
{
    close();
    emit finished();
}

void ControlInfoPopup::proceed()
{
    // A mark that could not be written is reported, never confirmed.
    const reference::InfoPopupContinue stored
        = reference::continueInfoPopup(m_preferences, m_controlId, m_dontShowAgain);
    // An empty key means there is nothing to tell. A failed write changes the toast to an error
    // but does not stop the user from continuing.
    if (!stored.messageKey.isEmpty()) {
        QString message = resolveNow(stored.messageKey);
        message.replace(QStringLiteral("{controlName}"), QString::fromStdString(m_controlName));
        // Shown on the screen behind when it still exists, since the popup itself is about to
        // close.
        ui::showTopToast(m_screen ? m_screen.data() : this, message, std::nullopt,
                         stored.stored ? core::MessageKind::success : core::MessageKind::error);
    }
    // Copied to a local because a handler of finished() may destroy the popup; after the signal no
    // member is touched. The callback comes last, when the popup is already closed, and may be
    // empty.
    const auto onContinue = m_onContinue;
    close();
    emit finished();
    if (onContinue)
        onContinue();
}

// Returns false when no navigator is found for the given widget. Nothing has been shown then and
// finished() will not come from a button, so the caller must check the result.
bool ControlInfoPopup::showOverScreen(QWidget* over)
{
    auto* nav = ui::Navigator::of(over);
    if (!nav)
        return false;
    nav->pushModal(this, QStringLiteral("controlInfoPopup"),
                   ui::ModalOptions{0.315, false, false, QStringLiteral("controlInfoPopup")});
    return true;
}

}  // namespace dorvilex::reference::screens
