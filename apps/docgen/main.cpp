// tapkit-docgen: writes the reference page of every control (docs/controls/)
// from the classes' published properties and the lines of reference/*.cpp,
// the index of the pages and the README's table of controls; with --check
// it writes nothing and fails when any of them is out of date.
//
//   tapkit-docgen [--check] [--root DIR] | --list
//
// DIR is the source tree (by default the one this program was built from).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "Reference.h"
#include "base/IWQVOiPhoneReg.h"
#include "ide/DesignIntf.h"

namespace docgen {

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Registries

std::vector<TClassDoc>& DocList() {
  static std::vector<TClassDoc> List;
  return List;
}

std::map<std::string, TIWApplication::TFormFactory>& Examples() {
  static std::map<std::string, TIWApplication::TFormFactory> Map;
  return Map;
}

// Problems found while writing: each names what to mend where.
std::vector<std::string> gProblems;

void Problem(std::string Text) { gProblems.push_back(std::move(Text)); }

// Doc lines used by some page, to find those that name nothing.
std::set<std::pair<std::string, std::string>> gUsed;

// ---------------------------------------------------------------------------
// Text

// A cell of a Markdown table.
std::string Cell(std::string Text) {
  std::string Out;
  for (char C : Text) {
    if (C == '|') Out += "\\|";
    else if (C == '\n') Out += ' ';
    else Out += C;
  }
  return Out;
}

std::string Code(const std::string& Text) { return "`" + Text + "`"; }

std::string ColorText(int64_t Value) {
  const auto C = static_cast<TIWColor>(Value);
  if (C == clNone) return "none";
  if (Value < 0 || Value > 0xFFFFFF) return Code(IWColorToString(C));
  char Hex[8];
  std::snprintf(Hex, sizeof Hex, "#%02X%02X%02X", static_cast<unsigned>(Value & 0xFF),
                static_cast<unsigned>((Value >> 8) & 0xFF), static_cast<unsigned>((Value >> 16) & 0xFF));
  return Code(Hex);
}

std::string NameList(const std::vector<std::string>& Names, const char* Joint) {
  std::string Text;
  for (size_t I = 0; I < Names.size(); ++I) Text += (I ? Joint : "") + Code(Names[I]);
  return Text;
}

std::string FontText(const TIWFont& F) {
  std::string Text = F.FontName().empty() ? "page font" : F.FontName();
  Text += ", " + std::to_string(F.Size()) + " px";
  for (auto [Bit, Name] : {std::pair{fsBold, "bold"}, {fsItalic, "italic"}, {fsUnderline, "underlined"},
                           {fsStrikeOut, "struck out"}})
    if (F.Style() & Bit) Text += std::string(", ") + Name;
  if (F.Color() != clNone) Text += ", " + ColorText(F.Color());
  if (!F.CSSStyle().empty()) Text += ", class " + Code(F.CSSStyle());
  return Text;
}

bool IsFont(const TPersistent& O) { return O.InheritsFrom(TIWFont::StaticClass()); }
bool IsMargins(const TPersistent& O) { return O.InheritsFrom(TIWMargins::StaticClass()); }

std::string MarginsText(const TIWMargins& M) {
  return "top " + std::to_string(M.Top()) + ", right " + std::to_string(M.Right()) + ", bottom " +
         std::to_string(M.Bottom()) + ", left " + std::to_string(M.Left()) + " px";
}
bool IsLines(const TPersistent& O) { return O.InheritsFrom(TStrings::StaticClass()); }

std::string TypeText(const TPropInfo& P, TPersistent& Owner) {
  switch (P.Kind) {
    case TPropKind::Integer: return Code("int");
    case TPropKind::Boolean: return Code("bool");
    case TPropKind::Float: return Code("double");
    case TPropKind::DateTime: return Code("TDateTime");
    case TPropKind::String: return Code("std::string");
    case TPropKind::Color: return Code("TIWColor");
    case TPropKind::Enum: return "one of " + NameList(P.Names, ", ");
    case TPropKind::Set: return "set of " + NameList(P.Names, ", ");
    case TPropKind::Component: return Code(P.RefClass().Name() + "*") + " on the form";
    case TPropKind::Object: {
      TPersistent* O = P.Object(Owner);
      if (IsLines(*O)) return "lines (" + Code("TStringList") + ")";
      if (auto* C = dynamic_cast<TCollection*>(O)) return Code(O->ClassName()) + " of " + Code(C->ItemClass().Name());
      return Code(O->ClassName());
    }
  }
  return {};
}

std::string ValueText(const TPropInfo& P, TPersistent& Owner) {
  if (P.Kind == TPropKind::Object) {
    TPersistent* O = P.Object(Owner);
    if (IsFont(*O)) return FontText(static_cast<TIWFont&>(*O));
    if (IsMargins(*O)) return MarginsText(static_cast<TIWMargins&>(*O));
    if (IsLines(*O)) return static_cast<TStrings*>(O)->IsEmpty() ? "empty" : "(lines)";
    if (auto* C = dynamic_cast<TCollection*>(O)) return C->Count() == 0 ? "empty" : std::to_string(C->Count()) + " items";
    return "below";
  }
  const TPropValue V = P.Get(Owner);
  switch (P.Kind) {
    case TPropKind::Integer: return std::to_string(std::get<int64_t>(V));
    case TPropKind::Boolean: return std::get<bool>(V) ? "true" : "false";
    case TPropKind::Float:
    case TPropKind::DateTime: return FloatToStr(std::get<double>(V));
    case TPropKind::String: {
      const std::string& S = std::get<std::string>(V);
      return S.empty() ? "empty" : Code("\"" + S + "\"");
    }
    case TPropKind::Color: return ColorText(std::get<int64_t>(V));
    case TPropKind::Enum: return Code(PropValueToText(P, V));
    case TPropKind::Set: return Code(PropValueToText(P, V));
    case TPropKind::Component: return std::get<TComponent*>(V) ? Code(std::get<TComponent*>(V)->Name()) : "none";
    case TPropKind::Object: break;
  }
  return {};
}

// The line of meaning for a property of an object of class C: the first
// class up from C that has one.
const TPropertyDoc* FindMeaning(const TClass& C, const std::string& Name) {
  for (const TClass* K = &C; K; K = K->Parent())
    if (const TClassDoc* D = FindDoc(K->Name()))
      for (const TPropertyDoc& P : D->Properties)
        if (P.Name == Name) {
          gUsed.emplace(D->Class, Name);
          return &P;
        }
  return nullptr;
}

// ---------------------------------------------------------------------------
// A page

struct TSection {
  std::string Path;     // "Appearance", "LeftButton.Appearance", "Items"
  std::string Heading;  // shown
  TPersistent* Object;
};

class TPageWriter {
 public:
  TPageWriter(const TClassDoc& Doc, TComponent& Control) : FDoc(Doc), FControl(Control) {}

