// Form files as read into a form: anything that is not a valid form file is
// refused with EReadError and leaves no component behind; what is read
// renders (or fails with the invalid cast of a control placed where it
// cannot be, a page style inside a region, say) and is written out again.
//
// Byte mutations seldom make a file deep or wide, and those shapes are
// where reading and rendering cost stack and time, so a mutation in four
// reshapes a file that parses: a chain of containers, each inside the one
// before; a crowd of controls side by side; a control moved into another
// (a cycle, sometimes); copies of a control. Run with the flags in
// form_file.flags, so that such files fit.
#include <pthread.h>

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string_view>

#include "FuzzForm.h"

using namespace tapkit;

namespace {

using json = nlohmann::ordered_json;

const char* const kContainers[] = {"TIWRegion", "TPEXIPhoneRegion", "TPEXIPhoneScrollRegion"};

class TReshaper {
 public:
  TReshaper(json& Doc, std::minstd_rand& Rng, size_t Room) : FDoc(Doc), FRng(Rng), FRoom(Room) {
    if (!FDoc["name"].is_string() || FDoc["name"].get<std::string>().empty()) FDoc["name"] = "Form1";
    if (!FDoc["components"].is_array()) FDoc["components"] = json::array();
    for (const json& Entry : List()) {
      if (!Entry.is_object()) continue;
      const auto Name = Entry.find("name"), Class = Entry.find("class");
      if (Name == Entry.end() || !Name->is_string()) continue;
      FNames.insert(Name->get<std::string>());
      if (Class != Entry.end() && Class->is_string() && IsContainer(Class->get<std::string>()))
        FContainers.push_back(Name->get<std::string>());
    }
  }

  // False when nothing fits or there is nothing to work on.
  bool Run() {
    // A compact entry with its parent takes about this many bytes.
    const size_t Most = FRoom / 80;
    if (Most == 0) return false;
    switch (FRng() % 4) {
      case 0: {
        std::string Parent = SomeParent();
        for (size_t I = 0, N = Count(Most); I < N; ++I) Parent = Add(kContainers[FRng() % 3], Parent, true);
        return true;
      }
      case 1: {
        const auto& Classes = fuzz::ControlClasses();
        for (size_t I = 0, N = Count(Most); I < N; ++I)
          Add(Classes[FRng() % Classes.size()], SomeParent(), FRng() % 4 != 0);
        return true;
      }
      case 2: {
        json* Entry = SomeEntry();
        if (!Entry) return false;
        if (!(*Entry)["properties"].is_object()) (*Entry)["properties"] = json::object();
        (*Entry)["properties"]["Parent"] = FRng() % 2 ? SomeParent() : SomeName();
        return true;
      }
      default: {
        json* Entry = SomeEntry();
        if (!Entry) return false;
        const json Model = *Entry;
        const size_t Bytes = Model.dump().size() + 16;
        for (size_t I = 0, N = std::min(Count(Most), FRoom / Bytes); I < N; ++I) {
          json Copy = Model;
          Copy["name"] = Fresh();
          List().push_back(std::move(Copy));
        }
        return true;
      }
    }
  }

 private:
  static bool IsContainer(std::string_view Class) {
    for (const char* C : kContainers)
      if (Class == C) return true;
    return false;
  }

  json& List() { return FDoc["components"]; }

  // Mostly a handful; often about as deep as a file may nest, or a few
  // times that; now and then thousands (more than the stack the input runs
  // on holds levels of rendering for); seldom as many as fit (over ten
  // thousand, which take long to run).
  size_t Count(size_t Most) {
    const unsigned Pick = FRng() % 64;
    size_t N = Pick == 0 ? Most
               : Pick < 8  ? 1 + FRng() % 4000
               : Pick < 16 ? 1 + FRng() % (4 * MaxNestingDepth)
               : Pick < 32 ? MaxNestingDepth - 3 + FRng() % 6
                           : 1 + FRng() % 8;
    return std::min(N, Most);
  }

  std::string Fresh() {
    for (;;) {
      std::string Name = "Z" + std::to_string(FNext++);
      if (FNames.insert(Name).second) return Name;
    }
  }

  std::string SomeParent() {
    if (FContainers.empty() || FRng() % 3 == 0) return FDoc["name"].get<std::string>();
    return FContainers[FRng() % FContainers.size()];
  }

