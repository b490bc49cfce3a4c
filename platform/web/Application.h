// The application object of a session, the render contexts, the callback
// response and the request cycle (page, full submit, asynchronous callback).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../rtl/Classes.h"
#include "Controls.h"

namespace tapkit {

// The browser of the current request.
class TBrowser {
 public:
  const std::string& UserAgent() const { return FUserAgent ? *FUserAgent : SharedDefault<std::string>(); }
  void SetUserAgent(std::string_view Value);

 private:
  // Sessions come from a few kinds of browser: sessions of one kind share
  // the text.
  std::shared_ptr<const std::string> FUserAgent;
};

// What a rendering of the page collects besides the markup.
class TIWPageContext {
 public:
  virtual ~TIWPageContext() = default;
};

// The HTML 4.0 page: script files (once each, in the order asked) and init code.
class TIWPageContext40 : public TIWPageContext {
 public:
  void AddScriptFile(std::string_view URL);
  void AddToInitProc(std::string_view Text);
  const std::vector<std::string>& ScriptFiles() const { return FScriptFiles; }
  // Each text added, in order: the page runs each under a guard of its own.
  const std::vector<std::string>& InitProcs() const { return FInitProcs; }
  // Every control rendered into the page, in page order (for the IWCL objects).
  void AddRenderedControl(const TIWBaseControl* Control) { FRendered.push_back(Control); }
  const std::vector<const TIWBaseControl*>& RenderedControls() const { return FRendered; }
  void Clear();

 private:
  std::vector<std::string> FScriptFiles;
  std::vector<std::string> FInitProcs;
  std::vector<const TIWBaseControl*> FRendered;
};

class TIWBaseComponentContext {
 public:
  explicit TIWBaseComponentContext(TIWApplication* Application) : FApplication(Application) {}
  TIWApplication* GetWebApplication() const { return FApplication; }

 private:
  TIWApplication* FApplication;
};

// The context of one control's rendering.
class TIWCompContext : public TIWBaseComponentContext {
 public:
  TIWCompContext(TIWApplication* Application, TIWPageContext& PageContext)
      : TIWBaseComponentContext(Application), FPageContext(PageContext) {}
  TIWPageContext& PageContext() const { return FPageContext; }
  // Forwarded to the HTML 4.0 page context; other contexts ignore them.
  void AddScriptFile(std::string_view URL);
  void AddToInitProc(std::string_view Text);

 private:
  TIWPageContext& FPageContext;
};

// The answer to an asynchronous request: scripts run in the page in order.
class TIWCallBackResponse {
 public:
  void AddJavaScriptToExecute(std::string_view Script);
  // A script built for the response is taken over, not copied.
  void AddJavaScriptToExecute(std::string&& Script) { FScripts.push_back(std::move(Script)); }
  void AddJavaScriptToExecute(const char* Script) { AddJavaScriptToExecute(std::string_view(Script)); }
  const std::vector<std::string>& Scripts() const { return FScripts; }
  void Clear() { FScripts.clear(); }

 private:
  std::vector<std::string> FScripts;
};

// Form fields of a request, decoded, in the order posted.
using TFormFields = std::vector<std::pair<std::string, std::string>>;

// The outcome of a request the server passes on.
struct TRequestResult {
  int Status = 200;             // 200, or a 4xx with Message
  std::string Message;          // plain text for an error answer
  std::string ContentType;      // of Body
  std::string Body;
};

// A small page of the framework's own (too many sessions, a session that
// ended, a failed submit), which a phone shows at its width: ExtraHead
// goes before the title, Body is the whole body element.
std::string PlainPage(std::string_view Title, std::string_view Body, std::string_view ExtraHead = {});

// The names of the page's hidden fields that carry the request's own data.
namespace formfield {
inline constexpr std::string_view Token = "IW_Token";
inline constexpr std::string_view Action = "IW_Action";             // sender of a full submit
inline constexpr std::string_view ActionParam = "IW_ActionParam";   // its value
inline constexpr std::string_view Changed = "IW_Changed";           // changed controls, comma separated
inline constexpr std::string_view CallBack = "IW_CallBack";         // callback name
inline constexpr std::string_view Event = "IW_Event";               // client event name
inline constexpr std::string_view Sender = "IW_Sender";             // sender of an async event
inline constexpr std::string_view Page = "IW_Page";                 // the page's own id
inline constexpr std::string_view Seq = "IW_Seq";                   // the post's number on its page
}  // namespace formfield

// Session flag numbers of GetSessionFlag.
inline constexpr int sfSecure = 8;

// The framework's asynchronous event.
using TIWAsyncEvent = std::function<void(TObject* Sender, TStringList& EventParams)>;

// The application object of one session: its forms, its callbacks, and the
// request cycle. One request of a session runs at a time (the server sees to it).
class TIWApplication : public TComponent {
 public:
  using TCallBack = std::function<void(TStringList& EventParams)>;
  using TFormFactory = std::function<TIWAppForm*(TIWApplication& Application)>;

