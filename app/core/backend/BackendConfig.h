#pragma once

#include <QString>
#include <QUrl>

namespace dorvilex::core {

// Where the backend lives and how this installation identifies itself to it.
// Both are settings, never built in: the preference wins over nothing, and the
// environment variable wins over the preference (tests and the local stand-in
// point the whole process at 127.0.0.1 with it).
//
//   base address        preference "backend_base_url"      env DORVILEX_BACKEND_URL
//   crash-report key    preference "crash_report_api_key"  env DORVILEX_CRASH_REPORT_API_KEY
struct BackendConfig {
    static constexpr char kBaseUrlKey[] = "backend_base_url";
    static constexpr char kBaseUrlEnv[] = "DORVILEX_BACKEND_URL";
    static constexpr char kCrashApiKeyKey[] = "crash_report_api_key";
    static constexpr char kCrashApiKeyEnv[] = "DORVILEX_CRASH_REPORT_API_KEY";

    // Without a trailing slash; empty when not configured.
    static QString baseUrl();
    // Empty when not configured.
    static QString crashReportApiKey();
    // baseUrl() + path ("/api/v1/…"); invalid when the base is missing.
    static QUrl endpoint(const QString& path);
};

// Secrets may travel to https addresses only; plain http only to this machine
// (the local stand-in and tests).
bool mayCarrySecrets(const QUrl& url);
bool isLoopbackHost(const QString& host);

}  // namespace dorvilex::core
