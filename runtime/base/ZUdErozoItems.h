// The item collections of the controls (rows, tabs, buttons, pages): each
// change of an item repaints the control that shows them.
#pragma once

#include "rtl/Classes.h"
#include "web/Controls.h"

namespace tapkit {

template <class I>
class TControlItems : public TOwnedCollection<I> {
 public:
  TControlItems(TPersistent* AOwner, TIWBaseControl* Control) : TOwnedCollection<I>(AOwner), FControl(Control) {}

 protected:
  void Update(TCollectionItem* Item) override {
    TOwnedCollection<I>::Update(Item);
    if (FControl) FControl->Invalidate();
  }

 private:
  TIWBaseControl* FControl;
};

}  // namespace tapkit
