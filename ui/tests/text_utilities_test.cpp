/*
 * Covers the small text helpers: emoji names and insertion, fitting a button's title, setting a
 * field's font and replacing a registered font. Each test builds the UI objects it needs and calls
 * the helpers on them directly. The emoji table lives in the run's UiState, which the fixture
 * owns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "base/run_state.h"
#include "platform/ui/g_button.h"
#include "platform/ui/g_text_input.h"
#include "platform/ui/tests/ui_test_support.h"
#include "platform/ui/font_manager.h"
#include "ui/emoji_mgr.h"
#include "ui/fui_utils.h"
#include "ui/g_text_field_ext.h"
#include "ui/ui_state.h"

namespace ashen {
namespace {

class TextUtilitiesTest : public ui::testing::UITest {
 protected:
  RunStateOwner<UiState> ui_;
};

TEST_F(TextUtilitiesTest, AnEmojiRoundTripsThroughItsHexName) {
  const std::string smiley = "\xF0\x9F\x98\x80";  // U+1F600
  EXPECT_EQ(EmojiMgr::EmojiTo16String(smiley), "1f600");
  EXPECT_EQ(EmojiMgr::GetEmojiByResName("1f600"), smiley);
  // Refused in turn: no digits, no hex digits, a value past the last code point 10FFFF, a
  // surrogate, and a trailing space that a lenient parser would let through.
  for (const char* bad : {"", "zz", "110000", "d800", "1f600 "}) EXPECT_EQ(EmojiMgr::GetEmojiByResName(bad), "") << bad;
  EXPECT_EQ(EmojiMgr::EmojiTo16String(""), "");
}

TEST_F(TextUtilitiesTest, EmojiAreKeyedByTheirPackagePictureAndInsertedOverTheSelection) {
  ui::UIPackage::AddPackageFromBytes(
      R"({"name":"Emoji","id":"emo1","items":[{"id":"s","name":"1f600","type":"image"}]})");
  EmojiMgr& emoji = EmojiMgr::getInstance();
  emoji.AddEmoji(0x1F600, "Emoji", "smile");
  emoji.AddEmoji(0x1F601, "Emoji", "grin");  // no picture: left out
  ASSERT_EQ(emoji.GetEmoji().size(), 1u);
  EXPECT_EQ(emoji.GetEmoji().at(0x1F600).url, "ui://emo1s");
  // A code already in the table is an error and does not replace the first entry.
  EXPECT_THROW(emoji.AddEmoji(0x1F600, "Emoji", "smile"), std::invalid_argument);

  ui::GTextInput input;
  input.SetText("a你b");
  // Start 1 and length 1, counted in characters, select the three-byte middle one.
  input.SetSelection(1, 1);
  EmojiMgr::TextInputAddEmoji(input, "1f600");
  // The literal is split because a hex escape runs on through hex digits: "\x80b" would be read as
  // one escape.
  EXPECT_EQ(input.text(), "a\xF0\x9F\x98\x80" "b");
  // The emoji takes four bytes but counts as one character, so the caret stands at 1 + 1 = 2.
  EXPECT_EQ(input.selectionStart(), 2u);
  EmojiMgr::Clear();
  EXPECT_TRUE(EmojiMgr::getInstance().GetEmoji().empty()) << "a new table after Clear";
}

TEST_F(TextUtilitiesTest, FittingKeepsTheHeightModeWhileTheTextFitsAndShrinksOnceItDoesNot) {
  struct Case {
    const char* text;
    float height;
    ui::AutoSizeType expected;
  };
  const Case cases[] = {
      {"fits", 200, ui::AutoSizeType::Height},
      {"one\ntwo\nthree\nfour\nfive", 30, ui::AutoSizeType::Shrink},
  };
  for (const Case& c : cases) {
    auto button = std::make_shared<ui::GButton>();
    auto title = std::make_shared<ui::GTextField>();
    // The helper is given only the button, so the title has to be a child it can find by this
    // name.
    title->SetName("title");
    title->SetSize(200, c.height);
    title->SetText(c.text);
    button->AddChild(title);
    GButtonExt::SetFitMaxHeight(*button);
    EXPECT_EQ(title->autoSize(), c.expected) << c.text;
  }
  ui::GTextField field;
  GTextFieldExt::SetFont(field, "Title", true);
  EXPECT_EQ(field.textFormat().font, "Title");
  EXPECT_TRUE(field.textFormat().bold);
}

// The old font goes even when the new one cannot be loaded: its texts fall back to the built-in font.
TEST_F(TextUtilitiesTest, AReplacementThatDoesNotLoadLeavesTheAliasUnregistered) {
  ui::FontManager::RegisterFont(std::make_shared<ui::DynamicFont>("Old", "Font/Old.ttf"), "Default");
  FUIUtils::ReplaceFont("Default", "Font/Missing.ttf");
  EXPECT_EQ(ui::FontManager::GetFont("Default"), nullptr);
}

}  // namespace
}  // namespace ashen
