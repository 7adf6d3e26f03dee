/*
 * Follows codes entered by the user from the editor form into the database and on to the lists,
 * the search and the launch requests. The form tests need no database; the others work on a seeded
 * one through the provider and select a control first, because the lists and the place of a saved
 * code depend on it. RawDb reads or alters the same database beside the provider, which separates
 * what is stored from what the lists in memory show. The search keeps an index of its own and has
 * to be told the provider's revision of the user codes before it notices a change.
 */
#include "app/codes/reference/CodeActions.h"
#include "app/codes/reference/CodeEditorForm.h"
#include "app/codes/reference/CodeSearch.h"
#include "app/codes/reference/LaunchRequests.h"

#include "app/codes/reference/tests/SeededProvider.h"
#include "app/controllers/catalogue/CatalogueControls.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::codes;
using namespace dorvilex::codes::reference;
using namespace dorvilex::codes::reference::testing;

namespace {

TEST(CodeEditorChecks, InputRuleAndCodeCheck)
{
    // One typed text goes through two stages: onCodeChanged() may rewrite it, then validateCode()
    // judges the rewritten text. Typing 12 under G shows G12 and passes; typing x under T leaves
    // just T, which fails as an invalid code.
    struct Case {
        const char* type;
        const char* typed;
        const char* shown;  // after the input rule
        const char* check;  // message key, or "" when it passes
    };
    const Case cases[] = {
        {"G", "", "", "validation.codeRequired"},
        {"G", "12", "G12", ""},
        {"G", "M7", "G7", ""},
        {"G", "g12", "g12", ""},
        {"G", "G 12", "G 12", "validation.invalidCode"},
        {"G", "G", "G", "validation.invalidCode"},
        {"G", "G01.1", "G01.1", "validation.invalidCode"},
        {"T", "x", "T", "validation.invalidCode"},
        {"H", "h5", "h5", ""},
        // The letter must be the type's: after G7 was typed under G, choosing M fails.
        {"M", "G7", "M7", ""},
        {"D", "D1", "D1", "validation.invalidCode"},
    };
    for (const Case& c : cases) {
        // A fresh form for each case, so that no text carries over from the one before. It is
        // given no stored code, so it starts as a new one.
        CodeEditorForm editor(1, std::nullopt, c.type);
        editor.onCodeChanged(c.typed);
        EXPECT_EQ(editor.codeText(), c.shown) << c.type << " " << c.typed;
        const auto check = CodeEditorForm::validateCode(editor.codeText(), c.type);
        // A passing check returns no message, which becomes an empty string here to match the
        // empty check field of the passing cases.
        EXPECT_EQ(check.value_or(QString()).toStdString(), c.check) << c.type << " " << c.typed;
    }
    // The order of calls makes the difference: the type changes after the typing, so G7 isn't
    // rewritten to M7 as in the table's M case, and the check reports a mismatch.
    CodeEditorForm editor(1, std::nullopt, "G");
    editor.onCodeChanged("G7");
    editor.setType("M");
    EXPECT_EQ(editor.codeText(), "G7") << "a type change leaves the text as typed";
    EXPECT_EQ(CodeEditorForm::validateCode(editor.codeText(), "M"), "validation.codeTypeMismatch");
}

TEST(CodeEditorChecks, EveryRequiredFieldIsCheckedWhateverThePage)
{
    // Just the code is filled in, so the first validate() reports the three descriptions. Their
    // order is part of the expectation: the shown language, then English, then Italian.
    CodeEditorForm editor(1, std::nullopt, "G");
    editor.onCodeChanged("G5");
    using P = CodeEditorForm::Problem;
    // Shown in German: the quick description (German) and the English and Italian ones.
    EXPECT_EQ(editor.validate("de"), (std::vector<P>{{"de", "description", "validation.fieldRequired"},
                                                     {"en", "description", "validation.fieldRequired"},
                                                     {"it", "description", "validation.fieldRequired"}}));
    editor.setText("de", "description", "Eilgang");
    editor.setText("en", "description", "   ");
    editor.setText("it", "description", "Rapido");
    EXPECT_EQ(editor.validate("de"), (std::vector<P>{{"en", "description", "validation.fieldRequired"}}))
        << "blanks only count as empty";
    editor.setText("en", "description", "Rapid");
    editor.onCodeChanged("");
    // Italian is shown now and the descriptions are filled, so the emptied code is the sole
    // problem left. It belongs to no language, hence the empty first field.
    EXPECT_EQ(editor.validate("it"), (std::vector<P>{{"", "code", "validation.codeRequired"}}));
}

TEST(CodeEditorChecks, CopyFromEnglishContentAndTheRecord)
{
    // The texts cover the different cases of copying: English text into an empty French field, a
    // blank English field against French text, and English text with outer blanks, which must come
    // through untrimmed.
    CodeEditorForm editor(2'000'010'000, std::nullopt, "G");
    editor.onCodeChanged("g12");
    editor.setText("en", "description", "Circle");
    editor.setText("en", "usage", "  ");
    editor.setText("en", "example", "  G12 I5  ");
    editor.setText("fr", "usage", "G12 I…");
    editor.setText("fr", "notes", "   ");
    EXPECT_FALSE(editor.hasContent("es"));
    EXPECT_FALSE(editor.hasContent("fr") && editor.text("fr", "usage").empty());
    editor.copyFromEnglish("fr");
    EXPECT_EQ(editor.text("fr", "description"), "Circle");
    EXPECT_EQ(editor.text("fr", "usage"), "G12 I…") << "a blank English usage copies nothing";
    EXPECT_EQ(editor.text("fr", "example"), "  G12 I5  ") << "copied with its blanks";
    EXPECT_TRUE(editor.hasContent("fr"));
    EXPECT_EQ(CodeEditorForm::languageName("fr"), "Français");
    // An unknown language code comes back as it is.
    EXPECT_EQ(CodeEditorForm::languageName("xx"), "xx");

    // The editor shows g12 as typed, as the first test checks, but the record holds G12. Having
    // neither id nor creation time, the record is that of a code not yet stored.
    const Code record = editor.buildRecord();
    EXPECT_FALSE(record.id);
    EXPECT_EQ(record.controlId, 2'000'010'000);
    EXPECT_EQ(record.code, "G12");
    EXPECT_EQ(record.descriptionIt, "") << "Italian and English stored as typed, empty included";
    EXPECT_EQ(record.descriptionEn, "Circle");
    EXPECT_EQ(record.descriptionFr, "Circle");
    EXPECT_FALSE(record.descriptionEs) << "an empty text of another language is no value";
    EXPECT_EQ(record.notesFr, "   ") << "blanks are stored unchanged";
    EXPECT_EQ(record.usageEn, "  ");
    EXPECT_EQ(record.exampleEn, "  G12 I5  ");
    EXPECT_FALSE(record.createdAt);
}

// The user's codes through the provider, over a seeded database.
class UserCodes : public SeededCodes {
protected:
    // Needs a selected control, because it dereferences selectedControl(). storageControlId()
    // gives the id the row is stored under. The descriptions include the code text, for example
    // "my G5", which lets the checks tell this code from another G5 and find it by its old text
    // after a rename.
    Code newCode(const std::string& type, const std::string& text)
    {
        CodeEditorForm editor(storageControlId(*provider, provider->selectedControl()->id.value_or(0)),
                              std::nullopt, type);
        editor.onCodeChanged(text);
        editor.setText("it", "description", "mio " + text);
        editor.setText("en", "description", "my " + text);
        editor.setText("ar", "notes", "ملاحظة");
        return editor.buildRecord();
    }
    // Counts the rows in the database itself, whatever the provider's lists hold at that moment.
    std::int64_t rowsOf(std::int64_t controlId)
    {
        return RawDb(t.path).integer("SELECT COUNT(*) FROM codes WHERE control_id = "
                                     + std::to_string(controlId));
    }
};

TEST_F(UserCodes, SavedCodeSurvivesReseedingUnderItsControlOnly)
{
    select("VEXMOR", "VEXMOR KWL 2AX");
    GlobalCodeSearch search(*t.db);
    // The index has to be built before the save; otherwise the later check that it was dropped
    // would hold without proving anything.
    search.noteUserCodesRevision(provider->userCodesRevision());
    (void)search.search("g5", "it", provider->brands(), std::nullopt);
    ASSERT_TRUE(search.indexBuilt());
    const Code record = newCode("G", "G5");
    EXPECT_NE(record.controlId, 90000) << "not the id the user brands' codes once had";
    ASSERT_TRUE(provider->saveCode(record).ok());
    const auto& g = provider->codes("G");
    const auto saved = std::find_if(g.begin(), g.end(), [](const Code& c) { return c.code == "G5"; });
    ASSERT_NE(saved, g.end());
    ASSERT_TRUE(saved->id);
    EXPECT_EQ(saved->notesAr, "ملاحظة");
    EXPECT_TRUE(offersEditAndDelete(*provider, *saved));
    EXPECT_EQ(rowsOf(record.controlId), 1);
    search.noteUserCodesRevision(provider->userCodesRevision());
    EXPECT_FALSE(search.indexBuilt()) << "the next search reads the codes again";

    // A new data version: the brand is seeded again at the next start.
    ASSERT_TRUE(t.db->upsertDataVersion("vexmor", "0").ok());
    // With "0" stored as its version the brand counts as in need of seeding. seedBrand() below
    // then writes the brand's codes again, and the user's row has to remain.
    ASSERT_TRUE(t.db->needsInitialization("vexmor"));
    BrandSeeders seeders(*t.db);
    ASSERT_TRUE(seeders.seedBrand("vexmor")->ok());
    EXPECT_EQ(rowsOf(record.controlId), 1);

    // Reads the list again after the reseeding. Exactly one G5 means that the user's code was
    // neither lost nor doubled.
    provider->loadCodesForControlName("VEXMOR KWL 2AX");
    EXPECT_EQ(std::count_if(provider->codes("G").begin(), provider->codes("G").end(),
                            [](const Code& c) { return c.code == "G5"; }),
              1);

    // Nowhere else: the next model of the brand, and a user brand's "Standard".
    select("VEXMOR", "VEXMOR KWL 5AX");
    // The code text alone doesn't decide here, since a model can have a G5 of its own; the
    // description tells the user's code apart.
    for (const Code& c : provider->codes("G"))
        EXPECT_FALSE(c.code == "G5" && c.descriptionEn == "my G5");
    auto company = provider->addCustomBrand("Officina Rossi", std::nullopt);
    ASSERT_TRUE(company.ok());
    ASSERT_TRUE(provider->selectBrandByName("Officina Rossi"));
    for (const Code& c : provider->codes("G"))
        EXPECT_NE(c.descriptionEn, "my G5");
}

TEST_F(UserCodes, UpdateMovesTheCodeAcrossListsAndRefusesWithoutWriting)
{
    select("FANUC", "FANUC Series 0i-F");
    ASSERT_TRUE(provider->saveCode(newCode("M", "M77")).ok());
    // A copy and not the iterator: the update below changes this list, and stored.id is still
    // needed afterwards.
    Code stored = *std::find_if(provider->codes("M").begin(), provider->codes("M").end(),
                                [](const Code& c) { return c.code == "M77"; });

    // The type changes to G: gone from the M list, in the G list once.
    CodeEditorForm editor(0, stored, "M");
    // The type goes first and the text second. Typed under M, G77 would be rewritten to M77, and
    // the type change would then leave that text as it is, giving a mismatch.
    editor.setType("G");
    editor.onCodeChanged("G77");
    ASSERT_TRUE(editor.validate("it").empty());
    int notified = 0;
    // Counts the notifications of a single update; moving the code from one list to another must
    // still notify just once.
    const auto token = provider->addListener([&] { ++notified; });
    ASSERT_TRUE(provider->updateCode(editor.buildRecord()).ok());
    // Taken off before the refused updates below, so they can't change the count, and before the
    // counter it refers to goes out of scope.
    provider->removeListener(token);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(std::none_of(provider->codes("M").begin(), provider->codes("M").end(),
                             [](const Code& c) { return c.code == "M77"; }));
    // Matched by id, which shows that the same row moved and no new one was added.
    EXPECT_EQ(std::count_if(provider->codes("G").begin(), provider->codes("G").end(),
                            [&](const Code& c) { return c.id == stored.id; }),
              1);
    // Type and code joined: "G" followed by "G77".
    EXPECT_EQ(RawDb(t.path).texts("SELECT type || code FROM codes WHERE id = " + std::to_string(*stored.id)),
              std::vector<std::string>{"GG77"});

    // Refusals carry the editor's text and leave the row and the lists as they were.
    Code unsupported = editor.buildRecord();
    unsupported.type = "X";
    // The returned error is the bare text, while provider->error() holds the same text behind a
    // prefix. The type in the row must still be the G written by the update before.
    const auto refused = provider->updateCode(unsupported);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Exception: Tipo di codice non supportato");
    EXPECT_EQ(provider->error(), "Failed to update code: Exception: Tipo di codice non supportato");
    EXPECT_EQ(RawDb(t.path).texts("SELECT type FROM codes WHERE id = " + std::to_string(*stored.id)),
              std::vector<std::string>{"G"})
        << "refused before the row is written";

    // A well-formed record whose id matches no row: the update changes nothing, and that is
    // reported as an error, not as success.
    Code gone = editor.buildRecord();
    gone.id = 987654;
    EXPECT_EQ(provider->updateCode(gone).error(), "Exception: Nessuna riga aggiornata nel database");
    // Without an id there is no row to aim at, and the message differs from the one for an unknown
    // id.
    Code noId = editor.buildRecord();
    noId.id.reset();
    EXPECT_EQ(provider->updateCode(noId).error(), "Exception: Impossibile aggiornare un codice senza ID");
}

TEST_F(UserCodes, TheThreeDeleteOutcomes)
{
    select("FANUC", "FANUC Series 0i-F");
    ASSERT_TRUE(provider->saveCode(newCode("G", "G88")).ok());
    // Fetches the list anew on each call, because saves, deletes and reloads change it. An
    // iterator from an earlier call must not be kept across them.
    const auto find = [&](const char* text) {
        const auto& g = provider->codes("G");
        return std::find_if(g.begin(), g.end(), [&](const Code& c) { return c.code == text; });
    };
    // Copied, since the deletion takes the element out of the list it came from.
    const Code own = *find("G88");

    // Deleted: the row and the card go, the green notice.
    DeleteOutcome outcome = deleteCustomCode(*provider, own);
    EXPECT_EQ(outcome.kind, DeleteOutcome::Kind::deleted);
    EXPECT_STREQ(outcome.colour(), "green");
    EXPECT_EQ(find("G88"), provider->codes("G").end());

    // The database refuses: gone from the lists for this run, back at the next read.
    ASSERT_TRUE(provider->saveCode(newCode("G", "G89")).ok());
    const Code locked = *find("G89");
    // The trigger makes SQLite abort each delete on codes, so the row stays in the database while
    // the provider still takes the code off its list.
    RawDb(t.path).exec(
        "CREATE TRIGGER keep BEFORE DELETE ON codes BEGIN SELECT RAISE(ABORT, 'bloccato'); END");
    outcome = deleteCustomCode(*provider, locked);
    EXPECT_EQ(outcome.kind, DeleteOutcome::Kind::removedFromSession);
    EXPECT_STREQ(outcome.colour(), "orange");
    EXPECT_EQ(find("G89"), provider->codes("G").end());
    // Reading the control again brings G89 back, which proves that its row was still stored.
    provider->loadCodesForControlName("FANUC Series 0i-F");
    EXPECT_NE(find("G89"), provider->codes("G").end());
    RawDb(t.path).exec("DROP TRIGGER keep");

    // The screen's removal of a type it does not show fails: the red notice, lists unchanged.
    Code odd = locked;
    // A code without an id has no row to delete, and X is a type the provider has no list for, so
    // the removal fails and the error names the type.
    odd.id.reset();
    odd.type = "X";
    outcome = removeUnstoredCode(*provider, odd);
    EXPECT_EQ(outcome.kind, DeleteOutcome::Kind::failed);
    EXPECT_STREQ(outcome.colour(), "red");
    EXPECT_EQ(outcome.error, "Exception: Tipo di codice non supportato: X");
}

TEST_F(UserCodes, SearchFindsTheUserCodesOfEveryBrandAndFollowsTheirChanges)
{
    // The third argument tells the search which controls a brand has, here as the provider lists
    // them, so that the Standard control of a user brand is covered too.
    GlobalCodeSearch search(*t.db, {}, [&](const Brand& brand) { return provider->listedControlsOf(brand); });
    // Passes on the current revision before each query, so a save, update or delete made since the
    // last one makes the search read the codes again. Results of other kinds are dropped; what
    // remains is the code text with its brand.
    const auto hitsOf = [&](const char* query) {
        search.noteUserCodesRevision(provider->userCodesRevision());
        std::vector<std::pair<std::string, std::string>> out;  // code, brand
        for (const SearchResult& r : search.search(query, "it", provider->brands(), std::nullopt))
            if (r.type == SearchResultType::code)
                out.emplace_back(std::get<Code>(r.data).code, r.brandName.value_or(""));
        return out;
    };
    using Hits = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(hitsOf("g777"), Hits{});

    // A catalogue model's code, and one of a user brand, which adds no built-in codes.
    select("FANUC", "FANUC Series 0i-F");
    ASSERT_TRUE(provider->saveCode(newCode("G", "G777")).ok());
    ASSERT_TRUE(provider->addCustomBrand("Officina Rossi", std::nullopt).ok());
    ASSERT_TRUE(provider->selectBrandByName("Officina Rossi"));
    ASSERT_TRUE(provider->selectedControl()) << "the brand's Standard";
    ASSERT_TRUE(provider->saveCode(newCode("G", "G7770")).ok());
    // The query is the start of both code texts, so two hits are expected. They are sorted before
    // comparing, which keeps their order out of the test.
    Hits hits = hitsOf("g777");
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, (Hits{{"G777", "FANUC"}, {"G7770", "OFFICINA ROSSI"}}));

    // Updated: found under its new text (its description still names the old
    // one); deleted: gone.
    const Code own = *std::find_if(provider->codes("G").begin(), provider->codes("G").end(),
                                   [](const Code& c) { return c.code == "G7770"; });
    CodeEditorForm editor(0, own, "G");
    editor.onCodeChanged("G7790");
    ASSERT_TRUE(provider->updateCode(editor.buildRecord()).ok());
    EXPECT_EQ(hitsOf("g7770"), (Hits{{"G7790", "OFFICINA ROSSI"}}));
    EXPECT_EQ(hitsOf("g779"), (Hits{{"G7790", "OFFICINA ROSSI"}}));
    // Looked up again, because own still holds the text from before the update.
    const Code renamed = *std::find_if(provider->codes("G").begin(), provider->codes("G").end(),
                                       [](const Code& c) { return c.code == "G7790"; });
    EXPECT_EQ(deleteCustomCode(*provider, renamed).kind, DeleteOutcome::Kind::deleted);
    EXPECT_EQ(hitsOf("g779"), Hits{});
    EXPECT_EQ(hitsOf("g777"), (Hits{{"G777", "FANUC"}})) << "the other brand's code stays";
}

TEST_F(UserCodes, LaunchRequestsCarryCopiesOfTheLists)
{
    select("FANUC", "FANUC Series 0i-F");
    // Both requests are made before the save below, so their lists hold what the provider had at
    // this moment.
    const LatheLaunchRequest lathe = latheLaunchRequest(*provider, 10000, "FANUC Series 0i-F");
    const MillLaunchRequest mill = millLaunchRequest(*provider, "FANUC Series 0i-F");
    EXPECT_EQ(lathe.brandName, "FANUC");
    EXPECT_EQ(lathe.gCodeTexts, texts(provider->codes("G")));
    // Serves for the lathe request as well, since both took their G codes from the same list.
    const auto gBefore = mill.gCodes.size();
    ASSERT_TRUE(provider->saveCode(newCode("G", "G97")).ok());
    EXPECT_EQ(mill.gCodes.size(), gBefore) << "a later change of the provider's lists does not reach them";
    EXPECT_EQ(lathe.gCodes.size(), gBefore);
    EXPECT_EQ(provider->codes("G").size(), gBefore + 1);
}

}  // namespace

namespace dorvilex::codes::reference::testing {
namespace {

// PAL is seeded like every brand and listed like every brand: its controls,
// the codes of each machine, and its codes in the search.
TEST_F(SeededCodes, PalIsABrandOfTheListWithItsCodesInTheSearch)
{
    // Each select() switches the provider's lists to that machine: 2 G codes for the first, 4 for
    // the second.
    select("PAL", "PAL CNC-DREHMASCHINE");
    EXPECT_EQ(provider->codes("G").size(), 2u);
    select("PAL", "PAL CNC-FRÄSMASCHINE");
    EXPECT_EQ(provider->codes("G").size(), 4u);

    // Type and text joined, so G0 of type G reads GG0. The 2 and 4 G codes of the machines give 4
    // entries and not 6, because the codes they have in common are folded into one.
    std::vector<std::string> palCodes;
    for (const GlobalCodeEntry& entry : buildGlobalCodeIndex(*t.db, provider->brands()))
        if (entry.brandName == "PAL")
            palCodes.push_back(entry.code.type + entry.code.code);
    // The two machines' tables, one entry per type and text: G0…G3 and M0…M2.
    std::sort(palCodes.begin(), palCodes.end());
    EXPECT_EQ(palCodes, (std::vector<std::string>{"GG0", "GG1", "GG2", "GG3", "MM0", "MM1", "MM2"}));
}

// A database whose PAL rows are missing seeds them when a PAL control is
// opened, once: the version is written with them.
TEST_F(SeededCodes, APalControlSeedsItsBrandOnceWhenItsRowsAreMissing)
{
    // Removes the rows without the provider's knowledge. The inner query limits this to the PAL
    // controls, so the other brands keep their codes.
    RawDb(t.path).exec("DELETE FROM codes WHERE control_id IN (SELECT c.id FROM controls c JOIN brands b "
                       "ON c.brand_id = b.id WHERE b.name = 'PAL')");
    ASSERT_TRUE(t.db->needsInitialization("pal"));
    // Opening the control has to seed the brand before its list is read, hence 2 codes at once and
    // not an empty list.
    select("PAL", "PAL CNC-DREHMASCHINE");
    EXPECT_EQ(provider->codes("G").size(), 2u);
    EXPECT_FALSE(t.db->needsInitialization("pal"));
}

}  // namespace
}  // namespace dorvilex::codes::reference::testing
