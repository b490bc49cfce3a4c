// A long list shown in parts: 300 rows, of which the page gets 25 at first
// and 25 more at each tap on the last row, until none remain.
#include "../Showcase.h"

namespace showcase {

void AddListLogSpace(TShowcaseForm& Form, TIWRegion* Page);

namespace {

constexpr int RowCount = 300;
constexpr int PartSize = 25;

class TLongListPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    auto* List = new TPEXIPhoneList(&Form);
    List->SetName("LongList");
    for (int I = 1; I <= RowCount; ++I) {
      TIPhoneListItem* Item = List->Items().Add();
      Item->SetCaption("Row " + std::to_string(I));
      Item->SetValue(std::to_string(I * I));
      Item->SetDetail(true);
    }
    List->SetInitialItemCount(PartSize);
    List->SetAsyncLoadCount(PartSize);
    List->SetAsyncLoadCaption("Load 25 more rows");
    List->OnAsyncExtraItemsLoaded = [&Form, List](TObject*, TStringList&) {
      Form.Log("Long list: showing " + std::to_string(List->CurrentItemCount()) + " of " +
               std::to_string(List->Items().Count()));
    };
    List->OnAsyncItemClick = [&Form, List](TObject*, TStringList&, int Index) {
      if (Index >= 0 && Index < List->Items().Count())
        Form.Log("Long list: " + List->Items().Items(Index)->Caption() + " tapped");
    };
    List->SetParent(Page);
    AddListLogSpace(Form, Page);
  }
};

const TShowcasePageRegistrar<TLongListPage> Registrar(310, "LongList", "Long list");

}  // namespace
}  // namespace showcase
