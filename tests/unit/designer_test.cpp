// The browser designer's sessions, without a browser: collections edited in
// the inspector, the outline, what the designer refuses, the undo stack,
// and saving the form file safely.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DesignSession.h"
#include "FormFile.h"
#include "IWQVOMOBILEDsnColor.h"
#include "PropertyRows.h"
#include "ZUdErozoRegDE.h"
#include "base/IWQVOiPhoneReg.h"
#include "ide/DesignIntf.h"
#include "ide/FormDesigner.h"
#include "tapkit.h"

using namespace tapkit;
using namespace tapkit::design;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The work sits in a constructor so that a function-local static can run it once for the whole
// test program, however many fixtures are built.
struct TRegistered {
  TRegistered() {
    IWQVOiPhoneReg::Register();
    ZUdErozoRegDE::Register();
  }
};

// A fresh folder for one test, removed with its contents at the end. Names lists the direct
// entries, which is how the tests notice a temporary file left behind.
class TTempFolder {
 public:
  TTempFolder() {
    // mkdtemp replaces the six X in place, so it needs a writable buffer; a string literal or a
    // const string would not do.
    std::string Template = (fs::temp_directory_path() / "tapkit-designer-XXXXXX").string();
    FPath = ::mkdtemp(Template.data());
  }
  ~TTempFolder() {
    // With an error code remove_all reports a failure instead of throwing, and an exception
    // leaving a destructor would end the program.
    std::error_code Ec;
    fs::remove_all(FPath, Ec);
  }
  std::string operator/(const std::string& Name) const { return (FPath / Name).string(); }
  std::set<std::string> Names() const {
    std::set<std::string> Out;
    for (const auto& E : fs::directory_iterator(FPath)) Out.insert(E.path().filename().string());
    return Out;
  }

 private:
  fs::path FPath;
};

// The stream is a temporary that is closed at the end of the statement, so the text is on disk
// before the next line of a test reads it. Binary mode keeps line ends as given.
void WriteText(const std::string& File, const std::string& Text) { std::ofstream(File, std::ios::binary) << Text; }

std::string ReadText(const std::string& File) { return ReadFileText(File); }

// Gives a test its own folder and a session on a form.json that does not exist yet, so it begins
// with a new form. The helpers send commands as JSON and hand back the state the session answers
// with.
class DesignSessionTest : public ::testing::Test {
 protected:
  DesignSessionTest() {
    // Runs with the first fixture only, and before any session is made, so the classes and editors
    // are registered by the time a session needs them.
    static TRegistered Registered;
    Session = std::make_unique<TDesignSession>(Folder / "form.json");
  }

  // Does not look at the error, so tests of refused commands use this one and check S["error"]
  // themselves.
  json Run(const json& Command) { return Session->Execute(Command); }
  // Runs a command that must succeed.
  json Ok(const json& Command) {
    json S = Run(Command);
    EXPECT_EQ(S["error"], "") << Command.dump();
    return S;
  }
  // X and Y are form coordinates even when the component goes into a container. The returned name
  // is the one the session chose, read from the selection, since a new component ends up selected.
  std::string Add(const std::string& Class, int X, int Y, const std::string& Into = "") {
    json C = {{"op", "add"}, {"class", Class}, {"x", X}, {"y", Y}};
    if (!Into.empty()) C["into"] = Into;
    return Ok(C)["selected"]["name"].get<std::string>();
  }
  // Goes through Run: a refused value does not fail the test here, and the caller has to check the
  // error.
  json Set(const std::string& Name, const std::string& Path, const std::string& Value) {
    return Run({{"op", "set"}, {"name", Name}, {"path", Path}, {"value", Value}});
  }
  // An index of -1 stands for no particular item, as when adding.
  json ItemOp(const std::string& Name, const std::string& Path, const std::string& Action, int Index = -1) {
    return Run({{"op", "item"}, {"name", Name}, {"path", Path}, {"action", Action}, {"index", Index}});
  }
  template <class C>
  C& Component(const std::string& Name) {
    // The name must exist, as the pointer is dereferenced unchecked. A component of another class
    // makes the cast throw std::bad_cast, which fails the test.
    return dynamic_cast<C&>(*Session->Form().FindComponent(Name));
  }
  // The pointer leads into State, so the state must be kept in a variable for as long as the row
  // is used. Null when the path has no row.
  static const json* Row(const json& State, const std::string& Path) {
    for (const json& R : State["props"])
      if (R["path"] == Path) return &R;
    return nullptr;
  }
  // The whole form as text. Comparing it before and after a refused command shows that nothing at
  // all has changed.
  std::string FormFile() { return WriteComponentsToJSON(Session->Form()); }

