/*
 * Checks that a tree of components survives the trip to JSON and back, using small classes that
 * publish their properties through TClass tables. BuildForm fills a form, the writer turns it into
 * text by walking those tables, and the reader creates components by registered class name, sets
 * their properties, resolves references by name and then calls Loaded. The Loaded overrides append
 * to the shared LoadedLog, from which the tests read the order of calls and the state at that
 * moment. The class registration must come before any read.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "rtl/Classes.h"
#include "rtl/Streaming.h"

using namespace tapkit;
using json = nlohmann::ordered_json;

namespace {

// The values index the name list given to Enum("Kind", ...) below, so a new value needs its name
// at the same position there.
enum TKind { kdPlain, kdFancy, kdWild };

class TStreamFont : public TPersistent {
 public:
  static const TClass& StaticClass() {
    // A function-local static is built on first use, so the parent class it points to is ready
    // whatever the order of static initialization, and its address stays the same for the whole
    // run.
    static const TClass C("TStreamFont", &TPersistent::StaticClass(),
                          TPropList<TStreamFont>()
                              .String("Name", &TStreamFont::FontName, &TStreamFont::SetFontName, "Arial")
                              .Integer("Size", &TStreamFont::Size, &TStreamFont::SetSize, 10));
    return C;
  }
  const TClass& ClassType() const override { return StaticClass(); }
  const std::string& FontName() const { return FName; }
  void SetFontName(const std::string& V) { FName = V; }
  int Size() const { return FSize; }
  void SetSize(int V) { FSize = V; }

 private:
  std::string FName = "Arial";
  int FSize = 10;
};

// Gets no factory function, like TStreamFont: items are made by the collection's Add and the font
// is a plain member, so neither is ever created from a class name in the JSON.
class TStreamItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  static const TClass& StaticClass() {
    static const TClass C("TStreamItem", &TCollectionItem::StaticClass(),
                          TPropList<TStreamItem>()
                              .String("Caption", &TStreamItem::Caption, &TStreamItem::SetCaption, "")
                              .Boolean("Checked", &TStreamItem::Checked, &TStreamItem::SetChecked, false));
    return C;
  }
  const TClass& ClassType() const override { return StaticClass(); }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V) { FCaption = V; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool V) { FChecked = V; }

 private:
  std::string FCaption;
  bool FChecked = false;
};

// Snapshot taken on entry to Loaded. BuddyName shows whether references were already resolved by
// then; it stays empty for panels, which have none.
struct TLoadedRecord {
  std::string Name;
  bool Loading, Reading;
  std::string BuddyName;
};
std::vector<TLoadedRecord> LoadedLog;

class TStreamPanel : public TComponent {
 public:
  using TComponent::TComponent;
  static const TClass& StaticClass() {
    // The last argument is the factory the reader needs to create a panel from its "class" string;
    // the new object is handed its owner at construction.
    static const TClass C("TStreamPanel", &TComponent::StaticClass(),
                          TPropList<TStreamPanel>().String("Title", &TStreamPanel::Title, &TStreamPanel::SetTitle, ""),
                          [](TComponent* O) -> TComponent* { return new TStreamPanel(O); });
    return C;
  }
  const TClass& ClassType() const override { return StaticClass(); }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& V) { FTitle = V; }
  void Loaded() override {
    // Logged before the inherited call, so the entry shows the state in which Loaded was entered
    // and not what the base class leaves behind.
    LoadedLog.push_back({Name(), IsLoading(), (ComponentState() & csReading) != 0, ""});
    TComponent::Loaded();
  }

 private:
  std::string FTitle;
};

class TStreamWidget : public TComponent {
 public:
  using TComponent::TComponent;
  static const TClass& StaticClass() {
    using T = TStreamWidget;
    // The order of the entries is the order of the keys in the JSON. A value equal to its declared
    // default is left out on writing, so each default here must match the field initializer below;
    // otherwise a freshly created widget would come back with a different value. Font, Lines and
    // Items have a getter only, because the reader fills the existing object in place. Serial has
    // a null setter, which makes it read-only.
    static const TClass C("TStreamWidget", &TComponent::StaticClass(),
                          TPropList<T>()
                              .Integer("Left", &T::Left, &T::SetLeft, 0)
                              .Integer("Width", &T::Width, &T::SetWidth)
                              .String("Caption", &T::Caption, &T::SetCaption, "")
                              .Boolean("Visible", &T::Visible, &T::SetVisible, true)
                              .Float("Opacity", &T::Opacity, &T::SetOpacity, 1.0)
                              .DateTime("Stamp", &T::Stamp, &T::SetStamp, 0.0)
                              .Color("Color", &T::Color, &T::SetColor, 0xFF)
                              .Enum("Kind", &T::Kind, &T::SetKind, {"kdPlain", "kdFancy", "kdWild"}, kdPlain)
                              .SetOf("Flags", &T::Flags, &T::SetFlags, {"fA", "fB", "fC"}, 0)
                              .Object("Font", &T::Font)
                              .Object("Lines", &T::Lines)
                              .Object("Items", &T::Items)
                              .Component("Buddy", &T::Buddy, &T::SetBuddy)
                              .Component("Parent", &T::Parent, &T::SetParent)
                              .Integer("Serial", &T::Serial, nullptr),
                          [](TComponent* O) -> TComponent* { return new TStreamWidget(O); });
    return C;
  }
  const TClass& ClassType() const override { return StaticClass(); }

  int Left() const { return FLeft; }
  void SetLeft(int V) { FLeft = V; }
  int Width() const { return FWidth; }
  void SetWidth(int V) { FWidth = V; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V) { FCaption = V; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  double Opacity() const { return FOpacity; }
  void SetOpacity(double V) { FOpacity = V; }
  double Stamp() const { return FStamp; }
  void SetStamp(double V) { FStamp = V; }
  int32_t Color() const { return FColor; }
  void SetColor(int32_t V) { FColor = V; }
  TKind Kind() const { return FKind; }
  void SetKind(TKind V) { FKind = V; }
  unsigned Flags() const { return FFlags; }
  void SetFlags(unsigned V) { FFlags = V; }
  // Returns a non-const reference, as do Lines and Items, so that streaming can change the member
  // object itself; there is nothing to assign.
  TStreamFont& Font() { return FFont; }
  TStringList& Lines() { return FLines; }
  TOwnedCollection<TStreamItem>& Items() { return FItems; }
  TStreamWidget* Buddy() const { return FBuddy; }
  void SetBuddy(TStreamWidget* V) { FBuddy = V; }
  TStreamPanel* Parent() const { return FParent; }
  void SetParent(TStreamPanel* V) { FParent = V; }
  int Serial() const { return 99; }

  void Loaded() override {
    LoadedLog.push_back({Name(), IsLoading(), (ComponentState() & csReading) != 0, FBuddy ? FBuddy->Name() : ""});
    TComponent::Loaded();
  }

 protected:
  // The widget owns neither its buddy nor its parent. When one of them is removed the pointer is
  // cleared here, or it would go on pointing at a destroyed object.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    if (Operation != TOperation::opRemove) return;
    if (AComponent == FBuddy) FBuddy = nullptr;
    if (AComponent == FParent) FParent = nullptr;
  }

 private:
  // Visible, Opacity, Color and the others start at the defaults declared in StaticClass; change
  // both together.
  int FLeft = 0, FWidth = 0;
  std::string FCaption;
  bool FVisible = true;
  double FOpacity = 1.0, FStamp = 0;
  int32_t FColor = 0xFF;
  TKind FKind = kdPlain;
  unsigned FFlags = 0;
  TStreamFont FFont;
  TStringList FLines;
  TOwnedCollection<TStreamItem> FItems;
  TStreamWidget* FBuddy = nullptr;
  TStreamPanel* FParent = nullptr;
};

// Registration runs once for the whole suite, while the log is emptied before each test, because
// it is a global that would otherwise still hold the entries of the test before.
class StreamingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterClass(TStreamPanel::StaticClass());
    RegisterClass(TStreamWidget::StaticClass());
  }
  void SetUp() override { LoadedLog.clear(); }

  // Root "Form" with a panel and two widgets; the first refers forward to the second.
  static void BuildForm(TStreamPanel& Form) {
    // Creation order fixes the indexes that the tests rely on: Panel1 is 0, Widget1 is 1, Widget2
    // is 2. The form is passed as owner, so nothing here is deleted by hand.
    Form.SetName("Form");
    Form.SetTitle("Main");
    auto* Panel = new TStreamPanel(&Form);
    Panel->SetName("Panel1");
    auto* W1 = new TStreamWidget(&Form);
    W1->SetName("Widget1");
    auto* W2 = new TStreamWidget(&Form);
    W2->SetName("Widget2");

    W1->SetLeft(10);
    W1->SetWidth(120);
    // Quotes, a line break and a two-byte UTF-8 letter all have to pass through JSON escaping
    // unchanged.
    W1->SetCaption("Hello \"world\"\r\n\xc3\xa9");
    W1->SetVisible(false);
    W1->SetOpacity(0.25);
    W1->SetStamp(45351.5);
    W1->SetColor(0x123456);
    W1->SetKind(kdWild);
    // Bit 0 and bit 2, which stand for the first and third names, so the set is written as ["fA",
    // "fC"] and reads back as 5.
    W1->SetFlags(1u | 4u);
    W1->Font().SetSize(14);
    // The empty middle line must survive as an empty string and not be dropped.
    W1->Lines().SetText("one\r\n\r\nthree");
    // Each item changes just one of its two properties, so the other is at its default and missing
    // from the JSON.
    W1->Items().Add()->SetCaption("First");
    W1->Items().Add()->SetChecked(true);
    W1->SetBuddy(W2);
    W1->SetParent(Panel);
    W2->SetParent(&Form);
  }
};

}  // namespace

TEST_F(StreamingTest, WritesDeclaredOrderWithoutDefaults) {
  TStreamPanel Form(nullptr);
  BuildForm(Form);
  // Parsed into ordered_json, which keeps the keys in file order and takes that order into account
  // when comparing; the equality checks below therefore test the declared order too.
  json Doc = json::parse(WriteComponentsToJSON(Form));

  EXPECT_EQ(Doc["class"], "TStreamPanel");
  EXPECT_EQ(Doc["name"], "Form");
  EXPECT_EQ(Doc["properties"], json::parse(R"({"Title": "Main"})"));
  ASSERT_EQ(Doc["components"].size(), 3u);
  EXPECT_EQ(Doc["components"][0], json::parse(R"({"class": "TStreamPanel", "name": "Panel1", "properties": {}})"));

  // Every non-default value, in declared order; Width has no default and
  // is written even at 0; the read-only Serial is not written.
  const json W1 = json::parse(R"({"class": "TStreamWidget", "name": "Widget1", "properties": {
      "Left": 10, "Width": 120, "Caption": "Hello \"world\"\r\n\u00e9", "Visible": false, "Opacity": 0.25,
      "Stamp": 45351.5, "Color": 1193046, "Kind": "kdWild", "Flags": ["fA", "fC"], "Font": {"Size": 14},
      "Lines": ["one", "", "three"], "Items": [{"Caption": "First"}, {"Checked": true}],
      "Buddy": "Widget2", "Parent": "Panel1"}})");
  EXPECT_EQ(Doc["components"][1], W1);
  // Widget2 was given nothing but a parent. Its untouched Font, Lines and Items are left out
  // altogether, not written as empty objects or arrays, and the root is referred to by its own
  // name.
  EXPECT_EQ(Doc["components"][2]["properties"], json::parse(R"({"Width": 0, "Parent": "Form"})"));
}

TEST_F(StreamingTest, RoundTripRestoresEverything) {
  TStreamPanel Source(nullptr);
  BuildForm(Source);
  const std::string Text = WriteComponentsToJSON(Source);

  TStreamPanel Form(nullptr);
  // The target starts without a name or children, so everything checked below must come from the
  // text.
  ReadComponentsFromJSON(Form, Text);
  EXPECT_EQ(Form.Name(), "Form");
  EXPECT_EQ(Form.Title(), "Main");
  ASSERT_EQ(Form.ComponentCount(), 3);
  auto* Panel = dynamic_cast<TStreamPanel*>(Form.FindComponent("Panel1"));
  auto* W1 = dynamic_cast<TStreamWidget*>(Form.FindComponent("Widget1"));
  auto* W2 = dynamic_cast<TStreamWidget*>(Form.FindComponent("Widget2"));
  // Fatal on purpose: the checks that follow dereference all three pointers.
  ASSERT_TRUE(Panel && W1 && W2);
  EXPECT_EQ(Form.Components(1), W1) << "file order is creation order";

  EXPECT_EQ(W1->Left(), 10);
  EXPECT_EQ(W1->Width(), 120);
  EXPECT_EQ(W1->Caption(), "Hello \"world\"\r\n\xc3\xa9");
  EXPECT_FALSE(W1->Visible());
  EXPECT_EQ(W1->Opacity(), 0.25);
  EXPECT_EQ(W1->Stamp(), 45351.5);
  EXPECT_EQ(W1->Color(), 0x123456);
  EXPECT_EQ(W1->Kind(), kdWild);
  EXPECT_EQ(W1->Flags(), 5u);
  EXPECT_EQ(W1->Font().Size(), 14);
  EXPECT_EQ(W1->Font().FontName(), "Arial");
  EXPECT_EQ(W1->Lines().Items(), (std::vector<std::string>{"one", "", "three"}));
  ASSERT_EQ(W1->Items().Count(), 2);
  EXPECT_EQ(W1->Items().Items(0)->Caption(), "First");
  EXPECT_TRUE(W1->Items().Items(1)->Checked());
  EXPECT_EQ(W1->Buddy(), W2) << "a forward reference is resolved after reading";
  EXPECT_EQ(W1->Parent(), Panel);
  EXPECT_EQ(W2->Parent(), &Form) << "a reference to the root by its name";

  // Writing the copy must give the same text byte for byte, which also catches differences in
  // order or in omitted defaults that the single checks above would miss.
  EXPECT_EQ(WriteComponentsToJSON(Form), Text);

  // Loaded: each component in file order, then the root; still loading,
  // references already resolved; afterwards no reading state is left.
  ASSERT_EQ(LoadedLog.size(), 4u);
  const char* Order[] = {"Panel1", "Widget1", "Widget2", "Form"};
  for (size_t I = 0; I < 4; ++I) {
    EXPECT_EQ(LoadedLog[I].Name, Order[I]);
    EXPECT_TRUE(LoadedLog[I].Loading) << Order[I];
  }
  EXPECT_EQ(LoadedLog[1].BuddyName, "Widget2");
  // The casts give the list one element type, as the four pointers are of different classes.
  for (TComponent* C : {static_cast<TComponent*>(&Form), static_cast<TComponent*>(Panel),
                        static_cast<TComponent*>(W1), static_cast<TComponent*>(W2)})
    EXPECT_EQ(C->ComponentState() & (csLoading | csReading), 0u) << C->Name();
}

TEST_F(StreamingTest, ReadingReplacesListsAndCollectionsAndReusesExistingComponents) {
  TStreamPanel Form(nullptr);
  Form.SetName("Form");
  auto* Existing = new TStreamWidget(&Form);
  Existing->SetName("Widget1");
  Existing->Lines().SetText("stale");
  Existing->Items().Add()->SetCaption("stale");
  // Lines is given here as one string, split at the line break, where the writer produces an
  // array; the reader takes both forms. Because Widget1 already exists on the form, its properties
  // are set on that object and no second one is created.
  ReadComponentsFromJSON(Form, R"({"class": "TStreamPanel", "name": "Form", "components": [
      {"class": "TStreamWidget", "name": "Widget1",
       "properties": {"Lines": "a\nb", "Items": [{"Caption": "fresh"}], "kind": "KDFANCY"}}]})");
  // A count of 1 and the same address together prove the reuse; pointers held elsewhere in a
  // program stay valid across such a read.
  ASSERT_EQ(Form.ComponentCount(), 1);
  EXPECT_EQ(Form.Components(0), Existing);
  EXPECT_EQ(Existing->Lines().Items(), (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(Existing->Items().Count(), 1);
  EXPECT_EQ(Existing->Items().Items(0)->Caption(), "fresh");
  EXPECT_EQ(Existing->Kind(), kdFancy) << "property and value names are case-insensitive";
}

TEST_F(StreamingTest, ErrorsRaiseReadErrorAndLeaveNothingBehind) {
  struct Case {
    const char* Json;
    const char* Needle;  // part of the message
  };
  // Property errors carry the path to the value: component, property, then a sub-property or an
  // item index, as in W.Items[0].Nope. 99999999999 is a whole number but too large for an int, so
  // it fails like 1.5 does. Buddy "P" names a component that exists but is a panel, not the widget
  // the property takes. "W" followed by "w" clashes because component names ignore case.
  const Case Cases[] = {
      {R"({"components": [)", "Invalid form file"},
      {R"([1, 2])", "an object expected"},
      {R"({"components": [{"class": "TStreamWidget", "name": "W"}, {"class": "TNoSuchClass", "name": "X"}]})",
       "Class TNoSuchClass not found"},
      {R"({"components": [{"class": "TStreamWidget", "name": "W", "properties": {"Bogus": 1}}]})", "W.Bogus"},
      {R"({"components": [{"class": "TStreamWidget", "name": "W", "properties": {"Left": "10"}}]})",
       "W.Left: an integer expected"},
      {R"({"components": [{"class": "TStreamWidget", "name": "W", "properties": {"Left": 1.5}}]})", "W.Left"},
      {R"({"components": [{"class": "TStreamWidget", "name": "W", "properties": {"Left": 99999999999}}]})",
       "W.Left"},
      {R"({"components": [{"class": "TStreamWidget", "name": "W", "properties": {"Kind": "kdNone"}}]})",
       "W.Kind: unknown value 'kdNone'"},
      {R"({"components": [{"class": "TStreamWidget", "name": "W", "properties": {"Flags": ["fZ"]}}]})", "W.Flags"},
      {R"({"components": [{"class": "TStreamWidget", "name": "W", "properties": {"Font": {"Size": true}}}]})",
       "W.Font.Size"},
      {R"({"components": [{"class": "TStreamWidget", "name": "W", "properties": {"Items": [{"Nope": 1}]}}]})",
       "W.Items[0].Nope"},
      {R"({"components": [{"class": "TStreamWidget", "name": "W", "properties": {"Lines": [1]}}]})", "W.Lines"},
      {R"({"components": [{"class": "TStreamWidget", "name": "W", "properties": {"Serial": 1}}]})",
       "W.Serial: the property is read-only"},
      {R"({"components": [{"class": "TStreamWidget", "name": "W", "properties": {"Buddy": "Ghost"}}]})",
       "W.Buddy: component 'Ghost' not found"},
      {R"({"components": [{"class": "TStreamPanel", "name": "P"},
          {"class": "TStreamWidget", "name": "W", "properties": {"Buddy": "P"}}]})", "W.Buddy"},
      {R"({"components": [{"class": "TStreamWidget", "name": "W"}, {"class": "TStreamWidget", "name": "w"}]})",
       "already exists"},
      {R"({"components": [{"class": "TStreamWidget", "name": "1W"}]})", "not a valid component name"},
      {R"({"components": [{"name": "W"}]})", "\"class\" must be a string"},
      {R"({"components": [{"class": "TStreamWidget", "name": "W", "children": []}]})", "unknown key"},
  };
  for (const Case& C : Cases) {
    TStreamPanel Form(nullptr);
    Form.SetName("Form");
    // Present before the read, so it must outlive the failure; only what the failed read itself
    // created may go.
    auto* Keep = new TStreamPanel(&Form);
    Keep->SetName("Keep");
    // Caught by hand because the message is examined as well as the type.
    try {
      ReadComponentsFromJSON(Form, C.Json);
      ADD_FAILURE() << "no error for " << C.Json;
    } catch (const EReadError& E) {
      EXPECT_NE(std::string(E.what()).find(C.Needle), std::string::npos) << E.what();
    }
    ASSERT_EQ(Form.ComponentCount(), 1) << "components read before the error are destroyed: " << C.Json;
    EXPECT_EQ(Form.Components(0), Keep);
    // The flags must be cleared on the error path too, or the form would go on behaving as if a
    // read were under way.
    EXPECT_EQ(Form.ComponentState() & (csLoading | csReading), 0u);
    EXPECT_TRUE(LoadedLog.empty()) << "nothing is Loaded after an error";
  }
}

TEST_F(StreamingTest, WritingRefusesWhatCannotBeReadBack) {
  TStreamPanel Form(nullptr), OtherForm(nullptr);
  Form.SetName("Form");
  auto* W = new TStreamWidget(&Form);
  W->SetName("W");
  auto* Elsewhere = new TStreamPanel(&OtherForm);
  Elsewhere->SetName("Elsewhere");
  // References are stored as names and looked up within the form being read, so a component owned
  // by another form could not be found again.
  W->SetParent(Elsewhere);
  EXPECT_THROW(WriteComponentsToJSON(Form), EWriteError) << "a reference off the form";
  auto* Unnamed = new TStreamPanel(&Form);
  // Same form this time, but with no name there is nothing to write for the reference.
  W->SetParent(Unnamed);
  EXPECT_THROW(WriteComponentsToJSON(Form), EWriteError) << "a reference to an unnamed component";
  // Removes the bad reference, so that the caption is what makes the next write fail.
  W->SetParent(nullptr);
  // The bytes FF and FE never occur in UTF-8, so this text cannot be put into a JSON string; the
  // error has to name the property that holds it.
  W->SetCaption("\xff\xfe");
  try {
    WriteComponentsToJSON(Form);
    FAIL();
  } catch (const EWriteError& E) {
    EXPECT_NE(std::string(E.what()).find("W.Caption"), std::string::npos) << E.what();
  }
}
