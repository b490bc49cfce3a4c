// The reference pages' examples. Each is the constructor of a form, so
// that it compiles and runs as written; the pages quote the lines between
// "// example: CLASS" and "// end of example", and the generator renders
// every example's page.
#include <string>

#include "Reference.h"

namespace docgen {
namespace {

class TButtonExample : public TIWAppForm {
 public:
  explicit TButtonExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneButton
    auto* save = new TPEXIPhoneButton(this);
    save->SetCaption("Save");
    save->SetButtonType(btRound);
    save->SetBounds(20, 60, 120, 30);
    save->SetParent(this);
    // Answers in place: the caption changes without a page load.
    save->OnAsyncButtonClick = [save](TObject*, TStringList&) { save->SetCaption("Saved"); };
    // end of example
  }
};
const TExample<TButtonExample> Button("TPEXIPhoneButton");

class THeaderExample : public TIWAppForm {
 public:
  explicit THeaderExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneHeader
    auto* header = new TPEXIPhoneHeader(this);  // aligns itself to the top
    header->SetCaption("Inbox");
    header->LeftButton().SetCaption("Mail");
    header->RightButton().SetCaption("Edit");
    header->SetParent(this);
    header->OnAsyncRightButtonClick = [header](TObject*, TStringList&) {
      header->RightButton().SetCaption(header->RightButton().Caption() == "Edit" ? "Done" : "Edit");
    };
    // end of example
  }
};
const TExample<THeaderExample> Header("TPEXIPhoneHeader");

class TFooterExample : public TIWAppForm {
 public:
  explicit TFooterExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneFooter
    auto* footer = new TPEXIPhoneFooter(this);  // aligns itself to the bottom
    footer->SetCaption("Page 1");
    // Images of your own: put them in a folder and start the program with
    // --static FOLDER, which serves its files at /NAME.
    footer->SetLeftImageURL("/previous.svg");
    footer->SetRightImageURL("/next.svg");
    footer->SetParent(this);
    footer->OnAsyncRightImageClick = [footer, page = 1](TObject*, TStringList&) mutable {
      footer->SetCaption("Page " + std::to_string(++page));
    };
    // end of example
  }
};
const TExample<TFooterExample> Footer("TPEXIPhoneFooter");

class TSwitchExample : public TIWAppForm {
 public:
  explicit TSwitchExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneOnOffButton
    auto* wifi = new TPEXIPhoneOnOffButton(this);
    wifi->SetBounds(200, 60, 94, 30);
    wifi->SetParent(this);
    auto* state = new TIWLabel(this);
    state->SetBounds(20, 66, 170, 20);
    state->SetCaption("Wi-Fi is off");
    state->SetParent(this);
    // The page has turned the switch already; the server reads the new state.
    wifi->OnAsyncButtonClick = [wifi, state](TObject*, TStringList&) {
      state->SetCaption(wifi->ButtonState() == bsOn ? "Wi-Fi is on" : "Wi-Fi is off");
    };
    // end of example
  }
};
const TExample<TSwitchExample> Switch("TPEXIPhoneOnOffButton");

class TStyleExample : public TIWAppForm {
 public:
  explicit TStyleExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneStyle
    auto* style = new TPEXIPhoneStyle(this);  // its parent must be the form
    style->SetStatusbarStyle(ssBlack);
    style->SetIconImage("/icon.png");  // yours: served by --static FOLDER from FOLDER/icon.png
    style->SetParent(this);
    // end of example
  }
};
const TExample<TStyleExample> Style("TPEXIPhoneStyle");

class TListExample : public TIWAppForm {
 public:
  explicit TListExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneList
    auto* header = new TPEXIPhoneHeader(this);
    header->SetCaption("Settings");
    header->LeftButton().SetVisible(false);  // a caption or out: an empty one shows
    header->RightButton().SetVisible(false);
    header->SetParent(this);
    // Fills the form below the header by itself (Align alClient).
    auto* list = new TPEXIPhoneList(this);
    list->SetListType(ltSettings);
    for (const char* caption : {"Wi-Fi", "Bluetooth", "Sounds"}) {
      TIPhoneListItem* item = list->Items().Add();
      item->SetCaption(caption);
      item->SetDetail(true);
    }
    list->SetParent(this);
    list->OnAsyncItemClick = [list](TObject*, TStringList&, int index) {
      if (index < 0 || index >= list->Items().Count()) return;
      list->Items().Items(index)->SetValue("tapped");
      list->AsyncItemUpdate(index);
    };
    // end of example
  }
};
const TExample<TListExample> List("TPEXIPhoneList");