  // Declared before Session, so it is destroyed after it and the folder outlives the session
  // working in it.
  TTempFolder Folder;
  std::unique_ptr<TDesignSession> Session;
};

// ---------------------------------------------------------------------------
// Collections

TEST_F(DesignSessionTest, ListRowsAreAddedEditedMovedAndDeletedWithUndo) {
  const std::string L = Add("TPEXIPhoneList", 10, 100);
  json S = Ok({{"op", "state"}});
  ASSERT_NE(Row(S, "Items"), nullptr);
  EXPECT_EQ((*Row(S, "Items"))["kind"], "collection");
  EXPECT_EQ((*Row(S, "Items"))["count"], 0);

  // The answer to an add names the new item's row, so the inspector can open it: Items[0], then
  // Items[1], then Items[2].
  for (int I = 0; I < 3; ++I) EXPECT_EQ(ItemOp(L, "Items", "add")["expand"], "Items[" + std::to_string(I) + "]");
  EXPECT_EQ(Set(L, "Items[0].Section", "True")["error"], "");
  EXPECT_EQ(Set(L, "Items[0].Caption", "Network")["error"], "");
  EXPECT_EQ(Set(L, "Items[2].Caption", "Wi-Fi")["error"], "");
  EXPECT_EQ(Set(L, "Items[2].Value", "Home")["error"], "");
  S = Set(L, "Items[2].Detail", "True");
  // An item's own row shows its caption as the value, which tells the rows apart while they are
  // closed.
  EXPECT_EQ((*Row(S, "Items[2]"))["value"], "Wi-Fi");
  EXPECT_EQ((*Row(S, "Items[2].Value"))["value"], "Home");

  // Moves the third row up by one: Network, blank, Wi-Fi becomes Network, Wi-Fi, blank.
  EXPECT_EQ(ItemOp(L, "Items", "up", 2)["error"], "");
  const TIPhoneListItems& Items = Component<TPEXIPhoneList>(L).Items();
  ASSERT_EQ(Items.Count(), 3);
  EXPECT_EQ(Items.Items(1)->Caption(), "Wi-Fi");
  EXPECT_TRUE(Items.Items(1)->Detail());
  // Removes Network, so Wi-Fi slides to index 0 and the blank row to index 1.
  EXPECT_EQ(ItemOp(L, "Items", "delete", 0)["error"], "");
  EXPECT_EQ(Items.Count(), 2);
  EXPECT_EQ(Items.Items(0)->Caption(), "Wi-Fi");

  // What cannot be done changes nothing.
  const std::string Before = FormFile();
  // Two rows are left, so row 0 cannot go up, row 1 cannot go down, and 7 and 5 are out of range.
  // Caption is no collection, and shuffle is no action. The list is built first, so the six
  // commands have run before the first check.
  for (const json& Bad : {ItemOp(L, "Items", "up", 0), ItemOp(L, "Items", "down", 1), ItemOp(L, "Items", "delete", 7),
                          ItemOp(L, "Caption", "add"), ItemOp(L, "Items", "shuffle", 0), Set(L, "Items[5].Caption", "x")}) {
    EXPECT_NE(Bad["error"], "");
  }
  EXPECT_EQ(FormFile(), Before);

  // The refused commands left no undo steps, so a single undo brings the deleted row back. The
  // list is then looked up again instead of read through Items, so nothing depends on the old
  // reference surviving the undo.
  Ok({{"op", "undo"}});
  ASSERT_EQ(Component<TPEXIPhoneList>(L).Items().Count(), 3);
  EXPECT_EQ(Component<TPEXIPhoneList>(L).Items().Items(0)->Caption(), "Network");
}

