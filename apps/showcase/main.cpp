// The showcase: a phone-sized page of tapkit controls with an event log.
#include <iostream>

#include "tapkit.h"

using namespace tapkit;

namespace {

class ShowcaseForm : public TIWAppForm {
 public:
  explicit ShowcaseForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("tapkit showcase");
    ExtraHeader().Add(
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, user-scalable=no\"/>");
    SetBGColor(0xE7E2DB);

    auto* Title = new TIWLabel(this);
    Title->SetName("Title");
    Title->SetCaption("tapkit showcase");
    Title->SetBounds(10, 10, 300, 24);
    Title->Font().SetSize(18);
    Title->Font().SetStyle(fsBold);
    Title->SetParent(this);

    FLog = new TIWLabel(this);
    FLog->SetName("Log");
    FLog->SetRawText(true);
    FLog->SetBounds(10, 40, 300, 200);
    FLog->SetParent(this);
  }

 private:
  TIWLabel* FLog;
};

}  // namespace

int main(int argc, char** argv) {
  try {
    TIWServer Server(argc, argv);
    Server.SetMainForm<ShowcaseForm>();
    return Server.Run();
  } catch (const std::exception& E) {
    std::cerr << "tapkit-showcase: " << E.what() << "\n";
    return 2;
  }
}
