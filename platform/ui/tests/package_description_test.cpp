/*
 * Checks the parser that turns a package's JSON text into a description, using inline documents
 * and no files. Well-formed texts are compared field by field, while malformed ones run through a
 * table that pairs a text with a piece of the expected error. A result carries either a
 * description or an error, so the tests look at the description first and print the error when it
 * is absent. Small helpers wrap item lists and build deep nesting, which keeps the cases down to
 * the part that matters.
 */
#include "platform/ui/package_description.h"

#include <gtest/gtest.h>

#include <string>

namespace ashen::ui {
namespace {

// The component comes before the button it refers to, so this also covers a reference to an item
// that appears later in the list.
TEST(PackageDescriptionTest, ReadsItemsChildrenControllersAndReferences) {
  const auto result = ParsePackageDescription(R"({
    "name": "Bag", "id": "p1",
    "items": [
      { "id": "a", "name": "Main", "type": "component", "width": 750, "height": 1334,
        "controllers": [ { "name": "tab", "pages": ["all", "gear"], "selected": 1 } ],
        "children": [
          { "name": "_title", "type": "text", "text": "Bag", "x": 10, "y": 20, "visible": false },
          { "name": "_ok", "src": "b", "title": "Use" } ] },
      { "id": "b", "name": "Button", "type": "button", "title": "OK", "width": 80, "height": 30 }
    ] })");
  // The assertion has to stop the test here, because the next line dereferences the optional.
  ASSERT_TRUE(result.description) << result.error;
  const PackageDescription& package = *result.description;
  EXPECT_EQ(package.name, "Bag");
  EXPECT_EQ(package.id, "p1");
  ASSERT_EQ(package.items.size(), 2u);

  const ObjectDescription& main = package.items[0].content;
  EXPECT_EQ(main.type, ObjectType::Component);
  EXPECT_EQ(main.width, 750.0f);
  ASSERT_EQ(main.controllers.size(), 1u);
  EXPECT_EQ(main.controllers[0].pages, (std::vector<std::string>{"all", "gear"}));
  EXPECT_EQ(main.controllers[0].selected, 1);
  ASSERT_EQ(main.children.size(), 2u);
  EXPECT_EQ(main.children[0].text, "Bag");
  EXPECT_EQ(main.children[0].x, 10.0f);
  EXPECT_FALSE(main.children[0].visible);
  // A child taken from an item has the item's type.
  EXPECT_EQ(main.children[1].type, ObjectType::Button);
  EXPECT_EQ(main.children[1].src, "b");
  EXPECT_EQ(main.children[1].title, "Use");
  // The item's width of 80 is not copied into the child: an unset width stays distinguishable from
  // one the child states itself.
  EXPECT_FALSE(main.children[1].width);
}

// One image names its atlas and area, the other leaves both out. The second must parse and keep an
// empty atlas name and no rect, rather than being given the first atlas of the list.
TEST(PackageDescriptionTest, ReadsWhereAnImageIsInItsAtlas) {
  const auto result = ParsePackageDescription(R"({"name":"P","id":"p","atlases":["atlas0","atlas1"],"items":[
    {"id":"i0","name":"frame","type":"image","atlas":"atlas1","rect":[4,8,32,16],"scale9":[6,5,20,6]},
    {"id":"i1","name":"blank","type":"image"}]})");
  ASSERT_TRUE(result.description) << result.error;
  EXPECT_EQ(result.description->atlases, (std::vector<std::string>{"atlas0", "atlas1"}));
  const auto& frame = result.description->items[0].image;
  EXPECT_EQ(frame.atlas, "atlas1");
  EXPECT_EQ(frame.rect, (PixelRect{4, 8, 32, 16}));
  // The grid is kept as written, measured from the picture's own corner and not moved by the
  // rect's 4, 8. In the 32 by 16 picture it leaves borders of 6 left and right, and 5 above and
  // below.
  EXPECT_EQ(frame.scale9, (PixelRect{6, 5, 20, 6}));
  EXPECT_TRUE(result.description->items[1].image.atlas.empty());
  EXPECT_FALSE(result.description->items[1].image.rect);
}