  std::string Write() {
    const TClass& C = FControl.ClassType();
    std::ostringstream Out;
    Out << "<!-- Written by tapkit-docgen from the code and apps/docgen/reference; do not edit. -->\n";
    Out << "# " << C.Name() << ": " << FDoc.Title << "\n\n";
    Out << "![" << C.Name() << " in a phone-sized page of the showcase](img/" << C.Name() << ".png)\n\n";
    Out << FDoc.Summary << "\n\n";
    Out << "| | |\n|---|---|\n";
    Out << "| Class | " << Code(C.Name()) << ", derived from " << Code(C.Parent()->Name()) << " |\n";
    const std::string Unit = fs::path(FDoc.Unit).stem().string();
    Out << "| Unit | " << Code(Unit) << " (" << Code("#include \"" + FDoc.Unit + "\"") << ", or "
        << Code("#include \"tapkit.h\"") << ") |\n";
    Out << "| Placed | " << Placement() << " |\n\n";

    std::vector<const TPropInfo*> Own, Common;
    const TClass& Base = TIWBaseControl::StaticClass();
    for (const TPropInfo* P : C.Properties())
      (Base.FindProperty(P->Name) && !IsRedeclared(C, *P) ? Common : Own).push_back(P);

    Out << "## Properties\n\n";
    Table(Out, Own, FControl, "");
    Out << "Every control also has these (see [layout](../guide.md#layout)):\n\n";
    Table(Out, Common, FControl, "");

    // Sub-objects, breadth first, each once per class and defaults.
    for (size_t I = 0; I < FSections.size(); ++I) {
      const TSection S = FSections[I];
      Out << "### " << S.Heading << "\n\n";
      const std::string Key = S.Object->ClassName() + "|" + Defaults(*S.Object);
      if (auto It = FShown.find(Key); It != FShown.end()) {
        Out << "The same properties and defaults as " << Code(It->second) << ".\n\n";
        continue;
      }
      FShown.emplace(Key, S.Path);
      std::vector<const TPropInfo*> Props(S.Object->ClassType().Properties().begin(),
                                          S.Object->ClassType().Properties().end());
      Table(Out, Props, *S.Object, S.Path + ".");
    }

    Out << "## Events\n\n";
    if (FDoc.Events.empty()) {
      Out << "None.\n\n";
    } else {
      Out << "| Event | Runs | Handler | When |\n|---|---|---|---|\n";
      for (const TEventDoc& E : FDoc.Events)
        Out << "| " << Code(E.Name) << " | " << KindText(E.Kind) << " | " << Code(E.Type) << ": "
            << Code(E.Signature) << " | " << Cell(E.Meaning) << " |\n";
      Out << "\n";
      if (HasBoth())
        Out << "A full-submit event `OnX` posts the page and loads it again; its callback twin `OnAsyncX` "
               "answers in place. With both assigned, the callback runs and the page is not submitted. "
               "See [events](../guide.md#events).\n\n";
    }

    Out << "## Asynchronous methods\n\n";
    if (FDoc.Methods.empty()) {
      Out << "None.\n\n";
    } else {
      Out << "Called in a callback's handler, each queues its script on that callback's answer.\n\n";
      Out << "| Method | What it does |\n|---|---|\n";
      for (const TMethodDoc& M : FDoc.Methods) Out << "| " << Code(M.Signature) << " | " << Cell(M.Meaning) << " |\n";
      Out << "\n";
    }

    Out << "## Example\n\n";
    const std::string Example = ExampleText(C.Name());
    if (Example.empty()) Problem(C.Name() + ": no example in apps/docgen/Examples.cpp");
    Out << "In a form's constructor:\n\n```cpp\n" << Example << "```\n";
    return Out.str();
  }