class TMenuExample : public TIWAppForm {
 public:
  explicit TMenuExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneMenu
    auto* menu = new TPEXIPhoneMenu(this);  // a bar at the bottom of its parent
    // Each tab shows an image above its caption, and its badge at the
    // image's top right: images of your own, served by --static FOLDER.
    for (const char* tab : {"Favorites", "Recents", "Contacts"}) {
      TIPhoneMenuItem* item = menu->Items().Add();
      item->SetCaption(tab);
      item->SetImage("/" + LowerCase(tab) + ".png");
    }
    menu->Items().Items(1)->SetIndicatorCaption("3");
    menu->Items().Items(1)->SetIndicatorVisible(true);
    menu->SetSelectedIndex(0);
    menu->SetParent(this);
    menu->OnAsyncItemClick = [menu](TObject*, TStringList&, int index) {
      if (index >= 0 && index < menu->Items().Count()) menu->Items().Items(index)->SetIndicatorVisible(false);
    };
    // end of example
  }
};
const TExample<TMenuExample> Menu("TPEXIPhoneMenu");

class TScrollRegionExample : public TIWAppForm {
 public:
  explicit TScrollRegionExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneScrollRegion
    auto* scroll = new TPEXIPhoneScrollRegion(this);  // fills the window less the bars
    scroll->SetParent(this);
    for (int i = 0; i < 30; ++i) {
      auto* line = new TIWLabel(this);
      line->SetCaption("Line " + std::to_string(i + 1));
      line->SetBounds(10, 10 + i * 30, 280, 24);
      line->SetParent(scroll);  // placed in the region's content
    }
    // end of example
  }
};
const TExample<TScrollRegionExample> ScrollRegion("TPEXIPhoneScrollRegion");

class TEditExample : public TIWAppForm {
 public:
  explicit TEditExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneEdit
    auto* email = new TPEXIPhoneEdit(this);
    email->SetKeyboardType(ktEmail);
    email->SetButtonType(ebtSubmit);
    email->SetAutoCaptitalize(false);
    email->SetBounds(20, 60, 280, 30);
    email->SetParent(this);
    auto* answer = new TIWLabel(this);  // escapes what it shows
    answer->SetBounds(20, 100, 280, 20);
    answer->SetParent(this);
    email->OnAsyncButtonClick = [email, answer](TObject*, TStringList&) {
      answer->SetCaption("We will write to " + email->Text());
    };
    // end of example
  }
};
const TExample<TEditExample> Edit("TPEXIPhoneEdit");

class TTrackbarExample : public TIWAppForm {
 public:
  explicit TTrackbarExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneTrackbar
    auto* volume = new TPEXIPhoneTrackbar(this);
    volume->SetBounds(20, 60, 280, 22);
    volume->SetMaximumValue(10);
    volume->SetThumbPosition(5);
    volume->SetShowValue(true);
    volume->SetValueFormat("Volume %d");
    volume->SetParent(this);
    volume->OnAsyncEndDrag = [volume](TObject*, TStringList&) {
      // ThumbPosition is where the finger left the thumb.
      if (volume->ThumbPosition() > 8) volume->SetThumbPosition(8);
    };
    // end of example
  }
};
const TExample<TTrackbarExample> Trackbar("TPEXIPhoneTrackbar");

class TSpinnerExample : public TIWAppForm {
 public:
  explicit TSpinnerExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneSpinner
    auto* date = new TPEXIPhoneSpinner(this);
    date->SetMode(smDateDMY);
    date->SetMonthFormat(mfmmm);
    date->SetBounds(10, 60, 300, 214);
    date->SetParent(this);
    auto* chosen = new TIWLabel(this);
    chosen->SetBounds(10, 280, 300, 20);
    chosen->SetParent(this);
    date->OnAsyncScrolled = [date, chosen](TObject*, TStringList&, int, int) {
      const TDateParts d = DecodeDateTime(date->Date());
      chosen->SetCaption("Day " + std::to_string(d.Day) + " of month " + std::to_string(d.Month));
    };
    // end of example
  }
};
const TExample<TSpinnerExample> Spinner("TPEXIPhoneSpinner");

