// The minimal program of the library's documentation.
#include "tapkit.h"
using namespace tapkit;

// Serves a form with one button; the form class is set before the server runs, and a tap changes
// the caption.
class MainForm : public TIWAppForm {
 public:
  explicit MainForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    auto* button = new TPEXIPhoneButton(this);
    button->SetName("Button1");
    button->SetParent(this);
    // Captures the pointer by value because the local variable ends with the constructor.
    button->OnAsyncButtonClick = [button](TObject*, TStringList&) { button->SetCaption("Tapped"); };
  }
};

int main(int argc, char** argv) {
  TIWServer server(argc, argv);
  server.SetMainForm<MainForm>();
  return server.Run();
}
