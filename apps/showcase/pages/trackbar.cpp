// Trackbars: one reports where it was let go, one on every move; the
// server reads each position back into a label, and moves the first to
// match where the second was let go.
#include "../Showcase.h"

namespace showcase {
namespace {

class TTrackbarPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    Form.AddLabel("TrackbarTitle", "Trackbars", Page, 10, 10, 300, 24, 18, fsBold);

    Form.AddLabel("VolumeLabel", "Volume", Page, 10, 50, 100, 20, 15, fsBold);
    FVolume = AddTrackbar(Form, Page, "VolumeTrackbar", 70);
    FVolume->SetThumbPosition(30);
    FVolume->SetValueFormat("%d%");
    FVolume->SetValuePosition(vpTopRight);
    FVolume->OnAsyncEndDrag = [this, &Form](TObject*, TStringList&) {
      Form.Log("VolumeTrackbar: let go at " + std::to_string(FVolume->ThumbPosition()));
      ReadBack();
    };

    Form.AddLabel("StepsLabel", "Steps (0 to 10)", Page, 10, 140, 200, 20, 15, fsBold);
    FSteps = AddTrackbar(Form, Page, "StepsTrackbar", 170);
    FSteps->SetMaximumValue(10);
    FSteps->SetThumbPosition(5);
    FSteps->SetValueFormat("step %d");
    FSteps->SetValuePosition(vpBottomCenter);
    FSteps->OnAsyncDrag = [this](TObject*, TStringList&) { ReadBack(); };
    // Where the steps are let go, the server moves the volume to match.
    FSteps->OnAsyncEndDrag = [this, &Form](TObject*, TStringList&) {
      FVolume->SetThumbPosition(FSteps->ThumbPosition() * 10);
      Form.Log("StepsTrackbar: let go at " + std::to_string(FSteps->ThumbPosition()) + ", volume follows");
      ReadBack();
    };

    FServer = Form.AddLabel("TrackbarServer", "", Page, 10, 250, 300, 40, 13, 0);
    ReadBack();
  }

 private:
  static TPEXIPhoneTrackbar* AddTrackbar(TShowcaseForm& Form, TIWRegion* Page, const char* Name, int Top) {
    auto* T = new TPEXIPhoneTrackbar(&Form);
    T->SetName(Name);
    T->SetBounds(20, Top, 280, 22);
    T->SetShowValue(true);
    T->SetParent(Page);
    return T;
  }

  // What the server holds, after every request that changes it.
  void ReadBack() {
    FServer->SetCaption("Server: volume " + std::to_string(FVolume->ThumbPosition()) + ", step " +
                        std::to_string(FSteps->ThumbPosition()));
  }

  TPEXIPhoneTrackbar* FVolume = nullptr;
  TPEXIPhoneTrackbar* FSteps = nullptr;
  TIWLabel* FServer = nullptr;
};

const TShowcasePageRegistrar<TTrackbarPage> Registrar(410, "Trackbar", "Trackbars");

}  // namespace
}  // namespace showcase
