// tapkit-test-server: small forms that the framework's browser tests drive.
//   tapkit-test-server --form NAME [--port N] [--host H]
// Each form writes what the server received into the label LOG, so that a
// test reads it from the page after a reload or an asynchronous update.
#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "rtl/SysUtils.h"
#include "web/Application.h"
#include "web/Controls.h"
#include "web/Server.h"
#include "web/Tags.h"
#include "TestForms.h"

using namespace tapkit;

namespace {

using testforms::TLog;

// The script goes into the callback response of the current application. With no current
// application it is dropped silently.
void QueueScript(const std::string& Script) {
  if (TIWApplication* App = TIWApplication::Current()) App->CallBackResponse().AddJavaScriptToExecute(Script);
}

// Gives a complete JavaScript literal, with its double quotes, so callers join it into a script
// without adding their own.
std::string JSString(const std::string& Text) {
  std::string Out = JSStringEscape(Text);
  Out.insert(Out.begin(), '"');
  Out.push_back('"');
  return Out;
}

// The field carries the control's name but a different id: for H = "NUM" the name is NUM and the
// id NUM_INPUT. That leaves the id NUM free for the control's own element.
void AddHiddenField(TIWHTMLTag& Tag, const std::string& H, const std::string& Value) {
  TIWMarkupLanguageTag* Input = Tag.Contents().AddTag("INPUT");
  Input->AddStringParam("TYPE", "hidden");
  Input->AddStringParam("NAME", H);
  Input->AddStringParam("ID", H + "_INPUT");
  Input->AddStringParam("VALUE", Value);
}

// ---------------------------------------------------------------------------
// Script files: each user asks for both files twice, in its own order.

constexpr const char* kFirstScript =
    "(window.tkLoaded = window.tkLoaded || []).push('first:' + typeof processAjaxEvent);\n";
// Both scripts append to window.tkLoaded and create it if need be, so either may come first. A
// file that ran twice would show up twice in the list.
constexpr const char* kSecondScript = "(window.tkLoaded = window.tkLoaded || []).push('second');\n";
// These addresses are used both when rendering and when registering the resources, and the two
// uses must agree.
constexpr const char* kFirstURL = "/$/test/first.js";
constexpr const char* kSecondURL = "/$/test/second.js";

class TScriptUser : public TIWControl {
 public:
  TScriptUser(TComponent* AOwner, bool SecondFirst) : TIWControl(AOwner), FSecondFirst(SecondFirst) {
    SetBounds(10, 10, 150, 40);
  }

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override {
    const char* A = FSecondFirst ? kSecondURL : kFirstURL;
    const char* B = FSecondFirst ? kFirstURL : kSecondURL;
    // Without SecondFirst the requests are first, second, first; with it they are second, first,
    // second. The repeat shows whether a file already asked for is included again.
    AContext.AddScriptFile(A);
    AContext.AddScriptFile(B);
    AContext.AddScriptFile(A);
    // Records the control's name and the files loaded by then, such as
    // "name:first:function,second". The join needs window.tkLoaded, so a script file must have run
    // before this code does.
    AContext.AddToInitProc("(window.tkInit = window.tkInit || []).push(" + JSString(HTMLName()) +
                           " + ':' + window.tkLoaded.join(','));");
    auto Tag = TIWHTMLTag::CreateTag("DIV");
    Tag->AddStringParam("style", "background:#c8d7e8;font:16px sans-serif;");
    Tag->Contents().AddText(HTMLEncode(HTMLName()));
    return Tag;
  }

 private:
  bool FSecondFirst;
};

class TScriptsForm : public TIWAppForm {
 public:
  explicit TScriptsForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("script files");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");
    // The two users ask in opposite orders, so the page has to settle on one order for both.
    auto* One = new TScriptUser(this, false);
    One->SetName("Users1");
    One->SetParent(this);
    auto* Two = new TScriptUser(this, true);
    Two->SetName("Users2");
    Two->SetTop(60);
    Two->SetParent(this);
  }
};

// ---------------------------------------------------------------------------
// Events: full submits, callbacks, the request queue and refused values.