  std::string SomeName() {
    if (FNames.empty()) return FDoc["name"].get<std::string>();
    auto It = FNames.begin();
    std::advance(It, FRng() % FNames.size());
    return *It;
  }

  json* SomeEntry() {
    json& L = List();
    if (L.empty()) return nullptr;
    json& Entry = L[FRng() % L.size()];
    return Entry.is_object() ? &Entry : nullptr;
  }

  // The new entry's name (empty when unnamed).
  std::string Add(const std::string& Class, const std::string& Parent, bool Named) {
    const std::string Name = Named ? Fresh() : std::string();
    List().push_back({{"class", Class}, {"name", Name}, {"properties", {{"Parent", Parent}}}});
    if (IsContainer(Class) && Named) FContainers.push_back(Name);
    return Name.empty() ? Parent : Name;
  }

  json& FDoc;
  std::minstd_rand& FRng;
  size_t FRoom;
  std::set<std::string> FNames;
  std::vector<std::string> FContainers;
  size_t FNext = 1;
};

// Whether the text's arrays and objects nest no deeper than a form file's
// do: writing JSON out again recurses as deep as it nests.
bool Shallow(const uint8_t* Data, size_t Size) {
  int Depth = 0;
  bool InString = false;
  for (size_t I = 0; I < Size; ++I) {
    const char C = static_cast<char>(Data[I]);
    if (InString) {
      if (C == '\\') ++I;
      else if (C == '"') InString = false;
    } else if (C == '"') {
      InString = true;
    } else if ((C == '[' || C == '{') && ++Depth > 16) {
      return false;
    } else if (C == ']' || C == '}') {
      --Depth;
    }
  }
  return true;
}

// The reshaped file's size, or 0 when it is no form file or does not fit.
size_t Reshape(uint8_t* Data, size_t Size, size_t MaxSize, std::minstd_rand& Rng) {
  if (!Shallow(Data, Size)) return 0;
  json Doc = json::parse(Data, Data + Size, nullptr, false);
  if (!Doc.is_object() || Size >= MaxSize) return 0;
  if (!TReshaper(Doc, Rng, MaxSize - Size).Run()) return 0;
  const std::string Out = Doc.dump();
  if (Out.size() > MaxSize) return 0;
  std::memcpy(Data, Out.data(), Out.size());
  return Out.size();
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* Data, size_t Size, size_t MaxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* Data, size_t Size, size_t MaxSize, unsigned int Seed) {
  std::minstd_rand Rng(Seed);
  if (Rng() % 4 == 0)
    if (const size_t Reshaped = Reshape(Data, Size, MaxSize, Rng)) return Reshaped;
  return LLVMFuzzerMutate(Data, Size, MaxSize);
}

namespace {

void ReadAndRender(std::string_view Json) {
  TIWApplication App("fuzz", "token");
  auto* Form = new TIWAppForm(&App);
  Form->SetName("Form1");
  const int Before = Form->ComponentCount();
  try {
    ReadComponentsFromJSON(*Form, Json);
  } catch (const EReadError&) {
    if (Form->ComponentCount() != Before) __builtin_trap();
    return;
  }
  App.SetActiveForm(Form);
  std::string Head, Body;
  try {
    App.RenderPage(Head, Body);
  } catch (const EInvalidCast&) {
  }
  try {
    WriteComponentsToJSON(*Form);
  } catch (const EWriteError&) {
  }
}

}  // namespace

// Each input runs on a thread of a small stack: a server's threads have
// more, but not without end, and a walk that goes as deep as a file nests
// then overflows at a depth the mutator reaches.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  struct TInput {
    std::string_view Json;
  } Input{std::string_view(reinterpret_cast<const char*>(Data), Size)};
  pthread_attr_t Attr;
  pthread_attr_init(&Attr);
  pthread_attr_setstacksize(&Attr, 1 << 20);
  pthread_t Thread;
  const auto Run = [](void* P) -> void* {
    ReadAndRender(static_cast<TInput*>(P)->Json);
    return nullptr;
  };
  if (pthread_create(&Thread, &Attr, Run, &Input) != 0) __builtin_trap();
  pthread_join(Thread, nullptr);
  pthread_attr_destroy(&Attr);
  return 0;
}
