// Hello world, on a phone: start it with --host 0.0.0.0 and open
// http://THIS-COMPUTER:8080 on a phone on the same network.
#include <string>

#include "tapkit.h"
using namespace tapkit;

class MainForm : public TIWAppForm {
public:
  explicit MainForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("Hello");
    // A phone web application: no zooming, the iPhone's gradient and font.
    auto* style = new TPEXIPhoneStyle(this);
    style->SetParent(this);

    auto* header = new TPEXIPhoneHeader(this);  // aligns itself to the top
    header->SetName("Header");
    header->SetCaption("Hello");
    header->LeftButton().SetVisible(false);
    header->RightButton().SetVisible(false);
    header->SetParent(this);

    auto* greeting = new TIWLabel(this);         // plain text, placed in pixels
    greeting->SetName("Greeting");
    greeting->SetCaption("Nobody has tapped yet.");
    greeting->SetBounds(20, 70, 280, 24);
    greeting->Font().SetSize(17);
    greeting->SetParent(this);

    auto* button = new TPEXIPhoneButton(this);
    button->SetName("TapMe");
    button->SetCaption("Tap me");
    button->SetBounds(20, 110, 280, 40);
    button->SetParent(this);
    // Runs on the server; the page updates the label in place.
    button->OnAsyncButtonClick = [greeting, taps = 0](TObject*, TStringList&) mutable {
      ++taps;
      greeting->SetCaption("Tapped " + std::to_string(taps) + (taps == 1 ? " time." : " times."));
    };
  }
};

int main(int argc, char** argv) {
  TIWServer server(argc, argv);  // --host, --port, --dev, --help
  server.SetMainForm<MainForm>();
  return server.Run();           // until Ctrl-C
}
