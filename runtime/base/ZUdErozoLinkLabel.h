// What the phone, SMS, e-mail and location labels share: a link whose
// address hands the tap to one of the phone's own applications. They render,
// update and paint alike; each label says only what its address is, which
// text stands in for an empty caption, and its update's type name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

class TPEXIPhoneLinkLabel : public TIWLabel {
 public:
  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // The link text; it replaces the framework label's caption, which these
  // labels leave unused. Goes into the page as it stands (markup stays
  // markup): pass text from users through HTMLEncode.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);

  // The link address as the page gets it.
  virtual std::string GetHref() const = 0;
  // Caption, or the label's address text when Caption is empty.
  const std::string& DisplayText() const;

  // An "A" tag: href, the background color when one is set, and the text.
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  // Rewrites the link's text and address in place.
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override;
  // The framework font, the background color when one is set, and the text
  // from the top left corner, clipped to the control.
  void IWPaint() override;

 protected:
  explicit TPEXIPhoneLinkLabel(TComponent* AOwner);

  // What an empty caption shows: the number, the address or the place.
  virtual const std::string& AddressText() const = 0;
  // The "type" of the update tag.
  virtual std::string_view UpdateTypeName() const = 0;

 private:
  std::string FCaption;
};

}  // namespace tapkit
