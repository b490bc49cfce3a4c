// A settings screen: rounded groups under section headers, rows with icons,
// values, notes and chevrons. Tapping a switch-like row turns its value over
// on the server, which rewrites that row in place.
#include "../Showcase.h"

namespace showcase {
namespace {

// A rounded square of one color, as the settings icons are drawn.
std::string Icon(const char* Color) {
  return std::string("data:image/svg+xml,%3Csvg xmlns=%22http://www.w3.org/2000/svg%22 width=%2229%22 "
                     "height=%2229%22%3E%3Crect width=%2229%22 height=%2229%22 rx=%227%22 fill=%22%23") +
         Color + "%22/%3E%3C/svg%3E";
}

class TListPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    FForm = &Form;
    FList = new TPEXIPhoneList(&Form);
    FList->SetName("SettingsList");
    FList->SetListType(ltSettings);
    FList->SetBGColor(0xD4CCC5);
    FList->SetBGColorTo(0xD8D2CB);
    // Rows of 44 px with room for a line of notes under the caption.
    TIPhoneListItemAppearance& A = FList->ItemAppearance();
    A.SetHeight(44);
    A.SetImageWidth(29);
    A.SetImageHeight(29);
    A.ImageMargins().SetTop(7);
    A.ImageMargins().SetRight(10);
    A.CaptionMargins().SetTop(8);
    A.ValueMargins().SetTop(8);
    A.NotesMargins().SetLeft(39);
    A.NotesFont().SetSize(12);

    Section("Connections");
    Row("Airplane Mode", "Off", "FF9500");
    Row("Wi-Fi", "home", "007AFF", true);
    Row("Bluetooth", "On", "007AFF", true);
    Section("Sounds");
    Row("Ringtone", "Marimba", "FF2D55", true);
    Row("Vibrate", "On", "FF2D55");
    Section("About");
    Row("Name", "tapkit", "8E8E93", true)->SetNotes("Shown to other devices");
    Row("Version", "1.0", "8E8E93");
    Row("Legal", "", "8E8E93", true);

    FList->OnAsyncItemClick = [this](TObject*, TStringList&, int Index) { Tapped(Index); };
    FList->OnAsyncImageClick = [this](TObject*, TStringList&, int Index) {
      if (Index >= 0 && Index < FList->Items().Count())
        FForm->Log("Settings: icon of " + FList->Items().Items(Index)->Caption());
    };
    FList->SetParent(Page);
    AddLogSpace(Form, Page);
  }

  // The event log under the pages is a label, which the list's bar sum
  // does not see: a sibling region of the log's height and no width stands
  // for it, so that the list ends where the page does.
  static void AddLogSpace(TShowcaseForm& Form, TIWRegion* Page) {
    auto* Space = new TIWRegion(&Form);
    Space->SetName(Page->Name() + "LogSpace");
    Space->SetAlign(alRight);
    Space->SetWidth(0);
    const auto* Log = dynamic_cast<const TIWBaseControl*>(Form.FindComponent("Log"));
    Space->SetHeight(Log ? Log->Height() : 0);
    Space->BorderOptions().SetNumericWidth(0);
    Space->SetParent(Page);
  }

 private:
  void Section(const std::string& Caption) {
    TIPhoneListItem* Item = FList->Items().Add();
    Item->SetSection(true);
    Item->SetCaption(Caption);
  }

  TIPhoneListItem* Row(const std::string& Caption, const std::string& Value, const char* Color,
                       bool Detail = false) {
    TIPhoneListItem* Item = FList->Items().Add();
    Item->SetCaption(Caption);
    Item->SetValue(Value);
    Item->SetImage(Icon(Color));
    Item->SetDetail(Detail);
    return Item;
  }

  void Tapped(int Index) {
    if (Index < 0 || Index >= FList->Items().Count()) return;
    TIPhoneListItem* Item = FList->Items().Items(Index);
    if (Item->Value() == "On" || Item->Value() == "Off") {
      Item->SetValue(Item->Value() == "On" ? "Off" : "On");
      FList->AsyncItemUpdate(Index);
      FForm->Log("Settings: " + Item->Caption() + " " + Item->Value());
    } else {
      FForm->Log("Settings: " + Item->Caption() + " tapped");
    }
  }

  TShowcaseForm* FForm = nullptr;
  TPEXIPhoneList* FList = nullptr;
};

const TShowcasePageRegistrar<TListPage> Registrar(300, "List", "Settings list");

}  // namespace

// The long list's and the scroll region's pages share the log space.
void AddListLogSpace(TShowcaseForm& Form, TIWRegion* Page) { TListPage::AddLogSpace(Form, Page); }

}  // namespace showcase