class TGeolocationExample : public TIWAppForm {
 public:
  explicit TGeolocationExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneGeolocation
    auto* finder = new TPEXIPhoneGeolocation(this);
    finder->SetParent(this);
    auto* ask = new TPEXIPhoneButton(this);
    ask->SetCaption("Where am I?");
    ask->SetBounds(20, 60, 160, 30);
    ask->SetParent(this);
    auto* where = new TIWLabel(this);
    where->SetBounds(20, 100, 280, 40);
    where->SetParent(this);
    ask->OnAsyncButtonClick = [finder](TObject*, TStringList&) { finder->RetrieveLocation(); };
    finder->OnAsyncLocationRetrieved = [where](TObject*, TStringList&, const std::string& location, double, double) {
      where->SetCaption(location);  // the label escapes it
    };
    // end of example
  }
};
const TExample<TGeolocationExample> Geolocation("TPEXIPhoneGeolocation");

class TRegionExample : public TIWAppForm {
 public:
  explicit TRegionExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneRegion
    auto* screen = new TPEXIPhoneRegion(this);  // 320 x 355, fills its parent in the page
    screen->SetColor(clCream);
    screen->SetParent(this);
    auto* title = new TIWLabel(this);
    title->SetCaption("One screen");
    title->SetBounds(10, 10, 300, 24);
    title->SetParent(screen);
    // end of example
  }
};
const TExample<TRegionExample> Region("TPEXIPhoneRegion");

class TPageFlipExample : public TIWAppForm {
 public:
  explicit TPageFlipExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhonePageFlip
    auto* front = new TPEXIPhoneRegion(this);
    front->SetParent(this);
    auto* back = new TPEXIPhoneRegion(this);
    back->SetParent(this);
    auto* flip = new TPEXIPhonePageFlip(this);
    flip->SetFrontRegion(front);
    flip->SetBackRegion(back);
    flip->SetAnimationType(atFlip);
    flip->SetParent(this);
    auto* info = new TPEXIPhoneButton(this);
    info->SetCaption("Info");
    info->SetBounds(10, 10, 90, 30);
    info->SetParent(front);
    info->OnAsyncButtonClick = [flip](TObject*, TStringList&) { flip->SlideToBack(); };
    auto* done = new TPEXIPhoneButton(this);
    done->SetCaption("Done");
    done->SetBounds(10, 10, 90, 30);
    done->SetParent(back);
    done->OnAsyncButtonClick = [flip](TObject*, TStringList&) { flip->SlideToFront(); };
    // end of example
  }
};
const TExample<TPageFlipExample> PageFlip("TPEXIPhonePageFlip");

class TTransitionExample : public TIWAppForm {
 public:
  explicit TTransitionExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhonePageTransition
    auto* pages = new TPEXIPhonePageTransition(this);
    pages->SetParent(this);
    for (int i = 0; i < 3; ++i) {
      auto* page = new TPEXIPhoneRegion(this);
      page->SetParent(this);
      pages->Regions().Add()->SetIPhoneRegion(page);
      auto* next = new TPEXIPhoneButton(this);
      next->SetCaption("Next");
      next->SetBounds(10, 10, 90, 30);
      next->SetParent(page);
      next->OnAsyncButtonClick = [pages](TObject*, TStringList&) { pages->TransitionToNext(); };
    }
    // end of example
  }
};
const TExample<TTransitionExample> Transition("TPEXIPhonePageTransition");

class TPopupExample : public TIWAppForm {
 public:
  explicit TPopupExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhonePopup
    auto* share = new TPEXIPhoneButton(this);
    share->SetCaption("Share");
    share->SetBounds(20, 60, 100, 30);
    share->SetParent(this);
    auto* popup = new TPEXIPhonePopup(this);
    popup->SetCaption("Share with");
    popup->SetPositionType(ptAtControl);
    popup->SetPositionControl(share);
    for (const char* caption : {"Mail", "Message"}) popup->Buttons().Add()->SetCaption(caption);
    popup->SetParent(this);
    share->OnAsyncButtonClick = [popup](TObject*, TStringList&) { popup->SetShowPopup(true); };
    popup->OnAsyncButtonClick = [popup](TObject*, TStringList&, int index) {
      popup->SetShowPopup(false);  // index is the tapped button
    };
    // end of example
  }
};
const TExample<TPopupExample> Popup("TPEXIPhonePopup");

