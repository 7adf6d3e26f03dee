#pragma once

#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/Records.h"
#include "app/controllers/catalogue/CNCControl.h"
#include "app/controllers/catalogue/CodeLists.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Result.h"

#include <nlohmann/json.hpp>

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;
class QThread;

namespace dorvilex::codes {
class DefaultDataInitializer;
}

namespace dorvilex::controllers {

// The one change-notifying model of the code reference: the brands of the
// catalogue and the user's own, the selected brand with its controls, the
// selected control with its eight code lists, the control object of the
// selected brand and model, and the last error.
//
// The start (initialize) and the reload after a seeding read the database on a
// worker thread, because a seeding may hold it for a while; their result is
// applied on the creating thread. Every other operation runs in the call, on
// the UI thread, and notifies when it succeeds.
class CNCProviderV2 : public core::ChangeNotifier {
public:
    // Usage analytics of the provider's actions ("brand_selected", "control_selected"):
    // the event's properties.
    using ActionTracker = std::function<void(const nlohmann::ordered_json& properties)>;

    static constexpr const char* kDefaultBrandLogo = "assets/logos/custom_brand_default_logo.png";

    // The code lists it keeps, in this order.
    static const std::vector<std::string>& codeTypes();

    explicit CNCProviderV2(codes::CodesDatabase& database);
    ~CNCProviderV2() override;

    // Key of the selected brand (lower case, no blanks); "fanuc" at first.
    const std::string& selectedBrandName() const { return m_state.selectedBrandName; }
    // Model part of the selected control's name; "31i-B" at first.
    const std::string& selectedModel() const { return m_state.selectedModel; }
    const std::vector<codes::Brand>& brands() const { return m_state.brands; }
    const std::vector<codes::Control>& controls() const { return m_state.controls; }
    const std::optional<codes::Brand>& selectedBrand() const { return m_state.selectedBrand; }
    const std::optional<codes::Control>& selectedControl() const { return m_state.selectedControl; }
    const std::vector<codes::Code>& codes(const std::string& type) const { return m_state.lists.get(type); }
    const controllers::CodeLists& codeLists() const { return m_state.lists; }
    std::shared_ptr<const controllers::CNCControl> currentControl() const { return m_state.currentControl; }
    bool initialized() const { return m_initialized; }
    bool loading() const { return m_loading; }
    // Empty when there is none.
    const std::string& error() const { return m_state.error; }
    // Null until initialize() has started.
    codes::DefaultDataInitializer* dataInitializer() const { return m_initializer.get(); }
    codes::CodesDatabase& database() const { return m_db; }

    void setActionTracker(ActionTracker tracker) { m_tracker = std::move(tracker); }

    // Loads the brands and selects FANUC, else the first brand; ends
    // initialised also after a failure, with the failure as error.
    void initialize();
    // After a seeding changed the database: reads the brands again and selects
    // the same brand and control again, on the worker. loading() holds meanwhile.
    void reloadAfterSeeding();

    bool selectBrandByName(const std::string& name);
    void selectBrand(const codes::Brand& brand);
    void selectControl(const codes::Control& control);
    bool selectControlByName(const std::string& name);
    // Selects the control's brand first when another one is selected.
    bool selectControlWithBrand(const codes::Control& control);

    void loadBrands();
    // The codes screen's reload after its first frame: the brands (the user's
    // own included), the selected brand's controls and the selected control's
    // codes, then one notification.
    void reloadCodeLists();
    void loadControlsForBrand(const std::string& brandName);
    // The controls loadControlsForBrand would list for a brand of brands(),
    // without selecting anything.
    std::vector<codes::Control> listedControlsOf(const codes::Brand& brand);
    void loadCodesForControlName(const std::string& controlName);
    static std::vector<std::string> catalogueModelsOf(const std::string& brandName);
    // The user's controls of a brand of the list (by its id in brands()).
    std::vector<codes::Control> loadCustomControls(std::int64_t brandId);
    std::vector<codes::Brand> customBrandsFromDatabase();

    // The user's own controls. Failures carry the text the screens show.
    core::Result<codes::Control> addCustomControl(const std::string& name, std::int64_t brandId,
                                                  cnc::MachineKind machineType = cnc::MachineKind::lathe);
    codes::Status updateCustomControl(std::int64_t controlId, const std::string& newName);
    codes::Status deleteCustomControl(std::int64_t controlId);

    // The user's own brands ("companies"). A logo of none keeps the stored one.
    core::Result<codes::Brand> addCustomBrand(const std::string& name,
                                              const std::optional<std::string>& logoPath);
    codes::Status updateCustomBrand(std::int64_t brandId, const std::string& name,
                                    const std::optional<std::string>& logoPath);
    // Refused for a built-in brand and for one that still has controls; the
    // selection moves to FANUC (else the first brand) when it was selected.
    codes::Status deleteBrand(std::int64_t brandId);

    // A user code saved or changed: put into its list (replacing the one with
    // the same id), the list sorted again. removeCode takes it out.
    void upsertCode(const codes::Code& code);
    void removeCode(const codes::Code& code);

    // The user's codes, written to the database first and then to the lists
    // (sorted, listeners notified). A failure leaves the lists as they were,
    // is recorded as the last error ("Failed to add code: ", "Failed to update
    // code: ") and carries the text the editor shows ("Exception: " and the
    // message for the provider's own refusals).
    codes::Status saveCode(codes::Code code);
    // Refuses a code without id and a type outside the eight before writing;
    // a type change moves the code from its old list to the new one.
    codes::Status updateCode(const codes::Code& code);
    // Deletes the row (only a user's row can go) and always takes the code out
    // of its list, notifying; the database's failure is passed on afterwards.
    // `rowsDeleted` gets the rows the database removed.
    codes::Status deleteCode(const codes::Code& code, std::int64_t* rowsDeleted = nullptr);
    // Raised by every save, update and delete of a user code: views that keep
    // codes of their own (the search index) compare it to know when to refresh.
    std::uint64_t userCodesRevision() const { return m_userCodesRevision; }
    // The control id under which a code of the selected control is stored.
    std::int64_t userCodeControlIdOfSelected() const;

    void setError(const std::string& text);
    void clearError();
    // For views that changed nothing in it but want its listeners to look again
    // (the developer page after its tests).
    void notifyChanged() { notifyListeners(); }

    // The state the operations work on; public for the worker's copy.
    struct State {
        std::string selectedBrandName = "fanuc";
        std::string selectedModel = "31i-B";
        std::vector<codes::Brand> brands;
        std::vector<codes::Control> controls;
        controllers::CodeLists lists;
        std::optional<codes::Brand> selectedBrand;
        std::optional<codes::Control> selectedControl;
        std::shared_ptr<const controllers::CNCControl> currentControl;
        std::string error;
        std::vector<nlohmann::ordered_json> pendingActions;  // sent when applied
    };

private:
    class Session;
    Session session();
    void runOnWorker(std::function<void(State&)> work);
    void apply(State state);
    void sendPendingActions();

    codes::CodesDatabase& m_db;
    std::unique_ptr<QObject> m_home;  // continuations of the worker land here
    QPointer<QThread> m_worker;  // waited for when the provider goes
    std::unique_ptr<codes::DefaultDataInitializer> m_initializer;
    State m_state;
    bool m_initialized = false;
    bool m_loading = false;
    ActionTracker m_tracker;
    std::uint64_t m_userCodesRevision = 0;
};

}  // namespace dorvilex::controllers
