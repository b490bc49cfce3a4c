#include "Application.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <exception>
#include <typeinfo>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>

#include "../rtl/Streaming.h"

namespace tapkit {

std::string PlainPage(std::string_view Title, std::string_view Body, std::string_view ExtraHead) {
  std::string Page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
  Page.append(ExtraHead).append("<title>").append(Title).append("</title></head>\n");
  Page.append(Body).append("</html>\n");
  return Page;
}

namespace {

thread_local TIWApplication* gCurrentApplication = nullptr;

const std::string* FindField(const TFormFields& Fields, std::string_view Name) {
  for (const auto& [Key, Value] : Fields)
    if (Key == Name) return &Value;
  return nullptr;
}

std::string_view FieldOr(const TFormFields& Fields, std::string_view Name) {
  const std::string* V = FindField(Fields, Name);
  return V ? std::string_view(*V) : std::string_view();
}

TRequestResult Error(int Status, std::string Message) {
  TRequestResult R;
  R.Status = Status;
  R.Message = std::move(Message);
  R.ContentType = "text/plain; charset=utf-8";
  return R;
}

// The page's event name as it may be shown: it comes from the page, so
// only a plain name of it; empty otherwise.
std::string_view PlainEventName(std::string_view Event) {
  if (Event.empty() || Event.size() > 64) return {};
  for (char C : Event)
    if (!std::isalnum(static_cast<unsigned char>(C)) && C != '_' && C != '.' && C != '-') return {};
  return Event;
}

// A handler that fails is logged with where it failed and never with the
// posted values (they are what a visitor typed): a reason that quotes one,
// as a failed conversion does, shows "[posted]" in its place. Values of a
// single byte stay, as masking them would garble the reason.
void LogHandlerFailure(std::string_view Control, std::string_view What, std::string_view Event,
                       std::string Reason, const TFormFields& Fields) {
  for (const auto& [Name, Value] : Fields) {
    if (Value.size() < 2 || Name == formfield::CallBack || Name == formfield::Event ||
        Name == formfield::Sender || Name == formfield::Action || Name == formfield::Changed)
      continue;
    for (size_t At = Reason.find(Value); At != std::string::npos; At = Reason.find(Value, At + 8))
      Reason.replace(At, Value.size(), "[posted]");
  }
  const std::string_view Plain = PlainEventName(Event);
  std::cerr << "tapkit: handler failed: control " << (Control.empty() ? std::string_view("(none)") : Control)
            << ", " << What << ", event " << (Plain.empty() ? std::string_view("(unnamed)") : Plain) << ": "
            << Reason << std::endl;
}

// ---------------------------------------------------------------------------
// Development mode

using TDevClock = std::chrono::steady_clock;

std::string ElapsedMs(TDevClock::time_point Start) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.2f ms",
                std::chrono::duration<double, std::milli>(TDevClock::now() - Start).count());
  return Text;
}

void DevLog(const std::string& Line) { std::cerr << "tapkit: " + Line + "\n" << std::flush; }

// "OnAsyncButtonClick" for the callback "BUTTON1.DoOnAsyncButtonClick".
std::string_view EventOfCallBack(std::string_view Name) {
  Name.remove_prefix(Name.rfind('.') + 1);
  if (Name.substr(0, 4) == "DoOn") Name.remove_prefix(2);
  return Name;
}

std::string EventDescription(std::string_view Event, std::string_view Control, std::string_view PageEvent) {
  std::string Text(Event);
  Text.append(" of ").append(Control.empty() ? std::string_view("(no control)") : Control);
  if (!PlainEventName(PageEvent).empty()) Text.append(" (page event ").append(PageEvent).append(")");
  return Text;
}

std::string ExceptionTypeName(const std::type_info& Type) {
  int Status = 0;
  std::unique_ptr<char, void (*)(void*)> Name(abi::__cxa_demangle(Type.name(), nullptr, nullptr, &Status), std::free);
  return Status == 0 && Name ? std::string(Name.get()) : std::string(Type.name());
}

struct TFailure {
  std::string Type;
  std::string Message;
};

TFailure CurrentFailure() {
  try {
    throw;
  } catch (const std::exception& E) {
    return {ExceptionTypeName(typeid(E)), E.what()};
  } catch (...) {
    return {"unknown exception", ""};
  }
}

// The answer to a request whose handler threw, in development mode: the
// page shows it. A full submit's answer is a page of its own; a
// callback's is text that the page's script puts on screen.
TRequestResult DevFailureAnswer(const TFailure& F, const std::string& Where, bool AsPage) {
  TRequestResult R;
  R.Status = 500;
  R.Message = "internal error";
  const std::string What = F.Message.empty() ? F.Type : F.Type + ": " + F.Message;
  if (!AsPage) {
    R.ContentType = "text/plain; charset=utf-8";
    R.Body = "A handler threw an exception\n" + What + "\nin " + Where + "\n";
    return R;
  }
  R.ContentType = "text/html; charset=utf-8";
  R.Body = PlainPage("A handler threw an exception",
                     "<body style=\"font-family:sans-serif;margin:16px;\"><h1 style=\"font-size:20px;\">A handler "
                     "threw an exception</h1>\n<p id=\"IW_DevFailure\" style=\"white-space:pre-wrap;\">" +
                         HTMLEncode(What) + "\nin " + HTMLEncode(Where) +
                         "</p>\n<p><a href=\"/\">Back to the page</a> (development mode)</p></body>");
  return R;
}