TEST_F(DesignSessionTest, EveryCollectionOfTheControlsIsEditedByItsItemsProperties) {
  // Comes first because the last case needs the name of an existing region as its value.
  const std::string Region = Add("TPEXIPhoneRegion", 0, 0);
  struct TCase {
    std::string Class, Collection, Path, Value;
  } Cases[] = {
      {"TPEXIPhoneMenu", "Items", "IndicatorCaption", "3"},
      {"TPEXIPhoneMenu", "Items", "IndicatorVisible", "True"},
      {"TPEXIPhoneSpinner", "Slots", "Items", "January\nFebruary"},
      {"TPEXIPhoneSpinner", "Slots", "Enabled", "False"},
      {"TPEXIPhonePopup", "Buttons", "Caption", "Cancel"},
      {"TPEXIPhonePopup", "Buttons", "Font.Size", "20"},
      {"TPEXIPhonePageTransition", "Regions", "IPhoneRegion", Region},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Class + "." + C.Collection + "[0]." + C.Path);
    const std::string Name = Add(C.Class, 0, 500);
    EXPECT_EQ(ItemOp(Name, C.Collection, "add")["error"], "");
    const json S = Set(Name, C.Collection + "[0]." + C.Path, C.Value);
    EXPECT_EQ(S["error"], "");
    const json* R = Row(S, C.Collection + "[0]." + C.Path);
    ASSERT_NE(R, nullptr);
    // A list of lines comes back with CR LF after each line, the last one included; other values
    // return exactly as they were set.
    EXPECT_EQ((*R)["value"], C.Value == "January\nFebruary" ? "January\r\nFebruary\r\n" : C.Value);
    // A property that refers to a component also offers the names it may take, and the region has
    // to be among them.
    if ((*R)["kind"] == "component") {
      EXPECT_NE(std::find((*R)["choices"].begin(), (*R)["choices"].end(), Region), (*R)["choices"].end());
    }
    Ok({{"op", "delete"}, {"name", Name}});
  }
}

// ---------------------------------------------------------------------------
// The outline, names and drop sizes

TEST_F(DesignSessionTest, TheOutlineReachesComponentsTheFormDoesNotShow) {
  // One component for each reason to be out of sight: no size, a place left of the form, and no
  // parent. Inner adds a child below a container that is itself not shown.
  WriteText(Folder / "hidden.json", R"({"class": "TIWAppForm", "name": "Page", "components": [
    {"class": "TPEXIPhoneStyle", "name": "Style", "properties": {"Parent": "Page"}},
    {"class": "TPEXIPhoneGeolocation", "name": "Where", "properties": {"Parent": "Page"}},
    {"class": "TPEXIPhoneScrollRegion", "name": "Scroller", "properties": {"Parent": "Page"}},
    {"class": "TPEXIPhoneButton", "name": "Inner", "properties": {"Parent": "Scroller"}},
    {"class": "TPEXIPhoneButton", "name": "Away", "properties": {"Left": -500, "Parent": "Page"}},
    {"class": "TPEXIPhoneButton", "name": "Loose"}]})");
  Session = std::make_unique<TDesignSession>(Folder / "hidden.json");
  json S = Ok({{"op", "state"}});
  const json& Tree = S["outline"];
  // Two roots: the form, and Loose, which has no parent to be listed under.
  ASSERT_EQ(Tree.size(), 2u);
  EXPECT_EQ(Tree[0]["name"], "Page");
  std::vector<std::pair<std::string, std::string>> Shown;
  for (const json& N : Tree[0]["children"]) Shown.emplace_back(N["name"], N["note"]);
  EXPECT_EQ(Shown, (std::vector<std::pair<std::string, std::string>>{
                       {"Style", "no size"}, {"Where", "no size"}, {"Scroller", "no size"}, {"Away", "off the form"}}));
  // Index 2 is Scroller. Its child hangs below it and is not repeated among the page's own
  // children.
  EXPECT_EQ(Tree[0]["children"][2]["children"][0]["name"], "Inner");
  EXPECT_EQ(Tree[1]["name"], "Loose");
  EXPECT_EQ(Tree[1]["note"], "no parent");

  // Selected by name, edited and deleted; a container takes its controls along.
  EXPECT_EQ(Ok({{"op", "select"}, {"name", "where"}})["selected"]["name"], "Where");
  EXPECT_EQ(Set("Where", "TimeOut", "2000")["error"], "");
  Ok({{"op", "delete"}, {"name", "Where"}});
  Ok({{"op", "select"}, {"name", "Away"}});
  EXPECT_EQ(Set("Away", "Left", "20")["selected"]["left"], 20);
  // Inner goes with its container and Where is already gone, which leaves three of the six
  // components.
  S = Ok({{"op", "delete"}, {"name", "Scroller"}});
  EXPECT_EQ(S["components"], (json{"Style", "Away", "Loose"}));
  EXPECT_NE(Run({{"op", "select"}, {"name", "Nobody"}})["error"], "");
}