class TPhoneLabelExample : public TIWAppForm {
 public:
  explicit TPhoneLabelExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhonePhoneLabel
    auto* call = new TPEXIPhonePhoneLabel(this);
    call->SetCaption("Call the front desk");
    call->SetTelephoneNumber("+15551234567");
    call->SetBounds(20, 60, 280, 24);
    call->SetParent(this);
    // end of example
  }
};
const TExample<TPhoneLabelExample> PhoneLabel("TPEXIPhonePhoneLabel");

class TSMSLabelExample : public TIWAppForm {
 public:
  explicit TSMSLabelExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneSMSLabel
    auto* text = new TPEXIPhoneSMSLabel(this);
    text->SetCaption("Text us");
    text->SetSMSNumber("+15551234567");
    text->SetBounds(20, 60, 280, 24);
    text->SetParent(this);
    // end of example
  }
};
const TExample<TSMSLabelExample> SMSLabel("TPEXIPhoneSMSLabel");

class TEmailLabelExample : public TIWAppForm {
 public:
  explicit TEmailLabelExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneEmailLabel
    auto* mail = new TPEXIPhoneEmailLabel(this);
    mail->SetCaption("Write to support");
    mail->SetEmailAddress("support@example.com");
    mail->SetSubject("Order 1234");
    mail->Body().Add("Hello,");
    mail->SetBounds(20, 60, 280, 24);
    mail->SetParent(this);
    // end of example
  }
};
const TExample<TEmailLabelExample> EmailLabel("TPEXIPhoneEmailLabel");

class TLocationLabelExample : public TIWAppForm {
 public:
  explicit TLocationLabelExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TPEXIPhoneLocationLabel
    auto* route = new TPEXIPhoneLocationLabel(this);
    route->SetCaption("Directions to the station");
    route->SetLocation("Main Street 1, Springfield");
    route->SetDestination("Central Station, Springfield");
    route->SetBounds(20, 60, 280, 24);
    route->SetParent(this);
    // end of example
  }
};
const TExample<TLocationLabelExample> LocationLabel("TPEXIPhoneLocationLabel");

class TLabelExample : public TIWAppForm {
 public:
  explicit TLabelExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TIWLabel
    auto* greeting = new TIWLabel(this);
    greeting->SetCaption("Hello <you>");  // shown as typed: the caption is escaped
    greeting->Font().SetSize(17);
    greeting->SetBounds(20, 60, 280, 24);
    greeting->SetParent(this);
    auto* note = new TIWLabel(this);
    note->SetRawText(true);  // markup of your own; HTMLEncode what users typed
    note->SetCaption("<b>Note:</b> " + HTMLEncode("a < b"));
    note->SetBounds(20, 90, 280, 24);
    note->SetParent(this);
    // end of example
  }
};
const TExample<TLabelExample> Label("TIWLabel");

class TCustomEditExample : public TIWAppForm {
 public:
  explicit TCustomEditExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TIWCustomEdit
    auto* name = new TIWCustomEdit(this);
    name->SetMaxLength(40);
    name->SetBounds(20, 60, 280, 30);
    name->SetParent(this);
    auto* hello = new TPEXIPhoneButton(this);
    hello->SetCaption("Greet");
    hello->SetBounds(20, 100, 100, 30);
    hello->SetParent(this);
    // The field's text arrives with the tap, before the handler runs.
    hello->OnAsyncButtonClick = [name, hello](TObject*, TStringList&) {
      hello->SetCaption(HTMLEncode(name->Text().substr(0, 8)));  // a caption is markup
    };
    // end of example
  }
};
const TExample<TCustomEditExample> CustomEdit("TIWCustomEdit");

class TRegionBaseExample : public TIWAppForm {
 public:
  explicit TRegionBaseExample(TComponent* AOwner) : TIWAppForm(AOwner) {
    // example: TIWRegion
    auto* box = new TIWRegion(this);
    box->SetBounds(10, 60, 300, 100);
    box->SetColor(clWhite);
    box->BorderOptions().SetColor(clSilver);
    box->SetParent(this);
    auto* inside = new TIWLabel(this);
    inside->SetCaption("At 10, 10 inside the box");
    inside->SetBounds(10, 10, 280, 20);
    inside->SetParent(box);  // positioned in the region, moves and hides with it
    // end of example
  }
};
const TExample<TRegionBaseExample> RegionBase("TIWRegion");

}  // namespace
}  // namespace docgen
