// The server that the load scripts drive: one push button whose
// asynchronous handler changes its own caption and a label's.
#include <iostream>

#include "tapkit.h"

using namespace tapkit;

namespace {

class BenchForm : public TIWAppForm {
 public:
  explicit BenchForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    auto* Button = new TPEXIPhoneButton(this);
    Button->SetName("Button1");
    Button->SetBounds(10, 10, 100, 30);
    Button->SetParent(this);
    auto* Label = new TIWLabel(this);
    Label->SetName("Label1");
    Label->SetBounds(10, 60, 200, 20);
    Label->SetCaption("0");
    Label->SetParent(this);
    Button->OnAsyncButtonClick = [Button, Label, Taps = 0](TObject*, TStringList&) mutable {
      Button->SetCaption(Button->Caption() == "Tapped" ? "Button" : "Tapped");
      Label->SetCaption(std::to_string(++Taps));
    };
  }
};

}  // namespace

int main(int argc, char** argv) {
  try {
    TIWServer Server(argc, argv);
    Server.SetMainForm<BenchForm>();
    return Server.Run();
  } catch (const std::exception& E) {
    std::cerr << "tapkit-bench-server: " << E.what() << "\n";
    return 2;
  }
}