TEST_F(DesignSessionTest, DroppedComponentsWithoutASizeGetOneThatCanBeSeenAndPicked) {
  // Each drop starts 10 pixels below the previous one, using the height that one was given, so
  // nothing overlaps and the click can hit only the newest component.
  int Y = 20;
  for (const char* Class : {"TPEXIPhoneStyle", "TPEXIPhoneGeolocation", "TPEXIPhonePageFlip",
                            "TPEXIPhonePageTransition", "TPEXIPhoneScrollRegion"}) {
    SCOPED_TRACE(Class);
    const std::string Name = Add(Class, 30, Y);
    // One pixel inside the corner of the drop. A component left at zero size could not be hit
    // here.
    const json S = Ok({{"op", "select"}, {"x", 31}, {"y", Y + 1}});
    EXPECT_EQ(S["selected"]["name"], Name);
    EXPECT_GT(S["selected"]["width"], 0);
    EXPECT_GT(S["selected"]["height"], 0);
    Y += S["selected"]["height"].get<int>() + 10;
  }
}

TEST_F(DesignSessionTest, TheNameRowRenamesAndRefusesTakenNamesAndNonIdentifiers) {
  const std::string Region = Add("TPEXIPhoneRegion", 0, 0);
  const std::string Button = Add("TPEXIPhoneButton", 10, 10, Region);
  json S = Ok({{"op", "state"}});
  EXPECT_EQ(S["props"][0]["path"], "Name");
  EXPECT_EQ(S["props"][0]["value"], Button);

  const std::string Before = FormFile();
  // The region's name, the same in small letters, the form's own name, a leading digit, a blank in
  // the middle, and no name at all.
  for (const std::string& Bad : {std::string("PEXIPhoneRegion1"), std::string("pexiphoneregion1"),
                                 std::string("DesignForm"), std::string("2fast"), std::string("Pay now"),
                                 std::string("")}) {
    S = Run({{"op", "rename"}, {"name", Button}, {"value", Bad}});
    EXPECT_NE(S["error"], "") << Bad;
  }
  EXPECT_EQ(FormFile(), Before);
  // The rule holds the other way round too: the form cannot take the name of a component on it.
  EXPECT_NE(Run({{"op", "rename"}, {"name", "DesignForm"}, {"value", Button}})["error"], "");

  S = Ok({{"op", "rename"}, {"name", Button}, {"value", "PayButton"}});
  EXPECT_EQ(S["selected"]["name"], "PayButton");
  // The button refers to its parent by name in the file, so renaming the region has to change what
  // is written for the button as well.
  Ok({{"op", "rename"}, {"name", Region}, {"value", "Card"}});
  EXPECT_EQ(Component<TIWBaseControl>("PayButton").Parent(), Session->Form().FindComponent("Card"));
  EXPECT_NE(FormFile().find(R"("Parent": "Card")"), std::string::npos);
}

TEST_F(DesignSessionTest, APaletteToolOnTheSelectedControlDropsIntoItOrSaysWhyNot) {
  const std::string Region = Add("TPEXIPhoneRegion", 20, 40);
  const std::string Inside = Add("TPEXIPhoneButton", 60, 90, Region);
  EXPECT_EQ(Component<TIWBaseControl>(Inside).Parent(), Session->Form().FindComponent(Region));
  // The drop point 60 is measured on the form and the region starts at 20, so within the region
  // the button lies at 60 - 20 = 40.
  EXPECT_EQ(Component<TIWBaseControl>(Inside).Left(), 40);
  // A button holds nothing: the switch goes where the point is, and the user is told.
  const json S = Ok({{"op", "add"}, {"class", "TPEXIPhoneOnOffButton"}, {"x", 65}, {"y", 95}, {"into", Inside}});
  // The point (65, 95) is on the button, and the nearest container below it is the region, so the
  // switch lands there and not on the form.
  EXPECT_EQ(S["status"], Inside + " (TPEXIPhoneButton) holds no other controls, so " + S["selected"]["name"].get<std::string>() +
                             " went onto " + Region);
  EXPECT_EQ(Component<TIWBaseControl>(S["selected"]["name"]).Parent(), Session->Form().FindComponent(Region));
  // A target that does not exist is an error; falling back to the point is for targets that exist
  // but cannot hold controls.
  EXPECT_NE(Run({{"op", "add"}, {"class", "TPEXIPhoneOnOffButton"}, {"x", 0}, {"y", 0}, {"into", "Nobody"}})["error"], "");
}

// ---------------------------------------------------------------------------
// Values the designer refuses