// A hidden value field; with Integer set it refuses texts that are no integer.
class TValueField : public TIWControl {
 public:
  // Keeps a reference to the log, which therefore must exist before the field and stay in place
  // while the field is used.
  TValueField(TComponent* AOwner, TLog& Log, bool Integer) : TIWControl(AOwner), FLog(Log), FInteger(Integer) {
    SetBounds(0, 0, 10, 10);
  }

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext&) override {
    auto Tag = TIWHTMLTag::CreateTag("DIV");
    AddHiddenField(*Tag, HTMLName(), FValue);
    return Tag;
  }
  void SetValue(const std::string& AValue) override {
    TIWControl::SetValue(AValue);
    // Called for its exception alone; the result is dropped. It has to come before the assignment
    // and the log entry: "abc" sent to an integer field leaves the old value, such as "0", and
    // adds no entry.
    if (FInteger) StrToInt(AValue);
    FValue = AValue;
    FLog.Add("SetValue(" + HTMLName() + "=" + AValue + ")");
  }
  void Submit(const std::string& AValue) override {
    TIWControl::Submit(AValue);
    FLog.Add("Submit(" + HTMLName() + "=" + AValue + ")");
  }

 private:
  TLog& FLog;
  bool FInteger;
  std::string FValue = "0";
};

// A tap target that raises callbacks. DoClick changes other controls so that
// their updates travel back; DoEcho only answers with a script naming the
// event (after a failing one for the event "throw", and late for "slow...").
class TTapCounter : public TIWControl {
 public:
  TTapCounter(TComponent* AOwner, TLog& Log) : TIWControl(AOwner), FLog(Log) { SetBounds(10, 10, 120, 44); }

  // DoClick uses both pointers without a null check, so the form must set them before the first
  // tap.
  TIWLabel* Status = nullptr;
  TIWCustomEdit* Edit = nullptr;

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override {
    const std::string& H = HTMLName();
    TIWApplication* App = AContext.GetWebApplication();
    // The name registered here has to match the one in the onclick text below. No markup of this
    // control raises DoEcho, so a page script has to call it by name.
    App->RegisterCallBack(H + ".DoClick", [this](TStringList& P) { DoClick(P); }, this);
    App->RegisterCallBack(H + ".DoEcho", [this](TStringList& P) { DoEcho(P); }, this);
    // Starts the list afresh when the page is initialized; the scripts queued later push to it and
    // need it to exist.
    AContext.AddToInitProc("window.order = [];");
    auto Tag = TIWHTMLTag::CreateTag("DIV");
    Tag->AddStringParam("style", "background:#3478f6;color:#fff;font:16px sans-serif;text-align:center;line-height:44px;");
    Tag->AddStringParam("onclick", "processAjaxEvent('onClick', " + HTMLControlImplementation().GetIWCLName() + ",'" +
                                       H + ".DoClick',true, null, true);");
    Tag->Contents().AddText("Tap");
    AddHiddenField(*Tag, H, "tap-" + std::to_string(FCount));
    return Tag;
  }
  // Adds an entry for the rendering itself, so window.order shows where this control's update
  // falls among the scripts that DoClick queues.
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override {
    auto Tag = TIWControl::RenderAsync(AContext);
    QueueScript("window.order.push('render:" + HTMLName() + "');");
    return Tag;
  }
  void SetValue(const std::string& AValue) override {
    TIWControl::SetValue(AValue);
    FLog.Add("SetValue(" + HTMLName() + "=" + AValue + ")");
  }

 private:
  void DoClick(TStringList& P) {
    ++FCount;
    // The edit's text is logged as the server holds it now, which tells whether the value sent
    // with the tap was applied before the callback ran.
    FLog.Add("DoClick(" + P.Values("IW_Event") + " from " + P.Values("IW_Sender") + ", EDIT1=" + Edit->Text() + ")");
    QueueScript("window.order.push('first');");
    // Reads the label when the script runs in the browser. After the first tap "second:clicked 1"
    // means that the updates were applied before the scripts, "second:idle" the opposite. The
    // CDATA wrapper tests that such a script is still run.
    QueueScript("<![CDATA[window.order.push('second:' + document.getElementById('STATUS').textContent);]]>");
    // A function declared by a queued script can be called later only if the script ran in the
    // global scope.
    QueueScript("function tkQueued() { return 'global'; }");
    Status->SetCaption("clicked " + std::to_string(FCount));
    SetHint("tapped " + std::to_string(FCount));
    // Moves the target itself, from 10 to 15 on the first tap, so the sender is among the controls
    // to update.
    SetLeft(Left() + 5);
    Edit->SetEnabled(false);
  }
  void DoEcho(TStringList& P) {
    const std::string Event = P.Values("IW_Event");
    // A slow answer gives a test time to act while a request is in flight.
    if (Event.starts_with("slow")) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Logged after the wait, so the entries follow the order in which echoes are answered.
    FLog.Add("DoEcho(" + Event + ")");
    // Queued ahead of the "applied" script, which leaves its mark only if one failing script does
    // not stop the next.
    if (Event == "throw") QueueScript("throw new Error('update failed on purpose');");
    // The event name comes from the request, so it is quoted as a literal; a quote in it would
    // otherwise end the string early.
    QueueScript("window.order.push(" + JSString("applied " + Event) + ");");
  }

