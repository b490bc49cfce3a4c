// The controls' item collections: a change of the items in a handler
// repaints the control that shows them, whichever control it is.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/ZUDErozoList.h"
#include "controls/ZUDErozoMenu.h"
#include "controls/ZUDErozoPageTransition.h"
#include "controls/ZUDErozoPopup.h"
#include "controls/ZUDErozoSpinner.h"
#include "web/Application.h"

using namespace tapkit;

// Puts each of five controls on a form of its own application, adds an item from inside a callback
// and expects the response to carry that control; a second callback that changes nothing must
// carry none.
TEST(ControlItems, AnItemAddedInAHandlerRepaintsItsControl) {
  struct TCase {
    const char* Class;
    std::function<void(TComponent&)> AddItem;
  };
  const TCase Cases[] = {
      {"TPEXIPhoneList", [](TComponent& C) { dynamic_cast<TPEXIPhoneList&>(C).Items().Add(); }},
      {"TPEXIPhoneMenu", [](TComponent& C) { dynamic_cast<TPEXIPhoneMenu&>(C).Items().Add(); }},
      {"TPEXIPhonePageTransition", [](TComponent& C) { dynamic_cast<TPEXIPhonePageTransition&>(C).Regions().Add(); }},
      {"TPEXIPhonePopup", [](TComponent& C) { dynamic_cast<TPEXIPhonePopup&>(C).Buttons().Add(); }},
      {"TPEXIPhoneSpinner", [](TComponent& C) { dynamic_cast<TPEXIPhoneSpinner&>(C).Slots().Add(); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Class);
    TIWApplication App("s", "t");
    auto* Form = new TIWAppForm(&App);
    // The class is made by its registered name. A cast to a reference throws if the result is of
    // another type, so a wrong name fails here.
    auto& Control = dynamic_cast<TIWBaseControl&>(*CreateComponent(Case.Class, Form));
    Control.SetName("Items1");
    Control.SetParent(Form);
    App.SetActiveForm(Form);

    App.RegisterCallBack("T.Go", [&](TStringList&) { Case.AddItem(Control); });
    const TFormFields Fields{{std::string(formfield::CallBack), "T.Go"}};
    // The response identifies the control by its name in capitals: "Items1" becomes ITEMS1.
    EXPECT_NE(App.ExecuteCallBack(Fields).Body.find("<control id=\"ITEMS1\""), std::string::npos);

    // Registering the same name again replaces the handler. The empty one shows that the earlier
    // repaint came from the added item and that sending it cleared the pending change.
    App.RegisterCallBack("T.Go", [](TStringList&) {});
    EXPECT_EQ(App.ExecuteCallBack(Fields).Body.find("<control"), std::string::npos);
  }
}