TEST_F(DesignSessionTest, SizesItCannotDrawNegativeSizesAndParentLoopsAreRefusedWithNothingChanged) {
  const std::string Outer = Add("TPEXIPhoneRegion", 0, 0);
  const std::string Inner = Add("TPEXIPhoneScrollRegion", 10, 10, Outer);
  const std::string B = Add("TPEXIPhoneButton", 20, 400);
  const std::string Before = FormFile();
  // Taken after the three adds, so that any step recorded by a refused value shows up as a
  // difference.
  const size_t Steps = Session->UndoSteps();
  struct TCase {
    std::string Name, Path, Value, Reason;
  } Cases[] = {
      {B, "Width", "40000", "more than the designer draws"},
      {B, "Height", "-5", "negative"},
      {B, "Font.Size", "-2", "negative"},
      {B, "Left", "2000000000", "too far"},
      {"DesignForm", "Width", "20000", "more than the designer draws"},
      {"DesignForm", "Height", "-1", "negative"},
      {Outer, "Parent", Inner, "inside it"},
      {Outer, "Parent", Outer, "own parent"},
  };
  for (const TCase& C : Cases) {
    const json S = Set(C.Name, C.Path, C.Value);
    // Only a telling part of the message is compared, so its wording may change around that part.
    EXPECT_NE(S["error"].get<std::string>().find(C.Reason), std::string::npos) << C.Path << ": " << S["error"];
    EXPECT_EQ(FormFile(), Before) << C.Path;
  }
  EXPECT_EQ(Session->UndoSteps(), Steps);
  // Sides the designer draws, which together come to more than it draws.
  EXPECT_EQ(Set("DesignForm", "Width", "4096")["error"], "");
  EXPECT_EQ(Set("DesignForm", "Height", "3000")["error"], "");
  const std::string R = Add("TPEXIPhoneRegion", 0, 500);
  // Each side alone is within bounds, as a width of 4096 was accepted above, but 4096 x 4096 is
  // 16,777,216 pixels. The form itself passed with 4096 x 3000, which is 12,288,000.
  const json S = Run({{"op", "resize"}, {"name", R}, {"width", 4096}, {"height", 4096}});
  EXPECT_NE(S["error"].get<std::string>().find("million pixels"), std::string::npos) << S["error"];
  // Width, height and the added region make three steps; the refused resize makes none.
  EXPECT_EQ(Session->UndoSteps(), Steps + 3);
}

TEST_F(DesignSessionTest, TheUndoStackKeepsItsNewestStepsOnly) {
  // These two steps and the add are the oldest ones, there to be pushed off the stack by the 130
  // moves that follow.
  Ok({{"op", "set"}, {"path", "Width"}, {"value", "60"}});
  Ok({{"op", "set"}, {"path", "Height"}, {"value", "60"}});
  const std::string B = Add("TPEXIPhoneButton", 0, 0);
  for (int I = 1; I <= 130; ++I) Set(B, "Left", std::to_string(I));
  EXPECT_EQ(Session->UndoSteps(), TDesignSession::MaxUndoSteps);
  for (size_t I = 0; I < TDesignSession::MaxUndoSteps; ++I) Ok({{"op", "undo"}});
  // The stack holds the last hundred moves, 31 to 130. Taking them back ends at the value before
  // move 31, which is 30.
  EXPECT_EQ(Component<TIWBaseControl>(B).Left(), 30);
  // The add was dropped from the stack, so the button stays and a further undo is an error.
  EXPECT_NE(Run({{"op", "undo"}})["error"], "");
}

// ---------------------------------------------------------------------------
// The form file

TEST_F(DesignSessionTest, ANewFormStartsWithAPageStyleAndOneWithoutIsWarnedOf) {
  json S = Ok({{"op", "state"}});
  EXPECT_EQ(S["components"], json{"PEXIPhoneStyle1"});
  EXPECT_EQ(S["warnings"], json::array());
  // The style a new form begins with does not count as a change, so an untouched form does not ask
  // to be saved.
  EXPECT_FALSE(S["modified"]);
  S = Ok({{"op", "delete"}, {"name", "PEXIPhoneStyle1"}});
  ASSERT_EQ(S["warnings"].size(), 1u);
  // Without a viewport setting iPhone browsers lay a page out 980 px wide and shrink it to the
  // screen, hence the number in the warning.
  EXPECT_NE(S["warnings"][0].get<std::string>().find("980 px"), std::string::npos);
  EXPECT_TRUE(S["modified"]);
}