// A full submit's answer is what the browser shows in place of the page:
// a failed one says so and leads back, instead of a bare status text.
TRequestResult SubmitFailureAnswer() {
  TRequestResult R;
  R.Status = 500;
  R.Message = "internal error";
  R.ContentType = "text/html; charset=utf-8";
  R.Body = PlainPage("Something went wrong",
                     "<body style=\"font-family:sans-serif;margin:16px;\"><h1 style=\"font-size:20px;\">Something "
                     "went wrong</h1>\n<p>The server could not finish what the page asked for.</p>\n"
                     "<p><a href=\"/\">Back to the page</a></p></body>");
  return R;
}

// The script a control queued, without the CDATA wrapper it may carry: the
// response writes every script into a CDATA section of its own.
std::string_view ScriptText(std::string_view Script) {
  constexpr std::string_view Open = "<![CDATA[", Close = "]]>";
  if (Script.size() >= Open.size() + Close.size() && Script.substr(0, Open.size()) == Open &&
      Script.substr(Script.size() - Close.size()) == Close)
    return Script.substr(Open.size(), Script.size() - Open.size() - Close.size());
  return Script;
}

TIWCustomControl* FindIn(const TIWContainer& Container, std::string_view HTMLName) {
  for (TIWBaseControl* C : Container.ControlList()) {
    if (C->HTMLName() == HTMLName) return C->AsCustomControl();
    if (const TIWContainer* Inner = C->AsContainer())
      if (TIWCustomControl* Found = FindIn(*Inner, HTMLName)) return Found;
  }
  return nullptr;
}

// Every control of the tree by page name; the first in tree order wins, as
// with FindIn.
using TControlIndex = std::unordered_map<std::string_view, TIWBaseControl*>;

void IndexControls(const TIWContainer& Container, TControlIndex& Index) {
  for (TIWBaseControl* C : Container.ControlList()) {
    Index.emplace(C->HTMLName(), C);
    if (const TIWContainer* Inner = C->AsContainer()) IndexControls(*Inner, Index);
  }
}

size_t NameHash(std::string_view Name) { return std::hash<std::string_view>()(Name); }

// The hash of HTMLName + "." + MethodName, put together on the stack (a
// registration keeps no copy of it).
size_t ControlCallBackHash(const TIWBaseControl& Control, std::string_view MethodName) {
  const std::string& H = Control.HTMLName();
  char Buffer[256];
  if (H.size() + 1 + MethodName.size() > sizeof(Buffer)) return NameHash(H + "." + std::string(MethodName));
  std::copy(H.begin(), H.end(), Buffer);
  Buffer[H.size()] = '.';
  std::copy(MethodName.begin(), MethodName.end(), Buffer + H.size() + 1);
  return NameHash(std::string_view(Buffer, H.size() + 1 + MethodName.size()));
}

bool IsControlCallBackName(const TIWBaseControl& Control, std::string_view MethodName, std::string_view Name) {
  const std::string& H = Control.HTMLName();
  return Name.size() == H.size() + 1 + MethodName.size() && Name[H.size()] == '.' &&
         std::memcmp(Name.data(), H.data(), H.size()) == 0 &&
         std::memcmp(Name.data() + H.size() + 1, MethodName.data(), MethodName.size()) == 0;
}

bool IsDisabled(const TComponent* Component) {
  auto* Control = dynamic_cast<const TIWBaseControl*>(Component);
  return Control && !Control->Enabled();
}

bool IsOnForm(const TIWBaseControl* Control, const TIWAppForm* Form) {
  for (const TIWContainer* P = Control->Parent(); P; P = P->Parent())
    if (P == Form) return true;
  return false;
}

// Whether a head line is a viewport meta tag (any case, either quotes).
bool NamesViewportMeta(std::string_view Line) {
  std::string Lower(Line);
  for (char& C : Lower) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  for (std::string_view Name : {"name=\"viewport\"", "name='viewport'", "name=viewport"})
    if (Lower.find("<meta") != std::string::npos && Lower.find(Name) != std::string::npos) return true;
  return false;
}

void AppendScriptTag(std::string& Out, std::string_view URL) {
  Out += "<script type=\"text/javascript\" src=\"";
  AppendHTMLAttribute(Out, TIWServerInternalFiles::VersionedURL(URL));
  Out += "\"></script>\n";
}

