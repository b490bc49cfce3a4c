#include "DesignSession.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "base/IWQVOiPhoneReg.h"
#include "gfx/Bitmap.h"
#include "ide/DesignIntf.h"
#include "ide/FormDesigner.h"
#include "rtl/Streaming.h"

namespace tapkit::design {

namespace {

using json = nlohmann::json;

std::string Base64(std::string_view Data) {
  static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string Out;
  Out.reserve((Data.size() + 2) / 3 * 4);
  size_t I = 0;
  for (; I + 2 < Data.size(); I += 3) {
    const uint32_t N = static_cast<uint8_t>(Data[I]) << 16 | static_cast<uint8_t>(Data[I + 1]) << 8 |
                       static_cast<uint8_t>(Data[I + 2]);
    for (int Shift : {18, 12, 6, 0}) Out += Digits[(N >> Shift) & 63];
  }
  if (I < Data.size()) {
    uint32_t N = static_cast<uint8_t>(Data[I]) << 16;
    if (I + 1 < Data.size()) N |= static_cast<uint8_t>(Data[I + 1]) << 8;
    Out += Digits[(N >> 18) & 63];
    Out += Digits[(N >> 12) & 63];
    Out += I + 1 < Data.size() ? Digits[(N >> 6) & 63] : '=';
    Out += '=';
  }
  return Out;
}

std::string PNGDataURL(const TCanvas& Canvas) { return "data:image/png;base64," + Base64(Canvas.PNGData()); }

std::unique_ptr<TIWAppForm> NewForm() {
  auto Form = std::make_unique<TIWAppForm>(nullptr);
  Form->SetName("DesignForm");
  Form->SetBounds(0, 0, 390, 844);
  Form->SetDesigning(true);
  return Form;
}

const char* KindName(TPropKind K) {
  switch (K) {
    case TPropKind::Integer: return "integer";
    case TPropKind::Boolean: return "boolean";
    case TPropKind::Float: return "float";
    case TPropKind::String: return "string";
    case TPropKind::Color: return "color";
    case TPropKind::Enum: return "enum";
    case TPropKind::Set: return "set";
    case TPropKind::DateTime: return "datetime";
    case TPropKind::Object: return "object";
    case TPropKind::Component: return "component";
  }
  return "";
}

// A value as the property's editor draws it in a list row (a swatch and
// the text, for colors), or as a square swatch alone.
std::string DrawnValue(ICustomPropertyListDrawing& Drawing, const std::string& Value, int Width, int Height) {
  TCanvas C(Width, Height);
  C.Font().Size = 9;
  Drawing.ListDrawValue(Value, C, Rect(0, 0, Width, Height), false);
  return PNGDataURL(C);
}

// The inspector's rows: every published property, sub-objects opened in
// place under their dotted paths; each scalar row as its editor has it.
void AddRows(json& Rows, TPersistent& Instance, const std::string& Prefix, int Depth) {
  for (const TPropInfo* P : Instance.ClassType().Properties()) {
    const std::string Path = Prefix + P->Name;
    json Row = {{"path", Path}, {"kind", KindName(P->Kind)}, {"readOnly", !P->Set}};
    if (P->Kind == TPropKind::Object) {
      TPersistent* Sub = P->Object ? P->Object(Instance) : nullptr;
      if (!Sub) continue;
      if (auto* Lines = dynamic_cast<TStrings*>(Sub)) {
        Row["kind"] = "strings";
        Row["readOnly"] = false;
        Row["value"] = Lines->Text();
      } else if (auto* Items = dynamic_cast<TCollection*>(Sub)) {
        Row["kind"] = "collection";
        Row["readOnly"] = true;
        Row["value"] = "(" + std::to_string(Items->Count()) + " items)";
      } else {
        Row["value"] = "";
        Row["readOnly"] = true;
        Rows.push_back(std::move(Row));
        if (Depth < 4) AddRows(Rows, *Sub, Path + ".", Depth + 1);
        continue;
      }
      Rows.push_back(std::move(Row));
      continue;
    }
    const std::unique_ptr<TPropertyEditor> Editor = GetPropertyEditor(Instance, *P);
    const TPropertyAttributes Attributes = Editor->GetAttributes();
    Row["value"] = Editor->GetValue();
    Row["editor"] = GetPropertyEditorClass(Instance, *P).Name;
    Row["dialog"] = P->Set && (Attributes & paDialog) != 0;
    Row["list"] = P->Set && (Attributes & paValueList) != 0;
    if (auto* Drawing = dynamic_cast<ICustomPropertyListDrawing*>(Editor.get()))
      Row["swatch"] = DrawnValue(*Drawing, Row["value"].get<std::string>(), 16, 16);
    if (P->Kind == TPropKind::Enum || P->Kind == TPropKind::Set) Row["names"] = P->Names;
    Rows.push_back(std::move(Row));
  }
}

}  // namespace

void WriteFileAtomically(const std::string& FileName, const std::string& Text) {
  const std::string Temp = FileName + ".saving";
  const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (Fd < 0) throw Exception("cannot write " + Temp + ": " + std::strerror(errno));
  size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t N = ::write(Fd, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      const int Error = errno;
      ::close(Fd);
      ::unlink(Temp.c_str());
      throw Exception("cannot write " + Temp + ": " + std::strerror(Error));
    }
    Done += static_cast<size_t>(N);
  }
  if (::fsync(Fd) != 0 || ::close(Fd) != 0) {
    ::unlink(Temp.c_str());
    throw Exception("cannot write " + Temp + ": " + std::strerror(errno));
  }
  if (::rename(Temp.c_str(), FileName.c_str()) != 0) {
    const int Error = errno;
    ::unlink(Temp.c_str());
    throw Exception("cannot replace " + FileName + ": " + std::strerror(Error));
  }
}