 private:
  // A property the class declares again (to give it another default) is its own.
  static bool IsRedeclared(const TClass& C, const TPropInfo& P) {
    for (const TClass* K = &C; K && K != &TIWBaseControl::StaticClass(); K = K->Parent())
      for (const TPropInfo& Own : K->OwnProperties())
        if (&Own == &P) return true;
    return false;
  }

  std::string Placement() const {
    auto* Control = dynamic_cast<TIWBaseControl*>(&FControl);
    if (!Control) return "not a control";
    switch (Control->Align()) {
      case alTop: return "aligns itself to the top of its parent (`Align` `alTop`), full width";
      case alBottom: return "aligns itself to the bottom of its parent (`Align` `alBottom`), full width";
      case alClient:
        return "**fills its parent by itself** (`Align` `alClient`: what the bars leave); set `Align` to "
               "`alNone` and its bounds to place it";
      case alLeft:
      case alRight: return "aligns itself to a side of its parent";
      case alNone: break;
    }
    return "at `Left`, `Top` in its parent, " + std::to_string(Control->Width()) + " x " +
           std::to_string(Control->Height()) + " px when new (absolute pixels)";
  }

  static std::string KindText(TEventKind K) {
    switch (K) {
      case TEventKind::Submit: return "full submit";
      case TEventKind::CallBack: return "callback";
      case TEventKind::Render: return "while rendering";
    }
    return {};
  }

  bool HasBoth() const {
    for (const TEventDoc& E : FDoc.Events)
      if (E.Kind == TEventKind::CallBack)
        for (const TEventDoc& F : FDoc.Events)
          if (F.Kind == TEventKind::Submit && "OnAsync" + F.Name.substr(2) == E.Name) return true;
    return false;
  }

  // The values of an object's plain properties, to tell sub-objects apart.
  static std::string Defaults(TPersistent& O) {
    std::string Text;
    for (const TPropInfo* P : O.ClassType().Properties())
      Text += P->Name + "=" + (P->Kind == TPropKind::Object ? Defaults(*P->Object(O)) : ValueText(*P, O)) + ";";
    return Text;
  }