// Runs the code inside a guard so that one failing control does not stop
// the page's other initialisation.
void AppendGuarded(std::string& Out, std::string_view Code) {
  Out += "try {\n";
  Out += Code;
  Out += "\n} catch (e) { console.error(\"tapkit: page initialisation failed:\", e); }\n";
}

}  // namespace

// ---------------------------------------------------------------------------
// Browser

namespace {

// User-agent texts that sessions share. Bounded: past the first few hundred
// kinds, a session keeps its own copy, so that made-up texts cannot fill it.
class TUserAgents {
 public:
  std::shared_ptr<const std::string> Get(std::string_view Value) {
    {
      std::shared_lock Lock(FMutex);
      if (auto It = FTexts.find(Value); It != FTexts.end()) return It->second;
    }
    auto Text = std::make_shared<const std::string>(Value);
    std::unique_lock Lock(FMutex);
    if (FTexts.size() >= kMost) return Text;
    return FTexts.emplace(std::string_view(*Text), Text).first->second;
  }

 private:
  static constexpr size_t kMost = 256;
  std::shared_mutex FMutex;
  std::unordered_map<std::string_view, std::shared_ptr<const std::string>> FTexts;
};

TUserAgents& UserAgents() {
  static TUserAgents& Agents = *new TUserAgents();
  return Agents;
}

}  // namespace

void TBrowser::SetUserAgent(std::string_view Value) {
  if (FUserAgent && *FUserAgent == Value) return;
  if (Value.empty())
    FUserAgent.reset();
  else
    FUserAgent = UserAgents().Get(Value);
}

// ---------------------------------------------------------------------------
// Contexts and response

void TIWPageContext40::AddScriptFile(std::string_view URL) {
  if (std::find(FScriptFiles.begin(), FScriptFiles.end(), URL) == FScriptFiles.end())
    FScriptFiles.emplace_back(URL);
}

void TIWPageContext40::AddToInitProc(std::string_view Text) { FInitProcs.emplace_back(Text); }

void TIWPageContext40::Clear() {
  FScriptFiles.clear();
  FInitProcs.clear();
  FRendered.clear();
}

void TIWCompContext::AddScriptFile(std::string_view URL) {
  if (auto* Page = dynamic_cast<TIWPageContext40*>(&FPageContext)) Page->AddScriptFile(URL);
}

void TIWCompContext::AddToInitProc(std::string_view Text) {
  if (auto* Page = dynamic_cast<TIWPageContext40*>(&FPageContext)) Page->AddToInitProc(Text);
}

void TIWCallBackResponse::AddJavaScriptToExecute(std::string_view Script) { FScripts.emplace_back(Script); }

// ---------------------------------------------------------------------------
// Application

TIWApplication::TBinding::TBinding(TIWApplication* Application) : FPrevious(gCurrentApplication) {
  gCurrentApplication = Application;
}

TIWApplication::TBinding::~TBinding() { gCurrentApplication = FPrevious; }

TIWApplication* TIWApplication::Current() { return gCurrentApplication; }

TIWApplication::TIWApplication(std::string SessionID, std::string Token)
    : TComponent(nullptr), FSessionID(std::move(SessionID)), FToken(std::move(Token)) {
  // A few entries a bucket: a page's callbacks take a short bucket array,
  // and a look-up compares hashes before it compares a name.
  FControlCallBacks.max_load_factor(4);
}

TIWApplication::~TIWApplication() {
  // Forms go while the application is whole; nothing is left for their
  // controls to unregister.
  TBinding Bind(this);
  FTracking = false;
  FCallBacks.Reset();
  FControlCallBacks.clear();
  FInvalidated.clear();
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  FActiveForm = nullptr;
}

const TClass& TIWApplication::StaticClass() {
  static const TClass C("TIWApplication", &TComponent::StaticClass());
  return C;
}

TIWAppForm* TIWApplication::ActiveForm() {
  if (!FActiveForm && FFormFactory) {
    TBinding Bind(this);
    FActiveForm = FFormFactory(*this);
  }
  return FActiveForm;
}

void TIWApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove) return;
  if (AComponent == FActiveForm) FActiveForm = nullptr;
  Drop(AComponent);
}

// Told of every component that owns a callback or is noted as changed (see
// FreeNotification in RegisterCallBack and NoteInvalidated), whatever its
// owner: nothing may be left that points to it.
void TIWApplication::Drop(TComponent* Component) {
  if (!FInvalidated.empty())
    FInvalidated.erase(std::remove(FInvalidated.begin(), FInvalidated.end(), Component), FInvalidated.end());
  UnregisterCallBacks(Component);
}