TEST_F(DesignSessionTest, APageFlipOrTransitionInsideARegionItShowsIsWarnedOf) {
  const std::string Front = Add("TPEXIPhoneRegion", 0, 50);
  const std::string Back = Add("TPEXIPhoneRegion", 0, 450);
  const std::string Flip = Add("TPEXIPhonePageFlip", 10, 460, Back);
  Ok({{"op", "set"}, {"name", Flip}, {"path", "FrontRegion"}, {"value", Front}});
  // Both regions are now shown by the flip, but it lies in Back only, so exactly one warning is
  // expected.
  json S = Ok({{"op", "set"}, {"name", Flip}, {"path", "BackRegion"}, {"value", Back}});
  ASSERT_EQ(S["warnings"].size(), 1u);
  EXPECT_EQ(S["warnings"][0], Flip + " lies inside " + Back + ", a region it shows: the page cannot show that region; move " +
                                  Flip + " out of it");
  // Warnings describe the form as it is now: moving the flip out clears the warning without a
  // further command.
  S = Ok({{"op", "set"}, {"name", Flip}, {"path", "Parent"}, {"value", "DesignForm"}});
  EXPECT_EQ(S["warnings"], json::array());

  const std::string Pages = Add("TPEXIPhonePageTransition", 10, 60, Front);
  // The item has to exist before Regions[0] can be set. Here the region is named by a collection
  // item and not by a property of the control itself, and the check must look there too.
  Ok({{"op", "item"}, {"name", Pages}, {"path", "Regions"}, {"action", "add"}, {"index", -1}});
  S = Ok({{"op", "set"}, {"name", Pages}, {"path", "Regions[0].IPhoneRegion"}, {"value", Front}});
  ASSERT_EQ(S["warnings"].size(), 1u);
  EXPECT_NE(S["warnings"][0].get<std::string>().find(Pages + " lies inside " + Front), std::string::npos);
}

TEST_F(DesignSessionTest, SaveAsksBeforeReplacingAFileChangedOnDiskAndCanTakeItsVersion) {
  const std::string File = Folder / "form.json";
  const std::string B = Add("TPEXIPhoneButton", 10, 10);
  EXPECT_FALSE(Ok({{"op", "save"}})["modified"]);
  // The file before any caption was set; compared at the end of the next steps to show that the
  // last save really wrote something new.
  const std::string Mine = ReadText(File);

  // Another session (a second tab) saves a change, then this one saves its own.
  TDesignSession Other(File);
  Other.Execute({{"op", "set"}, {"name", B}, {"path", "Caption"}, {"value", "Theirs"}});
  EXPECT_EQ(Other.Execute({{"op", "save"}})["error"], "");
  const std::string Theirs = ReadText(File);
  Set(B, "Caption", "Mine");
  // A plain save compares the file with the version this session last read or wrote. It has
  // changed since, so the save is refused and the file left as it is.
  json S = Run({{"op", "save"}});
  EXPECT_TRUE(S["conflict"]);
  EXPECT_NE(S["error"].get<std::string>().find("changed on disk"), std::string::npos);
  EXPECT_EQ(ReadText(File), Theirs);

  // Their version, and back to mine by undo; then mine over theirs.
  S = Ok({{"op", "load"}});
  EXPECT_EQ(Component<TPEXIPhoneButton>(B).Caption(), "Theirs");
  EXPECT_FALSE(S["modified"]);
  // Loading is itself an undo step, so taking their version does not lose the unsaved work.
  Ok({{"op", "undo"}});
  EXPECT_EQ(Component<TPEXIPhoneButton>(B).Caption(), "Mine");
  // After the undo the form differs from the file just loaded, so it counts as modified again.
  EXPECT_TRUE(Ok({{"op", "state"}})["modified"]);
  // Loaded, theirs is the file this session knows: mine goes over it unasked.
  S = Ok({{"op", "save"}});
  // No conflict, although the form is the older one: what counts is that the file is still the one
  // that was loaded.
  EXPECT_FALSE(S["conflict"]);
  EXPECT_NE(ReadText(File).find("\"Mine\""), std::string::npos);
  EXPECT_NE(ReadText(File), Mine);

  // Asked, the user may also put this form over theirs.
  Other.Execute({{"op", "load"}});
  Other.Execute({{"op", "set"}, {"name", B}, {"path", "Caption"}, {"value", "Theirs again"}});
  Other.Execute({{"op", "save"}});
  Set(B, "Caption", "Mine again");
  // The other session has saved since this one last wrote, so the question comes up again; force
  // is the user's answer to it.
  EXPECT_TRUE(Run({{"op", "save"}})["conflict"]);
  S = Ok({{"op", "save"}, {"force", true}});
  EXPECT_NE(ReadText(File).find("\"Mine again\""), std::string::npos);

  // An editor deletes the file: that is a change too.
  fs::remove(File);
  EXPECT_TRUE(Run({{"op", "save"}})["conflict"]);
  // The refused save must not bring the deleted file back.
  EXPECT_FALSE(fs::exists(File));
}

