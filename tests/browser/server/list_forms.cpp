// Lists for the browser tests, each between a header and a footer whose
// caption shows what the server last heard (the footer is the log).
//   "list": 40 rows under section headers (some with images, values, notes
//   and chevrons); a row tap calls back, an image tap calls back on its own
//   event. The handler of a row named "remove" takes it out of the page,
//   any other row gets a new caption. The header's left button scrolls to
//   the top, the right one clears the list.
//   "listparts": 12 rows shown 5 at first, 3 more per tap on the extra-items
//   row (no handler: AsyncLoadCount does it).
//   "listlayout": the list inside a client region under a 40 px toolbar
//   region (a sibling, so it counts), between a header and a footer.
//   "listlong": 1,000 rows, for the time of a touch move.
//   "listchange": two sections of rows; the header's left button removes
//   row 2 and adds a new item, the right one clears the list and adds two
//   rows; a row tap logs the index and caption the server sees.
#include <string>

#include "TestForms.h"

using namespace tapkit;

namespace {

// A small rounded square; quotes and '#' escaped, as the row writes the
// address into a single-quoted attribute.
std::string Square(const char* Fill) {
  return std::string("data:image/svg+xml,%3Csvg xmlns=%22http://www.w3.org/2000/svg%22 width=%2229%22 "
                     "height=%2229%22%3E%3Crect width=%2229%22 height=%2229%22 rx=%226%22 fill=%22%23") +
         Fill + "%22/%3E%3C/svg%3E";
}

class TListFormBase : public TIWAppForm {
 public:
  explicit TListFormBase(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("list");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");
    Header = new TPEXIPhoneHeader(this);
    Header->SetName("Head");
    Header->SetCaption("List");
    Header->SetParent(this);
    Footer = new TPEXIPhoneFooter(this);
    Footer->SetName("Foot");
    Footer->SetCaption("ready");
    Footer->SetParent(this);
  }

 protected:
  void Log(const std::string& Line) { Footer->SetCaption(Line); }

  TPEXIPhoneList* NewList(TIWContainer* Parent) {
    auto* L = new TPEXIPhoneList(this);
    L->SetName("List1");
    L->SetParent(Parent);
    return L;
  }

  TPEXIPhoneHeader* Header;
  TPEXIPhoneFooter* Footer;
};

class TListForm : public TListFormBase {
 public:
  explicit TListForm(TComponent* AOwner) : TListFormBase(AOwner) {
    Header->LeftButton().SetCaption("Top");
    Header->RightButton().SetCaption("Clear");
    List = NewList(this);
    for (int I = 0; I < 40; ++I) {
      TIPhoneListItem* Item = List->Items().Add();
      if (I % 10 == 0) {
        Item->SetSection(true);
        Item->SetCaption("Section " + std::to_string(I / 10));
        continue;
      }
      Item->SetCaption("Row " + std::to_string(I));
      if (I == 2) Item->SetName("remove");
      if (I % 10 == 1) Item->SetImage(Square("3478f6"));
      if (I % 10 == 3) {
        Item->SetValue("On");
        Item->SetDetail(true);
      }
      if (I % 10 == 4) Item->SetNotes("notes of row " + std::to_string(I));
    }
    List->OnAsyncItemClick = [this](TObject*, TStringList&, int Index) {
      ++Clicks;
      Log("item " + std::to_string(Index) + " clicks " + std::to_string(Clicks));
      if (Index < 0 || Index >= List->Items().Count()) return;
      TIPhoneListItem* Item = List->Items().Items(Index);
      if (Item->Name() == "remove") {
        List->AsyncItemRemove(Index);
      } else {
        Item->SetCaption("Tapped " + std::to_string(Index));
        List->AsyncItemUpdate(Index);
      }
    };
    List->OnAsyncImageClick = [this](TObject*, TStringList&, int Index) {
      ++ImageClicks;
      Log("image " + std::to_string(Index) + " clicks " + std::to_string(ImageClicks));
    };
    Header->OnAsyncLeftButtonClick = [this](TObject*, TStringList&) {
      List->ScrollToTop();
      Log("top");
    };
    Header->OnAsyncRightButtonClick = [this](TObject*, TStringList&) {
      List->AsyncClear();
      Log("cleared " + std::to_string(List->Items().Count()));
    };
  }