// A name has one callback, whichever way it was registered: the last one.
void TIWApplication::RegisterCallBack(const std::string& Name, TCallBack Method, TComponent* Owner) {
  const auto Range = FControlCallBacks.equal_range(NameHash(Name));
  for (auto It = Range.first; It != Range.second; ++It)
    if (IsControlCallBackName(static_cast<const TIWBaseControl&>(*It->second.Owner), It->second.MethodName, Name)) {
      FControlCallBacks.erase(It);
      break;
    }
  auto& Named = FCallBacks.Edit();
  auto It = Named.find(Name);
  if (It != Named.end()) {
    It->second.Method = std::move(Method);
    It->second.Owner = Owner;
  } else {
    Named.emplace(Name, TCallBackEntry{std::move(Method), Owner, {}});
  }
  if (Owner && !TellsOfRemoval(Owner)) FreeNotification(Owner);
}

void TIWApplication::RegisterCallBack(TIWBaseControl& Control, std::string_view MethodName, TCallBack Method) {
  const size_t Hash = ControlCallBackHash(Control, MethodName);
  const auto Range = FControlCallBacks.equal_range(Hash);
  // The control's own entry again, or another control's of the same page name.
  auto Same = Range.first;
  while (Same != Range.second &&
         !(Same->second.MethodName == MethodName &&
           static_cast<const TIWBaseControl&>(*Same->second.Owner).HTMLName() == Control.HTMLName()))
    ++Same;
  if (Same != Range.second)
    Same->second = TCallBackEntry{std::move(Method), &Control, MethodName};
  else
    FControlCallBacks.emplace(Hash, TCallBackEntry{std::move(Method), &Control, MethodName});
  if (FCallBacks.Made()) {
    std::string Name = Control.HTMLName();
    Name += '.';
    Name.append(MethodName);
    FCallBacks.Edit().erase(Name);
  }
  if (!TellsOfRemoval(Control)) FreeNotification(&Control);
}

const TIWApplication::TCallBackEntry* TIWApplication::FindCallBack(std::string_view Name) const {
  const auto Matches = [Name](const TCallBackEntry& E) {
    return IsControlCallBackName(static_cast<const TIWBaseControl&>(*E.Owner), E.MethodName, Name);
  };
  // A page of a few callbacks is searched directly: cheaper than the hash.
  constexpr size_t Few = 8;
  if (FControlCallBacks.size() <= Few) {
    for (const auto& [Hash, E] : FControlCallBacks)
      if (Matches(E)) return &E;
  } else {
    const auto Range = FControlCallBacks.equal_range(NameHash(Name));
    for (auto It = Range.first; It != Range.second; ++It)
      if (Matches(It->second)) return &It->second;
  }
  if (!FCallBacks.Made()) return nullptr;
  const auto& Named = FCallBacks.Read();
  auto It = Named.find(std::string(Name));
  return It == Named.end() ? nullptr : &It->second;
}

bool TIWApplication::HasCallBack(std::string_view Name) const { return FindCallBack(Name) != nullptr; }

void TIWApplication::UnregisterCallBacks(TComponent* Owner) {
  if (FCallBacks.Made()) {
    auto& Named = FCallBacks.Edit();
    for (auto It = Named.begin(); It != Named.end();)
      It = It->second.Owner == Owner ? Named.erase(It) : std::next(It);
  }
  for (auto It = FControlCallBacks.begin(); It != FControlCallBacks.end();)
    It = It->second.Owner == Owner ? FControlCallBacks.erase(It) : std::next(It);
}

// Compared as the root of the owner chain (see WebApplication), which asks
// for no cast on the way of every change a handler makes.
bool TIWApplication::TellsOfRemoval(const TComponent* Component) const {
  auto* Control = dynamic_cast<const TIWBaseControl*>(Component);
  return Control && TellsOfRemoval(*Control);
}

bool TIWApplication::TellsOfRemoval(const TIWBaseControl& Control) const {
  const TComponent* Root = Control.Owner();
  if (!Root) return false;
  while (Root->Owner()) Root = Root->Owner();
  return Root == this;
}

bool TIWApplication::GetSessionFlag(int Flag) const { return Flag == sfSecure && FSecure; }

void TIWApplication::NoteInvalidated(TIWBaseControl* Control) {
  if (FTracking && std::find(FInvalidated.begin(), FInvalidated.end(), Control) == FInvalidated.end()) {
    FInvalidated.push_back(Control);
    if (!TellsOfRemoval(*Control)) FreeNotification(Control);
  }
}

void TIWApplication::Forget(TIWBaseControl* Control) { Drop(Control); }

TIWCustomControl* TIWApplication::FindControl(std::string_view HTMLName) const {
  return FActiveForm ? FindIn(*FActiveForm, HTMLName) : nullptr;
}

