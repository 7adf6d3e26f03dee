#include "app/core/backend/CrashReportTransport.h"

#include "app/core/backend/BackendConfig.h"

namespace dorvilex::core {

void installCrashReportTransport(CrashReporting& reporter, HttpClient& http)
{
    reporter.setTransport([&http](const CrashReporting::Json& report, Milliseconds timeout,
                                  std::function<void(std::optional<QString>)> done) {
        HttpRequest request;
        request.method = "POST";
        request.url = QStringLiteral("/api/v1/crash-report");
        request.jsonBody = report;
        request.timeout = timeout;
        const QString key = BackendConfig::crashReportApiKey();
        if (!key.isEmpty()) {
            const QUrl target = BackendConfig::endpoint(request.url);
            if (!mayCarrySecrets(target)) {
                done(QStringLiteral("chiave X-API-Key non inviata a un indirizzo non https"));
                return;
            }
            request.headers.append({"X-API-Key", key.toUtf8()});
        }
        http.send(std::move(request), [done = std::move(done)](const HttpResponse& response) {
            if (!response.hasAnswer())
                done(response.error);
            else if (!response.isSuccess())
                done(QStringLiteral("HTTP %1").arg(response.status));
            else
                done(std::nullopt);
        });
    });
}

}  // namespace dorvilex::core