TDesignSession::TDesignSession(std::string FileName) : FFileName(std::move(FileName)), FForm(NewForm()) {
  // A file that is not there yet is a new form, saved there.
  const std::string Json = std::filesystem::exists(FFileName) ? ReadFileText(FFileName) : std::string();
  if (!Json.empty()) Reload(Json);
  FStatus = Json.empty() ? "New form: " + FFileName : "Opened " + FFileName;
}

TDesignSession::~TDesignSession() = default;

void TDesignSession::Reload(const std::string& Json) {
  auto Form = NewForm();
  ReadComponentsFromJSON(*Form, Json);
  FForm = std::move(Form);
  if (!FSelected.empty() && !FForm->FindComponent(FSelected)) FSelected.clear();
}

json TDesignSession::Palette() {
  json Entries = json::array();
  for (const TPalettePage& Page : PalettePages()) {
    for (const TClass* C : Page.Classes) {
      json Entry = {{"page", Page.Name}, {"class", C->Name()}, {"image", ""}};
      const std::string_view Bitmap = IWQVOiPhoneReg::PaletteBitmap(C->Name());
      if (!Bitmap.empty()) {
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
  const std::string Op = Command.value("op", "");
  // What the form was, so that a refused change leaves nothing behind.
  const std::string Before = WriteComponentsToJSON(*FForm);
  const std::string SelectedBefore = FSelected;
  bool Changes = true;
  try {
    if (FDialog && Op != "dialog" && Op != "state") {
      Changes = false;
      throw Exception("the " + FEditing + " dialog is open");
    }
    if (Op == "add") {
      Add(Command.at("class").get<std::string>(), Command.at("x").get<int>(), Command.at("y").get<int>());
    } else if (Op == "select") {
      Changes = false;
      if (Command.contains("name"))
        FSelected = Command["name"].get<std::string>();
      else
        Select(Command.at("x").get<int>(), Command.at("y").get<int>());
    } else if (Op == "move" || Op == "resize") {
      SetBoundsOf(Command.at("name").get<std::string>(), Command);
    } else if (Op == "set") {
      Set(Command.value("name", ""), Command.at("path").get<std::string>(), Command.at("value").get<std::string>());
    } else if (Op == "delete") {
      Delete(Command.value("name", FSelected));
    } else if (Op == "undo") {
      Changes = false;
      Undo();
    } else if (Op == "save") {
      Changes = false;
      Save();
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
      const std::string After = WriteComponentsToJSON(*FForm);
      if (After != Before) FUndo.push_back(Before);
    }
  } catch (const std::exception& E) {
    FError = E.what();
    // An open dialog's editor points into the form: it stays.
    if (Changes && !FDialog) {
      try {
        Reload(Before);
      } catch (const std::exception&) {
      }
      FSelected = SelectedBefore;
    }
  }
  return State();
}

json TDesignSession::State() {
  json S;
  std::unique_ptr<TCanvas> Picture = PaintDesignForm(*FForm);
  S["image"] = PNGDataURL(*Picture);
  S["width"] = FForm->Width();
  S["height"] = FForm->Height();
  S["error"] = FError;
  S["status"] = FStatus;
  S["canUndo"] = !FUndo.empty();
  json Names = json::array();
  for (int I = 0; I < FForm->ComponentCount(); ++I) Names.push_back(FForm->Components(I)->Name());
  S["components"] = Names;

  TPersistent* Inspected = FForm.get();
  S["selected"] = nullptr;
  if (!FSelected.empty()) {
    if (TComponent* C = FForm->FindComponent(FSelected)) {
      Inspected = C;
      json Sel = {{"name", C->Name()}, {"class", C->ClassName()}};
      if (auto* Ctl = dynamic_cast<TIWBaseControl*>(C)) {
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
      }
      S["selected"] = Sel;
    }
  }
  json Rows = json::array();
  AddRows(Rows, *Inspected, "", 0);
  S["props"] = std::move(Rows);
  S["inspected"] = Inspected == FForm.get() ? FForm->Name() : FSelected;
  S["values"] = std::exchange(FValues, nullptr);
  S["dialog"] = nullptr;
  if (FDialog) {
    S["dialog"] = {{"path", FEditing},
                   {"caption", FDialog->Caption()},
                   {"image", "data:image/png;base64," + Base64(FDialog->Picture())},
                   {"clientLeft", TDialogForm::FrameWidth},
                   {"clientTop", TDialogForm::FrameWidth + TDialogForm::CaptionHeight}};
  }
  return S;
}

std::string TDesignSession::NewName(const TClass& C) const {
  std::string Base = C.Name();
  if (Base.size() > 1 && Base[0] == 'T') Base.erase(0, 1);
  for (int N = 1;; ++N) {
    const std::string Name = Base + std::to_string(N);
    if (!FForm->FindComponent(Name)) return Name;
  }
}

void TDesignSession::Add(const std::string& ClassName, int X, int Y) {
  const TClass* C = FindPaletteClass(ClassName);
  if (!C) throw Exception(ClassName + " is not on the palette");
  // Dropped into the container under the point, at the point.
  TPoint Origin;
  TIWContainer* Parent = FForm.get();
  TIWBaseControl* Under = DesignControlAt(*FForm, TPoint{X, Y}, &Origin);
  for (TIWBaseControl* P = Under; P; P = P->Parent()) {
    if (auto* Container = dynamic_cast<TIWContainer*>(P); Container && Container != FForm.get()) {
      Parent = Container;
      break;
    }
  }
  TPoint At{X, Y};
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
  }
  FSelected = Component->Name();
  FStatus = "Added " + FSelected;
}

void TDesignSession::Select(int X, int Y) {
  TIWBaseControl* C = DesignControlAt(*FForm, TPoint{X, Y});
  FSelected = C ? C->Name() : std::string();
}

TIWBaseControl* TDesignSession::Control(const std::string& Name) {
  auto* C = dynamic_cast<TIWBaseControl*>(FForm->FindComponent(Name));
  if (!C) throw Exception("no control named \"" + Name + "\"");
  return C;
}

TPersistent& TDesignSession::Target(const std::string& Name) {
  if (Name.empty() || Name == FForm->Name()) return *FForm;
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
    C->SetBounds(C->Left(), C->Top(), std::max(Command.at("width").get<int>(), 1),
                 std::max(Command.at("height").get<int>(), 1));
  }
  FSelected = Name;
}

void TDesignSession::Set(const std::string& Name, const std::string& Path, const std::string& Text) {
  TPersistent& Instance = Target(Name);
  const TPropertyPath Found = FindPropertyPath(Instance, Path);
  const TPropInfo& P = *Found.Prop;
  if (P.Kind == TPropKind::Object) {
    auto* Lines = P.Object ? dynamic_cast<TStrings*>(P.Object(*Found.Instance)) : nullptr;
    if (!Lines) throw EConvertError(P.Name + " is not set from text");
    Lines->SetText(Text);
  } else if (P.Kind == TPropKind::Component) {
    if (!P.Set) throw EConvertError(P.Name + " is read-only");
    TComponent* Ref = nullptr;
    if (!Text.empty()) {
      Ref = Text == FForm->Name() ? FForm.get() : FForm->FindComponent(Text);
      if (!Ref) throw EConvertError("no component named \"" + Text + "\" for " + P.Name);
    }
    SetPropValue(*Found.Instance, P.Name, TPropValue(Ref));
  } else {
    if (!P.Set) throw EConvertError(P.Name + " is read-only");
    GetPropertyEditor(*Found.Instance, P)->SetValue(Text);
  }
  FStatus = (Name.empty() ? FForm->Name() : Name) + "." + Path + " set";
}

void TDesignSession::Delete(const std::string& Name) {
  if (Name.empty() || Name == FForm->Name()) throw Exception("the form itself cannot be deleted");
  TComponent* C = FForm->FindComponent(Name);
  if (!C) throw Exception("no component named \"" + Name + "\"");
  // Controls inside a container that goes go with it.
  if (auto* Container = dynamic_cast<TIWContainer*>(C)) {
    while (Container->ControlCount() > 0) Delete(Container->Controls(Container->ControlCount() - 1)->Name());
  }
  delete C;
  if (FSelected == Name) FSelected.clear();
  FStatus = "Deleted " + Name;
}

void TDesignSession::Undo() {
  if (FUndo.empty()) throw Exception("nothing to undo");
  const std::string Json = std::move(FUndo.back());
  FUndo.pop_back();
  Reload(Json);
  FStatus = "Undone";
}

void TDesignSession::Save() {
  WriteFileAtomically(FFileName, WriteComponentsToJSON(*FForm));
  FStatus = "Saved " + FFileName;
}

void TDesignSession::Values(const std::string& Name, const std::string& Path) {
  const TPropertyPath Found = FindPropertyPath(Target(Name), Path);
  const TPropertyEditorClass& Class = GetPropertyEditorClass(*Found.Instance, *Found.Prop);
  // A list depends on the editor class alone, and some are long: drawn once.
  static std::map<std::string, json> Drawn;
  static std::mutex DrawnLock;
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
  if (!Found.Prop->Set || !(Editor->GetAttributes() & paDialog)) throw Exception(Path + " has no dialog");
  FEditingValue = Editor->GetValue();
  FEditor = std::move(Editor);
  FEditing = (Name.empty() ? FForm->Name() : Name) + "." + Path;
  FDialog = std::make_unique<TModalEdit>([this] { FEditor->Edit(); });
  DialogEvents(json::array());
}

void TDesignSession::DialogEvents(const json& Events) {
  if (!FDialog) throw Exception("no dialog is open");
  std::vector<json> List;
  if (Events.is_array())
    for (const json& E : Events) List.push_back(E);
  if (!List.empty()) FDialog->Send(std::move(List));
  const std::string Error = FDialog->TakeError();
  if (FDialog->Finished()) {
    FDialog.reset();
    const std::string Value = FEditor->GetValue();
    FStatus = Value == FEditingValue ? FEditing + " unchanged" : FEditing + " set to " + Value;
    FEditor.reset();
    FEditing.clear();
  }
  if (!Error.empty()) FError = Error;
}

}  // namespace tapkit::design
