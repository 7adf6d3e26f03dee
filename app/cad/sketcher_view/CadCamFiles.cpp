#include "app/cad/sketcher_view/CadCamFiles.h"

#include "app/cad/dxf/DxfReader.h"
#include "app/cad/dxf/DxfWriter.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace dorvilex::cad {

std::optional<QString> sheetSettingsToStore(const QString& message)
{
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject in = doc.object();
    QJsonObject out;
    const QJsonValue font = in.value(QStringLiteral("dimFontMm"));
    if (font.isDouble() && font.toDouble() >= 1.0 && font.toDouble() <= 20.0)
        out.insert(QStringLiteral("dimFontMm"), font);
    const QJsonValue scale = in.value(QStringLiteral("sheetScale"));
    if (scale.isDouble() || scale.toString() == QLatin1String("auto"))
        out.insert(QStringLiteral("sheetScale"), scale);
    if (out.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
}

std::optional<nlohmann::ordered_json> documentFromDxf(const QByteArray& bytes, const DxfReadControl& control)
{
    // The reader knows the file's code page; its records come out in UTF-8.
    const DxfReadResult read
        = parseDxf(std::string_view(bytes.constData(), std::size_t(bytes.size())), {}, control);
    if (!read.drawing)
        return std::nullopt;
    nlohmann::ordered_json entities = toEntityRecords(*read.drawing);
    if (!entities.is_array() || entities.empty())
        return std::nullopt;
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc["format"] = kCadCamFormat;
    doc["version"] = 1;
    doc["entities"] = std::move(entities);
    return doc;
}

std::optional<nlohmann::ordered_json> documentFromFile(const QString& path, const QByteArray& bytes,
                                                       const DxfReadControl& control)
{
    if (path.toLower().endsWith(QLatin1String(".dxf")))
        return documentFromDxf(bytes, control);
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    // Invalid UTF-8 inside a text fails the parse as well.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return std::nullopt;
    const auto format = doc.find("format");
    const auto entities = doc.find("entities");
    if (format == doc.end() || !format->is_string() || *format != kCadCamFormat || entities == doc.end()
        || !entities->is_array())
        return std::nullopt;
    return doc;
}

QString withSaveExtension(const QString& path, const QStringList& accepted, const QString& defaultExtension)
{
    const QString lower = path.toLower();
    for (const QString& ext : accepted)
        if (lower.endsWith(QLatin1Char('.') + ext.toLower()))
            return path;
    return path + defaultExtension;
}

QString fileNameOf(const QString& path)
{
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

SaveContent saveContent(SaveFormat format, nlohmann::ordered_json document,
                        const std::optional<nlohmann::ordered_json>& titleBlock)
{
    SaveContent out;
    if (format == SaveFormat::project) {
        if (titleBlock && titleBlock->is_object() && !titleBlock->empty())
            document["cartiglio"] = *titleBlock;
        out.text = document.dump(2);
        out.text->push_back('\n');
        return out;
    }
    if (format == SaveFormat::dxf) {
        const DxfWriteResult written
            = writeDxfR12(document.value("entities", nlohmann::ordered_json::array()));
        if (!written.bytes)
            out.error = QString::fromStdString(written.error);
        else
            out.text = written.bytes;
        return out;
    }
    return out;
}

}  // namespace dorvilex::cad
