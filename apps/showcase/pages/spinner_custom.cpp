// A picker of the developer's own wheels: a fruit and a size, each in its
// own colors, with the server's selection shown after every stop.
#include "../Showcase.h"

namespace showcase {
namespace {

// Shows a picker with two wheels filled from fixed lists and a label that repeats the server's
// selection. Build adds the wheels, then the label, and calls ShowState once for the starting
// values; after that each stop of a wheel logs the new item and calls ShowState again. ShowState
// walks whatever slots the spinner holds, so a further wheel needs no change there.
class TCustomSpinnerPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    FForm = &Form;
    Form.AddLabel("WheelsTitle", "Custom wheels", Page, 10, 6, 300, 24, 18, fsBold);

    FSpinner = new TPEXIPhoneSpinner(&Form);
    FSpinner->SetName("OrderPicker");
    FSpinner->SetBounds(10, 36, 300, 214);
    TIPhoneSpinnerSlot* Fruit = FSpinner->Slots().Add();
    Fruit->SetName("Fruit");
    for (const char* F : {"Apple", "Apricot", "Banana", "Cherry", "Grape", "Lemon", "Mango", "Orange", "Peach",
                          "Pear", "Plum"})
      Fruit->Items().Add(F);
    // Counted from 0, so the wheel starts at Cherry; the items are added first so that this index
    // has an entry to point at.
    Fruit->SetSelectedIndex(3);
    TIPhoneSpinnerSlot* Size = FSpinner->Slots().Add();
    Size->SetName("Size");
    for (const char* S : {"Small", "Medium", "Large"}) Size->Items().Add(S);
    Size->SetAlignment(taRightJustify);
    Size->SetBGColor(0xE6F5FF);
    Size->SetFontColor(0x33337F);
    Size->SetSelectedIndex(1);
    FSpinner->ScriptEvents().Scrolled().Add("window.lastWheelText = itemValue;");
    FSpinner->SetParent(Page);
    FSpinner->OnAsyncScrolled = [this](TObject*, TStringList&, int Slot, int Selected) {
      // Slot numbers the wheels in the order added and Selected the items in that wheel: 1 and 2
      // log "OrderPicker: Size is now Large".
      const TIPhoneSpinnerSlot& W = *FSpinner->Slots().Items(Slot);
      FForm->Log("OrderPicker: " + W.Name() + " is now " + W.Items()[Selected]);
      ShowState();
    };

    FState = Form.AddLabel("WheelsState", "", Page, 10, 258, 300, 30, 13, 0);
    // The caption carries span tags, so it must reach the page unescaped; ShowState therefore
    // encodes the item text itself.
    FState->SetRawText(true);
    ShowState();
  }

 private:
  // The selection as the server holds it.
  void ShowState() {
    std::string Text = "Server:";
    for (int I = 0; I < FSpinner->Slots().Count(); ++I) {
      const TIPhoneSpinnerSlot& W = *FSpinner->Slots().Items(I);
      Text += " " + W.Name() + " <span class=\"state\" id=\"STATE_" + UpperCase(W.Name()) + "\">" +
              HTMLEncode(W.Items()[W.SelectedIndex()]) + "</span>";
    }
    FState->SetCaption(Text);
  }

  TShowcaseForm* FForm = nullptr;
  TPEXIPhoneSpinner* FSpinner = nullptr;
  TIWLabel* FState = nullptr;
};

const TShowcasePageRegistrar<TCustomSpinnerPage> Registrar(510, "Wheels", "Wheels");

}  // namespace
}  // namespace showcase