void TIWApplication::RenderPage(std::string& Head, std::string& Body) {
  TBinding Bind(this);
  FTracking = false;
  TIWAppForm* Form = ActiveForm();
  Head.clear();
  Body.clear();
  if (!Form) throw Exception("The application has no form to show");

  TIWPageContext40 Page;
  TIWCompContext Context(this, Page);

  // The controls render first: they add head lines and script files.
  TIWHTMLTag FormTag("form");
  FormTag.AddStringParam("id", "SubmitForm");
  FormTag.AddStringParam("name", "SubmitForm");
  FormTag.AddStringParam("method", "post");
  FormTag.AddStringParam("action", std::string(SubmitURL));
  FormTag.AddStringParam("onsubmit", "return false;");
  FormTag.AddStringParam("style", "position:absolute;left:0px;top:0px;right:0px;bottom:0px;margin:0px;");
  for (std::string_view Field : {formfield::Token, formfield::Action, formfield::ActionParam, formfield::Changed}) {
    TIWMarkupLanguageTag* Input = FormTag.Contents().AddTag("input");
    Input->AddStringParam("type", "hidden");
    Input->AddStringParam("name", std::string(Field));
    Input->AddStringParam("value", Field == formfield::Token ? FToken : std::string());
  }
  Form->RenderChildren(Context, FormTag);

  Head.reserve(1024);
  Head += "<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n";
  Head += "<title>";
  Head += HTMLEncode(Form->Title());
  Head += "</title>\n";
  bool NamesViewport = false;
  for (const std::string& Line : std::as_const(*Form).ExtraHeader().Items()) {
    Head += Line;
    Head += '\n';
    NamesViewport = NamesViewport || NamesViewportMeta(Line);
  }
  if (Form->DefaultViewport() && !NamesViewport) {
    Head += TIWAppForm::DefaultViewportLine;
    Head += '\n';
  }
  AppendScriptTag(Head, ClientScriptURL);
  for (const std::string& URL : Page.ScriptFiles()) AppendScriptTag(Head, URL);
  Head += "</head>\n";

  Body.reserve(4096);
  Body += "<body style=\"margin:0px;";
  if (Form->BGColor() != clNone) {
    Body += "background-color:";
    AppendColorToRGBString(Body, Form->BGColor());
    Body += ';';
  }
  AppendHTMLAttribute(Body, Form->BodyStyle());
  Body += "\">\n";
  FormTag.Render(Body);
  Body += "\n<script type=\"text/javascript\">\n";
  if (FDevMode) Body += "IW.dev = true;\n";
  for (const TIWBaseControl* C : Page.RenderedControls()) {
    const std::string& H = C->HTMLName();
    Body += "var ";
    Body += H;
    Body += "IWCL = IW.control(\"";
    Body += H;
    Body += "\");\n";
  }
  for (const std::string& Code : Page.InitProcs()) AppendGuarded(Body, Code);
  if (FNewSession) Body += "IW.loaded();\n";
  Body += "</script>\n</body>\n</html>\n";
}

bool TIWApplication::ApplyValues(const TFormFields& Fields, std::string_view Changed, std::string_view Extra,
                                 TRequestResult& Result) {
  // Changes made while posted values are applied are the page's own: they
  // are not sent back as updates.
  FTracking = false;
  FRefused.clear();
  if (!FActiveForm) return true;

  // A changed list may name anything, any number of times: every step stays
  // linear in the post. A short list (the page's usual) is searched
  // directly, a long one through hash tables built once.
  constexpr size_t Few = 8;
  std::vector<std::string_view> Names;
  std::unordered_set<std::string_view> Seen;
  auto Add = [&](std::string_view Name) {
    if (Name.empty()) return;
    if (Names.size() < Few) {
      if (std::find(Names.begin(), Names.end(), Name) != Names.end()) return;
    } else {
      if (Seen.empty()) Seen.insert(Names.begin(), Names.end());
      if (!Seen.insert(Name).second) return;
    }
    Names.push_back(Name);
  };
  while (!Changed.empty()) {
    const size_t Comma = Changed.find(',');
    Add(Changed.substr(0, Comma));
    Changed = Comma == std::string_view::npos ? std::string_view() : Changed.substr(Comma + 1);
  }
  Add(Extra);
  if (Names.empty()) return true;

  std::unordered_map<std::string_view, const std::string*> Values;
  TControlIndex Controls;
  if (Names.size() > Few) {
    Values.reserve(Fields.size());
    for (const auto& Field : Fields) Values.emplace(Field.first, &Field.second);
    IndexControls(*FActiveForm, Controls);
  }
  // A control's state decides as the request arrives, before any value of
  // this request could change it.
  struct TTarget {
    std::string_view Name;
    TIWCustomControl* Control;
    const std::string* Value;
  };
  std::vector<TTarget> Targets;
  for (std::string_view Name : Names) {
    const std::string* Value;
    TIWCustomControl* Control;
    if (Names.size() > Few) {
      auto V = Values.find(Name);
      Value = V == Values.end() ? nullptr : V->second;
      auto C = Value ? Controls.find(Name) : Controls.end();
      Control = C == Controls.end() ? nullptr : C->second->AsCustomControl();
    } else {
      Value = FindField(Fields, Name);
      Control = Value ? FindControl(Name) : nullptr;
    }
    // Names that are no control of the form (or gone since the page was
    // rendered) are ignored.
    if (Value && Control && Control->Enabled()) Targets.push_back({Name, Control, Value});
  }

  // A SetValue that takes controls off the form (or destroys them) leaves
  // the later targets to be found again.
  const uint64_t Removals = TIWContainer::Removals();
  for (const TTarget& Target : Targets) {
    TIWCustomControl* Control = Target.Control;
    if (TIWContainer::Removals() != Removals && !(Control = FindControl(Target.Name))) continue;
    try {
      Control->SetValue(*Target.Value);
    } catch (const EIWValueRefused&) {
      FRefused.push_back(Control);
    } catch (const std::exception& E) {
      Result = Error(400, "Invalid value for control " + Control->HTMLName() + ": " + E.what());
      return false;
    }
  }
  return true;
}

