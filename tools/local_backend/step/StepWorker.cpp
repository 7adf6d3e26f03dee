// dorvilex-step-worker: analyses one STEP file for the local backend and
// writes the answer as one JSON line on standard output.
//
//   dorvilex-step-worker FILE [--body N] [--max-faces N]
//
// The backend runs it as a process of its own, with a time limit (it kills
// it) and a memory limit (setrlimit), so that a hostile file costs the
// worker, never the service. Exit 0 with the answer; 4 when memory ran
// out; 3 when OpenCASCADE failed otherwise.

#include "tools/local_backend/step/StepAnalyser.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// OpenCASCADE's reader answers a failed allocation as a file it cannot read:
// a failure near the address-space limit is taken for what it is.
bool nearMemoryLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return false;
    char line[256];
    unsigned long long peakKb = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmPeak: %llu kB", &peakKb) == 1)
            break;
    }
    std::fclose(status);
    return peakKb * 1024ULL >= static_cast<unsigned long long>(limit.rlim_cur) / 10ULL * 8ULL;
}

}  // namespace

int main(int argc, char** argv)
{
    dorvilex::tools::StepAnalysisRequest request;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--body") == 0 && hasValue)
            request.body = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--max-faces") == 0 && hasValue)
            request.maxFaces = std::atoi(argv[++i]);
        else if (request.path.empty())
            request.path = argv[i];
    }
    if (request.path.empty()) {
        std::fprintf(stderr, "usage: dorvilex-step-worker FILE [--body N] [--max-faces N]\n");
        return 2;
    }
    // OpenCASCADE's own reports would mix with the answer on standard output.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    try {
        const auto answer = dorvilex::tools::analyseStepFile(request);
        if (answer.status != 200 && nearMemoryLimit()) {
            std::fprintf(stderr, "out of memory\n");
            return 4;
        }
        const std::string line
            = nlohmann::ordered_json{{"status", answer.status}, {"body", answer.body}}.dump() + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 3;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "out of memory\n");
        return 4;
    } catch (const Standard_OutOfMemory&) {
        std::fprintf(stderr, "out of memory\n");
        return 4;
    } catch (const Standard_Failure& failure) {
        std::fprintf(stderr, "OpenCASCADE: %s\n", failure.GetMessageString());
        return 3;
    }
}
