// The edit box: a white rounded field with the text on the left and a small
// action button on the right (by default a grey disc with a cross that
// clears the field). Its input type picks the phone's on-screen keyboard.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/ZUdErozoBase.h"
#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

enum TPEXEditButtonType { ebtBookmark, ebtCustom, ebtDelete, ebtRefresh, ebtSubmit };
enum TPEXKeyboardType { ktDefault, ktEmail, ktPhone, ktNumeric, ktURL };
const std::vector<std::string>& TPEXEditButtonTypeNames();
const std::vector<std::string>& TPEXKeyboardTypeNames();

class TPEXIPhoneEdit : public TIWCustomEdit {
 public:
  explicit TPEXIPhoneEdit(TComponent* AOwner);
  ~TPEXIPhoneEdit() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TPEXKeyboardType KeyboardType() const { return FKeyboardType; }
  void SetKeyboardType(TPEXKeyboardType Value);
  TPEXEditButtonType ButtonType() const { return FButtonType; }
  void SetButtonType(TPEXEditButtonType Value);
  // Goes into the page as it stands (an image URL); HTMLEncode user text.
  const std::string& ButtonImageURL() const { return FButtonImageURL; }
  void SetButtonImageURL(const std::string& Value);
  TIWColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TIWColor Value);
  bool Rounded() const { return FRounded; }
  void SetRounded(bool Value);
  TIWColor ButtonColor() const { return FButtonColor; }
  void SetButtonColor(TIWColor Value);
  // Script lines, inserted into the page as they stand; HTMLEncode user text.
  TStringList& ButtonClick() { return FButtonClick; }
  const TStringList& ButtonClick() const { return FButtonClick; }
  void SetButtonClick(const TStrings& Value) { FButtonClick.Assign(Value); }
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  bool AutoCorrect() const { return FAutoCorrect; }
  void SetAutoCorrect(bool Value) { FAutoCorrect = Value; }
  // Published under this spelling: form files store the value under it.
  bool AutoCaptitalize() const { return FAutoCaptitalize; }
  void SetAutoCaptitalize(bool Value) { FAutoCaptitalize = Value; }

  TNotifyEvent OnButtonClick;
  TIWAsyncEvent OnAsyncButtonClick;

  // The wrapper "SPAN" (id HTMLName + "DIV") holding the script, the input
  // (id and name HTMLName) and the button.
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override;
  // Fires OnButtonClick whatever the value: the button is the only sender.
  void Submit(const std::string& AValue) override;
  void IWPaint() override;

  // Registered as HTMLName + ".DoOnAsyncButtonClick".
  void DoOnAsyncButtonClick(TStringList& EventParams);

 private:
  TPEXKeyboardType FKeyboardType = ktDefault;
  TPEXEditButtonType FButtonType = ebtDelete;
  std::string FButtonImageURL;
  TIWColor FBorderColor = 0x4C4C4C;
  bool FRounded = true;
  TIWColor FButtonColor = 0xBABABA;
  TStringList FButtonClick;
  bool FAutoComplete = true;
  bool FAutoCorrect = true;
  bool FAutoCaptitalize = true;
};

}  // namespace tapkit