bool TIWApplication::WasRefused(const TComponent* Control) const {
  return Control && std::find(FRefused.begin(), FRefused.end(), Control) != FRefused.end();
}

namespace {

bool ValidPageId(std::string_view Page) {
  if (Page.empty() || Page.size() > 64) return false;
  for (char C : Page)
    if (!((C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '-' || C == '_'))
      return false;
  return true;
}

bool ParseSeq(std::string_view Text, uint64_t& N) {
  if (Text.empty() || Text.size() > 15 || Text[0] == '0') return false;
  N = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    N = N * 10 + static_cast<uint64_t>(C - '0');
  }
  return true;
}

constexpr size_t PagesKept = 8;

// The answer of a callback that changed nothing.
constexpr std::string_view EmptyResponse = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>\n</response>\n";

}  // namespace

template <class Run>
TRequestResult TIWApplication::Sequenced(const TFormFields& Fields, bool CallBack, Run&& R) {
  const std::string *Page = nullptr, *Seq = nullptr;
  for (const auto& [Key, Value] : Fields) {
    if (Key == formfield::Page && !Page) Page = &Value;
    if (Key == formfield::Seq && !Seq) Seq = &Value;
  }
  if (!Page && !Seq) return R();
  uint64_t N = 0;
  if (!Page || !Seq || !ValidPageId(*Page) || !ParseSeq(*Seq, N)) return Error(400, "Malformed post number");
  auto It = std::find_if(FPages.begin(), FPages.end(), [Page](const TPagePosts& P) { return P.Page == *Page; });
  if (It == FPages.end()) {
    if (FPages.size() == PagesKept) FPages.erase(FPages.begin());
    FPages.push_back({*Page, 0, {}});
  } else {
    std::rotate(It, It + 1, FPages.end());
  }
  TPagePosts& Posts = FPages.back();
  if (N == Posts.Last) return Posts.Answer;
  if (N < Posts.Last) {
    // Sent again after a later one ran: its answer is long applied.
    TRequestResult Stale;
    if (CallBack) {
      Stale.Body = EmptyResponse;
      Stale.ContentType = "text/xml; charset=utf-8";
    }
    return Stale;
  }
  // Taken before it runs: a post that fails by an exception has run as
  // far as it got, and its resending gets the failure. The kept answer's
  // strings are assigned, not made: they reuse the last one's storage.
  Posts.Last = N;
  Posts.Answer.Status = 500;
  Posts.Answer.Message.assign("internal error");
  Posts.Answer.ContentType.assign("text/plain; charset=utf-8");
  Posts.Answer.Body.clear();
  TRequestResult Result = R();
  // The request does not touch the list, so Posts still stands.
  Posts.Answer = Result;
  return Result;
}

TRequestResult TIWApplication::ExecuteSubmit(const TFormFields& Fields) {
  return Sequenced(Fields, false, [&] { return RunSubmit(Fields); });
}

TRequestResult TIWApplication::ExecuteCallBack(const TFormFields& Fields) {
  return Sequenced(Fields, true, [&] { return RunCallBack(Fields); });
}

TRequestResult TIWApplication::RunSubmit(const TFormFields& Fields) {
  TBinding Bind(this);
  if (!ActiveForm()) return Error(500, "The application has no form to show");
  TRequestResult Result;
  const std::string_view Sender = FieldOr(Fields, formfield::Action);
  TIWCustomControl* Control = Sender.empty() ? nullptr : FindControl(Sender);
  const bool SenderDisabled = Control && !Control->Enabled();
  if (!ApplyValues(Fields, FieldOr(Fields, formfield::Changed), {}, Result)) return Result;
  if (Sender.empty() || SenderDisabled || WasRefused(Control)) return Result;
  // The sender may have gone while the values were applied.
  Control = FindControl(Sender);
  if (!Control) return Error(404, "Unknown control " + std::string(Sender));
  const std::string Name = Control->Name();
  const auto Start = TDevClock::now();
  auto Ran = [&](const char* How) {
    if (FDevMode) DevLog("event " + EventDescription("Submit", Name, {}) + How + ", " + ElapsedMs(Start));
  };
  try {
    Control->Submit(std::string(FieldOr(Fields, formfield::ActionParam)));
  } catch (const EConvertError& E) {
    Ran(" refused its value");
    return Error(400, "Invalid value for control " + Control->HTMLName() + ": " + E.what());
  } catch (...) {
    Ran(" failed");
    const TFailure F = CurrentFailure();
    LogHandlerFailure(Name, "submit", "submit", F.Message.empty() ? F.Type : F.Message, Fields);
    if (FDevMode) return DevFailureAnswer(F, EventDescription("Submit", Name, {}), true);
    return SubmitFailureAnswer();
  }
  Ran("");
  return Result;
}

