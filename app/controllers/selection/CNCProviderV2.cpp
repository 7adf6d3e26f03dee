/*
 * Holds the selected brand, control and model together with the lists of brands, controls and
 * codes that belong to them, and keeps these in step with the database. The work on that state
 * sits in Session, which runs either directly on the provider's state or, for the first load and
 * the reload after a seeding, on a copy in a worker thread that apply() later swaps in. A
 * selection flows downwards: a brand fills the control list, its first control is selected, and
 * that control fills the code lists and creates the control object. The edit methods write to the
 * database first and change the lists afterwards, then notify the listeners.
 */
#include "app/controllers/selection/CNCProviderV2.h"

#include "app/codes/database/BrandRules.h"
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/SinumerikCodes.h"
#include "app/controllers/catalogue/CNCBrandFactory.h"
#include "app/controllers/catalogue/CatalogueControls.h"
#include "app/core/base/Log.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <set>

namespace dorvilex::controllers {

using codes::Brand;
using codes::Code;
using codes::Control;
using controllers::CNCBrandFactory;
using core::debugLog;

namespace {

// loadBrands() marks a catalogue brand as default only if its normalized key is in this table. A
// key left out would make the brand pass for a user brand in the edit and delete checks, which go
// by isDefault.
const char* const kBuiltInKeys[]
    = {"fanuc", "siemens", "heidenhain", "haas", "mazak", "okuma", "mitsubishi", "dmgmori", "vexmor", "pal"};

// A catalogue brand's id is its place in the list, and favourites, orders and
// the user's controls are stored under it. A brand the catalogue gained later
// goes after the first nine, so theirs keep their ids, and takes an id of its
// own far above the database's row ids, which the user's companies keep (the
// first of them gets 10 on a database of nine rows).
const char* const kListedLater[] = {"PAL"};
// PAL is entry 0 of the table above and so gets the id 1000000. New names belong at the end of
// that table, since the id is this base plus the index.
constexpr std::int64_t kListedLaterIdBase = 1'000'000;

bool listedLater(const std::string& name)
{
    return std::any_of(std::begin(kListedLater), std::end(kListedLater),
                       [&](const char* later) { return name == later; });
}

// The catalogue's available brands in list order.
std::vector<std::string> listedCatalogueBrands()
{
    std::vector<std::string> names = CNCBrandFactory::availableBrands();
    // The partition has to be stable: the position of the earlier brands becomes their id, so
    // their relative order must not change.
    std::stable_partition(names.begin(), names.end(), [](const std::string& n) { return !listedLater(n); });
    return names;
}

// Brands are matched by this key rather than by name, so a catalogue brand and its database row
// meet even if they are spelled differently, as long as both normalize to the same key.
std::string keyOf(const std::string& name) { return CNCBrandFactory::normalizeBrandKey(name); }

std::string localIsoNow()
{
    // Local time with milliseconds and no zone suffix.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

// A brand of the list that the catalogue built (never stored as it is).
bool isCatalogueBrand(const Brand& brand) { return brand.isDefault; }

// A user brand first: its row id may equal a catalogue brand's position.
std::vector<Brand>::iterator findBrand(std::vector<Brand>& brands, std::int64_t id)
{
    auto it = std::find_if(brands.begin(), brands.end(),
                           [&](const Brand& b) { return b.id && *b.id == id && !b.isDefault; });
    // With no user brand under this id, the catalogue brand is returned after all, so that callers
    // can answer that a system brand cannot be changed instead of that the brand was not found.
    if (it == brands.end())
        it = std::find_if(brands.begin(), brands.end(), [&](const Brand& b) { return b.id && *b.id == id; });
    return it;
}

// Callers put their own prefix in front, which gives for example "Failed to add control:
// Exception: Database insert failed".
std::string exceptionText(const std::string& message) { return "Exception: " + message; }

}  // namespace

// The operations of the provider over one state: the provider's own on the UI
// thread, or a copy on the worker (which neither notifies nor sends analytics
// until the copy is applied).
class CNCProviderV2::Session {
public:
    // A session keeps only references and the callback, so it is cheap to create for a single
    // call. The state, database and seeders must outlive it; an empty callback makes notify() do
    // nothing, which is how the worker stays silent.
    Session(State& state, codes::CodesDatabase& db, codes::BrandSeeders& seeders,
            std::function<void()> notify)
        : s(state), m_db(db), m_seeders(seeders), m_notify(std::move(notify))
    {
    }

    void notify()
    {
        if (m_notify)
            m_notify();
    }

    void setError(const std::string& text)
    {
        s.error = text;
        debugLog("CNCProviderV2 Error: " + text);
    }

    std::vector<Brand> customBrandsFromDatabase()
    {
        // A read error is logged and yields an empty list, so the catalogue brands still load
        // without the database.
        auto all = m_db.getAllBrands();
        if (!all) {
            debugLog("Error loading custom brands from database: " + all.error());
            return {};
        }
        std::vector<Brand> out;
        for (const Brand& brand : all.value())
            if (!brand.isDefault)
                out.push_back(brand);
        return out;
    }

