#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace dorvilex::tools {

struct FormPart {
    QString name;
    QString fileName;  // empty for a plain field
    QByteArray contentType;
    QByteArray data;
};

// The parts of a multipart/form-data body with this Content-Type; empty when
// the body is not one or is cut short. Each part's data is a view into
// `body` (an upload of tens of megabytes is not copied): `body` must outlive
// the parts, or a part copied with QByteArray(data.constData(), data.size()).
std::vector<FormPart> parseMultipart(const QByteArray& contentType, const QByteArray& body);

}  // namespace dorvilex::tools