TRequestResult TIWApplication::RunCallBack(const TFormFields& Fields) {
  TBinding Bind(this);
  if (!ActiveForm()) return Error(500, "The application has no form to show");
  const std::string_view Name = FieldOr(Fields, formfield::CallBack);
  const TCallBackEntry* Entry = FindCallBack(Name);
  if (!Entry) return Error(404, "Unknown callback " + std::string(Name));

  FCallBackResponse.Clear();
  FInvalidated.clear();
  TRequestResult Result;
  // The event is the owner's; a callback without a control for owner
  // belongs to the control that the page names as its sender.
  const std::string_view Sender = FieldOr(Fields, formfield::Sender);
  const TComponent* EventOwner = dynamic_cast<const TIWBaseControl*>(Entry->Owner)
                                     ? Entry->Owner
                                     : (Sender.empty() ? nullptr : FindControl(Sender));
  const bool EventDisabled = IsDisabled(EventOwner);
  if (!ApplyValues(Fields, FieldOr(Fields, formfield::Changed), Sender, Result)) return Result;
  if (EventDisabled || WasRefused(EventOwner)) {
    Result.Body = EmptyResponse;
    Result.ContentType = "text/xml; charset=utf-8";
    return Result;
  }
  // A value may have replaced or removed the callback.
  Entry = FindCallBack(Name);
  if (!Entry) return Error(404, "Unknown callback " + std::string(Name));

  TStringList EventParams;
  EventParams.Reserve(Fields.size());
  for (const auto& [Key, Value] : Fields) {
    if (Key == formfield::Token) continue;
    std::string Line;
    Line.reserve(Key.size() + 1 + Value.size());
    Line.append(Key).append(1, '=').append(Value);
    EventParams.Add(std::move(Line));
  }

  // Copied: the callback may register callbacks again and so move the entry.
  const TCallBack Method = Entry->Method;
  // Taken now: the handler may destroy its owner before it throws.
  const TComponent* Where = Entry->Owner ? Entry->Owner : (Sender.empty() ? nullptr : FindControl(Sender));
  const std::string Control = Where ? Where->Name() : std::string();
  FTracking = true;
  struct TStop {
    bool& Flag;
    ~TStop() { Flag = false; }
  } Stop{FTracking};
  const std::string_view PageEvent = FieldOr(Fields, formfield::Event);
  const auto Start = TDevClock::now();
  auto Ran = [&](const char* How) {
    if (FDevMode)
      DevLog("event " + EventDescription(EventOfCallBack(Name), Control, PageEvent) + How + ", " + ElapsedMs(Start));
  };
  // Only this request fails: what the handler queued before it threw is
  // dropped, and the session goes on.
  try {
    if (Method) Method(EventParams);
  } catch (...) {
    Ran(" failed");
    const TFailure F = CurrentFailure();
    LogHandlerFailure(Control, "callback " + std::string(Name), PageEvent, F.Message.empty() ? F.Type : F.Message,
                      Fields);
    FCallBackResponse.Clear();
    FInvalidated.clear();
    if (FDevMode) return DevFailureAnswer(F, EventDescription(EventOfCallBack(Name), Control, PageEvent), false);
    return Error(500, "internal error");
  }
  Ran("");
  FTracking = false;

  TIWPageContext40 Page;
  TIWCompContext Context(this, Page);
  std::string& Xml = Result.Body;
  Xml.reserve(512);
  Xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>\n";
  // A control may invalidate others while it renders; those wait for the next request.
  std::vector<TIWBaseControl*> Changed = std::move(FInvalidated);
  FInvalidated.clear();
  for (TIWBaseControl* C : Changed) {
    TIWCustomControl* Control = C->AsCustomControl();
    if (!Control || !IsOnForm(Control, FActiveForm)) continue;
    std::unique_ptr<TIWXMLTag> Tag = Control->RenderAsync(Context);
    if (Tag) {
      Tag->Render(Xml);
      Xml += '\n';
    }
  }
  // The list's storage serves the next request, unless rendering noted controls for it.
  if (FInvalidated.empty()) {
    Changed.clear();
    FInvalidated.swap(Changed);
  }
  for (const std::string& Script : FCallBackResponse.Scripts()) {
    Xml += "<script>";
    AppendCDATA(Xml, ScriptText(Script));
    Xml += "</script>\n";
  }
  Xml += "</response>\n";
  FCallBackResponse.Clear();
  Result.ContentType = "text/xml; charset=utf-8";
  return Result;
}