    // Builds the complete list aside and swaps it in at the end. Catalogue brands come first with
    // ids made from their position, then the user's brands with their row ids; the two ranges can
    // overlap, which is why lookups by id have to choose between them.
    void loadBrands()
    {
        std::vector<Brand> list;
        for (const std::string& name : listedCatalogueBrands()) {
            const auto info = CNCBrandFactory::brandInfo(name);
            // A name without catalogue data is skipped and uses up no position, so the next brand
            // takes the id it would have had.
            if (!info)
                continue;
            Brand brand;
            brand.name = codes::toUpper(info->name);
            const std::string key = keyOf(brand.name);
            brand.logoPath = "assets/logos/" + key + ".png";
            brand.isDefault = std::any_of(std::begin(kBuiltInKeys), std::end(kBuiltInKeys),
                                          [&](const char* k) { return key == k; });
            const auto later = std::find(std::begin(kListedLater), std::end(kListedLater), name);
            // The size is read before the push, so the first brand gets 1 and the fourth gets 4.
            // Brands from the later table do not depend on the list at all.
            brand.id = later != std::end(kListedLater)
                           ? kListedLaterIdBase + (later - std::begin(kListedLater))
                           : static_cast<std::int64_t>(list.size() + 1);
            list.push_back(brand);
        }
        const std::vector<Brand> custom = customBrandsFromDatabase();
        debugLog("Found " + std::to_string(custom.size()) + " custom brands in database");
        for (const Brand& brand : custom) {
            const std::string lower = codes::toLower(brand.name);
            // A user brand that shares its name with a listed brand, ignoring case, is left out of
            // the list; its row stays in the database.
            const bool present = std::any_of(list.begin(), list.end(),
                                             [&](const Brand& b) { return codes::toLower(b.name) == lower; });
            if (present)
                continue;
            list.push_back(brand);
            debugLog("Added custom brand: " + brand.name);
        }
        s.brands = std::move(list);
        debugLog("Loaded " + std::to_string(s.brands.size()) + " brands from V2 system");
    }

    // Returns the first match, which on equal ids is the catalogue brand, because those are listed
    // first. The pointer is valid only until the brand list changes.
    const Brand* listBrand(std::int64_t id) const
    {
        for (const Brand& brand : s.brands)
            if (brand.id && *brand.id == id)
                return &brand;
        return nullptr;
    }

    // The database rows a catalogue brand's custom controls are stored under:
    // its own brand row, and its position in the list where earlier versions
    // stored them, unless that id is the row of another brand shown here.
    std::vector<std::int64_t> storageBrandIds(const Brand& brand)
    {
        // A user brand's id already is its row id, so it is the one place to look; a brand without
        // an id has none.
        if (!isCatalogueBrand(brand) || !brand.id)
            return brand.id ? std::vector<std::int64_t>{*brand.id} : std::vector<std::int64_t>{};
        std::vector<std::int64_t> ids;
        auto rows = m_db.getAllBrands();
        if (!rows)
            return ids;
        const std::string key = keyOf(brand.name);
        for (const Brand& row : rows.value())
            if (row.id && keyOf(row.name) == key)
                ids.push_back(*row.id);
        // Example: a catalogue brand at position 3 whose own row is 7 gives 7 and 3. If row 3
        // belongs to a different brand that is also in the list, the answer is 7 alone, since the
        // controls stored under 3 are that brand's.
        const std::int64_t legacy = *brand.id;
        const Brand* holder = nullptr;
        for (const Brand& row : rows.value())
            if (row.id && *row.id == legacy)
                holder = &row;
        bool foreign = false;
        if (holder && keyOf(holder->name) != key)
            foreign = std::any_of(s.brands.begin(), s.brands.end(),
                                  [&](const Brand& b) { return keyOf(b.name) == keyOf(holder->name); });
        // The position may also be the brand's own row id; checking for it keeps the id from being
        // queried twice.
        if (!foreign && std::find(ids.begin(), ids.end(), legacy) == ids.end())
            ids.push_back(legacy);
        return ids;
    }

    // The row a new custom control of a list brand is stored under; a
    // catalogue brand without a row yet gets one.
    // The brand of the list an id means: the selected brand when it has that id
    // (a user brand's row id may equal a catalogue brand's position), else the
    // first with it.
    const Brand* brandForId(std::int64_t id) const
    {
        // Both sides are compared as optionals, so a selected brand without an id never matches.
        if (s.selectedBrand && s.selectedBrand->id == id)
            return &*s.selectedBrand;
        return listBrand(id);
    }

    // User brands, and ids that match no listed brand, are returned unchanged. For a catalogue
    // brand the list id is only a position, so it is translated into a real row id through the
    // normalized key; a failed read or insert is passed on to the caller.
    core::Result<std::int64_t> storageBrandIdForInsert(std::int64_t listBrandId)
    {
        using R = core::Result<std::int64_t>;
        const Brand* brand = brandForId(listBrandId);
        if (!brand || !isCatalogueBrand(*brand))
            return listBrandId;
        auto rows = m_db.getAllBrands();
        if (!rows)
            return R::failure(rows.error());
        const std::string key = keyOf(brand->name);
        const Brand* found = nullptr;
        // Among rows with the same key the first default row wins over any user row. With a user
        // row 12 and a default row 15 the result is 15; with row 12 alone it is 12.
        for (const Brand& row : rows.value())
            if (row.id && keyOf(row.name) == key && (!found || (row.isDefault && !found->isDefault)))
                found = &row;
        if (found)
            return *found->id;
        Brand row;
        row.name = brand->name;
        row.logoPath = brand->logoPath;
        // The new row is marked as default, so customBrandsFromDatabase() does not pick it up as a
        // user brand later.
        row.isDefault = true;
        row.createdAt = localIsoNow();
        return m_db.insertBrand(row);
    }

