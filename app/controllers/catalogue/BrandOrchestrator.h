#pragma once

#include "app/controllers/catalogue/CNCControl.h"
#include "app/core/base/Result.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dorvilex::controllers {

// Handed from the registry to every orchestrator and on to the control
// constructors; it carries nothing yet.
struct BrandContext {
    static const BrandContext& instance();
};

// How an orchestrator prints itself.
enum class OrchestratorTextForm {
    withImplemented,  // "FanucBrand(controls: 21, implemented: 21, language: en)"
    plain,  // "HaasBrand(controls: 7, language: en)"
    none,  // the maker's own brand has no text form of its own
};

// The constant tables of one built-in brand.
struct BrandProfile {
    const char* key;  // "fanuc"
    const char* orchestratorName;  // "FanucBrand"
    const char* word;  // the brand word every control receives ("Haas")
    std::vector<ControlClassInfo> models;  // catalogue order
    std::vector<std::pair<const char*, const char*>> aliases;  // lower-case form -> model
    OrchestratorTextForm textForm;
    // The maker's brand takes model names exactly as listed, without log line,
    // and answers in Italian.
    bool exactNamesOnly = false;
};

// The built-in brands, in the registry's order.
const std::vector<BrandProfile>& brandProfiles();

// Lists a brand's models, turns model texts as users and stored rows write
// them into catalogue names, and creates control objects.
class BrandOrchestrator {
public:
    BrandOrchestrator(const BrandProfile& profile, std::string language, const BrandContext& context);

    const BrandProfile& profile() const { return *m_profile; }
    const std::string& language() const { return m_language; }

    // A new list on every call.
    std::vector<std::string> supportedControls() const;
    // The catalogue's model name, or the trimmed text.
    std::string normalizeControlName(const std::string& model) const;
    bool isControlSupported(const std::string& model) const;
    // Fails with a message naming the model as given.
    core::Result<std::shared_ptr<const CNCControl>> createControl(const std::string& model,
                                                                  const std::string& language) const;
    // The class description of a catalogue model name (exact), or null.
    const ControlClassInfo* classOf(const std::string& model) const;
    std::string toString() const;

private:
    const BrandProfile* m_profile;
    std::string m_language;
    const BrandContext* m_context;
};

}  // namespace dorvilex::controllers