// Converts a name to its type and back, so a type whose two directions disagree fails under its
// own name.
TEST(PackageDescriptionTest, EveryTypeNameReadsBack) {
  for (const char* name :
       {"component", "loader", "loader3D", "text", "richText", "progressBar", "graph", "button", "group", "image"}) {
    const auto type = ParseObjectType(name);
    ASSERT_TRUE(type) << name;
    EXPECT_EQ(ObjectTypeName(*type), name);
  }
  // Names are matched with their case: "text" is a type, "Text" is not.
  EXPECT_FALSE(ParseObjectType("Text"));
}

// One row of the table below: a label for failure messages, the text to parse and a fragment the
// error must contain. The text is a std::string because some rows are put together by the helpers.
struct Malformed {
  const char* what;
  std::string text;
  const char* error;
};

// Wraps comma-separated items in an otherwise valid package, so an error can come just from the
// items. The list may not end in a comma, which JSON does not allow.
std::string withItems(const std::string& items) { return R"({"name":"P","id":"p","items":[)" + items + "]}"; }

// Builds the text from the inside out, wrapping the innermost component once per pass. Depth 0
// gives item "a" with one child; depth 2 gives it a chain of three, so the chain below the item is
// always depth + 1 long.
std::string nestedChildren(int depth) {
  std::string text = R"({"name":"c","type":"component"})";
  for (int i = 0; i < depth; ++i) text = R"({"name":"c","type":"component","children":[)" + text + "]}";
  return R"({"id":"a","name":"A","type":"component","children":[)" + text + "]}";
}