    // Merges the custom controls of each row id the brand is stored under. One failed query or
    // unreadable row gives up the whole result and returns an empty list, not a partial one.
    std::vector<Control> loadCustomControls(std::int64_t brandId)
    {
        const Brand* brand = brandForId(brandId);
        const std::vector<std::int64_t> ids
            = brand ? storageBrandIds(*brand) : std::vector<std::int64_t>{brandId};
        std::vector<Control> out;
        std::set<std::int64_t> seen;
        for (std::int64_t id : ids) {
            const auto rows = m_db.queryRows(
                "SELECT * FROM controls WHERE brand_id = ? AND is_custom = ? ORDER BY name ASC",
                {codes::RowMap(id), codes::RowMap(1)});
            if (!rows) {
                debugLog("Error loading custom controls from database: " + rows.error());
                return {};
            }
            for (const codes::RowMap& row : *rows) {
                auto control = Control::fromMap(row);
                if (!control) {
                    debugLog("Error loading custom controls from database: " + control.error());
                    return {};
                }
                // Rows without an id are skipped, and an id already taken is not listed twice.
                if (!control.value().id || !seen.insert(*control.value().id).second)
                    continue;
                // Listed under the brand of the list, whatever row holds it.
                control.value().brandId = brandId;
                out.push_back(std::move(control).value());
            }
        }
        // Each query is sorted by itself, but two results placed one after the other are not; a
        // single result needs no second sort.
        if (ids.size() > 1)
            std::stable_sort(out.begin(), out.end(),
                             [](const Control& a, const Control& b) { return a.name < b.name; });
        return out;
    }

    void loadControlsForBrand(const std::string& brandName)
    {
        // The id comes from the selected brand and not from the name passed in, so selectBrand()
        // sets the selection before it calls this. Without a selection, 1 is used.
        const std::int64_t brandId = s.selectedBrand && s.selectedBrand->id ? *s.selectedBrand->id : 1;
        s.controls = controlsOf(brandName, brandId);
        debugLog("Loaded " + std::to_string(s.controls.size()) + " V2 controls for " + brandName);
    }

    // The catalogue's models of the brand, then the user's controls of the brand's row.
    std::vector<Control> controlsOf(const std::string& brandName, std::int64_t brandId)
    {
        // Read first but appended last: the front of the list stays a catalogue control, which is
        // what selectBrand() selects by default.
        std::vector<Control> custom = loadCustomControls(brandId);
        const std::vector<std::string> models = catalogueModelsOf(codes::toUpper(brandName));
        const std::string key = keyOf(brandName);
        std::vector<Control> list;
        auto catalogueControl = [&](std::int64_t id, const std::string& name, const std::string& model) {
            Control control;
            control.id = id;
            control.brandId = brandId;
            control.name = name;
            control.inheritBrandLogo = true;
            control.isCustom = false;
            control.machineType = controllers::machineTypeFor(key, model);
            control.basedOn = controllers::basedOnLabel(key, model);
            return control;
        };
        // A brand without catalogue models, such as one the user added, still gets one control
        // with the default model of its key, set to lathe. The list is therefore never empty.
        if (models.empty()) {
            const std::string model = controllers::defaultModelFor(key);
            Control control = catalogueControl(controllers::userBrandControlId(brandId), model, model);
            control.machineType = cnc::MachineKind::lathe;
            list.push_back(control);
        } else {
            std::int64_t next = controllers::controlIdBase(key);
            for (const std::string& model : models) {
                // A model without a fixed id takes the number after the previous one. With a base
                // of 100 and three models of which only the second has a fixed id, 120, the ids
                // are 100, 120 and 121.
                const std::int64_t id = controllers::catalogueControlId(key, model).value_or(next);
                next = id + 1;
                list.push_back(
                    catalogueControl(id, controllers::controlDisplayName(brandName, model), model));
            }
        }
        list.insert(list.end(), std::make_move_iterator(custom.begin()),
                    std::make_move_iterator(custom.end()));
        return list;
    }

    void loadCodesForControlName(const std::string& name)
    {
        // Before the first seeding the database holds no brand at all: there is
        // nothing to read, and the reload after the seeding brings the codes.
        if (const auto brands = m_db.getAllBrands(); brands && brands.value().empty()) {
            s.lists = controllers::CodeLists{};
            return;
        }
        controllers::CodeSources sources{m_db, m_seeders, m_seeders.sinumerik()};
        s.lists = controllers::loadCodesForControlName(sources, name, s.selectedControl, s.selectedBrandName);
    }

    // Actions are queued in the state instead of being sent, because this may run on the worker;
    // sendPendingActions() passes them on from the provider's side.
    void track(nlohmann::ordered_json properties) { s.pendingActions.push_back(std::move(properties)); }

    // Creates the control object for the selected brand and model, so both must be set beforehand.
    // On failure the error is stored with the caller's prefix and the previous object stays.
    bool makeCurrentControl(const std::string& prefix)
    {
        // A brand the factory does not implement counts as success, so that user brands can be
        // selected too.
        if (!CNCBrandFactory::isImplemented(s.selectedBrandName))
            return true;
        auto control = CNCBrandFactory::createControl(s.selectedBrandName, s.selectedModel);
        if (!control) {
            setError(prefix + control.error());
            return false;
        }
        s.currentControl = control.value();
        return true;
    }

