#include "app/reference/codes/CodeEditorFields.h"

#include <gtest/gtest.h>

using namespace dorvilex::codes;
using namespace dorvilex::reference;

namespace {

TEST(CodeEditorFields, NewCodeStartsEmptyWithTheOpenersType)
{
    const CodeEditorFields editor(10000, std::nullopt, "M", false);
    EXPECT_EQ(editor.codeText(), "");
    EXPECT_EQ(editor.selectedType(), "M");
    EXPECT_EQ(editor.fieldCount(), 50u);
    for (const char* language : CodeEditorFields::languages())
        for (const char* field : CodeEditorFields::fields())
            EXPECT_EQ(editor.text(language, field), "");
    EXPECT_FALSE(editor.initialText("usage", "en"));
}

TEST(CodeEditorFields, EditedCodeShowsItsColumnsAsStoredWithoutEnglishFallback)
{
    Code code;
    code.type = "G";
    code.code = "G65";
    code.descriptionIt = "Richiamo macro";
    code.descriptionEn = "Macro call";
    code.usageEn = "G65 P9010";
    code.titleOverridePt = "Chamada de macro";
    const CodeEditorFields editor(10000, code, "T", false);
    EXPECT_EQ(editor.codeText(), "G65");
    EXPECT_EQ(editor.selectedType(), "G") << "the edited code's type wins";
    EXPECT_EQ(editor.text("it", "description"), "Richiamo macro");
    EXPECT_EQ(editor.text("en", "usage"), "G65 P9010");
    EXPECT_EQ(editor.text("de", "description"), "") << "no English text in another language's field";
    EXPECT_EQ(editor.text("es", "usage"), "");
    EXPECT_EQ(editor.text("pt", "titleOverride"), "Chamada de macro");
    EXPECT_EQ(editor.initialText("description", "pt_BR"), std::nullopt) << "only the ten listed codes";
    EXPECT_EQ(editor.initialText("title", "it"), std::nullopt);
    EXPECT_EQ(editor.initialText("notes", "it"), std::nullopt) << "an absent column";
}

}  // namespace