TEST(PackageDescriptionTest, MalformedDescriptionsGiveAnErrorThatSaysWhere) {
  // Paths in the expected errors count from zero, and a duplicate is reported at the later item:
  // two items sharing an id give items[1]. An image is accepted as an item but refused as a child
  // type. The reference cases cover a missing target, a target of the wrong type and cycles of one
  // and two items, which would otherwise have no end when followed.
  const Malformed cases[] = {
      {"empty text", "", "not JSON"},
      {"truncated", R"({"name":"P","id":"p","items":[)", "not JSON"},
      {"not an object", "[1,2]", "package: must be an object"},
      {"no name", R"({"id":"p","items":[]})", "name: missing"},
      {"empty id", R"({"name":"P","id":"","items":[]})", "id: must not be empty"},
      {"items not an array", R"({"name":"P","id":"p","items":{}})", "items: must be an array"},
      {"item without type", withItems(R"({"id":"a","name":"A"})"), "items[0].type: missing"},
      {"unknown type", withItems(R"({"id":"a","name":"A","type":"window"})"), "items[0].type: unknown type \"window\""},
      {"number as text", withItems(R"({"id":"a","name":"A","type":"text","text":5})"), "items[0].text: must be a text"},
      {"text as number", withItems(R"({"id":"a","name":"A","type":"text","x":"5"})"), "items[0].x: must be a number"},
      {"children of a text",
       withItems(R"({"id":"a","name":"A","type":"text","children":[{"name":"b","type":"text"}]})"),
       "items[0]: only a component"},
      {"children of a src child",
       withItems(R"({"id":"a","name":"A","type":"component","children":[)"
                 R"({"name":"c","src":"b","children":[{"name":"x","type":"text"}]}]},)"
                 R"({"id":"b","name":"B","type":"component"})"),
       "items[0].children[0]: a child with \"src\" has the children and controllers of its item"},
      {"child without name", withItems(R"({"id":"a","name":"A","type":"component","children":[{"type":"text"}]})"),
       "items[0].children[0].name: missing"},
      {"image child", withItems(R"({"id":"a","name":"A","type":"component","children":[{"name":"i","type":"image"}]})"),
       "items[0].children[0].type: unknown type \"image\""},
      {"duplicate id", withItems(R"({"id":"a","name":"A","type":"text"},{"id":"a","name":"B","type":"text"})"),
       "items[1]: duplicate item id \"a\""},
      {"duplicate name", withItems(R"({"id":"a","name":"A","type":"text"},{"id":"b","name":"A","type":"text"})"),
       "items[1]: duplicate item name \"A\""},
      {"selected page out of range",
       withItems(R"({"id":"a","name":"A","type":"component","controllers":[{"name":"c","pages":["x"],"selected":1}]})"),
       "items[0].controllers[0].selected: is not a page"},
      {"unknown src", withItems(R"({"id":"a","name":"A","type":"component","children":[{"name":"c","src":"zz"}]})"),
       "items[0].children[0].src: no item \"zz\""},
      {"src to a text",
       withItems(R"({"id":"a","name":"A","type":"component","children":[{"name":"c","src":"b"}]},)"
                 R"({"id":"b","name":"B","type":"text"})"),
       "is not a component, button or progress bar"},
      {"self reference", withItems(R"({"id":"a","name":"A","type":"component","children":[{"name":"c","src":"a"}]})"),
       "refers to itself"},
      {"cycle of two",
       withItems(R"({"id":"a","name":"A","type":"component","children":[{"name":"c","src":"b"}]},)"
                 R"({"id":"b","name":"B","type":"component","children":[{"name":"c","src":"a"}]})"),
       "refers to itself"},
      {"too deep", withItems(nestedChildren(100)), "nested deeper than 64"},
      {"image of an unlisted atlas", withItems(R"({"id":"a","name":"A","type":"image","atlas":"atlas9"})"),
       "items[0].atlas: no atlas \"atlas9\""},
      {"short rect",
       R"({"name":"P","id":"p","atlases":["t"],"items":[{"id":"a","name":"A","type":"image","rect":[1,2,3]}]})",
       "items[0].rect: must be [x, y, width, height]"},
      {"negative grid",
       R"({"name":"P","id":"p","atlases":["t"],"items":[{"id":"a","name":"A","type":"image","scale9":[1,-2,3,4]}]})",
       "items[0].scale9[1]: must be a number from 0 to 16384"},
      {"empty atlas name", R"({"name":"P","id":"p","atlases":[""],"items":[]})", "atlases[0]: must not be empty"},
  };
  for (const auto& c : cases) {
    const auto result = ParsePackageDescription(c.text);
    EXPECT_FALSE(result.description) << c.what;
    // Searching for a fragment lets a message say more than the table lists, such as the path in
    // front of "refers to itself". The whole error is printed when the fragment is not found.
    EXPECT_NE(result.error.find(c.error), std::string::npos) << c.what << ": " << result.error;
  }
}

// Each item may sit well within the limit while references stack them past it.
TEST(PackageDescriptionTest, ReferencesCountTowardsTheNestingLimit) {
  std::string items;
  // Makes a chain in which i0 refers to i1 and so on up to i69. Written out, an item is just one
  // level deep, but following the references gives 70 components inside each other, past the limit
  // of 64.
  for (int i = 0; i < 70; ++i) {
    if (!items.empty()) items += ",";
    const std::string id = "i" + std::to_string(i);
    items += R"({"id":")" + id + R"(","name":")" + id + R"(","type":"component")";
    // The last item gets no child. A reference to i70 would fail as an unknown item, and one back
    // to i0 as a cycle, before showing anything about depth.
    if (i < 69) items += R"(,"children":[{"name":"c","src":"i)" + std::to_string(i + 1) + R"("}])";
    items += "}";
  }
  const auto result = ParsePackageDescription(withItems(items));
  EXPECT_FALSE(result.description);
  EXPECT_NE(result.error.find("nested deeper than 64"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace ashen::ui