    // Selects the control, derives its model, loads its codes and creates its object. The
    // selection stays in place if the last step fails; only the error is set, and listeners are
    // not notified from here.
    bool selectControl(const Control& control)
    {
        // Set before the codes are loaded, because the loader receives the selected control and
        // the factory receives the selected model.
        s.selectedControl = control;
        s.selectedModel = controllers::modelFromControlName(control.name, s.selectedBrandName);
        loadCodesForControlName(control.name);
        if (!makeCurrentControl("Failed to select control " + control.name + ": "))
            return false;
        s.error.clear();
        notify();
        return true;
    }

    // Sets the brand and its key first, since loading the controls, the model name and the factory
    // all depend on them. Listeners can be notified twice, once for the control and once for the
    // brand.
    bool selectBrand(const Brand& brand)
    {
        s.selectedBrand = brand;
        s.selectedBrandName = keyOf(brand.name);
        loadControlsForBrand(brand.name);
        track({{"action", "brand_selected"}, {"brand", brand.name}});
        if (!s.controls.empty())
            selectControl(s.controls.front());
        // Repeated after the control was selected, so that a failure is reported under the brand's
        // name and decides the return value.
        if (!makeCurrentControl("Failed to select brand " + brand.name + ": "))
            return false;
        s.error.clear();
        notify();
        return true;
    }

    bool selectBrandByName(const std::string& name)
    {
        const std::string lower = codes::toLower(name);
        for (const Brand& brand : s.brands)
            if (codes::toLower(brand.name) == lower) {
                // Passed as a copy: selecting the control notifies listeners while the brand is
                // still in use, and one that reloads the brand list would otherwise destroy the
                // argument. The result says that the brand was found, not that its control object
                // was created.
                selectBrand(Brand(brand));
                return true;
            }
        debugLog("selectBrandByName: brand " + name + " non trovato (" + std::to_string(s.brands.size())
                 + " brand caricati)");
        return false;
    }

    // The start: brands, the control object of the default model, FANUC.
    void initialize()
    {
        loadBrands();
        if (CNCBrandFactory::isImplemented(s.selectedBrandName)) {
            auto control = CNCBrandFactory::createControl(s.selectedBrandName, s.selectedModel);
            if (!control) {
                // A failure here ends the start before a brand is selected. The brands loaded
                // above stay in the list.
                setError("Failed to initialize CNC V2 system: Failed to initialize new CNC system: "
                         + control.error());
                return;
            }
            s.currentControl = control.value();
        }
        if (!s.brands.empty()) {
            // FANUC is looked up by name, not by position, and the first brand stands in if it is
            // not listed.
            auto fanuc = std::find_if(s.brands.begin(), s.brands.end(),
                                      [](const Brand& b) { return codes::toLower(b.name) == "fanuc"; });
            selectBrand(fanuc != s.brands.end() ? *fanuc : s.brands.front());
        }
        s.error.clear();
        debugLog("CNCProviderV2 initialized with V2 system only");
        debugLog("Loaded " + std::to_string(s.brands.size()) + " V2 brands");
    }

    // Again after a seeding, keeping the brand and control the user had.
    void reload()
    {
        // Copies, because selecting the brand below overwrites both selections, among others with
        // the brand's first control.
        const std::optional<Brand> brand = s.selectedBrand;
        const std::optional<Control> control = s.selectedControl;
        loadBrands();
        if (brand && selectBrandByNameQuietly(brand->name) && control) {
            // Selecting the brand has rebuilt the controls, so the earlier one is found by its id.
            // If it no longer exists, the first control chosen by selectBrand() remains.
            for (const Control& candidate : s.controls)
                if (candidate.id == control->id) {
                    selectControl(Control(candidate));
                    break;
                }
        } else if (!brand) {
            initialize();
        }
    }

    // Does the same as selectBrandByName() but without the log entry when the brand is missing.
    bool selectBrandByNameQuietly(const std::string& name)
    {
        const std::string lower = codes::toLower(name);
        for (const Brand& candidate : s.brands)
            if (codes::toLower(candidate.name) == lower) {
                selectBrand(Brand(candidate));
                return true;
            }
        return false;
    }

