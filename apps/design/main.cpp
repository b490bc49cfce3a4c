// tapkit-design: the design-time tools.
//
//   tapkit-design palette [--png OUT.png]   the palette page and its classes
//   tapkit-design draw FORM.json OUT.png     a form file as the designer draws it
//   tapkit-design serve [FORM.json] [server options]
//                                            the designer in the browser
//   tapkit-design run FORM.json [server options]
//                                            the form file served as a page
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "DesignSession.h"
#include "DesignerPage.h"
#include "base/IWQVOiPhoneReg.h"
#include "gfx/Bitmap.h"
#include "ide/DesignIntf.h"
#include "ide/FormDesigner.h"
#include "rtl/Streaming.h"

using namespace tapkit;

namespace {

constexpr int ExitUsage = 2;

void Usage(std::ostream& Out) {
  Out << "usage: tapkit-design palette [--png OUT.png]\n"
         "       tapkit-design draw FORM.json OUT.png\n"
         "       tapkit-design serve [FORM.json] [server options]\n"
         "       tapkit-design run FORM.json [server options]\n";
}

std::string ReadFile(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw Exception("cannot read " + FileName);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

int Palette(const std::vector<std::string>& Args) {
  std::string Png;
  for (size_t I = 0; I < Args.size(); ++I) {
    if (Args[I] == "--png" && I + 1 < Args.size()) {
      Png = Args[++I];
    } else {
      Usage(std::cerr);
      return ExitUsage;
    }
  }
  if (Png.empty()) {
    for (const TPalettePage& Page : PalettePages()) {
      std::cout << Page.Name << "\n";
      for (const TClass* C : Page.Classes) std::cout << "  " << C->Name() << "\n";
    }
    return 0;
  }
  // One row a class: its bitmap and its name.
  constexpr int Row = 30, Width = 260;
  size_t Count = 0;
  for (const TPalettePage& Page : PalettePages()) Count += 1 + Page.Classes.size();
  TCanvas Out(Width, static_cast<int>(Count) * Row + 6);
  int Y = 3;
  for (const TPalettePage& Page : PalettePages()) {
    Out.Font().Style = fsBold;
    Out.Font().Size = 10;
    Out.TextOut(6, Y + 7, Page.Name);
    Y += Row;
    Out.Font().Style = 0;
    for (const TClass* C : Page.Classes) {
      const std::string_view Bitmap = IWQVOiPhoneReg::PaletteBitmap(C->Name());
      if (!Bitmap.empty()) Out.Draw(10, Y + 3, *LoadBitmap(Bitmap));
      Out.TextOut(42, Y + 8, C->Name());
      Y += Row;
    }
  }
  Out.SaveToPNG(Png);
  return 0;
}

int Draw(const std::vector<std::string>& Args) {
  if (Args.size() != 2) {
    Usage(std::cerr);
    return ExitUsage;
  }
  TIWAppForm Form(nullptr);
  Form.SetBounds(0, 0, 390, 844);
  Form.SetDesigning(true);
  ReadComponentsFromJSON(Form, ReadFile(Args[0]));
  PaintDesignForm(Form)->SaveToPNG(Args[1]);
  return 0;
}

// The server's own options follow the verb's file; the server reads them.
int Serve(std::vector<std::string> Args, bool Design) {
  std::string File = Design ? "form.json" : "";
  if (!Args.empty() && Args[0].rfind("--", 0) != 0) {
    File = Args[0];
    Args.erase(Args.begin());
  }
  if (File.empty()) {
    Usage(std::cerr);
    return ExitUsage;
  }
  std::vector<char*> Argv{const_cast<char*>("tapkit-design")};
  for (std::string& A : Args) Argv.push_back(A.data());
  TIWServer Server(static_cast<int>(Argv.size()), Argv.data());
  if (Design) {
    design::SetDesignFile(File);
    Server.SetMainForm<design::TDesignerForm>();
  } else {
    const std::string Json = ReadFile(File);
    // Checked once here, so that a broken file is an error at start, not
    // a failing page for every visitor.
    {
      TIWAppForm Probe(nullptr);
      ReadComponentsFromJSON(Probe, Json);
    }
    Server.SetFormFactory([Json](TIWApplication& App) -> TIWAppForm* {
      auto* Form = new TIWAppForm(&App);
      ReadComponentsFromJSON(*Form, Json);
      return Form;
    });
  }
  return Server.Run();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> Args(argv + 1, argv + argc);
  if (Args.empty()) {
    Usage(std::cerr);
    return ExitUsage;
  }
  const std::string Verb = Args[0];
  Args.erase(Args.begin());
  try {
    IWQVOiPhoneReg::Register();
    if (Verb == "palette") return Palette(Args);
    if (Verb == "draw") return Draw(Args);
    if (Verb == "serve") return Serve(Args, true);
    if (Verb == "run") return Serve(Args, false);
    if (Verb == "--help" || Verb == "help") {
      Usage(std::cout);
      return 0;
    }
    Usage(std::cerr);
    return ExitUsage;
  } catch (const std::exception& E) {
    std::cerr << "tapkit-design: " << E.what() << "\n";
    return 1;
  }
}
