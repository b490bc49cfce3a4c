/*
 * Carries out the browser designer's commands on one form and answers each with the state to show.
 * Execute snapshots the form as JSON, hands the command to a private method, then checks and
 * serializes the result: a difference goes onto the undo stack, while a throw from a changing
 * command reloads the snapshot. The methods can therefore refuse by throwing, without undoing
 * their own half-done work. The selection is held as a name, not a pointer, because Reload
 * replaces the whole form. Saving compares the disk with the text last read or written, and a
 * property dialog runs in a TModalEdit across several commands.
 */
#include "DesignSession.h"

#include <map>
#include <mutex>

#include "PropertyRows.h"
#include "base/IWQVOiPhoneReg.h"
#include "base/ZUdErozoRender.h"
#include "controls/ZUDErozoPageFlip.h"
#include "controls/ZUDErozoPageTransition.h"
#include "gfx/Bitmap.h"
#include "ide/DesignIntf.h"
#include "ide/FormDesigner.h"
#include "rtl/Streaming.h"

namespace tapkit::design {

namespace {

using json = nlohmann::json;

constexpr const char* PageStyleClass = "TPEXIPhoneStyle";

// The constructor and Reload both start from this empty form, so a form file is read into the same
// name, size and designing state each time.
std::unique_ptr<TIWAppForm> NewForm() {
  auto Form = std::make_unique<TIWAppForm>(nullptr);
  Form->SetName("DesignForm");
  Form->SetBounds(0, 0, 390, 844);
  Form->SetDesigning(true);
  return Form;
}

// A dropped control that its constructor leaves without a width or a
// height (the page style, the geolocation, the page flip and transition,
// which the page shows as nothing or by the whole page; the scroll region)
// gets one that can be seen and picked.
void GiveDropSize(TIWBaseControl& C) {
  // Width and height are filled in separately: a container 0 wide and 90 high becomes 320 by 90, a
  // plain control of 0 by 0 becomes 175 by 40.
  const bool Container = C.AsContainer() != nullptr;
  if (C.Width() <= 0) C.SetWidth(Container ? 320 : 175);
  if (C.Height() <= 0) C.SetHeight(Container ? 200 : 40);
}

// Descendants of the page style count as well. Without a registered class there is no TClass to
// test against, so class names are compared instead.
bool HasPageStyle(const TIWAppForm& Form) {
  const TClass* Style = FindClass(PageStyleClass);
  for (const TComponent* C : Form.ComponentList())
    if (Style ? C->ClassType().InheritsFrom(*Style) : C->ClassName() == PageStyleClass) return true;
  return false;
}

// The page flips and transitions placed inside a region they show: the
// page leaves such a region where it is, so the form does not work as drawn.
void AddRegionsHoldingTheirControl(const TIWAppForm& Form, json& Warnings) {
  // A flip or transition item with no region assigned passes null here and is skipped.
  auto Check = [&](const TIWBaseControl& Control, const TPEXIPhoneRegion* Region) {
    if (Region && HoldsControl(*Region, Control))
      Warnings.push_back(Control.Name() + " lies inside " + Region->Name() +
                         ", a region it shows: the page cannot show that region; move " + Control.Name() +
                         " out of it");
  };
  for (const TComponent* C : Form.ComponentList()) {
    if (const auto* Flip = dynamic_cast<const TPEXIPhonePageFlip*>(C)) {
      Check(*Flip, Flip->FrontRegion());
      Check(*Flip, Flip->BackRegion());
    } else if (const auto* Transition = dynamic_cast<const TPEXIPhonePageTransition*>(C)) {
      for (int i = 0; i < Transition->Regions().Count(); ++i)
        Check(*Transition, Transition->Regions().Items(i)->IPhoneRegion());
    }
  }
}

}  // namespace

TDesignSession::TDesignSession(std::string FileName) : FFileName(std::move(FileName)), FForm(NewForm()) {
  try {
    FDisk = ReadFileIfAny(FFileName);
    if (FDisk.Exists) {
      Reload(FDisk.Text);
      CheckDesignForm(*FForm);
    }
  } catch (const std::exception& E) {
    FLoadError = E.what();
    // Made anew because CheckDesignForm can refuse a form that Reload has already put in place.
    FForm = NewForm();
    // Unread or not: the file is there, and Save asks before replacing it.
    FDisk.Exists = true;
  }
  if (!FDisk.Exists) AddPageStyle();
  // Taken from the form rather than the file's text, so neither a file laid out differently nor
  // the page style of a new form counts as a modification.
  FSaved = WriteComponentsToJSON(*FForm);
  if (!FLoadError.empty())
    FError = "Cannot open " + FFileName + ": " + FLoadError;
  else
    FStatus = FDisk.Exists ? "Opened " + FFileName : "New form: " + FFileName;
}

TDesignSession::~TDesignSession() = default;

void TDesignSession::Reload(const std::string& Json) {
  // Read into a separate form first: if the JSON throws, the current form and selection stay as
  // they were. After the swap, pointers into the old form are dead; the selection survives if its
  // name is still found.
  auto Form = NewForm();
  ReadComponentsFromJSON(*Form, Json);
  FForm = std::move(Form);
  if (!FSelected.empty() && !FForm->FindComponent(FSelected)) FSelected.clear();
}

void TDesignSession::PushUndo(std::string Json) {
  FUndoBytes += Json.size();
  FUndo.push_back(std::move(Json));
  // A 101st step pushes out the oldest. The newest is kept whatever its size: a single 40 MB form
  // stays although it exceeds MaxUndoBytes, and the next push then removes it.
  while (FUndo.size() > 1 && (FUndo.size() > MaxUndoSteps || FUndoBytes > MaxUndoBytes)) {
    FUndoBytes -= FUndo.front().size();
    FUndo.pop_front();
  }
}

json TDesignSession::Palette() {
  json Entries = json::array();
  for (const TPalettePage& Page : PalettePages()) {
    for (const TClass* C : Page.Classes) {
      json Entry = {{"page", Page.Name}, {"class", C->Name()}, {"image", ""}};
      const std::string_view Bitmap = IWQVOiPhoneReg::PaletteBitmap(C->Name());
      if (!Bitmap.empty()) {
        // A bitmap that fails to load leaves the empty image set above, so it does not cost the
        // whole palette.
        try {
          Entry["image"] = PNGDataURL(*LoadBitmap(Bitmap));
        } catch (const Exception&) {
        }
      }
      Entries.push_back(std::move(Entry));
    }
  }
  return Entries;
}

json TDesignSession::Execute(const json& Command) {
  FError.clear();
  FStatus.clear();
  FExpand.clear();
  FConflict = false;
  const std::string Op =
      Command.is_object() && Command.contains("op") && Command["op"].is_string() ? Command["op"].get<std::string>() : "";
  // What the form was, so that a refused change leaves nothing behind.
  const std::string Before = WriteComponentsToJSON(*FForm);
  const std::string SelectedBefore = FSelected;
  // Branches that clear this do so before their work, so that even a throw skips the reload below;
  // they add no undo step either. "state" leaves it set and simply finds no difference.
  bool Changes = true;
  try {
    if (FDialog && Op != "dialog" && Op != "state") {
      Changes = false;
      throw Exception("the " + FEditing + " dialog is open");
    }
    if (Op == "add") {
      Add(Command.at("class").get<std::string>(), Command.at("x").get<int>(), Command.at("y").get<int>(),
          Command.value("into", ""));
    } else if (Op == "select") {
      Changes = false;
      if (Command.contains("name")) {
        const std::string Name = Command["name"].get<std::string>();
        // Target throws for an unknown name, so FindComponent finds the component here. The
        // component's own spelling of the name is stored, not the client's.
        FSelected = &Target(Name) == FForm.get() ? std::string() : FForm->FindComponent(Name)->Name();
      } else {
        Select(Command.at("x").get<int>(), Command.at("y").get<int>());
      }
    } else if (Op == "move" || Op == "resize") {
      SetBoundsOf(Command.at("name").get<std::string>(), Command);
    } else if (Op == "set") {
      Set(Command.value("name", ""), Command.at("path").get<std::string>(), Command.at("value").get<std::string>());
    } else if (Op == "rename") {
      Rename(Command.value("name", ""), Command.at("value").get<std::string>());
    } else if (Op == "item") {
      Item(Command.value("name", ""), Command.at("path").get<std::string>(), Command.at("action").get<std::string>(),
           Command.value("index", -1));
    } else if (Op == "delete") {
      // Without a name the selection is deleted; if nothing is selected the name is empty, and
      // Delete refuses that as the form.
      Delete(Command.value("name", FSelected));
    } else if (Op == "undo") {
      Changes = false;
      Undo();
    } else if (Op == "save") {
      Changes = false;
      Save(Command.value("force", false));
    } else if (Op == "load") {
      // Changes stays true, so the form that the disk's version replaces becomes an undo step.
      Load();
    } else if (Op == "values") {
      Changes = false;
      Values(Command.value("name", ""), Command.at("path").get<std::string>());
    } else if (Op == "edit") {
      Changes = false;
      OpenDialog(Command.value("name", ""), Command.at("path").get<std::string>());
    } else if (Op == "dialog") {
      DialogEvents(Command.at("events"));
    } else if (Op != "state") {
      Changes = false;
      throw Exception("unknown command \"" + Op + "\"");
    }
    if (Changes) {
      // Before the picture is painted: a size it cannot take is refused here.
      CheckDesignForm(*FForm);
      std::string After = WriteComponentsToJSON(*FForm);
      // A command that left the form as it was, such as a move to the same place, adds no step.
      if (After != Before) PushUndo(Before);
    }
  } catch (const std::exception& E) {
    FError = E.what();
    FExpand.clear();
    // An open dialog's editor points into the form: it stays.
    if (Changes && !FDialog) {
      // FError already holds the reason for the refusal; a failing reload must not replace it.
      try {
        Reload(Before);
      } catch (const std::exception&) {
      }
      // Add, Rename and others may have changed the selection before CheckDesignForm refused the
      // result.
      FSelected = SelectedBefore;
    }
  }
  return State();
}

// Worked out afresh for each state, so a warning goes once its cause does: the load error after a
// save or load, the missing style after one is added.
json TDesignSession::Warnings() const {
  json W = json::array();
  if (!FLoadError.empty())
    W.push_back(FFileName + " could not be opened (" + FLoadError + "); Save asks before replacing it");
  if (!HasPageStyle(*FForm))
    W.push_back("The form has no page style (TPEXIPhoneStyle): without one a phone lays the page out 980 px wide");
  AddRegionsHoldingTheirControl(*FForm, W);
  return W;
}

json TDesignSession::State() {
  json S;
  try {
    S["image"] = PNGDataURL(*PaintDesignForm(*FForm));
  } catch (const std::exception& E) {
    // A form that cannot be painted still yields a full state with an empty image. An error from
    // the command itself takes precedence over the painting error.
    S["image"] = "";
    if (FError.empty()) FError = E.what();
  }
  S["width"] = FForm->Width();
  S["height"] = FForm->Height();
  S["error"] = FError;
  S["status"] = FStatus;
  S["warnings"] = Warnings();
  S["conflict"] = FConflict;
  S["file"] = FFileName;
  S["canUndo"] = !FUndo.empty();
  S["modified"] = WriteComponentsToJSON(*FForm) != FSaved;
  json Names = json::array();
  for (int I = 0; I < FForm->ComponentCount(); ++I) Names.push_back(FForm->Components(I)->Name());
  S["components"] = Names;
  S["outline"] = Outline(*FForm);

  TPersistent* Inspected = FForm.get();
  S["selected"] = nullptr;
  if (!FSelected.empty()) {
    if (TComponent* C = FForm->FindComponent(FSelected)) {
      Inspected = C;
      json Sel = {{"name", C->Name()}, {"class", C->ClassName()}};
      if (auto* Ctl = dynamic_cast<TIWBaseControl*>(C)) {
        // A control's position counts from its parent, the client's from the form, so each
        // container's offset is added: 10, 5 inside a region at 20, 100 is reported as 30, 105.
        TPoint Origin{Ctl->Left(), Ctl->Top()};
        for (TIWContainer* P = Ctl->Parent(); P && P != FForm.get(); P = P->Parent()) {
          Origin.X += P->Left();
          Origin.Y += P->Top();
        }
        Sel["left"] = Origin.X;
        Sel["top"] = Origin.Y;
        Sel["width"] = Ctl->Width();
        Sel["height"] = Ctl->Height();
        Sel["aligned"] = Ctl->Align() != alNone;
        Sel["container"] = Ctl->AsContainer() != nullptr;
      }
      S["selected"] = Sel;
    }
  }
  S["props"] = PropertyRows(*FForm, *Inspected);
  S["inspected"] = Inspected == FForm.get() ? FForm->Name() : FSelected;
  S["expand"] = FExpand;
  S["values"] = std::exchange(FValues, nullptr);
  S["dialog"] = nullptr;
  if (FDialog) {
    S["dialog"] = {{"path", FEditing},
                   {"caption", FDialog->Caption()},
                   {"image", PNGDataURL(FDialog->Picture())},
                   {"clientLeft", TDialogForm::FrameWidth},
                   {"clientTop", TDialogForm::FrameWidth + TDialogForm::CaptionHeight}};
  }
  return S;
}

// Drops a leading T and takes the first free number: TPEXIPhoneStyle gives PEXIPhoneStyle1, then
// PEXIPhoneStyle2. A number freed by a deletion is used again. The form's own name is avoided
// because Target would take it for the form.
std::string TDesignSession::NewName(const TClass& C) const {
  std::string Base = C.Name();
  if (Base.size() > 1 && Base[0] == 'T') Base.erase(0, 1);
  for (int N = 1;; ++N) {
    const std::string Name = Base + std::to_string(N);
    if (!FForm->FindComponent(Name) && !SameText(Name, FForm->Name())) return Name;
  }
}

// Chooses the parent, turns the form point into that parent's coordinates, then creates, names and
// places the component. The form is the owner in each case; Parent matters to controls alone, and
// other components get just a name and the selection.
void TDesignSession::Add(const std::string& ClassName, int X, int Y, const std::string& Into) {
  const TClass* C = FindPaletteClass(ClassName);
  if (!C) throw Exception(ClassName + " is not on the palette");
  TIWContainer* Parent = nullptr;
  std::string Why;
  if (!Into.empty()) {
    // A tool used on the selected control: into it, when it holds controls.
    TIWBaseControl* Selected = Control(Into);
    Parent = dynamic_cast<TIWContainer*>(Selected);
    if (!Parent) Why = Selected->Name() + " (" + Selected->ClassName() + ") holds no other controls, so ";
  }
  if (!Parent) {
    // Dropped into the container under the point, at the point.
    Parent = FForm.get();
    // Walks outwards from the control under the point, which may itself be the container. The form
    // is left out because it is already the fallback.
    for (TIWBaseControl* P = DesignControlAt(*FForm, TPoint{X, Y}); P; P = P->Parent()) {
      if (auto* Container = dynamic_cast<TIWContainer*>(P); Container && Container != FForm.get()) {
        Parent = Container;
        break;
      }
    }
  }
  TPoint At{X, Y};
  // The reverse of the sum in State: a drop at 50, 130 into a region at 20, 100 lands at 30, 30.
  // With the form as parent nothing is taken off.
  for (TIWContainer* P = Parent; P && P != FForm.get(); P = P->Parent()) {
    At.X -= P->Left();
    At.Y -= P->Top();
  }
  TComponent* Component = CreateComponent(C->Name(), FForm.get());
  Component->SetName(NewName(*C));
  if (auto* Ctl = dynamic_cast<TIWBaseControl*>(Component)) {
    Ctl->SetParent(Parent);
    Ctl->SetLeft(At.X);
    Ctl->SetTop(At.Y);
    GiveDropSize(*Ctl);
  }
  FSelected = Component->Name();
  FStatus = Why.empty() ? "Added " + FSelected + (Parent == FForm.get() ? std::string() : " to " + Parent->Name())
                        : Why + FSelected + " went onto " + Parent->Name();
}

// Unlike Add, this sets neither selection nor status, since it prepares a new form and answers no
// command.
void TDesignSession::AddPageStyle() {
  const TClass* C = FindClass(PageStyleClass);
  // An unregistered class leaves the form without a style, which Warnings then reports.
  if (!C) return;
  TComponent* Style = CreateComponent(PageStyleClass, FForm.get());
  Style->SetName(NewName(*C));
  if (auto* Ctl = dynamic_cast<TIWBaseControl*>(Style)) {
    Ctl->SetParent(FForm.get());
    GiveDropSize(*Ctl);
  }
}

void TDesignSession::Select(int X, int Y) {
  TIWBaseControl* C = DesignControlAt(*FForm, TPoint{X, Y});
  FSelected = C ? C->Name() : std::string();
}

// For commands that need bounds or a container: a component that is no control is refused in the
// same words as a missing name.
TIWBaseControl* TDesignSession::Control(const std::string& Name) {
  auto* C = dynamic_cast<TIWBaseControl*>(FForm->FindComponent(Name));
  if (!C) throw Exception("no control named \"" + Name + "\"");
  return C;
}

// Resolves names for commands that the form can take too. The reference must not be kept across a
// Reload, which destroys the form it points into.
TPersistent& TDesignSession::Target(const std::string& Name) {
  if (Name.empty() || SameText(Name, FForm->Name())) return *FForm;
  TComponent* C = FForm->FindComponent(Name);
  if (!C) throw Exception("no component named \"" + Name + "\"");
  return *C;
}

void TDesignSession::SetBoundsOf(const std::string& Name, const json& Command) {
  TIWBaseControl* C = Control(Name);
  if (Command.value("op", "") == "move") {
    // The client sends form coordinates; the control keeps its parent's.
    int X = Command.at("left").get<int>(), Y = Command.at("top").get<int>();
    for (TIWContainer* P = C->Parent(); P && P != FForm.get(); P = P->Parent()) {
      X -= P->Left();
      Y -= P->Top();
    }
    C->SetBounds(X, Y, C->Width(), C->Height());
  } else {
    // A size of zero or less, say -12 from dragging past the opposite edge, becomes 1.
    C->SetBounds(C->Left(), C->Top(), std::max(Command.at("width").get<int>(), 1),
                 std::max(Command.at("height").get<int>(), 1));
  }
  FSelected = C->Name();
}

void TDesignSession::Set(const std::string& Name, const std::string& Path, const std::string& Text) {
  TPersistent& Instance = Target(Name);
  const TPropertyPath Found = FindPropertyPath(Instance, Path);
  const TPropInfo& P = *Found.Prop;
  if (P.Kind == TPropKind::Object) {
    // Among object properties only string lists take text; one without an Object accessor ends in
    // the same refusal.
    auto* Lines = P.Object ? dynamic_cast<TStrings*>(P.Object(*Found.Instance)) : nullptr;
    if (!Lines) throw EConvertError(P.Name + " is not set from text");
    Lines->SetText(Text);
  } else if (P.Kind == TPropKind::Component) {
    if (!P.Set) throw EConvertError(P.Name + " is read-only");
    // Empty text clears the reference, as Ref then stays null. The form's name is tested first
    // because FindComponent looks among the form's components.
    TComponent* Ref = nullptr;
    if (!Text.empty()) {
      Ref = SameText(Text, FForm->Name()) ? FForm.get() : FForm->FindComponent(Text);
      if (!Ref) throw EConvertError("no component named \"" + Text + "\" for " + P.Name);
    }
    SetPropValue(*Found.Instance, P.Name, TPropValue(Ref));
  } else {
    if (!P.Set) throw EConvertError(P.Name + " is read-only");
    GetPropertyEditor(*Found.Instance, P)->SetValue(Text);
  }
  FStatus = (Name.empty() ? FForm->Name() : Name) + "." + Path + " set";
}

void TDesignSession::Rename(const std::string& Name, const std::string& NewName) {
  TPersistent& Instance = Target(Name);
  // Target returns the form or a component found on it, so the cast holds.
  auto& C = static_cast<TComponent&>(Instance);
  const bool IsForm = &C == FForm.get();
  if (NewName.empty()) throw EConvertError("a component needs a name");
  // References name the form and its components alike, so no two may share a name.
  if (IsForm ? FForm->FindComponent(NewName) != nullptr : SameText(NewName, FForm->Name()))
    throw EConvertError("A component named " + NewName + " already exists");
  const std::string Old = C.Name();
  C.SetName(NewName);
  // The selection is a name and has to follow the rename; for the form it is stored as empty, so
  // there is nothing to follow.
  if (!IsForm && SameText(FSelected, Old)) FSelected = C.Name();
  FStatus = "Renamed " + Old + " to " + C.Name();
}

void TDesignSession::Item(const std::string& Name, const std::string& Path, const std::string& Action, int Index) {
  const TPropertyPath Found = FindPropertyPath(Target(Name), Path);
  auto* Items = Found.Prop->Kind == TPropKind::Object && Found.Prop->Object
                    ? dynamic_cast<TCollection*>(Found.Prop->Object(*Found.Instance))
                    : nullptr;
  if (!Items) throw EConvertError(Path + " is no collection");
  // Guards access by index. A command without an index arrives as -1 and is refused here.
  const auto ItemAt = [&](int I) -> TCollectionItem& {
    if (I < 0 || I >= Items->Count()) throw EConvertError(Path + " has no item " + std::to_string(I));
    return *Items->Items(I);
  };
  const std::string Label = (Name.empty() ? FForm->Name() : Name) + "." + Path;
  if (Action == "add") {
    const int At = Items->Add()->Index();
    FExpand = Path + "[" + std::to_string(At) + "]";
    FStatus = "Added " + Label + "[" + std::to_string(At) + "]";
  } else if (Action == "delete") {
    // Called for its range check alone.
    ItemAt(Index);
    Items->Delete(Index);
    FStatus = "Deleted " + Label + "[" + std::to_string(Index) + "]";
  } else if (Action == "up" || Action == "down") {
    TCollectionItem& It = ItemAt(Index);
    const int To = Action == "up" ? Index - 1 : Index + 1;
    // With three items, "up" from 0 gives -1 and "down" from 2 gives 3; both are refused.
    if (To < 0 || To >= Items->Count()) throw EConvertError(Label + "[" + std::to_string(Index) + "] cannot move " + Action);
    It.SetIndex(To);
    FExpand = Path + "[" + std::to_string(To) + "]";
    FStatus = "Moved " + Label + "[" + std::to_string(Index) + "] " + Action;
  } else {
    throw EConvertError("unknown item action \"" + Action + "\"");
  }
}

void TDesignSession::Delete(const std::string& Name) {
  if (Name.empty() || SameText(Name, FForm->Name())) throw Exception("the form itself cannot be deleted");
  TComponent* C = FForm->FindComponent(Name);
  if (!C) throw Exception("no component named \"" + Name + "\"");
  // Copied because C is gone by the time the selection and status are updated.
  const std::string Deleted = C->Name();
  // Controls inside a container that goes go with it.
  if (auto* Container = dynamic_cast<TIWContainer*>(C)) {
    while (Container->ControlCount() > 0) Delete(Container->Controls(Container->ControlCount() - 1)->Name());
  }
  delete C;
  if (SameText(FSelected, Deleted)) FSelected.clear();
  // Written after the nested deletions, so the status names the container asked for and not one of
  // its children.
  FStatus = "Deleted " + Deleted;
}

void TDesignSession::Undo() {
  if (FUndo.empty()) throw Exception("nothing to undo");
  const std::string Json = std::move(FUndo.back());
  // Execute adds no step for an undo, so the form being left is not kept and there is no redo.
  FUndo.pop_back();
  FUndoBytes -= Json.size();
  Reload(Json);
  FStatus = "Undone";
}

void TDesignSession::Save(bool Force) {
  const std::string Json = WriteComponentsToJSON(*FForm);
  // Compared and written under the folder's lock: a second designer saving
  // at the same moment finds this one's file, not the one it read.
  const TFormFileLock Lock(FFileName);
  const TFileText Now = ReadFileIfAny(FFileName);
  // After a failed opening, an unforced save is refused even if the file is unchanged, because
  // this form does not hold the file's content.
  if (!Force && (Now != FDisk || !FLoadError.empty())) {
    FConflict = true;
    throw Exception(FLoadError.empty()
                        ? FFileName + " has changed on disk since it was opened here (another designer, an editor "
                                      "or a checkout): Overwrite replaces it with this form, Load takes the file's "
                                      "version"
                        : FFileName + " could not be opened here: Overwrite replaces it with this form");
  }
  WriteFileAtomically(FFileName, Json);
  // The text just written becomes the base of the next comparison, so a session's own save is no
  // conflict to it.
  FDisk = {true, Json};
  FSaved = Json;
  FLoadError.clear();
  FStatus = "Saved " + FFileName;
}

void TDesignSession::Load() {
  const TFileText Now = ReadFileIfAny(FFileName);
  if (!Now.Exists) throw Exception(FFileName + " is not there any more");
  Reload(Now.Text);
  // Refused content throws here, before FDisk and FSaved are touched; Execute then puts the
  // earlier form back.
  CheckDesignForm(*FForm);
  FDisk = Now;
  FSaved = WriteComponentsToJSON(*FForm);
  FLoadError.clear();
  FStatus = "Loaded " + FFileName + " from disk";
}

void TDesignSession::Values(const std::string& Name, const std::string& Path) {
  const TPropertyPath Found = FindPropertyPath(Target(Name), Path);
  const TPropertyEditorClass& Class = GetPropertyEditorClass(*Found.Instance, *Found.Prop);
  // A list depends on the editor class alone, and some are long: drawn once.
  static std::map<std::string, json> Drawn;
  static std::mutex DrawnLock;
  // The cache is shared by the sessions of the process. The lock is held while drawing, so a
  // second request for the same list waits instead of drawing it again.
  const std::lock_guard<std::mutex> Lock(DrawnLock);
  auto It = Drawn.find(Class.Name);
  if (It == Drawn.end()) {
    const std::unique_ptr<TPropertyEditor> Editor = Class.Create(*Found.Instance, *Found.Prop);
    auto* Drawing = dynamic_cast<ICustomPropertyListDrawing*>(Editor.get());
    json Items = json::array();
    Editor->GetValues([&](const std::string& Value) {
      json Item = {{"value", Value}};
      if (Drawing) Item["image"] = DrawnValue(*Drawing, Value, 200, 18);
      Items.push_back(std::move(Item));
    });
    It = Drawn.emplace(Class.Name, std::move(Items)).first;
  }
  FValues = {{"name", Name}, {"path", Path}, {"items", It->second}};
}

void TDesignSession::OpenDialog(const std::string& Name, const std::string& Path) {
  TPersistent& Instance = Target(Name);
  const TPropertyPath Found = FindPropertyPath(Instance, Path);
  std::unique_ptr<TPropertyEditor> Editor = GetPropertyEditor(*Found.Instance, *Found.Prop);
  // Tested before members are set, so a refusal leaves no editor behind.
  if (!Found.Prop->Set || !(Editor->GetAttributes() & paDialog)) throw Exception(Path + " has no dialog");
  FEditingValue = Editor->GetValue();
  FEditor = std::move(Editor);
  FEditing = (Name.empty() ? FForm->Name() : Name) + "." + Path;
  // FEditor must be in place first, as the constructor runs Edit on another thread at once. It
  // returns with the dialog waiting or already over; the empty event list below picks up either
  // outcome.
  FDialog = std::make_unique<TModalEdit>([this] { FEditor->Edit(); });
  DialogEvents(json::array());
}

void TDesignSession::DialogEvents(const json& Events) {
  if (!FDialog) throw Exception("no dialog is open");
  std::vector<json> List;
  if (Events.is_array())
    for (const json& E : Events) List.push_back(E);
  // Send needs at least one event: its thread wakes for pending events or a cancel, so an empty
  // batch would leave the caller waiting without end.
  if (!List.empty()) FDialog->Send(std::move(List));
  // Taken before the reset, which destroys the run together with its error.
  const std::string Error = FDialog->TakeError();
  if (FDialog->Finished()) {
    // Destroying the run joins its thread, so the editor can then be read and freed here.
    FDialog.reset();
    const std::string Value = FEditor->GetValue();
    FStatus = Value == FEditingValue ? FEditing + " unchanged" : FEditing + " set to " + Value;
    FEditor.reset();
    FEditing.clear();
  }
  if (!Error.empty()) FError = Error;
}

}  // namespace tapkit::design
