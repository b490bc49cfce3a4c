// tapkit-design: the design-time tools.
//
//   tapkit-design palette [--png OUT.png]   the palette page and its classes
//   tapkit-design draw FORM.json OUT.png     a form file as the designer draws it
//   tapkit-design serve [FORM.json] [server options]
//                                            the designer in the browser
//   tapkit-design run FORM.json [server options]
//                                            the form file served as a page;
//                                            prints each event a tap sends
//   tapkit-design dialog [--value COLOR] [EVENTS] [--png OUT.png]
//                                            the color dialog, scripted
#include <filesystem>
#include <iostream>
#include <mutex>
#include <vector>

#include "DesignSession.h"
#include "DialogHost.h"
#include "EventLog.h"
#include "DesignerPage.h"
#include "base/IWQVOiPhoneReg.h"
#include "gfx/Bitmap.h"
#include "ide/DesignIntf.h"
#include "ide/FormDesigner.h"
#include "rtl/Streaming.h"
#include "rtl/Version.h"
#include "tapkitdesign.h"

using namespace tapkit;

namespace {

constexpr int ExitUsage = 2;

void Usage(std::ostream& Out) {
  Out << "usage: tapkit-design palette [--png OUT.png]\n"
         "       tapkit-design draw FORM.json OUT.png\n"
         "       tapkit-design serve [FORM.json] [server options]\n"
         "       tapkit-design run FORM.json [server options]\n"
         "       tapkit-design dialog [--value COLOR] [EVENTS] [--png OUT.png]\n"
         "         EVENTS, in client pixels, applied in order:\n"
         "           --click X,Y  --drag X1,Y1,X2,Y2  --key NAME  --type TEXT  --ok  --cancel\n"
         "       tapkit-design --help | --version\n"
         "  palette  the palette page \"QVO IW iPhone\" and its classes, or its picture\n"
         "  draw     a form file as the designer draws it, as PNG\n"
         "  serve    the designer, in a desktop browser, on FORM.json (default form.json;\n"
         "           a file that is not there yet is made on the first Save)\n"
         "  run      FORM.json served as a phone page; prints each event a tap sends\n"
         "  dialog   the color editor's picker dialog, driven by EVENTS\n"
         "The server options of serve and run: tapkit-design serve --help\n";
}

// A command line that cannot be followed: what is wrong, then how to ask.
int UsageError(const std::string& Why) {
  std::cerr << "tapkit-design: " << Why << "\n";
  Usage(std::cerr);
  return ExitUsage;
}

// serve and run: their own line, then the server's options.
std::string ServeUsage(bool Design) {
  std::string Options = TIWServer::Usage("tapkit-design");
  Options.erase(0, Options.find('\n') + 1);
  return std::string(Design ? "usage: tapkit-design serve [FORM.json] [server options]\n"
                              "  the designer, in a desktop browser, on FORM.json (default form.json;\n"
                              "  a file that is not there yet is made on the first Save)\n"
                            : "usage: tapkit-design run FORM.json [server options]\n"
                              "  FORM.json served as a phone page; prints each event a tap sends\n") +
         "server options:\n" + Options;
}

int Palette(const std::vector<std::string>& Args) {
  std::string Png;
  for (size_t I = 0; I < Args.size(); ++I) {
    if (Args[I] == "--png" && I + 1 < Args.size()) {
      Png = Args[++I];
    } else {
      return UsageError(Args[I] == "--png" ? "palette: --png needs a file"
                                           : "palette: unknown option \"" + Args[I] + "\"");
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
  if (Args.size() != 2)
    return UsageError("draw needs a form file and a picture to write, FORM.json OUT.png, not " +
                      std::to_string(Args.size()) + " argument" + (Args.size() == 1 ? "" : "s"));
  TIWAppForm Form(nullptr);
  Form.SetBounds(0, 0, 390, 844);
  Form.SetDesigning(true);
  const std::string Text = tapkit::ReadFileText(Args[0]);
  try {
    ReadComponentsFromJSON(Form, Text);
  } catch (const EReadError& E) {
    throw EReadError(Args[0] + ": " + E.what());
  }
  CheckDesignForm(Form);
  PaintDesignForm(Form)->SaveToPNG(Args[1]);
  return 0;
}

bool ReadInts(const std::string& Text, std::vector<int>& Out, size_t Count) {
  Out.clear();
  std::stringstream S(Text);
  std::string Part;
  while (std::getline(S, Part, ',')) {
    int V;
    if (!TryStrToInt(Part, V)) return false;
    Out.push_back(V);
  }
  return Out.size() == Count;
}

// The dialog that the color editor opens, on a value, driven by the
// script's events; prints what it would return.
int Dialog(const std::vector<std::string>& Args) {
  using nlohmann::json;
  std::string Value = "clWebWhite", Png;
  std::vector<json> Events;
  std::vector<int> N;
  auto Mouse = [&Events](const char* Type, int X, int Y, int Buttons) {
    Events.push_back({{"type", Type}, {"x", X}, {"y", Y}, {"buttons", Buttons}});
  };
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    const bool HasNext = I + 1 < Args.size();
    if (A == "--value" && HasNext) {
      Value = Args[++I];
    } else if (A == "--png" && HasNext) {
      Png = Args[++I];
    } else if (A == "--click" && HasNext && ReadInts(Args[I + 1], N, 2)) {
      ++I;
      Mouse("down", N[0], N[1], 1);
      Mouse("up", N[0], N[1], 0);
    } else if (A == "--drag" && HasNext && ReadInts(Args[I + 1], N, 4)) {
      ++I;
      Mouse("down", N[0], N[1], 1);
      constexpr int Steps = 8;
      for (int S = 1; S <= Steps; ++S)
        Mouse("move", N[0] + (N[2] - N[0]) * S / Steps, N[1] + (N[3] - N[1]) * S / Steps, 1);
      Mouse("up", N[2], N[3], 0);
    } else if (A == "--key" && HasNext) {
      Events.push_back({{"type", "key"}, {"key", Args[++I]}});
    } else if (A == "--type" && HasNext) {
      for (char C : Args[++I]) Events.push_back({{"type", "key"}, {"key", std::string(1, C)}});
    } else if (A == "--ok" || A == "--cancel") {
      Events.push_back({{"type", "key"}, {"key", A == "--ok" ? "Enter" : "Escape"}});
    } else if (A == "--click" || A == "--drag") {
      return UsageError("dialog: " + A + " needs " + (A == "--click" ? "X,Y" : "X1,Y1,X2,Y2") +
                        (HasNext ? ", not \"" + Args[I + 1] + "\"" : ""));
    } else if (!HasNext && (A == "--value" || A == "--png" || A == "--key" || A == "--type")) {
      return UsageError("dialog: " + A + " needs a value");
    } else {
      return UsageError("dialog: unknown option \"" + A + "\"");
    }
  }
  TIWQVOMOBILEColorForm Form(&IWQVOMOBILECustomColors());
  Form.SetSelectedIdentifier(Value);
  TModalLoopScope Scope([&](TDialogForm& F) {
    F.PaintClient();  // shown before the first event, as on a screen
    for (const json& E : Events) {
      design::ApplyDialogEvent(F, E);
      if (F.ModalResult != mrNone) break;
    }
    if (!Png.empty()) F.PaintWindow()->SaveToPNG(Png);
    if (F.ModalResult == mrNone) F.ModalResult = mrOk;
  });
  const TModalResult Result = Form.ShowModal();
  std::cout << Form.SelectedIdentifier() << (Result == mrOk ? "" : " (cancelled)") << "\n";
  return 0;
}

// The server's own options follow the verb's file; the server reads them.
int Serve(std::vector<std::string> Args, bool Design) {
  std::string File = Design ? "form.json" : "";
  if (!Args.empty() && Args[0].rfind("--", 0) != 0) {
    File = Args[0];
    Args.erase(Args.begin());
  }
  std::vector<char*> Argv{const_cast<char*>("tapkit-design")};
  for (std::string& A : Args) Argv.push_back(A.data());
  TIWServer Server(static_cast<int>(Argv.size()), Argv.data());
  const char* Verb = Design ? "serve" : "run";
  if (Server.HelpRequested()) {
    std::cout << ServeUsage(Design);
    return 0;
  }
  if (!Server.OptionError().empty()) {
    std::cerr << "tapkit-design " << Verb << ": " << Server.OptionError() << "\n" << ServeUsage(Design);
    return ExitUsage;
  }
  if (Server.VersionRequested()) return Server.Run();
  if (File.empty()) {
    std::cerr << "tapkit-design run: which form file? (tapkit-design run FORM.json)\n" << ServeUsage(Design);
    return ExitUsage;
  }
  if (Design) {
    // A file the designer cannot open is an error at start, as for run,
    // and so is a new one that Save could never write.
    const design::TDesignSession Probe(File);
    if (!Probe.LoadError().empty()) {
      std::cerr << "tapkit-design: cannot open " << File << ": " << Probe.LoadError() << "\n";
      return 1;
    }
    std::error_code Ec;
    const std::filesystem::path Folder = std::filesystem::absolute(File, Ec).parent_path();
    if (!std::filesystem::exists(File, Ec) && !std::filesystem::is_directory(Folder, Ec)) {
      std::cerr << "tapkit-design: cannot make " << File << ": there is no folder " << Folder.string() << "\n";
      return 1;
    }
    // Only the designer's own pages drive it: a foreign site's page whose
    // host name was pointed at this address gets nothing, and neither does
    // a post from another origin. --allowed-host names more.
    TIWServerSettings& Settings = Server.Settings();
    const std::string& Host = Settings.Host;
    if (Host != "0.0.0.0" && Host != "::" && Host != "[::]") Settings.AllowedHosts.push_back(Host);
    for (const char* Loopback : {"localhost", "127.0.0.1", "::1"}) Settings.AllowedHosts.push_back(Loopback);
    design::SetSessionTimeout(Settings.SessionTimeout);
    design::SetDesignFile(File);
    Server.SetMainForm<design::TDesignerForm>();
  } else {
    // A broken file stops the program here, with the reason.
    const auto FromFile =
        FormFileFactory(File, [](TIWApplication& App) -> TIWAppForm* { return new TIWAppForm(&App); });
    Server.SetFormFactory([FromFile](TIWApplication& App) -> TIWAppForm* {
      TIWAppForm* Form = FromFile(App);
      // What a tap on the page sent, one line each, as it arrives.
      design::LogEvents(*Form, [](std::string Event) {
        // A place name comes from the browser: no control codes reach the terminal.
        for (char& C : Event)
          if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F) C = '?';
        static std::mutex Lock;
        const std::lock_guard<std::mutex> Hold(Lock);
        std::cout << "event " << Event << std::endl;
      });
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
    ZUdErozoRegDE::Register();
    if (Verb == "palette") return Palette(Args);
    if (Verb == "draw") return Draw(Args);
    if (Verb == "serve") return Serve(Args, true);
    if (Verb == "run") return Serve(Args, false);
    if (Verb == "dialog") return Dialog(Args);
    if (Verb == "--help" || Verb == "help") {
      Usage(std::cout);
      return 0;
    }
    if (Verb == "--version") {
      std::cout << VersionLine(argv[0]) << "\n";
      return 0;
    }
    return UsageError("unknown command \"" + Verb + "\"");
  } catch (const std::exception& E) {
    std::cerr << "tapkit-design: " << E.what() << "\n";
    return 1;
  }
}