  TIWApplication(std::string SessionID, std::string Token);
  ~TIWApplication() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  const std::string& SessionID() const { return FSessionID; }
  const std::string& Token() const { return FToken; }

  // The form that the page shows; created on the first request by the factory.
  void SetFormFactory(TFormFactory Factory) { FFormFactory = std::move(Factory); }
  TIWAppForm* ActiveForm();
  void SetActiveForm(TIWAppForm* Form) { FActiveForm = Form; }

  // A later callback request with this name runs Method; registering again
  // replaces it. Owner, when given, drops its callbacks when it is destroyed,
  // whoever owns it; while Owner is a disabled control, a request for the
  // callback runs nothing.
  void RegisterCallBack(const std::string& Name, TCallBack Method, TComponent* Owner = nullptr);
  // The same under Control's HTMLName + "." + MethodName, owned by Control.
  // Nothing of the name is copied: MethodName must outlive the registration
  // (a literal), and the name is Control's page name as it is when a
  // request asks for it.
  void RegisterCallBack(TIWBaseControl& Control, std::string_view MethodName, TCallBack Method);
  bool HasCallBack(std::string_view Name) const;
  void UnregisterCallBacks(TComponent* Owner);

  bool GetSessionFlag(int Flag) const;
  void SetSecure(bool Value) { FSecure = Value; }
  // Set by the server for the page of a session its request made: the page
  // then tells the server once it has loaded (at LoadedURL), which keeps
  // the new session past its provisional time.
  void SetNewSession(bool Value) { FNewSession = Value; }

  // Development mode (the server's --dev): the request cycle logs each
  // request and each event it runs on stderr, with the time taken and never
  // a posted value, and a handler's exception is answered with its type
  // and message, the control and the event, which the page shows.
  bool DevMode() const { return FDevMode; }
  void SetDevMode(bool Value) { FDevMode = Value; }

  const TBrowser& Browser() const { return FBrowser; }
  TBrowser& Browser() { return FBrowser; }
  const std::string& UserAgent() const { return FBrowser.UserAgent(); }

  TIWCallBackResponse& CallBackResponse() { return FCallBackResponse; }

  // The application bound to the current thread (the one serving a request).
  static TIWApplication* Current();
  // Binds an application to the current thread for a scope (the request
  // cycle does this itself; tests and tools that call controls directly use it).
  class TBinding {
   public:
    explicit TBinding(TIWApplication* Application);
    ~TBinding();
    TBinding(const TBinding&) = delete;
    TBinding& operator=(const TBinding&) = delete;

   private:
    TIWApplication* FPrevious;
  };

  // Control bookkeeping: controls that changed while a handler ran. A noted
  // control that is destroyed is forgotten by itself.
  void NoteInvalidated(TIWBaseControl* Control);
  void Forget(TIWBaseControl* Control);

  // The request cycle. Each binds the application to the thread while it runs.
  // The whole page in two parts that the server sends one after the other.
  void RenderPage(std::string& Head, std::string& Body);
  // A full submit: posted values, then the sender's Submit.
  TRequestResult ExecuteSubmit(const TFormFields& Fields);
  // An asynchronous event: posted values, the callback, then the updates.
  TRequestResult ExecuteCallBack(const TFormFields& Fields);
  // In both, controls that are disabled when the request arrives take no
  // posted value and fire no event: the answer is that of a request that
  // changed nothing, since only a stale or forged request can carry them.
  // A control whose SetValue refuses its value (EIWValueRefused) counts as
  // disabled for the rest of the request. Listed names that are no control
  // of the form are ignored.
  //
  // The page numbers its posts (IW_Seq, from 1) under an id of its own
  // (IW_Page), and sends one again when its answer was lost: a post of the
  // page's last number is answered as it was the first time, and one of an
  // earlier number runs nothing, so that no post is applied twice. The
  // last few pages of the session are remembered. Posts without the two
  // fields run as they come; malformed ones are refused with 400.