  void Table(std::ostream& Out, const std::vector<const TPropInfo*>& Props, TPersistent& Owner,
             const std::string& Prefix) {
    Out << "| Property | Type | Default | Meaning |\n|---|---|---|---|\n";
    for (const TPropInfo* P : Props) {
      const TPropertyDoc* Doc = FindMeaning(Owner.ClassType(), P->Name);
      if (!Doc) Problem(Owner.ClassName() + "." + P->Name + " (on the page of " + FControl.ClassName() +
                        "): no line of meaning in apps/docgen/reference");
      std::string Default = Doc && !Doc->Default.empty() ? Doc->Default : ValueText(*P, Owner);
      if (P->Kind == TPropKind::DateTime && (!Doc || Doc->Default.empty()))
        Problem(Owner.ClassName() + "." + P->Name + ": a date needs its default written out");
      if (P->Kind == TPropKind::Object) {
        TPersistent* O = P->Object(Owner);
        if (auto* C = dynamic_cast<TCollection*>(O)) {
          // A new item of the control's scratch copy shows the item defaults.
          TCollectionItem* Item = C->Add();
          FSections.push_back({Prefix + P->Name, Code(Prefix + P->Name) + ": each item a " +
                                                     Code(Item->ClassName()), Item});
          Default = "empty";
        } else if (!IsFont(*O) && !IsLines(*O) && !IsMargins(*O)) {
          FSections.push_back({Prefix + P->Name, Code(Prefix + P->Name) + " (" + Code(O->ClassName()) + ")", O});
          Default = "[below](#" + Anchor(Prefix + P->Name + " (" + O->ClassName() + ")") + ")";
        }
      }
      Out << "| " << Code(P->Name) << " | " << Cell(TypeText(*P, Owner)) << " | " << Cell(Default) << " | "
          << Cell(Doc ? Doc->Meaning : "") << " |\n";
    }
    Out << "\n";
  }

  // GitHub's anchor of a heading.
  static std::string Anchor(const std::string& Heading) {
    std::string A;
    for (char C : Heading) {
      if (std::isalnum(static_cast<unsigned char>(C))) A += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
      else if (C == ' ' || C == '-') A += '-';
    }
    return A;
  }

  static std::string ExampleText(const std::string& Class);

