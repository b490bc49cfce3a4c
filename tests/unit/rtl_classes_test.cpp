/*
 * Checks the runtime base layer of the toolkit: published properties, component ownership, class
 * registration, string lists and collections. The sample classes describe their members to a
 * TClass through getter and setter pointers, and the tests then read, write, compare and copy
 * those members by name. For components, a recording subclass notes the notifications it hears, so
 * the tests can count who is told when another component joins or dies. Collections are watched in
 * a similar way, through an overridden update hook and a change event. Many cases delete objects
 * in a chosen order, because the order of destruction is what they test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/Classes.h"

using namespace tapkit;

namespace {

// ---------------------------------------------------------------------------
// Published properties and Assign

enum TShape { shCircle, shSquare, shTriangle };
// Each feature is one bit, so a set is the sum of its members: ftBold with ftGlow is 5.
enum TFeature : unsigned { ftBold = 1u << 0, ftShadow = 1u << 1, ftGlow = 1u << 2 };

// A small persistent object used as the sub-object of TSample, to show that properties nest.
class TInner : public TPersistent {
 public:
  static const TClass& StaticClass() {
    // The table is built once, on the first call. Asking for the parent's table in the arguments
    // makes sure the parent exists first, whatever order the classes are used in.
    static const TClass C("TInner", &TPersistent::StaticClass(),
                          TPropList<TInner>()
                              .Integer("Width", &TInner::Width, &TInner::SetWidth, 1)
                              .Color("Color", &TInner::Color, &TInner::SetColor, 0xFF));
    return C;
  }
  // Leads from an instance to the table of its real class. A subclass that forgot this override
  // would be treated as its parent.
  const TClass& ClassType() const override { return StaticClass(); }
  int Width() const { return FWidth; }
  void SetWidth(int V) { FWidth = V; }
  int32_t Color() const { return FColor; }
  void SetColor(int32_t V) { FColor = V; }

 private:
  // The starting values equal the defaults declared in the table. If they differed, a fresh object
  // would not count as default.
  int FWidth = 1;
  int32_t FColor = 0xFF;
};

// Has one published property of each kind the property list offers here, plus a read-only one.
class TSample : public TPersistent {
 public:
  static const TClass& StaticClass() {
    // The names of an enumeration must stand in the order of its values and those of a set in the
    // order of its bits, as they are matched by position. Count and Serial declare no default, and
    // Serial has a null setter, which makes it read-only.
    static const TClass C("TSample", &TPersistent::StaticClass(),
                          TPropList<TSample>()
                              .Integer("Count", &TSample::Count, &TSample::SetCount)
                              .String("Caption", &TSample::Caption, &TSample::SetCaption, "")
                              .Boolean("Enabled", &TSample::Enabled, &TSample::SetEnabled, true)
                              .Float("Ratio", &TSample::Ratio, &TSample::SetRatio, 0.5)
                              .Enum("Shape", &TSample::Shape, &TSample::SetShape,
                                    {"shCircle", "shSquare", "shTriangle"}, shCircle)
                              .SetOf("Features", &TSample::Features, &TSample::SetFeatures,
                                     {"ftBold", "ftShadow", "ftGlow"}, 0)
                              .Object("Inner", &TSample::Inner)
                              .Integer("Serial", &TSample::Serial, nullptr));
    return C;
  }
  const TClass& ClassType() const override { return StaticClass(); }

  int Count() const { return FCount; }
  void SetCount(int V) { FCount = V; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V) { FCaption = V; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V) { FEnabled = V; }
  double Ratio() const { return FRatio; }
  void SetRatio(double V) { FRatio = V; }
  TShape Shape() const { return FShape; }
  void SetShape(TShape V) { FShape = V; }
  unsigned Features() const { return FFeatures; }
  void SetFeatures(unsigned V) { FFeatures = V; }
  // Returns a reference that can be changed, so a sub-object is edited in place and needs no
  // setter.
  TInner& Inner() { return FInner; }
  int Serial() const { return FSerial; }
  // Not in the property table, so a test can give Serial a value while it stays read-only by name.
  void SetSerialForTest(int V) { FSerial = V; }

 private:
  int FCount = 0;
  std::string FCaption;
  bool FEnabled = true;
  double FRatio = 0.5;
  TShape FShape = shCircle;
  unsigned FFeatures = 0;
  TInner FInner;
  int FSerial = 0;
};

// Redeclares Count with a default, and declares a property through the base
// class's getter and setter.
class TDerivedSample : public TSample {
 public:
  static const TClass& StaticClass() {
    // Extra is listed before Count on purpose: the redeclared Count must still take the place it
    // has in the parent, and Extra must follow the inherited properties.
    static const TClass C("TDerivedSample", &TSample::StaticClass(),
                          TPropList<TDerivedSample>()
                              .String("Extra", &TDerivedSample::Extra, &TDerivedSample::SetExtra)
                              .Integer("Count", &TSample::Count, &TSample::SetCount, 5));
    return C;
  }
  const TClass& ClassType() const override { return StaticClass(); }
  const std::string& Extra() const { return FExtra; }
  void SetExtra(const std::string& V) { FExtra = V; }

 private:
  std::string FExtra;
};

// Shares nothing with TSample but the common base, which makes it a source that cannot be
// assigned.
class TOther : public TPersistent {
 public:
  static const TClass& StaticClass() {
    static const TClass C("TOther", &TPersistent::StaticClass());
    return C;
  }
  const TClass& ClassType() const override { return StaticClass(); }
};

// Lists the names in table order, since the order is part of what is tested.
std::vector<std::string> PropNames(const TClass& C) {
  std::vector<std::string> R;
  for (const TPropInfo* P : C.Properties()) R.push_back(P->Name);
  return R;
}

}  // namespace

TEST(RtlClass, PropertiesInheritedFirstAndRedeclaredInPlace) {
  EXPECT_EQ(PropNames(TSample::StaticClass()),
            (std::vector<std::string>{"Count", "Caption", "Enabled", "Ratio", "Shape", "Features", "Inner", "Serial"}));
  EXPECT_EQ(PropNames(TDerivedSample::StaticClass()),
            (std::vector<std::string>{"Count", "Caption", "Enabled", "Ratio", "Shape", "Features", "Inner", "Serial",
                                      "Extra"}));
  // Property names are found without regard to case.
  const TPropInfo* Count = TDerivedSample::StaticClass().FindProperty("count");
  ASSERT_NE(Count, nullptr);
  ASSERT_TRUE(Count->Default.has_value());
  EXPECT_EQ(std::get<int64_t>(*Count->Default), 5);
  // The redeclaration belongs to the derived class. The parent's own entry must remain without a
  // default.
  EXPECT_FALSE(TSample::StaticClass().FindProperty("Count")->Default.has_value());
  EXPECT_EQ(TSample::StaticClass().FindProperty("Nope"), nullptr);

  EXPECT_TRUE(TDerivedSample::StaticClass().InheritsFrom(TSample::StaticClass()));
  EXPECT_TRUE(TDerivedSample::StaticClass().InheritsFrom(TPersistent::StaticClass()));
  // A class counts as inheriting from itself.
  EXPECT_TRUE(TSample::StaticClass().InheritsFrom(TSample::StaticClass()));
  EXPECT_FALSE(TSample::StaticClass().InheritsFrom(TDerivedSample::StaticClass()));
  TDerivedSample D;
  EXPECT_EQ(D.ClassName(), "TDerivedSample");
  EXPECT_EQ(TStringList().ClassName(), "TStringList");
  EXPECT_TRUE(TStringList().InheritsFrom(TStrings::StaticClass()));
}

TEST(RtlClass, IsDefaultFollowsDeclaredDefaults) {
  TSample S;
  const TClass& C = S.ClassType();
  EXPECT_FALSE(C.FindProperty("Count")->IsDefault(S)) << "no declared default: never default";
  EXPECT_TRUE(C.FindProperty("Caption")->IsDefault(S));
  // A sub-object is default as long as its own properties are, so changing one width below is
  // enough to end that.
  EXPECT_TRUE(C.FindProperty("Inner")->IsDefault(S));
  S.Inner().SetWidth(3);
  EXPECT_FALSE(C.FindProperty("Inner")->IsDefault(S));
  S.SetRatio(0.25);
  EXPECT_FALSE(C.FindProperty("Ratio")->IsDefault(S));
}

TEST(RtlClass, SetPropValueChecksTypesAndRanges) {
  TSample S;
  SetPropValue(S, "Count", int64_t{7});
  SetPropValue(S, "caption", std::string("Hi"));
  SetPropValue(S, "Ratio", int64_t{2});  // an integer is a fine float
  SetPropValue(S, "Shape", int64_t{shTriangle});
  // Sets travel as a plain integer of bits, here 1 and 4, which makes 5.
  SetPropValue(S, "Features", int64_t{ftBold | ftGlow});
  EXPECT_EQ(S.Count(), 7);
  EXPECT_EQ(S.Caption(), "Hi");
  EXPECT_EQ(S.Ratio(), 2.0);
  EXPECT_EQ(S.Shape(), shTriangle);
  EXPECT_EQ(S.Features(), ftBold | ftGlow);
  EXPECT_EQ(std::get<int64_t>(GetPropValue(S, "Shape")), 2);

  // No conversion from text is tried, even where the text is a number.
  EXPECT_THROW(SetPropValue(S, "Count", std::string("7")), EConvertError);
  EXPECT_THROW(SetPropValue(S, "Count", int64_t{1} << 40), EConvertError) << "does not fit an int";
  // Three names are declared, so the valid values are 0 to 2; 3 and -1 lie just outside on either
  // side.
  EXPECT_THROW(SetPropValue(S, "Shape", int64_t{3}), EConvertError);
  EXPECT_THROW(SetPropValue(S, "Shape", int64_t{-1}), EConvertError);
  // Three names allow the bits 1, 2 and 4, so 7 is the largest set and 8 is an unknown bit.
  EXPECT_THROW(SetPropValue(S, "Features", int64_t{8}), EConvertError);
  // A number is not taken as a Boolean, although it is taken as a float above.
  EXPECT_THROW(SetPropValue(S, "Enabled", int64_t{1}), EConvertError);
  EXPECT_THROW(SetPropValue(S, "Serial", int64_t{1}), EConvertError) << "read-only";
  EXPECT_THROW(SetPropValue(S, "Inner", int64_t{1}), EConvertError);
  EXPECT_THROW(SetPropValue(S, "Missing", int64_t{1}), EConvertError);
  EXPECT_THROW(GetPropValue(S, "Missing"), EConvertError);
  EXPECT_EQ(S.Count(), 7) << "refused values change nothing";
  EXPECT_EQ(S.Shape(), shTriangle);
}

TEST(RtlAssign, CopiesPublishedPropertiesAndSubObjects) {
  TSample Src;
  // The writable properties are all moved off their starting values, so one that the copy skipped
  // would show up as a default in Dst.
  Src.SetCount(3);
  Src.SetCaption("Copy me");
  Src.SetEnabled(false);
  Src.SetRatio(0.75);
  Src.SetShape(shSquare);
  Src.SetFeatures(ftShadow);
  Src.Inner().SetWidth(9);
  Src.Inner().SetColor(0x123456);
  Src.SetSerialForTest(42);

  TSample Dst;
  Dst.Assign(Src);
  EXPECT_EQ(Dst.Count(), 3);
  EXPECT_EQ(Dst.Caption(), "Copy me");
  EXPECT_FALSE(Dst.Enabled());
  EXPECT_EQ(Dst.Ratio(), 0.75);
  EXPECT_EQ(Dst.Shape(), shSquare);
  EXPECT_EQ(Dst.Features(), ftShadow);
  EXPECT_EQ(Dst.Inner().Width(), 9);
  EXPECT_EQ(Dst.Inner().Color(), 0x123456);
  EXPECT_EQ(Dst.Serial(), 0) << "read-only properties are not copied";
  Src.Inner().SetWidth(1);
  EXPECT_EQ(Dst.Inner().Width(), 9) << "the sub-object is copied, not shared";

  // A derived source gives the destination's properties.
  TDerivedSample Derived;
  Derived.SetCaption("From derived");
  Derived.SetExtra("ignored");
  // Copying runs over the destination's properties, so Extra, which TSample does not have, is
  // passed over without an error.
  Dst.Assign(Derived);
  EXPECT_EQ(Dst.Caption(), "From derived");

  // Source and destination are the same object here, and its values must survive.
  Dst.Assign(Dst);
  EXPECT_EQ(Dst.Caption(), "From derived");
}

TEST(RtlAssign, UnrelatedClassesRaise) {
  TSample S;
  TOther O;
  // Written as a try block because the message is checked as well as the type. FAIL is reached if
  // nothing is raised.
  try {
    S.Assign(O);
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_STREQ(E.what(), "Cannot assign a TOther to a TSample");
  }
  // A base-class source lacks the derived class's properties.
  TDerivedSample D;
  // The reverse of the copy above: the destination needs Extra and a TSample cannot supply it.
  EXPECT_THROW(D.Assign(S), EConvertError);
}

// ---------------------------------------------------------------------------
// Components

namespace {

// Holds one reference to another component and clears it on removal.
class TRefHolder : public TComponent {
 public:
  // The log is optional and is not owned. It must outlive the holder, as the destructor writes to
  // it.
  explicit TRefHolder(TComponent* AOwner, std::vector<std::string>* Log = nullptr) : TComponent(AOwner), FLog(Log) {}
  // This body runs before the base destructor, so the name can still be read, and a component is
  // logged before the components it owns.
  ~TRefHolder() override {
    if (FLog) FLog->push_back("destroy " + Name());
  }

  TComponent* Ref() const { return FRef; }
  // The old link is dropped before the new one is made, so a holder is not told about a component
  // it no longer refers to. Null is accepted on both sides and simply clears the reference.
  void SetRef(TComponent* Value) {
    if (FRef) RemoveFreeNotification(FRef);
    FRef = Value;
    if (FRef) FRef->FreeNotification(this);
  }
  // Keeps addresses, some of which belong to deleted components. They may be compared but not
  // followed.
  std::vector<std::pair<TComponent*, TOperation>> Heard;
  std::function<void(TComponent*)> OnRemove;

 protected:
  // The reference is cleared before OnRemove runs, so a handler that looks at Ref does not meet
  // the dying component.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    Heard.emplace_back(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FRef) FRef = nullptr;
    if (Operation == TOperation::opRemove && OnRemove) OnRemove(AComponent);
  }

 private:
  std::vector<std::string>* FLog;
  TComponent* FRef = nullptr;
};

// Each matching entry adds one, which lets the tests tell "told once" from "told twice".
int CountHeard(const TRefHolder& H, TComponent* C, TOperation Op) {
  int N = 0;
  for (const auto& [Who, What] : H.Heard) N += Who == C && What == Op;
  return N;
}

}  // namespace

TEST(RtlComponent, OwnerFreesOwnedLastCreatedFirst) {
  std::vector<std::string> Log;
  {
    // The form lives in an inner scope so that it is destroyed before the log is compared. It has
    // no log itself, so its own end is not listed.
    TRefHolder Form(nullptr);
    Form.SetName("Form");
    for (const char* N : {"A", "B", "C"}) (new TRefHolder(&Form, &Log))->SetName(N);
    auto* Nested = new TRefHolder(Form.FindComponent("B"), &Log);
    Nested->SetName("BChild");
    // BChild is owned by B, so it does not count among the form's components.
    ASSERT_EQ(Form.ComponentCount(), 3);
    EXPECT_EQ(Form.Components(0)->Name(), "A");
    EXPECT_EQ(Form.Components(2)->Owner(), &Form);
    EXPECT_THROW(Form.Components(3), EListError);
  }
  // Components go in reverse order of creation. B comes before BChild because B logs in its own
  // destructor body and its child is freed after that, by the base class.
  EXPECT_EQ(Log, (std::vector<std::string>{"destroy C", "destroy B", "destroy BChild", "destroy A"}));
}

TEST(RtlComponent, RemovalIsToldToOwnerSiblingsAndFreeNotifications) {
  TRefHolder Form(nullptr);
  auto* Holder = new TRefHolder(&Form);
  auto* Target = new TRefHolder(&Form);
  EXPECT_EQ(CountHeard(Form, Target, TOperation::opInsert), 1);
  EXPECT_EQ(CountHeard(*Holder, Target, TOperation::opInsert), 0) << "only the owner hears of an insertion";

  TRefHolder OtherForm(nullptr);
  auto* Remote = new TRefHolder(&OtherForm);
  // Owned by Form but pointing into OtherForm, so Watcher can hear of Remote's end through the
  // free notification link and not as a sibling.
  auto* Watcher = new TRefHolder(&Form);

  Holder->SetRef(Target);
  Watcher->SetRef(Remote);
  delete Target;
  EXPECT_EQ(Holder->Ref(), nullptr) << "a sibling's reference is cleared";
  EXPECT_EQ(CountHeard(Form, Target, TOperation::opRemove), 1);
  // Holder is both a sibling of Target and linked to it, yet it must be told once, not twice.
  EXPECT_EQ(CountHeard(*Holder, Target, TOperation::opRemove), 1);
  EXPECT_EQ(Form.ComponentCount(), 2);

  delete Remote;
  EXPECT_EQ(Watcher->Ref(), nullptr) << "a reference to another owner's component is cleared";
  EXPECT_EQ(CountHeard(*Watcher, Remote, TOperation::opRemove), 1);
  EXPECT_EQ(CountHeard(*Holder, Remote, TOperation::opRemove), 0) << "only the linked component is told";
}

TEST(RtlComponent, FreeNotificationLinkDoesNotDangleWhenTheWatcherGoesFirst) {
  TRefHolder OtherForm(nullptr);
  auto* Remote = new TRefHolder(&OtherForm);
  {
    // The inner scope ends the watcher while Remote still lives.
    TRefHolder Form(nullptr);
    auto* Watcher = new TRefHolder(&Form);
    Watcher->SetRef(Remote);
  }
  // The watcher is gone; destroying the remote must not reach it.
  EXPECT_EQ(CountHeard(OtherForm, Remote, TOperation::opRemove), 0);
  // If the dead watcher had left its link behind, this would notify freed memory.
  delete Remote;
  EXPECT_EQ(CountHeard(OtherForm, Remote, TOperation::opRemove), 1);
}

TEST(RtlComponent, NotificationHandlersMayDeleteOtherComponents) {
  TRefHolder Form(nullptr);
  auto* A = new TRefHolder(&Form);
  auto* B = new TRefHolder(&Form);
  auto* C = new TRefHolder(&Form);
  auto* D = new TRefHolder(&Form);
  TComponent* Doomed = D;
  // The handler changes the list of components while the removal of B is still being announced.
  // The announcement must cope with D vanishing from under it.
  A->OnRemove = [&](TComponent* Removed) {
    if (Removed == B && Doomed) {
      TComponent* X = Doomed;
      // Cleared before the delete, because deleting X sends A another removal notice while this
      // handler is still running.
      Doomed = nullptr;
      delete X;
    }
  };
  delete B;
  EXPECT_EQ(Form.ComponentCount(), 2);
  // C comes after the handler's owner in the list and must still hear of B exactly once.
  EXPECT_EQ(CountHeard(*C, B, TOperation::opRemove), 1);
  EXPECT_EQ(Form.Components(1), C);
  // Form ends after the locals the handler reads.
  A->OnRemove = nullptr;
}

TEST(RtlComponent, DestroyingSeveralTellsThoseThatStay) {
  TRefHolder Form(nullptr);
  auto* Stays = new TRefHolder(&Form);
  auto* A = new TRefHolder(&Form);
  auto* B = new TRefHolder(&Form);
  TRefHolder Elsewhere(nullptr);
  auto* Watcher = new TRefHolder(&Elsewhere);
  // Two kinds of listener are set up: Stays shares the owner with the doomed components, while
  // Watcher has another owner and is reached by its link.
  Stays->SetRef(A);
  Watcher->SetRef(B);
  Form.DestroyComponents({A, B});
  EXPECT_EQ(Form.ComponentCount(), 1);
  EXPECT_EQ(Stays->Ref(), nullptr);
  EXPECT_EQ(Watcher->Ref(), nullptr) << "a linked component of another owner is told";
  EXPECT_EQ(CountHeard(Form, A, TOperation::opRemove), 1);
  // Stays has no link to B and hears of it as a sibling, just as it would after a single delete.
  EXPECT_EQ(CountHeard(*Stays, B, TOperation::opRemove), 1);
}

TEST(RtlComponent, NamesAreIdentifiersUniquePerOwner) {
  TComponent Form(nullptr);
  auto* A = new TComponent(&Form);
  auto* B = new TComponent(&Form);
  for (const char* Good : {"Button1", "_x", "a_1", "Z"}) EXPECT_NO_THROW(A->SetName(Good)) << Good;
  // Covers a leading digit, a space, a dash, a dot, a leading space and bytes outside ASCII.
  for (const char* Bad : {"1abc", "a b", "a-b", "a.b", " a", "\xc3\xa9t\xc3\xa9"}) {
    EXPECT_THROW(A->SetName(Bad), EConvertError) << Bad;
    // Z is the last good name from the loop above, so a refused name leaves the old one in place.
    EXPECT_EQ(A->Name(), "Z");
  }
  A->SetName("Button1");
  try {
    // Names clash without regard to case, and the message quotes the name as it was asked for.
    B->SetName("BUTTON1");
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_STREQ(E.what(), "A component named BUTTON1 already exists");
  }
  EXPECT_NO_THROW(A->SetName("BUTTON1")) << "a change of case is no clash with itself";
  EXPECT_NO_THROW(B->SetName(""));
  EXPECT_NO_THROW(A->SetName("")) << "several components may be unnamed";
  A->SetName("Label1");
  EXPECT_EQ(Form.FindComponent("label1"), A);
  // B is unnamed at this point, but an empty name is no search key and finds nothing.
  EXPECT_EQ(Form.FindComponent(""), nullptr);
  EXPECT_EQ(Form.FindComponent("Nope"), nullptr);
  TComponent Other(nullptr);
  auto* Same = new TComponent(&Other);
  EXPECT_NO_THROW(Same->SetName("Label1")) << "other owners do not clash";
}

// Past a few dozen components names are looked up through an index, which
// must follow renames, removals and clashes as the plain scan did.
TEST(RtlComponent, ManyComponentsFindByNameThroughRenamesAndRemovals) {
  TComponent Form(nullptr);
  std::vector<TComponent*> Made;
  // A hundred components are enough to bring the index into use. Every tenth stays unnamed, so
  // number 10 can take over a name later.
  for (int I = 0; I < 100; ++I) {
    Made.push_back(new TComponent(&Form));
    if (I % 10 != 0) Made.back()->SetName("Item" + std::to_string(I));
  }
  EXPECT_EQ(Form.FindComponent("ITEM57"), Made[57]);
  EXPECT_EQ(Form.FindComponent("Item10"), nullptr) << "left unnamed";
  // A rename must drop the old key and add the new one; the next lines check both sides.
  Made[57]->SetName("Renamed");
  EXPECT_EQ(Form.FindComponent("item57"), nullptr);
  EXPECT_EQ(Form.FindComponent("renamed"), Made[57]);
  EXPECT_THROW(Made[58]->SetName("RENAMED"), EConvertError);
  // The name given up by number 57 is free, and the lookup must now lead to its new bearer.
  Made[10]->SetName("Item57");
  EXPECT_EQ(Form.FindComponent("Item57"), Made[10]);
  delete Made[10];
  EXPECT_EQ(Form.FindComponent("Item57"), nullptr);
  EXPECT_NO_THROW(Made[58]->SetName("Item57")) << "the name of a component gone is free";
  // An emptied name must leave the index too, or the old name would still find this component.
  Made[58]->SetName("");
  EXPECT_EQ(Form.FindComponent("Item57"), nullptr);
  EXPECT_EQ(Form.FindComponent("Item99"), Made[99]);
}

TEST(RtlComponent, UniqueNamesTakeTheLeastFreeNumber) {
  // The small count stays with the plain scan and the large one uses the index. Both must give the
  // same answers.
  for (int Count : {3, 100}) {
    TComponent Form(nullptr);
    std::vector<TComponent*> Made;
    for (int I = 0; I < Count; ++I) {
      Made.push_back(new TComponent(&Form));
      // Each answer is used at once, so the names run from Box1 up to Box with the count as its
      // number.
      Made.back()->SetName(Form.UniqueComponentName("Box"));
    }
    EXPECT_EQ(Made.back()->Name(), "Box" + std::to_string(Count));
    EXPECT_EQ(Form.UniqueComponentName("Box"), "Box" + std::to_string(Count + 1)) << "an answer takes nothing";
    // The second component made is Box2, so 2 becomes the least free number.
    delete Made[1];
    EXPECT_EQ(Form.UniqueComponentName("BOX"), "BOX2") << "the number of a component gone is free again";
    // The first component holds Box1, and giving it another name frees 1, which is lower than the
    // 2 freed before.
    Made[0]->SetName("Other");
    EXPECT_EQ(Form.UniqueComponentName("box"), "box1") << "so is a number given up by a rename";
    Made[0]->SetName("box01");
    EXPECT_EQ(Form.UniqueComponentName("Box"), "Box1") << "Box01 is another name";
    (new TComponent(&Form))->SetName("box1");
    // Now box1 is taken again, regardless of case, and the next gap is still the 2 left by the
    // deleted component.
    EXPECT_EQ(Form.UniqueComponentName("Box"), "Box2");
  }
}

TEST(RtlComponent, DesigningSpreadsToOwnedAndNewComponents) {
  TComponent Form(nullptr);
  auto* A = new TComponent(&Form);
  // Owned at second hand, to show that the flag travels down through more than one level.
  auto* AChild = new TComponent(A);
  Form.SetDesigning(true);
  EXPECT_TRUE(A->IsDesigning());
  EXPECT_TRUE(AChild->IsDesigning());
  // Created after the flag was set, so it must take the state from its owner.
  auto* Late = new TComponent(&Form);
  EXPECT_TRUE(Late->IsDesigning());
  Form.SetDesigning(false);
  EXPECT_FALSE(AChild->IsDesigning());

  A->SetComponentStateFlag(csLoading, true);
  EXPECT_TRUE(A->IsLoading());
  // Loaded ends the loading state that was set by hand just before.
  A->Loaded();
  EXPECT_FALSE(A->IsLoading());
}

TEST(RtlRegistry, CreatesRegisteredClassesByName) {
  struct TRegistered : TComponent {
    using TComponent::TComponent;
    static const TClass& StaticClass() {
      // The last argument is the factory by which a class is created from its name; it passes the
      // owner on to the constructor.
      static const TClass C("TRtlTestRegistered", &TComponent::StaticClass(), {},
                            [](TComponent* O) -> TComponent* { return new TRegistered(O); });
      return C;
    }
    const TClass& ClassType() const override { return StaticClass(); }
  };
  RegisterClass(TRegistered::StaticClass());
  RegisterClass(TRegistered::StaticClass());  // again: nothing happens
  EXPECT_EQ(FindClass("TRtlTestRegistered"), &TRegistered::StaticClass());
  EXPECT_EQ(FindClass("TRtlTestUnknown"), nullptr);

  TComponent Form(nullptr);
  TComponent* C = CreateComponent("TRtlTestRegistered", &Form);
  EXPECT_EQ(C->ClassName(), "TRtlTestRegistered");
  EXPECT_EQ(C->Owner(), &Form);
  try {
    CreateComponent("TRtlTestUnknown", &Form);
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_STREQ(E.what(), "Class TRtlTestUnknown not found");
  }
  // Has the same name but is a different table, which is refused, unlike registering the same
  // table again.
  static const TClass Impostor("TRtlTestRegistered", &TComponent::StaticClass());
  EXPECT_THROW(RegisterClass(Impostor), EConvertError);
  // The unknown class left nothing behind: the form owns just the one component created above.
  EXPECT_EQ(Form.ComponentCount(), 1);
}

// ---------------------------------------------------------------------------
// String lists

TEST(RtlStrings, TextEndsEveryLineWithCrLf) {
  TStringList L{"a", "", "b"};
  EXPECT_EQ(L.Text(), "a\r\n\r\nb\r\n");
  EXPECT_EQ(TStringList().Text(), "");

  struct Case {
    const char* Text;
    std::vector<std::string> Lines;
  };
  // A carriage return with a line feed is one break, but in the reverse order they are two, hence
  // the empty line in "a\n\rb". A break at the very end closes the last line and does not open a
  // new one.
  const Case Cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"x\r\ny\nz\rw", {"x", "y", "z", "w"}},
  };
  // The same list is reused, so each case also shows that the lines of the one before are
  // replaced.
  for (const Case& C : Cases) {
    L.SetText(C.Text);
    EXPECT_EQ(L.Items(), C.Lines) << C.Text;
  }
}

TEST(RtlStrings, NameValueLines) {
  TStringList L{"Color=red", "size=10", "plain", "empty="};
  EXPECT_EQ(L.Names(0), "Color");
  EXPECT_EQ(L.Names(2), "");
  EXPECT_EQ(L.ValueFromIndex(1), "10");
  EXPECT_EQ(L.Values("COLOR"), "red");
  EXPECT_EQ(L.Values("plain"), "") << "a line without '=' has no name";
  EXPECT_EQ(L.IndexOfName("Size"), 1);
  // The line is found without regard to case, but it is rewritten with the name as given here, so
  // size becomes Size.
  L.SetValues("Size", "12");
  EXPECT_EQ(L[1], "Size=12");
  L.SetValues("Weight", "bold");
  EXPECT_EQ(L[4], "Weight=bold");
  L.SetValues("color", "");
  EXPECT_EQ(L.IndexOfName("Color"), -1) << "an empty value deletes the line";
  // Four lines at the start, one added for Weight and one deleted for color.
  EXPECT_EQ(L.Count(), 4);
  // The plain line moved up from index 2 to 1 when the first line was deleted.
  EXPECT_EQ(L.IndexOf("PLAIN"), 1);
  EXPECT_EQ(L.IndexOf("missing"), -1);
}

TEST(RtlStrings, BadIndexesRaiseListError) {
  TStringList L{"a"};
  try {
    L.Get(5);
    FAIL();
  } catch (const EListError& E) {
    EXPECT_STREQ(E.what(), "List index out of bounds (5)");
  }
  EXPECT_THROW(L[-1], EListError);
  EXPECT_THROW(L.Put(1, "x"), EListError);
  EXPECT_THROW(L.Delete(1), EListError);
  // Inserting is allowed at the end but not past it: with one line, index 1 appends and index 2 is
  // refused.
  EXPECT_THROW(L.Insert(2, "x"), EListError);
  L.Insert(1, "end");
  L.Insert(0, "start");
  EXPECT_EQ(L.Items(), (std::vector<std::string>{"start", "a", "end"}));
}

TEST(RtlStrings, AssignCopiesLines) {
  TStringList A{"one", "two"};
  TStringList B{"old"};
  B.Assign(A);
  EXPECT_EQ(B.Items(), A.Items());
  // A copy that emptied the destination first would lose the lines here, as source and destination
  // are one list.
  B.Assign(B);
  EXPECT_EQ(B.Items(), (std::vector<std::string>{"one", "two"})) << "self-assignment keeps the lines";
  TSample S;
  EXPECT_THROW(B.Assign(S), EConvertError);
}

// ---------------------------------------------------------------------------
// Collections

namespace {

class TTestItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  static const TClass& StaticClass() {
    static const TClass C("TTestItem", &TCollectionItem::StaticClass(),
                          TPropList<TTestItem>()
                              .String("Caption", &TTestItem::Caption, &TTestItem::SetCaption, "")
                              .Integer("Tag", &TTestItem::Tag, &TTestItem::SetTag, 0));
    return C;
  }
  const TClass& ClassType() const override { return StaticClass(); }
  const std::string& Caption() const { return FCaption; }
  // Reports the change to the collection, which is how an edited item reaches the collection's
  // update hook.
  void SetCaption(const std::string& V) {
    FCaption = V;
    Changed();
  }
  int Tag() const { return FTag; }
  // Unlike the caption, the tag is stored without reporting a change.
  void SetTag(int V) { FTag = V; }

 private:
  std::string FCaption;
  int FTag = 0;
};

// Records what the update hook is told, then hands the call on so that the base class still does
// its part.
class TWatchedCollection : public TOwnedCollection<TTestItem> {
 public:
  // An entry is the item that changed, or null when the change concerns the collection as a whole.
  std::vector<TCollectionItem*> Updates;

 protected:
  void Update(TCollectionItem* Item) override {
    Updates.push_back(Item);
    TOwnedCollection<TTestItem>::Update(Item);
  }
};

std::vector<std::string> Captions(const TOwnedCollection<TTestItem>& C) {
  std::vector<std::string> R;
  for (int I = 0; I < C.Count(); ++I) R.push_back(C.Items(I)->Caption());
  return R;
}

}  // namespace

TEST(RtlCollection, ItemsJoinLeaveAndMove) {
  TOwnedCollection<TTestItem> C;
  // The items get the IDs 0, 1 and 2 in order of creation. An ID stays with its item, while the
  // index follows its position.
  for (const char* S : {"a", "b", "c"}) C.Add()->SetCaption(S);
  EXPECT_EQ(C.Items(0)->ID(), 0);
  EXPECT_EQ(C.Items(2)->ID(), 2);
  EXPECT_EQ(C.Items(1)->Index(), 1);
  EXPECT_EQ(C.Items(1)->Collection(), &C);

  // Moving a from 0 to 2 shifts the others down by one. With three items the valid positions are 0
  // to 2, so 3 is refused below.
  C.Items(0)->SetIndex(2);
  EXPECT_EQ(Captions(C), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_THROW(C.Items(0)->SetIndex(3), EListError);
  EXPECT_THROW(C.Items(3), EListError);

  // This removes b, and the direct delete on the next line then removes c, which has moved to the
  // front.
  C.Delete(0);
  delete C.Items(0);  // an item destroyed directly leaves too
  EXPECT_EQ(Captions(C), (std::vector<std::string>{"a"}));
  TTestItem* D = C.Add();
  EXPECT_EQ(D->ID(), 3) << "IDs are never reused";
  EXPECT_EQ(C.FindItemID(3), D);
  // ID 1 belonged to b, which is gone.
  EXPECT_EQ(C.FindItemID(1), nullptr);

  C.Insert(0)->SetCaption("first");
  // At this moment the list is first, a and the unnamed D, so index 2 puts the new item before D.
  C.Insert(2)->SetCaption("last");
  EXPECT_EQ(Captions(C), (std::vector<std::string>{"first", "a", "last", ""}));
  EXPECT_THROW(C.Insert(9), EListError);
  // The refused insertion must not leave a half-joined item behind.
  EXPECT_EQ(C.Count(), 4);
}

TEST(RtlCollection, ChangesReachUpdateAndOnChange) {
  int Changes = 0;
  {
    TWatchedCollection C;
    C.OnChange = [&] { ++Changes; };
    TTestItem* A = C.Add();
    EXPECT_EQ(Changes, 1);
    A->SetCaption("x");
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(C.Updates.back(), A) << "an item's own change names the item";
    // Two additions, a move and a deletion report one change apiece, which takes the count from 2
    // to 6.
    C.Add();
    C.Add();
    C.Items(2)->SetIndex(0);
    C.Delete(1);
    EXPECT_EQ(Changes, 6);
    // After a deletion no single item stands for the change, so the hook receives null.
    EXPECT_EQ(C.Updates.back(), nullptr);

    // Between BeginUpdate and EndUpdate the changes are held back, although an item is added,
    // renamed and cleared away.
    C.BeginUpdate();
    C.Add()->SetCaption("quiet");
    C.Clear();
    EXPECT_EQ(Changes, 6);
    C.EndUpdate();
    EXPECT_EQ(Changes, 7) << "one change for the whole batch";

    TOwnedCollection<TTestItem> Source;
    Source.Add()->SetCaption("s1");
    Source.Add()->SetCaption("s2");
    C.Assign(Source);
    // Replacing the items by two copies counts as a single change, not one for each item.
    EXPECT_EQ(Changes, 8);
    // Leaves at least one item in the collection, so its destructor has something to free while
    // the failing handler is in place.
    C.Add();
    Changes = 0;
    // The owner may be half gone when its collection is destroyed: no more events.
    C.OnChange = [&] { ADD_FAILURE() << "OnChange while destroying"; };
  }
  EXPECT_EQ(Changes, 0);
}

TEST(RtlCollection, AssignReplacesItemsWithCopies) {
  TOwnedCollection<TTestItem> Source, Dest;
  Source.Add()->SetCaption("one");
  Source.Add()->SetCaption("two");
  Source.Items(1)->SetTag(7);
  Dest.Add()->SetCaption("old");
  Dest.Assign(Source);
  EXPECT_EQ(Captions(Dest), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Dest.Items(1)->Tag(), 7);
  // The copies are new objects, so later edits to the source cannot reach them.
  EXPECT_NE(Dest.Items(0), Source.Items(0));
  Source.Items(0)->SetCaption("changed");
  EXPECT_EQ(Dest.Items(0)->Caption(), "one");
  Dest.Assign(Dest);
  EXPECT_EQ(Dest.Count(), 2) << "self-assignment keeps the items";
  TStringList L;
  // A string list is persistent as well, but it is no collection and cannot be a source.
  EXPECT_THROW(Dest.Assign(L), EConvertError);
}