TIWApplication::TFormFactory FormFileFactory(const std::string& FileName, TIWApplication::TFormFactory MakeForm) {
  // A program may read several: a reason names its file.
  const auto Named = [&FileName](const EReadError& E) { return EReadError(FileName + ": " + E.what()); };
  const std::string Text = ReadFileText(FileName);
  const TFormFile File = [&] {
    try {
      return TFormFile(Text);
    } catch (const EReadError& E) {
      throw Named(E);
    }
  }();
  TIWApplication::TFormFactory Factory = [File, MakeForm = std::move(MakeForm)](TIWApplication& App) {
    TIWAppForm* Form = MakeForm(App);
    ReadComponentsFromJSON(*Form, File);
    return Form;
  };
  TIWApplication Probe("probe", "probe");
  Probe.SetFormFactory(Factory);
  try {
    Probe.ActiveForm();
  } catch (const EReadError& E) {
    throw Named(E);
  }
  std::string Head, Body;
  try {
    Probe.RenderPage(Head, Body);
  } catch (const std::exception& E) {
    throw Exception("the page of " + FileName + " cannot be rendered: " + E.what());
  }
  return Factory;
}

// ---------------------------------------------------------------------------
// Resources and internal files

namespace {

struct TResource {
  std::string_view Data;
  std::string ContentType;
};

std::map<std::string, TResource, std::less<>>& Resources() {
  static std::map<std::string, TResource, std::less<>> R;
  return R;
}

struct TInternalFiles {
  std::shared_mutex Lock;
  std::deque<TIWServerInternalFiles::TFile> Files;  // stable addresses: Find hands them out
};

TInternalFiles& InternalFiles() {
  static TInternalFiles F;
  return F;
}

std::mutex& ResourceLock() {
  static std::mutex M;
  return M;
}

std::string ETagOf(std::string_view Data) {
  uint64_t Hash = 1469598103934665603ull;
  for (unsigned char C : Data) Hash = (Hash ^ C) * 1099511628211ull;
  char Buffer[24];
  std::snprintf(Buffer, sizeof Buffer, "%016llx", static_cast<unsigned long long>(Hash));
  return Buffer;
}

// Resources and the files that name them register during static
// initialisation in any order; a file takes its bytes once both are known.
void Resolve(TIWServerInternalFiles::TFile& File) {
  if (!File.Data.empty()) return;
  if (const std::string_view* Data = FindResource(File.ResourceName)) {
    File.Data = *Data;
    std::lock_guard<std::mutex> Guard(ResourceLock());
    File.ContentType = Resources().find(File.ResourceName)->second.ContentType;
    File.ETag = ETagOf(File.Data);
  }
}

struct TFrameworkFiles {
  TFrameworkFiles() {
    TIWServerInternalFiles::Add("IW_JS_TAPKIT", std::string(TIWApplication::ClientScriptURL));
    TIWServerInternalFiles::Add("IW_FAVICON", std::string(TIWApplication::IconURL));
  }
} gFrameworkFiles;

}  // namespace

void RegisterResource(std::string ResourceName, std::string_view Data, std::string ContentType) {
  std::lock_guard<std::mutex> Guard(ResourceLock());
  Resources()[std::move(ResourceName)] = TResource{Data, std::move(ContentType)};
}

const std::string_view* FindResource(std::string_view ResourceName) {
  std::lock_guard<std::mutex> Guard(ResourceLock());
  auto It = Resources().find(ResourceName);
  return It == Resources().end() ? nullptr : &It->second.Data;
}

void TIWServerInternalFiles::Add(const std::string& ResourceName, const std::string& URL) {
  TInternalFiles& F = InternalFiles();
  std::unique_lock<std::shared_mutex> Guard(F.Lock);
  for (TFile& File : F.Files)
    if (File.URL == URL) {
      File.ResourceName = ResourceName;
      File.Data = {};
      Resolve(File);
      return;
    }
  F.Files.push_back(TFile{ResourceName, URL, {}, {}, {}});
  Resolve(F.Files.back());
}

std::string TIWServerInternalFiles::VersionedURL(std::string_view URL) {
  const TFile* File = Find(URL);
  std::string Out(URL);
  if (File && !File->ETag.empty()) Out.append("?v=").append(File->ETag);
  return Out;
}

const TIWServerInternalFiles::TFile* TIWServerInternalFiles::Find(std::string_view URL) {
  TInternalFiles& F = InternalFiles();
  {
    std::shared_lock<std::shared_mutex> Guard(F.Lock);
    for (const TFile& File : F.Files)
      if (File.URL == URL && !File.Data.empty()) return &File;
  }
  std::unique_lock<std::shared_mutex> Guard(F.Lock);
  for (TFile& File : F.Files)
    if (File.URL == URL) {
      Resolve(File);
      return File.Data.empty() ? nullptr : &File;
    }
  return nullptr;
}

}  // namespace tapkit
