// Forms of the trackbar's browser tests. Every event writes the server's
// ThumbPosition of each trackbar into the label LOG, so that a test reads
// after a drag what the server took over. The page is taller than the
// screen, so that a drag that scrolled it would show.
#include <string>
#include <vector>

#include "TestForms.h"
#include "tapkit.h"

using namespace tapkit;

namespace {

class TTrackbarForm : public TIWAppForm {
 public:
  explicit TTrackbarForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("trackbars");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    // Calls back at the start, on every move and at the end of a drag; the
    // developer's lines record the order in the page.
    FAsync = AddTrackbar("AsyncTrack", 40, 60, 200);
    FAsync->SetShowValue(true);
    FAsync->SetValueFormat("%d of 100");
    FAsync->SetThumbPosition(50);
    FAsync->ScriptEvents().StartDrag().Add("(window.order = window.order || []).push('start ' + position);");
    FAsync->ScriptEvents().Drag().Add("window.order.push('drag ' + position);");
    FAsync->ScriptEvents().EndDrag().Add("window.order.push('end ' + position);");
    FAsync->OnAsyncStartDrag = [this](TObject*, TStringList&) { Log("start"); };
    FAsync->OnAsyncDrag = [this](TObject*, TStringList&) { Log("drag"); };
    FAsync->OnAsyncEndDrag = [this](TObject*, TStringList&) {
      Log("end");
      FLabel->SetCaption("value " + IntToStr(FAsync->ThumbPosition()));
    };

    // Submits at the end of a drag, with the label below, on the right.
    FSubmit = AddTrackbar("SubmitTrack", 40, 160, 300);
    FSubmit->SetMaximumValue(50);
    FSubmit->SetShowValue(true);
    FSubmit->SetValuePosition(vpBottomRight);
    FSubmit->OnEndDrag = [this](TObject*) { Log("submit"); };

    // No scale: a track of no length and a maximum of 0.
    FShort = AddTrackbar("ShortTrack", 40, 320, 20);
    FShort->SetThumbPosition(5);
    FZero = AddTrackbar("ZeroTrack", 40, 370, 200);
    FZero->SetMaximumValue(0);
    FZero->OnAsyncEndDrag = [this](TObject*, TStringList&) { Log("zero"); };

    // No events: its offset travels with the next request of the page. The
    // last one rendered, so the mouse drags it too.
    FPlain = AddTrackbar("PlainTrack", 40, 260, 200);

    // Moves the first trackbar from the server.
    auto* Set = new TPEXIPhoneButton(this);
    Set->SetName("SetButton");
    Set->SetCaption("80");
    Set->SetBounds(280, 40, 60, 30);
    Set->SetParent(this);
    Set->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      FAsync->SetThumbPosition(80);
      Log("set");
    };

    FLabel = new TIWLabel(this);
    FLabel->SetName("VALUE");
    FLabel->SetBounds(10, 420, 370, 20);
    FLabel->SetParent(this);

    FLog = testforms::TLog(testforms::AddLogLabel(this, 450, 400));

    auto* Tail = new TIWLabel(this);
    Tail->SetName("TAIL");
    Tail->SetCaption("end of page");
    Tail->SetBounds(10, 2400, 370, 20);
    Tail->SetParent(this);
  }

 private:
  TPEXIPhoneTrackbar* AddTrackbar(const std::string& Name, int Left, int Top, int Width) {
    auto* T = new TPEXIPhoneTrackbar(this);
    T->SetName(Name);
    T->SetBounds(Left, Top, Width, 22);
    T->SetParent(this);
    FTracks.push_back(T);
    return T;
  }

  // "event: ASYNCTRACK=50 SUBMITTRACK=0 ..." with every trackbar's position.
  void Log(const std::string& Event) {
    std::string Entry = Event + ":";
    for (TPEXIPhoneTrackbar* T : FTracks) Entry += " " + T->HTMLName() + "=" + IntToStr(T->ThumbPosition());
    FLog.Add(Entry);
  }

  std::vector<TPEXIPhoneTrackbar*> FTracks;
  TPEXIPhoneTrackbar* FAsync;
  TPEXIPhoneTrackbar* FSubmit;
  TPEXIPhoneTrackbar* FPlain;
  TPEXIPhoneTrackbar* FShort;
  TPEXIPhoneTrackbar* FZero;
  TIWLabel* FLabel;
  testforms::TLog FLog;
};

// A trackbar in a scroll region whose content is taller than its frame.
class TScrolledTrackbarForm : public TIWAppForm {
 public:
  explicit TScrolledTrackbarForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");
    auto* Region = new TPEXIPhoneScrollRegion(this);
    Region->SetName("Scroll");
    Region->SetBounds(0, 0, 390, 600);
    Region->SetParent(this);
    auto* T = new TPEXIPhoneTrackbar(this);
    T->SetName("ScrolledTrack");
    T->SetBounds(40, 100, 300, 22);
    T->SetParent(Region);
    TIWLabel* Log = testforms::AddLogLabel(this, 200, 40);
    Log->SetParent(Region);
    FLog = testforms::TLog(Log);
    T->OnAsyncEndDrag = [this, T](TObject*, TStringList&) { FLog.Add("end " + IntToStr(T->ThumbPosition())); };
    auto* Tail = new TIWLabel(this);
    Tail->SetName("TAIL");
    Tail->SetCaption("end of content");
    Tail->SetBounds(10, 1500, 370, 20);
    Tail->SetParent(Region);
  }

 private:
  testforms::TLog FLog;
};

const testforms::TTestForm TrackbarForm = testforms::Register<TTrackbarForm>("trackbar");
const testforms::TTestForm ScrolledTrackbarForm = testforms::Register<TScrolledTrackbarForm>("trackbar-scroll");

}  // namespace