  const TClassDoc& FDoc;
  TComponent& FControl;
  std::vector<TSection> FSections;
  std::map<std::string, std::string> FShown;
};

// ---------------------------------------------------------------------------
// Examples: their source, compiled in (resource DOCGEN_EXAMPLES)

std::string TPageWriter::ExampleText(const std::string& Class) {
  const std::string_view* Source = FindResource("DOCGEN_EXAMPLES");
  if (!Source) return {};
  const std::string Begin = "// example: " + Class + "\n";
  size_t At = Source->find(Begin);
  if (At == std::string_view::npos) return {};
  const size_t LineStart = Source->rfind('\n', At) + 1;
  const size_t Indent = At - LineStart;
  At += Begin.size();
  const size_t End = Source->find("// end of example", At);
  if (End == std::string_view::npos) return {};
  std::string Text;
  std::istringstream Lines(std::string(Source->substr(At, Source->rfind('\n', End) + 1 - At)));
  for (std::string Line; std::getline(Lines, Line);)
    Text += (Line.size() >= Indent ? Line.substr(Indent) : std::string()) + "\n";
  return Text;
}

// Renders each example's page, so that an example that no longer works
// fails the check, and looks for the class on its form.
void RunExample(const std::string& Class, const TIWApplication::TFormFactory& Factory) {
  try {
    TIWApplication App("docgen", "docgen");
    App.SetFormFactory(Factory);
    std::string Head, Body;
    App.RenderPage(Head, Body);
    bool Found = false;
    std::function<void(const TComponent&)> Walk = [&](const TComponent& C) {
      for (const TComponent* Child : C.ComponentList()) {
        Found = Found || Child->ClassName() == Class;
        // A header button without a caption shows as an empty button.
        if (const auto* Header = dynamic_cast<const TPEXIPhoneHeader*>(Child))
          if ((Header->LeftButton().Visible() && Header->LeftButton().Caption().empty()) ||
              (Header->RightButton().Visible() && Header->RightButton().Caption().empty()))
            Problem("the example of " + Class + " shows a header button without a caption: hide it with Visible");
        Walk(*Child);
      }
    };
    Walk(*App.ActiveForm());
    if (!Found && Class != "TIWAppForm") Problem("the example of " + Class + " has no " + Class);
  } catch (const std::exception& E) {
    Problem("the example of " + Class + " fails: " + E.what());
  }
}

// ---------------------------------------------------------------------------
// The index and the README's table

const std::vector<std::string> kGroups{"Bars and buttons", "Lists and scrolling", "Input", "Pages and containers",
                                       "Links and location", "The framework's own"};

std::vector<const TClassDoc*> PagesOf(const std::string& Group) {
  std::vector<const TClassDoc*> Result;
  for (const TClassDoc& D : Docs())
    if (D.Page && D.Group == Group) Result.push_back(&D);
  return Result;
}

// What a summary says first: up to its first colon or full stop.
std::string Lead(const std::string& Summary) {
  const size_t Stop = std::min(Summary.find(". "), Summary.find(": "));
  return Stop == std::string::npos ? Summary : Summary.substr(0, Stop) + ".";
}

std::string Table(const std::string& Folder) {
  std::ostringstream Out;
  for (const std::string& Group : kGroups) {
    Out << "\n**" << Group << "**\n\n| | control | |\n|---|---|---|\n";
    for (const TClassDoc* D : PagesOf(Group)) {
      const std::string Page = Folder + D->Class + ".md";
      Out << "| [<img src=\"" << Folder << "img/" << D->Class << ".png\" width=\"120\" alt=\"" << D->Title << "\">]("
          << Page << ") | [" << Code(D->Class) << "](" << Page << ")<br>" << D->Title << " | "
          << Cell(Lead(D->Summary)) << " |\n";
    }
  }
  return Out.str();
}

std::string IndexPage() {
  return "<!-- Written by tapkit-docgen; do not edit. -->\n# The controls\n\n"
         "One page each: the class and its unit, a picture taken from the showcase on a phone, every "
         "published property with its type, default and meaning, the events and their handlers, the "
         "asynchronous methods and an example. How controls are placed and how events travel: "
         "[the guide](../guide.md).\n" +
         Table("");
}

constexpr std::string_view TableBegin = "<!-- controls: written by tapkit-docgen -->\n";
constexpr std::string_view TableEnd = "<!-- end of controls -->\n";

// ---------------------------------------------------------------------------
// Files

std::string ReadText(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

struct TOutput {
  fs::path Path;
  std::string Text;
};

// The first fenced block of a language after a heading line of the README
// (what tests/package/run.sh builds).
std::string ReadmeBlock(const std::string& Readme, const std::string& Heading, const std::string& Lang) {
  const std::string Text = "\n" + Readme;
  size_t At = Text.find("\n" + Heading + "\n");
  if (At == std::string::npos) return {};
  const std::string Fence = "\n```" + Lang + "\n";
  At = Text.find(Fence, At);
  if (At == std::string::npos) return {};
  At += Fence.size();
  const size_t End = Text.find("\n```\n", At - 1);
  return End == std::string::npos ? std::string() : Text.substr(At, End + 1 - At);
}

}  // namespace

bool Register(TClassDoc Doc) {
  DocList().push_back(std::move(Doc));
  return true;
}

const std::vector<TClassDoc>& Docs() { return DocList(); }

const TClassDoc* FindDoc(const std::string& Class) {
  for (const TClassDoc& D : DocList())
    if (D.Class == Class) return &D;
  return nullptr;
}

bool RegisterExample(std::string Class, TIWApplication::TFormFactory Factory) {
  Examples().emplace(std::move(Class), std::move(Factory));
  return true;
}

const TIWApplication::TFormFactory* FindExample(const std::string& Class) {
  auto It = Examples().find(Class);
  return It == Examples().end() ? nullptr : &It->second;
}

int Main(int argc, char** argv) {
  bool Check = false;
  fs::path Root = TAPKIT_SOURCE_DIR;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A == "--check") {
      Check = true;
    } else if (A == "--root" && I + 1 < argc) {
      Root = argv[++I];
    } else if (A == "--list") {
      for (const TClassDoc& Doc : Docs())
        if (Doc.Page) std::cout << Doc.Class << "\n";
      return 0;
    } else if (A == "--version") {
      std::cout << VersionLine(argv[0]) << "\n";
      return 0;
    } else if (A == "--help" || A == "-h") {
      std::cout << "usage: tapkit-docgen [--check] [--root DIR] | --list\n"
                   "  writes DIR/docs/controls/*.md, their index and the README's table of controls\n"
                   "  from the code; --check writes nothing and fails when one is out of date\n"
                   "  (pictures: cmake --build build --target docs); --list names the classes with a page\n";
      return 0;
    } else {
      std::cerr << "tapkit-docgen: unknown option " << A << " (see --help)\n";
      return 2;
    }
  }
  // Dates shown as defaults are written out in the reference; the clock
  // stands still so that nothing else can move with the day.
  SetClock([] { return EncodeDate(2024, 1, 1); });
  IWQVOiPhoneReg::Register();

  std::vector<TOutput> Outputs;
  const fs::path Controls = Root / "docs" / "controls";
  std::set<std::string> Classes;
  for (const TClassDoc& Doc : Docs()) {
    if (!Doc.Page) continue;
    Classes.insert(Doc.Class);
    const TClass* C = FindClass(Doc.Class);
    if (!C || !C->Factory()) {
      Problem(Doc.Class + ": no such control class");
      continue;
    }
    if (std::find(kGroups.begin(), kGroups.end(), Doc.Group) == kGroups.end())
      Problem(Doc.Class + ": unknown group " + Doc.Group);
    if (!fs::exists(Root / "runtime" / Doc.Unit) && !fs::exists(Root / "platform" / Doc.Unit))
      Problem(Doc.Class + ": no header " + Doc.Unit + " under runtime/ or platform/");
    TIWApplication App("docgen", "docgen");
    TIWApplication::TBinding Bound(&App);
    auto* Form = new TIWAppForm(&App);
    TComponent* Control = C->Factory()(Form);
    Outputs.push_back({Controls / (Doc.Class + ".md"), TPageWriter(Doc, *Control).Write()});
    if (!fs::exists(Controls / "img" / (Doc.Class + ".png")))
      Problem(Doc.Class + ": no picture docs/controls/img/" + Doc.Class + ".png (cmake --build build --target docs)");
    if (const auto* Factory = FindExample(Doc.Class)) RunExample(Doc.Class, *Factory);
  }
  for (const TPalettePage& Page : PalettePages())
    for (const TClass* C : Page.Classes)
      if (!Classes.count(C->Name())) Problem(C->Name() + " is on the palette but has no reference page");
  for (const char* Framework : {"TIWLabel", "TIWCustomEdit", "TIWRegion"})
    if (!Classes.count(Framework)) Problem(std::string(Framework) + " has no reference page");
  for (const TClassDoc& Doc : Docs())
    for (const TPropertyDoc& P : Doc.Properties)
      if (!gUsed.count({Doc.Class, P.Name}))
        Problem(Doc.Class + "." + P.Name + ": a line of meaning for no property shown on any page");
  Outputs.push_back({Controls / "README.md", IndexPage()});

  // The README: its table of controls, and its first program as the example's.
  const fs::path ReadmePath = Root / "README.md";
  std::string Readme = ReadText(ReadmePath);
  const size_t Begin = Readme.find(TableBegin), End = Readme.find(TableEnd);
  if (Begin == std::string::npos || End == std::string::npos || End < Begin) {
    Problem("README.md: no table markers \"" + std::string(TableBegin.substr(0, TableBegin.size() - 1)) + "\"");
  } else {
    Readme.replace(Begin + TableBegin.size(), End - Begin - TableBegin.size(), Table("docs/controls/") + "\n");
    Outputs.push_back({ReadmePath, Readme});
  }
  for (const auto& [File, Lang] : {std::pair{"main.cpp", "cpp"}, {"CMakeLists.txt", "cmake"}}) {
    const std::string Heading = Lang == std::string("cpp") ? "# tapkit" : "## Using the installed package";
    if (ReadmeBlock(Readme, Heading, Lang) != ReadText(Root / "examples" / "hello" / File))
      Problem(std::string("README.md: the first ") + Lang + " block after \"" + Heading +
              "\" differs from examples/hello/" + File);
  }

  int Stale = 0;
  for (const TOutput& O : Outputs) {
    if (fs::exists(O.Path) && ReadText(O.Path) == O.Text) continue;
    ++Stale;
    if (Check) {
      std::cerr << "out of date: " << fs::relative(O.Path, Root).string() << "\n";
    } else {
      fs::create_directories(O.Path.parent_path());
      std::ofstream(O.Path, std::ios::binary) << O.Text;
      std::cout << "wrote " << fs::relative(O.Path, Root).string() << "\n";
    }
  }
  if (Check && fs::exists(Controls))
    for (const auto& Entry : fs::directory_iterator(Controls))
      if (Entry.path().extension() == ".md" && Entry.path().stem() != "README" &&
          !Classes.count(Entry.path().stem().string())) {
        ++Stale;
        std::cerr << "no longer written: " << fs::relative(Entry.path(), Root).string() << "\n";
      }
  for (const std::string& P : gProblems) std::cerr << "tapkit-docgen: " << P << "\n";
  if (Check && Stale) std::cerr << "tapkit-docgen: run `cmake --build build --target docs` and commit the result\n";
  return gProblems.empty() && (!Check || Stale == 0) ? 0 : 1;
}

}  // namespace docgen

int main(int argc, char** argv) {
  try {
    return docgen::Main(argc, argv);
  } catch (const std::exception& E) {
    std::cerr << "tapkit-docgen: " << E.what() << "\n";
    return 1;
  }
}