    // Either the provider's own state or the worker's copy; the operations cannot tell which.
    State& s;

private:
    codes::CodesDatabase& m_db;
    codes::BrandSeeders& m_seeders;
    std::function<void()> m_notify;
};

// Built once on the first call, so the returned reference stays valid for the rest of the program.
const std::vector<std::string>& CNCProviderV2::codeTypes()
{
    static const std::vector<std::string> types = {"G", "M", "T", "S", "F", "H", "D", "CYCLE"};
    return types;
}

// Returns while the first load is still running: until apply() has run, the lists are empty and
// initialized() is false. The event loop of this thread must run for the load to arrive.
CNCProviderV2::CNCProviderV2(codes::CodesDatabase& database)
    : m_db(database), m_home(std::make_unique<QObject>())
{
    initialize();
}

CNCProviderV2::~CNCProviderV2()
{
    // The load reads the database the caller owns; it must not outlive this provider.
    if (m_worker)
        m_worker->wait();
}

CNCProviderV2::Session CNCProviderV2::session()
{
    // Needs the initializer, which the constructor creates through initialize(). Sessions made
    // here act on the live state and notify, so they belong on the provider's thread.
    return Session(m_state, m_db, m_initializer->seeders(), [this] { notifyListeners(); });
}

// Runs the work on a copy of the state and hands the result back through the event loop. Listeners
// are told at once that loading has begun, before any waiting.
void CNCProviderV2::runOnWorker(std::function<void(State&)> work)
{
    m_loading = true;
    notifyListeners();
    if (!m_initializer)
        m_initializer = std::make_unique<codes::DefaultDataInitializer>(m_db);
    // Waits for an earlier load to finish, so two workers never use the database and seeders
    // together. This blocks the calling thread for as long as the earlier load takes.
    if (m_worker)
        m_worker->wait();
    // Shared between the thread's function and the finished handler, so the copy lives until it
    // has been applied.
    auto state = std::make_shared<State>(m_state);
    QThread* worker = QThread::create([state, work = std::move(work)] { work(*state); });
    // The connection goes with m_home, so a provider gone meanwhile is never touched.
    QObject::connect(worker, &QThread::finished, m_home.get(), [this, state] { apply(std::move(*state)); });
    // The thread object deletes itself once it has finished; the provider only waits for it and
    // never deletes it.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    m_worker = worker;
    worker->start();
}

// Runs on the thread of m_home, because that object is the context of the connection. The loaded
// state replaces the current one as a whole, and the flags change before listeners are called, so
// that they already see a finished load.
void CNCProviderV2::apply(State state)
{
    m_state = std::move(state);
    m_initialized = true;
    m_loading = false;
    sendPendingActions();
    notifyListeners();
}

void CNCProviderV2::initialize()
{
    if (!m_initializer)
        m_initializer = std::make_unique<codes::DefaultDataInitializer>(m_db);
    // The worker captures plain pointers instead of the provider. Both targets outlive it: the
    // initializer is created once and kept, and the destructor waits for the thread.
    codes::BrandSeeders* seeders = &m_initializer->seeders();
    codes::CodesDatabase* db = &m_db;
    runOnWorker([db, seeders](State& state) { Session(state, *db, *seeders, {}).initialize(); });
}

// Unlike initialize(), this keeps the user's brand and control if they still exist after the
// seeding.
void CNCProviderV2::reloadAfterSeeding()
{
    codes::BrandSeeders* seeders = &m_initializer->seeders();
    codes::CodesDatabase* db = &m_db;
    runOnWorker([db, seeders](State& state) { Session(state, *db, *seeders, {}).reload(); });
}

void CNCProviderV2::sendPendingActions()
{
    std::vector<nlohmann::ordered_json> actions;
    // Swapped out before sending, so a tracker that causes another selection does not send the
    // same actions again. Without a tracker the actions are dropped.
    actions.swap(m_state.pendingActions);
    if (m_tracker)
        for (const auto& action : actions)
            m_tracker(action);
}

// Goes through the session and then sends the queued action, so listeners are notified before the
// tracker hears of the selection.
bool CNCProviderV2::selectBrandByName(const std::string& name)
{
    const bool found = session().selectBrandByName(name);
    sendPendingActions();
    return found;
}

void CNCProviderV2::selectBrand(const Brand& brand)
{
    session().selectBrand(brand);
    sendPendingActions();
}

void CNCProviderV2::selectControl(const Control& control) { session().selectControl(control); }

// Searches the loaded controls, ignoring case, and on a miss rebuilds the selected brand's list
// once before giving up.
bool CNCProviderV2::selectControlByName(const std::string& name)
{
    const std::string lower = codes::toLower(name);
    // Returns a copy, because the list it searches may be replaced by the reload below.
    auto find = [&]() -> std::optional<Control> {
        for (const Control& control : m_state.controls)
            if (codes::toLower(control.name) == lower)
                return control;
        return std::nullopt;
    };
    auto found = find();
    if (!found && m_state.selectedBrand) {
        loadControlsForBrand(m_state.selectedBrand->name);
        found = find();
    }
    if (found) {
        selectControl(*found);
        return true;
    }
    debugLog("selectControlByName: " + name + " non è fra i controlli di "
             + (m_state.selectedBrand ? m_state.selectedBrand->name : std::string()));
    return false;
}

// Makes sure the control's brand is selected before the control itself, since the model and codes
// depend on the brand. Returns false, with nothing changed, if the brand is not listed.
bool CNCProviderV2::selectControlWithBrand(const Control& control)
{
    if (!m_state.selectedBrand || m_state.selectedBrand->id != control.brandId) {
        const Brand* brand = nullptr;
        // There is no break, so the last match wins. User brands follow the catalogue's, so a user
        // brand with row id 4 is taken before the catalogue brand at position 4.
        for (const Brand& candidate : m_state.brands)
            if (candidate.id && *candidate.id == control.brandId)
                brand = &candidate;
        if (!brand)
            return false;
        selectBrand(Brand(*brand));
    }
    selectControl(control);
    const std::string brandName
        = m_state.selectedBrand ? m_state.selectedBrand->name : m_state.selectedBrandName;
    // Only this entry point reports a selected control; the first control chosen along with a
    // brand is not reported as one.
    if (m_tracker)
        m_tracker({{"action", "control_selected"}, {"brand", brandName}, {"control", control.name}});
    return true;
}

void CNCProviderV2::loadBrands() { session().loadBrands(); }

// Rebuilds the brands, the controls and the codes in this order while keeping the selection, and
// notifies once at the end. The three loaders do not notify by themselves.
void CNCProviderV2::reloadCodeLists()
{
    session().loadBrands();
    if (m_state.selectedBrand)
        session().loadControlsForBrand(m_state.selectedBrand->name);
    if (m_state.selectedControl)
        session().loadCodesForControlName(m_state.selectedControl->name);
    notifyListeners();
}

void CNCProviderV2::loadControlsForBrand(const std::string& brandName)
{
    session().loadControlsForBrand(brandName);
}

// Returns the list without storing it, so another brand's controls can be shown while the
// selection stays as it is.
std::vector<Control> CNCProviderV2::listedControlsOf(const Brand& brand)
{
    return session().controlsOf(brand.name, brand.id.value_or(1));
}

void CNCProviderV2::loadCodesForControlName(const std::string& controlName)
{
    session().loadCodesForControlName(controlName);
}

// Uses no provider state, which allows the session to call it on the worker as well. A brand that
// is not implemented and a failed orchestrator both give an empty list, which controlsOf() answers
// with its single default control.
std::vector<std::string> CNCProviderV2::catalogueModelsOf(const std::string& brandName)
{
    if (!CNCBrandFactory::isImplemented(brandName))
        return {};
    auto orchestrator = CNCBrandFactory::orchestratorFor(keyOf(brandName), "en");
    if (!orchestrator) {
        debugLog("Error getting controls for " + brandName + ": " + orchestrator.error());
        return {};
    }
    return orchestrator.value().supportedControls();
}

std::vector<Control> CNCProviderV2::loadCustomControls(std::int64_t brandId)
{
    return session().loadCustomControls(brandId);
}

std::vector<Brand> CNCProviderV2::customBrandsFromDatabase() { return session().customBrandsFromDatabase(); }

// The control exists in two forms: the stored one carries the database row's brand id, the listed
// one keeps the id the caller passed. For a catalogue brand these can differ. On failure the error
// is both kept in the state and returned.
core::Result<Control> CNCProviderV2::addCustomControl(const std::string& name, std::int64_t brandId,
                                                      cnc::MachineKind machineType)
{
    using R = core::Result<Control>;
    auto failed = [&](const std::string& text) {
        setError("Failed to add control: " + exceptionText(text));
        return R::failure(exceptionText(text));
    };
    const std::string trimmedName = codes::trimmed(name);
    // Checked before the storage id is requested, because that request may insert a brand row.
    if (trimmedName.empty())
        return failed("Il nome del controllo non può essere vuoto");
    Control control;
    control.brandId = brandId;
    control.name = trimmedName;
    control.inheritBrandLogo = true;
    control.isCustom = true;
    control.machineType = machineType;
    control.createdAt = localIsoNow();
    auto storage = session().storageBrandIdForInsert(brandId);
    if (!storage)
        return failed(storage.error());
    Control stored = control;
    stored.brandId = storage.value();
    auto id = m_db.insertControl(stored);
    if (!id)
        return failed(id.error());
    // Row ids start at 1, so a smaller value counts as a failed insert.
    if (id.value() < 1)
        return failed("Database insert failed");
    control.id = id.value();
    control.createdAt = localIsoNow();
    m_state.controls.push_back(control);
    notifyListeners();
    return control;
}

// Refuses catalogue controls and blank names, writes the row and only then changes the list.
// Failures are returned to the caller alone; the provider's error text is not touched.
codes::Status CNCProviderV2::updateCustomControl(std::int64_t controlId, const std::string& newName)
{
    auto failed = [](const std::string& text) {
        return codes::Status::failure("Impossibile aggiornare il controllo: " + exceptionText(text));
    };
    auto it = std::find_if(m_state.controls.begin(), m_state.controls.end(),
                           [&](const Control& c) { return c.id && *c.id == controlId; });
    if (it == m_state.controls.end())
        return failed("Controllo non trovato");
    if (!it->isCustom)
        return failed("I controlli di sistema non possono essere modificati");
    if (codes::trimmed(newName).empty())
        return failed("Il nome del controllo non può essere vuoto");
    Control copy = *it;
    copy.name = newName;
    // Written under the row's own brand: the list may show it under another id.
    Control stored = copy;
    auto found = m_db.queryRows("SELECT brand_id FROM controls WHERE id = ? AND is_custom = ?",
                                {codes::RowMap(controlId), codes::RowMap(1)});
    if (!found)
        return failed(found.error());
    // With no matching row the list's brand id is kept, and the update's row count decides whether
    // the call fails.
    if (!found.value().empty() && found.value().front()["brand_id"].is_number_integer())
        stored.brandId = found.value().front()["brand_id"].get<std::int64_t>();
    auto changed = m_db.updateControl(stored);
    if (!changed)
        return failed(changed.error());
    if (changed.value() == 0)
        return failed("Nessuna riga aggiornata nel database");
    *it = copy;
    // The selected control is a separate copy and must be renamed along with the entry in the
    // list.
    if (m_state.selectedControl && m_state.selectedControl->id == controlId)
        m_state.selectedControl = copy;
    notifyListeners();
    return codes::Done{};
}

// The database row goes first, and a failed delete leaves the list as it was. If the deleted
// control was selected, the first one left takes its place with its own codes.
codes::Status CNCProviderV2::deleteCustomControl(std::int64_t controlId)
{
    auto failed = [](const std::string& text) {
        return codes::Status::failure("Impossibile eliminare il controllo: " + exceptionText(text));
    };
    auto it = std::find_if(m_state.controls.begin(), m_state.controls.end(),
                           [&](const Control& c) { return c.id && *c.id == controlId; });
    if (it == m_state.controls.end())
        return failed("Controllo non trovato");
    if (!it->isCustom)
        return failed("I controlli di sistema non possono essere eliminati");
    const auto found = m_db.queryRows("SELECT id FROM controls WHERE id = ? AND is_custom = ?",
                                      {codes::RowMap(controlId), codes::RowMap(1)});
    if (!found)
        return failed(found.error());
    if (found->empty())
        return failed("Controllo personalizzato non trovato nel database");
    auto deleted = m_db.deleteControl(controlId);
    if (!deleted)
        return failed(deleted.error());
    if (deleted.value() == 0)
        return failed("Nessuna riga eliminata dal database");
    // Determined before the list changes, because the selection has to be replaced afterwards.
    const bool wasSelected = m_state.selectedControl && m_state.selectedControl->id == controlId;
    m_state.controls.erase(std::remove_if(m_state.controls.begin(), m_state.controls.end(),
                                          [&](const Control& c) { return c.id && *c.id == controlId; }),
                           m_state.controls.end());
    if (wasSelected) {
        m_state.selectedControl.reset();
        if (!m_state.controls.empty()) {
            selectControl(Control(m_state.controls.front()));
        } else {
            // With no control left, the codes and the control object of the deleted one must not
            // stay behind.
            m_state.lists = controllers::CodeLists{};
            m_state.currentControl.reset();
        }
    }
    notifyListeners();
    return codes::Done{};
}

core::Result<Brand> CNCProviderV2::addCustomBrand(const std::string& name,
                                                  const std::optional<std::string>& logoPath)
{
    Brand brand;
    // Brand names are stored trimmed and in upper case, so " acme " becomes "ACME", in line with
    // the catalogue names in loadBrands().
    brand.name = codes::toUpper(codes::trimmed(name));
    brand.logoPath = logoPath.value_or(kDefaultBrandLogo);
    brand.isDefault = false;
    brand.createdAt = localIsoNow();
    auto id = m_db.insertBrand(brand);
    if (!id) {
        setError("Failed to add brand: " + exceptionText(id.error()));
        return core::Result<Brand>::failure(id.error());
    }
    brand.id = id.value();
    m_state.brands.push_back(brand);
    notifyListeners();
    return brand;
}

// The new name is trimmed and put in upper case as when adding. Without a logo path the present
// logo is kept.
codes::Status CNCProviderV2::updateCustomBrand(std::int64_t brandId, const std::string& name,
                                               const std::optional<std::string>& logoPath)
{
    auto failed = [](const std::string& text) {
        return codes::Status::failure("Impossibile aggiornare il brand: " + exceptionText(text));
    };
    const auto it = findBrand(m_state.brands, brandId);
    if (it == m_state.brands.end())
        return failed("Brand non trovato");
    if (it->isDefault)
        return failed("I brand di sistema non possono essere modificati");
    Brand updated = *it;
    updated.name = codes::toUpper(codes::trimmed(name));
    if (logoPath)
        updated.logoPath = *logoPath;
    const auto changed = m_db.executeStatement(
        "UPDATE brands SET name = ?, logo_path = ? WHERE id = ?",
        {codes::RowMap(updated.name), updated.toMap()["logo_path"], codes::RowMap(brandId)});
    if (!changed)
        return failed(changed.error());
    if (changed.value() == 0)
        return failed("Nessuna riga aggiornata nel database");
    *it = updated;
    // The check of isDefault is needed because a selected catalogue brand may have the same id as
    // this row; without it that selection would be overwritten.
    if (m_state.selectedBrand && m_state.selectedBrand->id == brandId && !m_state.selectedBrand->isDefault)
        m_state.selectedBrand = updated;
    notifyListeners();
    return codes::Done{};
}

// A brand is deleted only while no control is stored under its row, so no control is left pointing
// to a missing brand. With two controls the call is refused and the message names the count, 2.
codes::Status CNCProviderV2::deleteBrand(std::int64_t brandId)
{
    auto failed = [](const std::string& text) {
        return codes::Status::failure("Impossibile eliminare il brand: " + exceptionText(text));
    };
    const auto it = findBrand(m_state.brands, brandId);
    if (it == m_state.brands.end())
        return failed("Brand non trovato");
    if (it->isDefault)
        return failed("I brand di sistema non possono essere eliminati");
    auto controls = m_db.getControlsByBrand(brandId);
    if (!controls)
        return failed(controls.error());
    if (!controls.value().empty())
        return failed("Impossibile eliminare il brand: ci sono " + std::to_string(controls.value().size())
                      + " controlli associati");
    const auto deleted = m_db.executeStatement("DELETE FROM brands WHERE id = ?", {codes::RowMap(brandId)});
    if (!deleted)
        return failed(deleted.error());
    if (deleted.value() == 0)
        return failed("Nessuna riga eliminata dal database");
    // Leaves out catalogue brands, whose position may equal the row id just deleted.
    auto isThis = [&](const Brand& b) { return b.id && *b.id == brandId && !b.isDefault; };
    m_state.brands.erase(std::remove_if(m_state.brands.begin(), m_state.brands.end(), isThis),
                         m_state.brands.end());
    if (m_state.selectedBrand && isThis(*m_state.selectedBrand)) {
        m_state.selectedBrand.reset();
        m_state.selectedControl.reset();
        m_state.controls.clear();
        if (!m_state.brands.empty()) {
            auto fanuc = std::find_if(m_state.brands.begin(), m_state.brands.end(),
                                      [](const Brand& b) { return codes::toLower(b.name) == "fanuc"; });
            // selectBrand() refills the controls, codes and control object cleared or outdated by
            // the deletion. A copy is passed, so changes to the brand list during the notification
            // do not matter.
            selectBrand(Brand(fanuc != m_state.brands.end() ? *fanuc : m_state.brands.front()));
        } else {
            m_state.lists = controllers::CodeLists{};
            m_state.currentControl.reset();
        }
    }
    notifyListeners();
    return codes::Done{};
}

// Changes the lists in memory only; nothing is written to the database. A code with a known id
// replaces its entry, a code without an id is always appended, and an unsupported type is ignored
// without an error.
void CNCProviderV2::upsertCode(const Code& code)
{
    std::vector<Code>* list = m_state.lists.of(codes::toUpper(code.type));
    if (!list)
        return;
    auto same = code.id
                    ? std::find_if(list->begin(), list->end(), [&](const Code& c) { return c.id == code.id; })
                    : list->end();
    if (same != list->end())
        *same = code;
    else
        list->push_back(code);
    // Only the editor upserts, and only the user's own codes.
    if (code.id)
        m_state.lists.userCodeIds.insert(*code.id);
    controllers::sortCodes(*list);
    notifyListeners();
}

// The counterpart in memory: with an id it removes that entry, without one it removes each entry
// of the same type that has the same code text.
void CNCProviderV2::removeCode(const Code& code)
{
    std::vector<Code>* list = m_state.lists.of(codes::toUpper(code.type));
    if (!list)
        return;
    list->erase(
        std::remove_if(list->begin(), list->end(),
                       [&](const Code& c) { return code.id ? c.id == code.id : c.code == code.code; }),
        list->end());
    if (code.id)
        m_state.lists.userCodeIds.erase(*code.id);
    notifyListeners();
}

// Gives 0 when no control is selected.
std::int64_t CNCProviderV2::userCodeControlIdOfSelected() const
{
    return m_state.selectedControl ? controllers::userCodeControlId(*m_state.selectedControl) : 0;
}

// Stores the code as a new row and lists it under the id the database assigns. The type is checked
// first, so that a refused code leaves no row behind.
codes::Status CNCProviderV2::saveCode(Code code)
{
    auto failed = [&](const std::string& text) {
        setError("Failed to add code: " + text);
        return codes::Status::failure(text);
    };
    std::vector<Code>* list = m_state.lists.of(codes::toUpper(code.type));
    if (!list)
        return failed(exceptionText("Tipo di codice non supportato"));
    // Cleared so that a copy of an existing code is inserted as a new one and does not keep the
    // old id.
    code.id.reset();
    auto id = m_db.insertCode(code);
    if (!id)
        return failed(id.error());
    if (id.value() < 1)
        return failed(exceptionText("Failed to save code to database"));
    code.id = id.value();
    m_state.lists.userCodeIds.insert(id.value());
    list->push_back(std::move(code));
    controllers::sortCodes(*list);
    // The revision grows when a code is saved, updated or deleted, so a reader can tell by
    // comparing numbers that the user's codes changed.
    ++m_userCodesRevision;
    notifyListeners();
    return codes::Done{};
}

// The row is written first, then the lists follow, including a change of type. An earlier error is
// cleared only after success.
codes::Status CNCProviderV2::updateCode(const Code& code)
{
    auto failed = [&](const std::string& text) {
        setError("Failed to update code: " + text);
        return codes::Status::failure(text);
    };
    if (!code.id)
        return failed(exceptionText("Impossibile aggiornare un codice senza ID"));
    // Checked before the row is written, so a refused type changes nothing.
    std::vector<Code>* list = m_state.lists.of(codes::toUpper(code.type));
    if (!list)
        return failed(exceptionText("Tipo di codice non supportato"));
    auto changed = m_db.updateCode(code);
    if (!changed)
        return failed(changed.error());
    if (changed.value() == 0)
        return failed(exceptionText("Nessuna riga aggiornata nel database"));
    // If a G code is changed to M, its old entry is still in the G list; it is removed here and
    // the code is appended to the M list below.
    for (auto& other : m_state.lists.lists)
        if (&other != list)
            other.erase(
                std::remove_if(other.begin(), other.end(), [&](const Code& c) { return c.id == code.id; }),
                other.end());
    auto same = std::find_if(list->begin(), list->end(), [&](const Code& c) { return c.id == code.id; });
    if (same != list->end())
        *same = code;
    else
        list->push_back(code);
    m_state.lists.userCodeIds.insert(*code.id);
    controllers::sortCodes(*list);
    clearError();
    ++m_userCodesRevision;
    notifyListeners();
    return codes::Done{};
}

// A code without an id has no row, so the database is not touched and the call succeeds with 0
// rows deleted.
codes::Status CNCProviderV2::deleteCode(const Code& code, std::int64_t* rowsDeleted)
{
    std::optional<std::string> failure;
    std::int64_t deleted = 0;
    if (code.id) {
        auto done = m_db.deleteCode(*code.id);
        if (done)
            deleted = done.value();
        else
            failure = done.error();
    }
    // Filled in before listeners run, and also on failure, where it is 0. The pointer may be null
    // if the caller does not need the count.
    if (rowsDeleted)
        *rowsDeleted = deleted;
    ++m_userCodesRevision;
    removeCode(code);
    if (failure)
        return codes::Status::failure(*failure);
    return codes::Done{};
}

// Only stores and logs the text; a caller that wants the screens to show it has to notify as well.
void CNCProviderV2::setError(const std::string& text)
{
    m_state.error = text;
    debugLog("CNCProviderV2 Error: " + text);
}

void CNCProviderV2::clearError() { m_state.error.clear(); }

}  // namespace dorvilex::controllers