TEST_F(DesignSessionTest, ADamagedFileOpensAsAnEmptyFormThatSaveDoesNotWriteOverUnasked) {
  const std::string File = Folder / "broken.json";
  // Breaks off in the middle of a component, so it is not valid JSON.
  const std::string Broken = R"({"class": "TIWAppForm", "components": [{"class": "TPEXIPhoneButton", "name": "B",)";
  WriteText(File, Broken);
  Session = std::make_unique<TDesignSession>(File);
  EXPECT_NE(Session->LoadError(), "");
  json S = Ok({{"op", "state"}});
  // Empty means without a page style too, unlike the form a session starts with when there is no
  // file.
  EXPECT_EQ(S["components"], json::array());
  EXPECT_NE(S["warnings"][0].get<std::string>().find("could not be opened"), std::string::npos);
  // The session never took over the file's content, so a save is treated like one over somebody
  // else's change, and the damaged text stays for the user to repair.
  EXPECT_TRUE(Run({{"op", "save"}})["conflict"]);
  EXPECT_EQ(ReadText(File), Broken);
  Ok({{"op", "save"}, {"force", true}});
  EXPECT_EQ(ReadText(File), FormFile());

  // A file the designer cannot draw is one it cannot open, with the reason.
  WriteText(File, R"({"class": "TIWAppForm", "properties": {"Width": 20000, "Height": 20000}})");
  EXPECT_NE(TDesignSession(File).LoadError().find("more than the designer draws"), std::string::npos);
}

TEST_F(DesignSessionTest, TwoSessionsSavingAtOnceBothSucceedOrOneIsToldWhy) {
  const std::string File = Folder / "form.json";
  // Puts a file in place, so that in the first round both sessions read the same version; later
  // rounds start from the previous winner's file.
  Ok({{"op", "save"}});
  for (int Round = 0; Round < 10; ++Round) {
    TDesignSession A(File), B(File);
    // The round number makes the titles unique, so a title found in the file cannot be left over
    // from an earlier round.
    const std::string TitleA = std::string("A").append(std::to_string(Round)),
                      TitleB = std::string("B").append(std::to_string(Round));
    A.Execute({{"op", "set"}, {"path", "Title"}, {"value", TitleA}});
    B.Execute({{"op", "set"}, {"path", "Title"}, {"value", TitleB}});
    // Holds each thread until the other has arrived, so the two saves start as close together as
    // possible. Without it the first thread could be done before the second begins.
    std::barrier Start(2);
    // Each is written by one thread and read only after both joins, so no lock is needed.
    json RA, RB;
    std::thread TA([&] { Start.arrive_and_wait(); RA = A.Execute({{"op", "save"}}); });
    std::thread TB([&] { Start.arrive_and_wait(); RB = B.Execute({{"op", "save"}}); });
    TA.join();
    TB.join();
    // One of them saw the other's file and was asked; the file is whole.
    EXPECT_NE(RA["conflict"].get<bool>(), RB["conflict"].get<bool>()) << RA["error"] << RB["error"];
    const json& Told = RA["conflict"] ? RA : RB;
    EXPECT_NE(Told["error"].get<std::string>().find("changed on disk"), std::string::npos) << Told["error"];
    const std::string Text = ReadText(File);
    // The file must hold the title of the session that met no conflict.
    EXPECT_NE(Text.find(RA["conflict"] ? TitleB : TitleA), std::string::npos);
    // Neither the save that went through nor the refused one may leave a temporary file in the
    // folder.
    EXPECT_EQ(Folder.Names(), std::set<std::string>{"form.json"});
  }
}

TEST(FormFileWriting, ConcurrentWritesOfOneFileAllSucceedAndLeaveNothingBehind) {
  TTempFolder Folder;
  const std::string File = Folder / "form.json";
  // Atomic because six threads may count up at once.
  std::atomic<int> Failures{0};
  std::vector<std::thread> Writers;
  for (int T = 0; T < 6; ++T)
    Writers.emplace_back([&, T] {
      for (int I = 0; I < 30; ++I) {
        try {
          // Six threads make 30 writes each, 180 in all, to one name. Writers sharing a temporary
          // file would get in each other's way here.
          WriteFileAtomically(File, "writer " + std::to_string(T) + " " + std::string(4000, 'x'));
        } catch (const std::exception&) {
          // Counted here because an exception that leaves a thread's function ends the whole
          // program.
          ++Failures;
        }
      }
    });
  for (std::thread& W : Writers) W.join();
  EXPECT_EQ(Failures.load(), 0);
  EXPECT_EQ(ReadText(File).substr(0, 7), "writer ");
  EXPECT_EQ(Folder.Names(), std::set<std::string>{"form.json"});
}

