// The local backend's multipart/form-data reader on any body, with the
// boundary as a browser writes it (plain or quoted, the first byte chooses):
// every part it gives lies inside the body, shorter than it.
#include "fuzz/FuzzSupport.h"
#include "tools/local_backend/MultipartParts.h"

using namespace dorvilex::tools;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 65536)
        return 0;
    static const QByteArray kTypes[]
        = {"multipart/form-data; boundary=XyZ", "multipart/form-data; boundary=\"XyZ\"; charset=utf-8",
           "Multipart/Form-Data;boundary=----WebKitFormBoundary7MA4YWxkTrZu0gW", "multipart/form-data",
           "application/json"};
    const QByteArray& type = kTypes[data[0] % std::size(kTypes)];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const std::vector<FormPart> parts = parseMultipart(type, body);
    // Each part's data is a view into the body, never past its end.
    const char* begin = body.constData();
    const char* end = begin + body.size();
    for (const FormPart& p : parts) {
        FUZZ_CHECK(p.data.size() < body.size());
        if (!p.data.isEmpty())
            FUZZ_CHECK(p.data.constData() >= begin && p.data.constData() + p.data.size() <= end);
    }
    return 0;
}
