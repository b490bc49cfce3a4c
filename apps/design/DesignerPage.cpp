#include "DesignerPage.h"

#include <algorithm>
#include <memory>

#include "DesignSession.h"
#include "base/ZUdErozoRender.h"

namespace tapkit::design {

namespace {

std::string& DesignFile() {
  static std::string File = "form.json";
  return File;
}

std::chrono::milliseconds& SessionTimeout() {
  static std::chrono::milliseconds Timeout = TIWServerSettings().SessionTimeout;
  return Timeout;
}

// The designer's client: draws the state the server sends, turns clicks
// and drags into commands.
struct TScriptFile {
  TScriptFile() { TIWServerInternalFiles::Add("TAPKIT_DESIGNER_JS", "/design/designer.js"); }
} gScriptFile;

class TDesignerView : public TIWCustomControl {
 public:
  explicit TDesignerView(TComponent* AOwner)
      : TIWCustomControl(AOwner), FSession(std::make_unique<TDesignSession>(DesignFile())) {}

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override {
    const std::string& H = HTMLName();
    RequireScriptFile(AContext, "/design/designer.js");
    RegisterControlCallBack(AContext, *this, "Command", [this](TStringList&) { RunCommand(); });
    auto Tag = TIWHTMLTag::CreateTag("DIV");
    AddHiddenField(*Tag, H);
    std::string Init = "tkDesigner.start(\"";
    AppendJSStringEscape(Init, H);
    Init += "\", JSON.parse(\"";
    AppendJSStringEscape(Init, TDesignSession::Palette().dump());
    Init += "\"), JSON.parse(\"";
    AppendJSStringEscape(Init, FSession->State().dump());
    // A third of the timeout leaves room for a late or lost call.
    const long long KeepAlive = std::max<long long>(SessionTimeout().count() / 3, 200);
    Init += "\"), {keepAlive: " + std::to_string(KeepAlive) + "});";
    AContext.AddToInitProc(Init);
    return Tag;
  }

  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override {
    return RenderUpdateTag(AContext, *this, "TDesignerView", [this](std::string& Out) {
      Out += "tkDesigner.update(JSON.parse(\"";
      AppendJSStringEscape(Out, FState.dump());
      Out += "\"));";
    });
  }

  // The command the page posts in this control's field.
  void SetValue(const std::string& AValue) override { FCommand = AValue; }

 private:
  void RunCommand() {
    nlohmann::json Command = nlohmann::json::parse(FCommand, nullptr, false);
    FCommand.clear();
    // The page's keep-alive call: the request itself keeps the session.
    if (Command.is_object() && Command.contains("op") && Command["op"] == "alive") return;
    {
      // The designed form's controls are no controls of this page: their
      // changes must not reach the page's update list.
      TIWApplication::TBinding Outside(nullptr);
      FState = Command.is_object() ? FSession->Execute(Command)
                                   : FSession->Execute(nlohmann::json{{"op", "bad"}});
    }
    Invalidate();
  }

  std::unique_ptr<TDesignSession> FSession;
  std::string FCommand;
  nlohmann::json FState;
};

}  // namespace

void SetDesignFile(std::string FileName) { DesignFile() = std::move(FileName); }

void SetSessionTimeout(std::chrono::milliseconds Timeout) { SessionTimeout() = Timeout; }

TDesignerForm::TDesignerForm(TComponent* AOwner) : TIWAppForm(AOwner) {
  SetTitle("tapkit designer");
  auto* View = new TDesignerView(this);
  View->SetName("Designer");
  View->SetAlign(alClient);
  View->SetParent(this);
}

}  // namespace tapkit::design