TEST(FormFileWriting, APlantedTemporaryLinkIsLeftAloneAndTheFileKeepsItsMode) {
  TTempFolder Folder;
  const std::string File = Folder / "form.json", Victim = Folder / "victim";
  WriteText(Victim, "precious");
  WriteText(File, "old");
  ::chmod(File.c_str(), 0640);
  // A link under a temporary name that is easy to guess. Writing through it would overwrite the
  // victim, so the writer has to use another name and leave the link where it is.
  fs::create_symlink(Victim, File + ".saving");
  WriteFileAtomically(File, "new");
  EXPECT_EQ(ReadText(Victim), "precious");
  EXPECT_TRUE(fs::is_symlink(File + ".saving"));
  EXPECT_EQ(ReadText(File), "new");
  struct stat St;
  ASSERT_EQ(::stat(File.c_str(), &St), 0);
  // The mask strips the file type bits from st_mode. A file replaced by a new one would otherwise
  // get default permissions, so 0640 must be carried over.
  EXPECT_EQ(St.st_mode & 07777, 0640u);
  EXPECT_EQ(Folder.Names(), (std::set<std::string>{"form.json", "form.json.saving", "victim"}));
}

TEST(FormFileWriting, AFormFileThatIsALinkIsWrittenThroughToItsTarget) {
  TTempFolder Folder;
  fs::create_directory(Folder / "forms");
  const std::string Target = Folder / "forms/real.json", Link = Folder / "link.json";
  WriteText(Target, "old");
  // The link's text is relative and is resolved from the folder of the link, not from the working
  // directory.
  fs::create_symlink("forms/real.json", Link);
  WriteFileAtomically(Link, "new");
  // Renaming a finished file onto the link's own name would turn the link into a plain file and
  // leave the target old.
  EXPECT_TRUE(fs::is_symlink(Link));
  EXPECT_EQ(ReadText(Target), "new");
  EXPECT_EQ(SaveTarget(Link), Target);
  // A folder that cannot be written keeps its file.
  if (::geteuid() != 0) {
    ::chmod((Folder / "forms").c_str(), 0500);
    // With mode 0500 no file can be created or renamed in the folder, so the write fails although
    // the target itself is writable. Root is not held back by these bits, hence the test of the
    // user id.
    EXPECT_THROW(WriteFileAtomically(Target, "newer"), Exception);
    ::chmod((Folder / "forms").c_str(), 0700);
    // The folder is writable again by now, which ~TTempFolder also needs to empty it.
    EXPECT_EQ(ReadText(Target), "new");
  }
}

// ---------------------------------------------------------------------------
// The inspector's drawing

TEST_F(DesignSessionTest, DialogsOnlyWhereAnEditorOpensOneAndNoColorIsNotBlack) {
  const std::string B = Add("TPEXIPhoneButton", 10, 10);
  const json S = Ok({{"op", "state"}});
  EXPECT_FALSE((*Row(S, "Font.Color"))["dialog"]);
  EXPECT_TRUE((*Row(S, "Appearance.BGColor"))["dialog"]);
  // The edit command agrees with the rows: where no dialog is offered, asking for one is an error.
  EXPECT_NE(Run({{"op", "edit"}, {"name", B}, {"path", "Font.Color"}})["error"], "");

  TPEXIPhoneList List(nullptr);
  const TPropertyPath Color = FindPropertyPath(List.ItemAppearance(), "BGColor");
  // The editor gets the object that holds the color together with the property, both taken from
  // the path; List must outlive it.
  TIWQVOMOBILEColorEditor Editor(*Color.Instance, *Color.Prop);
  TCanvas None(16, 16), Black(16, 16);
  DrawValue(Editor, "clNone", None);
  DrawValue(Editor, "clBlack", Black);
  EXPECT_EQ(Black.Pixel(4, 4), clBlack);
  // The square for no color is white near its corner and red in the middle, so it cannot be taken
  // for the solid black one.
  EXPECT_EQ(None.Pixel(4, 4), clWhite);
  EXPECT_EQ(None.Pixel(8, 8), clRed);
}

}  // namespace