  // The URL of the client runtime that every page loads first.
  static constexpr std::string_view ClientScriptURL = "/$/tapkit.js";
  // Where browsers look for a site's icon on their own. The server answers
  // with a default icon; a favicon.ico in the site's static folder, or an
  // internal file added under this URL, takes its place.
  static constexpr std::string_view IconURL = "/favicon.ico";
  // Where the page posts full submits and callbacks.
  static constexpr std::string_view SubmitURL = "/$/submit";
  static constexpr std::string_view CallBackURL = "/$/callback";
  static constexpr std::string_view LoadedURL = "/$/loaded";

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Applies the value posted for each listed control; the first refusal
  // ends the request with 400 naming that control.
  bool ApplyValues(const TFormFields& Fields, std::string_view Changed, std::string_view Extra,
                   TRequestResult& Result);
  bool WasRefused(const TComponent* Control) const;
  TRequestResult RunSubmit(const TFormFields& Fields);
  TRequestResult RunCallBack(const TFormFields& Fields);
  // Run's answer, or the one a resent post had.
  template <class Run>
  TRequestResult Sequenced(const TFormFields& Fields, bool CallBack, Run&& R);
  TIWCustomControl* FindControl(std::string_view HTMLName) const;
  void Drop(TComponent* Component);
  // Whether Component tells this application itself when it goes (a
  // control of one of its forms does), so that no free notification is needed.
  bool TellsOfRemoval(const TComponent* Component) const;
  bool TellsOfRemoval(const TIWBaseControl& Control) const;

  std::string FSessionID;
  std::string FToken;
  TFormFactory FFormFactory;
  TIWAppForm* FActiveForm = nullptr;
  struct TCallBackEntry {
    TCallBack Method;
    TComponent* Owner;
    // Of a control's callback: the name after Owner's HTMLName and ".".
    std::string_view MethodName;
  };
  const TCallBackEntry* FindCallBack(std::string_view Name) const;
  // Controls' callbacks by the hash of their name, compared by the name they
  // have now; other callbacks by the name given.
  std::unordered_multimap<size_t, TCallBackEntry> FControlCallBacks;
  TOnDemand<std::unordered_map<std::string, TCallBackEntry>> FCallBacks;
  bool FSecure = false;
  bool FNewSession = false;
  bool FDevMode = false;
  TBrowser FBrowser;
  TIWCallBackResponse FCallBackResponse;
  bool FTracking = false;
  std::vector<TIWBaseControl*> FInvalidated;
  // Controls whose posted value the current request's ApplyValues refused;
  // only compared, never followed.
  std::vector<const TComponent*> FRefused;
  struct TPagePosts {
    std::string Page;
    uint64_t Last = 0;  // the number of the last post run, and its answer
    TRequestResult Answer;
  };
  std::vector<TPagePosts> FPages;  // the page used last at the end
};

// The forms of a program that serves one form file: each a new form from
// MakeForm with the file read over it. The file is parsed once, here, and
// a first page is made of it, so that a file that cannot be read, or
// shown, raises here (the program stops with the reason) instead of
// failing every visitor's page.
TIWApplication::TFormFactory FormFileFactory(const std::string& FileName, TIWApplication::TFormFactory MakeForm);

// URLs answered with compiled-in resources (client scripts).
class TIWServerInternalFiles {
 public:
  struct TFile {
    std::string ResourceName;
    std::string URL;
    std::string_view Data;
    std::string ContentType;
    std::string ETag;
  };
  // Registers URL for the named resource; adding the same pair again is harmless.
  static void Add(const std::string& ResourceName, const std::string& URL);
  static const TFile* Find(std::string_view URL);
  // The URL that names the file's present text ("?v=" and its hash), which
  // the server lets browsers keep for good; other URLs as they are.
  static std::string VersionedURL(std::string_view URL);
};

// Compiled-in resources by name (data lives for the whole process).
void RegisterResource(std::string ResourceName, std::string_view Data, std::string ContentType);
const std::string_view* FindResource(std::string_view ResourceName);

}  // namespace tapkit