  TLog& FLog;
  int FCount = 0;
};

// A field named after the control inside an element whose id is that name.
class TNameAndId : public TIWControl {
 public:
  explicit TNameAndId(TComponent* AOwner) : TIWControl(AOwner) { SetBounds(10, 300, 200, 30); }

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext&) override {
    auto Tag = TIWHTMLTag::CreateTag("DIV");
    // The span comes before the input and has the same name, so a lookup that takes the first
    // element of that name finds the span, which has no value.
    Tag->Contents().AddText("<span name=\"" + HTMLName() + "\">not a field</span>");
    AddHiddenField(*Tag, HTMLName(), "by-name");
    return Tag;
  }
};

class TEventsForm : public TIWAppForm {
 public:
  explicit TEventsForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("events");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    auto* LogLabel = new TIWLabel(this);
    LogLabel->SetName("LOG");
    LogLabel->SetBounds(10, 350, 370, 300);
    LogLabel->SetParent(this);
    // Created before the controls that take a reference to it. Held by pointer, the log keeps its
    // address for as long as they use it.
    FLog = std::make_unique<TLog>(LogLabel);

    auto* Status = new TIWLabel(this);
    Status->SetName("STATUS");
    Status->SetCaption("idle");
    Status->SetBounds(10, 10, 200, 24);
    Status->SetParent(this);

    // The tap target and the edit sit in a region: values and callbacks
    // reach controls inside containers too.
    auto* Box = new TIWRegion(this);
    Box->SetName("BOX");
    Box->SetBounds(10, 50, 370, 120);
    Box->SetParent(this);

    auto* Edit = new TIWCustomEdit(this);
    Edit->SetName("EDIT1");
    Edit->SetBounds(10, 10, 200, 30);
    Edit->SetParent(Box);

    auto* Tap = new TTapCounter(this, *FLog);
    Tap->SetName("TAP");
    Tap->SetTop(60);
    Tap->Status = Status;
    Tap->Edit = Edit;
    Tap->SetParent(Box);

    auto* Hidden = new TValueField(this, *FLog, false);
    Hidden->SetName("HIDDEN");
    Hidden->SetParent(this);
    auto* Num = new TValueField(this, *FLog, true);
    Num->SetName("NUM");
    Num->SetParent(this);

    auto* Pair = new TNameAndId(this);
    Pair->SetName("PAIR");
    Pair->SetParent(this);
  }

 private:
  std::unique_ptr<TLog> FLog;
};

const testforms::TTestForm ScriptsForm = testforms::Register<TScriptsForm>("scripts");
const testforms::TTestForm EventsForm = testforms::Register<TEventsForm>("events");

struct TTestResources {
  TTestResources() {
    RegisterResource("TEST_JS_FIRST", kFirstScript, "application/javascript; charset=utf-8");
    RegisterResource("TEST_JS_SECOND", kSecondScript, "application/javascript; charset=utf-8");
    TIWServerInternalFiles::Add("TEST_JS_FIRST", kFirstURL);
    TIWServerInternalFiles::Add("TEST_JS_SECOND", kSecondURL);
  }
};

}  // namespace

// The map is built on the first call, so forms can register during static initialization whichever
// source file is initialized first.
std::map<std::string, tapkit::TIWApplication::TFormFactory>& tapkit::testforms::Registry() {
  static std::map<std::string, TIWApplication::TFormFactory> Forms;
  return Forms;
}

int main(int argc, char** argv) {
  try {
    // --form is ours; the server gets every other option.
    std::string FormName = "events";
    std::vector<char*> Args{argv[0]};
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--form") == 0) {
        if (i + 1 >= argc) throw Exception("--form needs a form name");
        // Steps over the name as well, so neither word reaches the server. If --form is repeated,
        // the last one wins.
        FormName = argv[++i];
      } else {
        Args.push_back(argv[i]);
      }
    }
    // Looked up before the server is constructed, so an unknown name ends the program with code 2.
    auto It = testforms::Registry().find(FormName);
    if (It == testforms::Registry().end()) throw Exception("unknown form '" + FormName + "'");
    // Registers the script files before the server runs; being static, the object is constructed
    // once and outlives the server.
    static TTestResources Resources;
    // Ends the array with a null as argv does, and the count leaves it out: "--form list --port
    // 8080" gives the program name, "--port", "8080" and the null, hence a count of 3.
    Args.push_back(nullptr);
    TIWServer Server(static_cast<int>(Args.size()) - 1, Args.data());
    Server.SetFormFactory(It->second);
    return Server.Run();
  } catch (const std::exception& E) {
    std::cerr << "tapkit-test-server: " << E.what() << "\n";
    return 2;
  }
}