 private:
  TPEXIPhoneList* List;
  int Clicks = 0;
  int ImageClicks = 0;
};

class TListPartsForm : public TListFormBase {
 public:
  explicit TListPartsForm(TComponent* AOwner) : TListFormBase(AOwner) {
    auto* List = NewList(this);
    for (int I = 0; I < 12; ++I) List->Items().Add()->SetCaption("Row " + std::to_string(I));
    List->SetInitialItemCount(5);
    List->SetAsyncLoadCount(3);
    List->SetAsyncLoadCaption("More rows");
    List->OnAsyncExtraItemsLoaded = [this, List](TObject*, TStringList&) {
      Log("shown " + std::to_string(List->CurrentItemCount()));
    };
  }
};

class TListLayoutForm : public TListFormBase {
 public:
  explicit TListLayoutForm(TComponent* AOwner) : TListFormBase(AOwner) {
    auto* Body = new TIWRegion(this);
    Body->SetName("Body");
    Body->SetAlign(alClient);
    Body->BorderOptions().SetNumericWidth(0);
    Body->SetParent(this);
    auto* Tools = new TIWRegion(this);
    Tools->SetName("Tools");
    Tools->SetAlign(alTop);
    Tools->SetHeight(40);
    Tools->SetColor(0xCCCCCC);
    Tools->BorderOptions().SetNumericWidth(0);
    Tools->SetParent(Body);
    auto* List = NewList(Body);
    for (int I = 0; I < 30; ++I) List->Items().Add();
  }
};

class TListLongForm : public TListFormBase {
 public:
  explicit TListLongForm(TComponent* AOwner) : TListFormBase(AOwner) {
    auto* List = NewList(this);
    for (int I = 0; I < 1000; ++I) {
      TIPhoneListItem* Item = List->Items().Add();
      Item->SetValue(std::to_string(I));
      Item->SetDetail(true);
    }
  }
};

class TListChangeForm : public TListFormBase {
 public:
  explicit TListChangeForm(TComponent* AOwner) : TListFormBase(AOwner) {
    Header->LeftButton().SetCaption("Swap");
    Header->RightButton().SetCaption("Clear");
    auto* List = NewList(this);
    for (const char* Caption : {"Section A", "Row 1", "Row 2", "Row 3", "Section B", "Row 5", "Row 6"}) {
      TIPhoneListItem* Item = List->Items().Add();
      Item->SetCaption(Caption);
      Item->SetSection(Caption[0] == 'S');
    }
    List->OnAsyncItemClick = [this, List](TObject*, TStringList&, int Index) {
      Log("item " + std::to_string(Index) + " " + List->Items().Items(Index)->Caption());
    };
    Header->OnAsyncLeftButtonClick = [this, List](TObject*, TStringList&) {
      List->AsyncItemRemove(2);
      List->Items().Add()->SetCaption("New " + std::to_string(List->Items().Count() - 1));
      List->AsyncItemAdd();
      Log("swapped");
    };
    Header->OnAsyncRightButtonClick = [this, List](TObject*, TStringList&) {
      List->AsyncClear();
      List->Items().Add()->SetCaption("After 0");
      List->Items().Add()->SetCaption("After 1");
      List->AsyncItemsAdd();
      Log("refilled");
    };
  }
};

const testforms::TTestForm ListForm = testforms::Register<TListForm>("list");
const testforms::TTestForm ListPartsForm = testforms::Register<TListPartsForm>("listparts");
const testforms::TTestForm ListLayoutForm = testforms::Register<TListLayoutForm>("listlayout");
const testforms::TTestForm ListLongForm = testforms::Register<TListLongForm>("listlong");
const testforms::TTestForm ListChangeForm = testforms::Register<TListChangeForm>("listchange");

}  // namespace
