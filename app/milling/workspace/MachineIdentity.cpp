#include "app/milling/workspace/MachineIdentity.h"

#include "app/controllers/catalogue/ControlSupport.h"

#include <QRegularExpression>
#include <QString>

namespace dorvilex::milling {
namespace {

const QRegularExpression& modelLabelPattern()
{
    static const QRegularExpression re(QStringLiteral("\\bKW[LM]\\s*([0-9])\\s*AX\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString withoutLeadingBrand(const QString& control, qsizetype brandLength)
{
    static const QRegularExpression separators(QStringLiteral("^[\\s\\-_]+"));
    QString rest = control.mid(brandLength);
    rest.remove(separators);
    return rest;
}

}  // namespace

MachineIdentity machineIdentityFor(int axes, std::optional<std::string_view> brand,
                                   std::optional<std::string_view> control, bool mill)
{
    const auto text = [](std::optional<std::string_view> v) {
        return v ? QString::fromUtf8(v->data(), static_cast<qsizetype>(v->size())).trimmed() : QString();
    };
    const QString b = text(brand);
    const QString c = text(control);
    const QString prefix = mill ? QStringLiteral("KWM") : QStringLiteral("KWL");
    QString label;
    if (axes >= 1) {
        label = prefix + QLatin1Char(' ') + QString::number(axes) + QStringLiteral("AX");
    } else {
        const QRegularExpressionMatch m = modelLabelPattern().match(b + QLatin1Char(' ') + c);
        label = m.hasMatch() ? prefix + QLatin1Char(' ') + m.captured(1) + QStringLiteral("AX")
                             : prefix + QStringLiteral(" ?AX");
    }
    const MachineIdentity makers{label.toStdString(), "FANUC", mill ? "0i-MF" : "Series 0i-F"};
    const bool ownName = c.isEmpty() || c.contains(QStringLiteral("VEXMOR"), Qt::CaseInsensitive)
                         || b.contains(QStringLiteral("VEXMOR"), Qt::CaseInsensitive)
                         || (b.isEmpty() && modelLabelPattern().match(c).hasMatch());
    if (ownName || controllers::simulatorTargetFor(b, c, mill))
        return makers;
    QString brandText = b;
    if (brandText.isEmpty())
        brandText = c.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).value(0);
    const QString upper = brandText.toUpper();
    QString controlName = c;
    if (!upper.isEmpty() && c.toUpper().startsWith(upper)) {
        const QString rest = withoutLeadingBrand(c, upper.size());
        controlName = rest.isEmpty() ? c : rest;
    }
    return {label.toStdString(), upper.toStdString(), controlName.toStdString()};
}

std::string brandLogoAsset(std::optional<std::string_view> brand)
{
    struct Row {
        const char* keywords[2];
        const char* asset;
    };
    static const Row rows[] = {
        {{"fanuc", nullptr}, "assets/logos/fanuc1.png"},
        {{"siemens", nullptr}, "assets/logos/siemens1.png"},
        {{"haas", nullptr}, "assets/logos/haas1.png"},
        {{"mazak", nullptr}, "assets/logos/mazak1.png"},
        {{"mitsubishi", nullptr}, "assets/logos/mitsubishi1.png"},
        {{"okuma", nullptr}, "assets/logos/okuma1.png"},
        {{"heidenhain", nullptr}, "assets/logos/heidenhain1.png"},
        {{"fagor", nullptr}, "assets/logos/fago1.png"},
        {{"dmg", "mori"}, "assets/logos/dmgmori1.png"},
        {{"doosan", "dosan"}, "assets/logos/doosan1.png"},
    };
    const QString lower
        = (brand ? QString::fromUtf8(brand->data(), static_cast<qsizetype>(brand->size())) : QString())
              .append(QLatin1Char(' '))
              .toLower();
    for (const Row& row : rows)
        for (const char* keyword : row.keywords)
            if (keyword && lower.contains(QLatin1String(keyword)))
                return row.asset;
    return "assets/logos/vexmor21.png";
}

}  // namespace dorvilex::milling
