/*
 * Sorts the page's report list into entity records, operations, layers, plate data and a document
 * name, and formats operation names and depths for display. An item's kind is told by which key it
 * holds, and an object that matches none is kept as an entity. The small readers give a neutral
 * value for a missing or mistyped field, so one bad field does not lose its item.
 */
#include "app/cad/sketcher_view/CadCamReport.h"

#include "app/cnc/view_sync/ScriptText.h"

#include <cmath>

namespace dorvilex::cad {

namespace {

using Json = nlohmann::ordered_json;

QString text(const Json& m, const char* key)
{
    const auto it = m.find(key);
    return it != m.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

bool flag(const Json& m, const char* key)
{
    const auto it = m.find(key);
    return it != m.end() && it->is_boolean() && it->get<bool>();
}

double number(const Json& m, const char* key)
{
    const auto it = m.find(key);
    return it != m.end() && it->is_number() ? it->get<double>() : 0.0;
}

}  // namespace

CadCamReport readCadCamReport(Json list)
{
    CadCamReport out;
    if (!list.is_array())
        return out;
    out.entities.get_ref<Json::array_t&>().reserve(list.size());
    for (Json& item : list) {
        if (!item.is_object())
            continue;
        // The first key with the right type decides, in this order. An item whose "ops" is no
        // array is tried as the next kinds and may end up among the entities.
        if (const auto ops = item.find("ops"); ops != item.end() && ops->is_array()) {
            for (const Json& o : *ops)
                if (o.is_object())
                    out.operations.push_back({text(o, "id"), text(o, "type"), text(o, "label"),
                                              flag(o, "suppressed"), number(o, "depth"), flag(o, "through"),
                                              text(o, "layer")});
        } else if (const auto layers = item.find("layers"); layers != item.end() && layers->is_array()) {
            for (const Json& l : *layers)
                if (l.is_object()) {
                    const double count = number(l, "count");
                    out.layers.push_back({text(l, "name"), int(std::trunc(count)), flag(l, "hidden"),
                                          flag(l, "locked"), flag(l, "active")});
                }
        } else if (const auto plate = item.find("plate"); plate != item.end() && plate->is_object()) {
            const double t = number(*plate, "thickness");
            // A zero, negative or missing thickness leaves the value unset, or as an earlier plate
            // item set it.
            if (t > 0.0)
                out.plateThickness = t;
            out.plateFromDrawing = flag(*plate, "fromDrawing");
        } else if (const auto doc = item.find("doc"); doc != item.end() && doc->is_object()) {
            const QString name = text(*doc, "name").trimmed();
            if (!name.isEmpty())
                out.documentName = name;
        } else {
            out.entities.push_back(std::move(item));
        }
    }
    return out;
}

QString operationDisplayName(const QString& label)
{
    // The limit of 1 keeps a label that begins with " prof. " whole instead of giving an empty
    // name; "Tasca prof. 5" is cut at index 5 to "Tasca".
    const int cut = label.indexOf(QStringLiteral(" prof. "));
    return cut >= 1 ? label.left(cut) : label;
}

QString depthText(double mm)
{
    std::string out;
    cnc::script::appendFixed(out, mm, 3);
    QString s = QString::fromStdString(out);
    // Zeros are stripped only when there is a point, or 100 would turn into 1. "2.500" becomes
    // "2.5", and "2.000" loses its zeros and then the point.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

}  // namespace dorvilex::cad
